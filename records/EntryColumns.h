#pragma once
// The entry table's columns as the entry reads and writes them.
#include "records/Entry.h"
#include "records/RecordColumns.h"

#include <utility>
#include <vector>

namespace entry_columns {

// The columns a load and a list read besides entry_date (which becomes a date object).
const RecordColumns<Entry>& Read();
// Reads the current row: the columns of Read() and the date.
void ReadRow(Entry& entry, const platform::RecordSet& rows);
// The same with the set's ColumnIndexes for Read(), looked up once for all the rows of a list,
// and the date read through records (each date text once).
void ReadRow(Entry& entry, const platform::RecordSet& rows, const std::vector<int>& indexes, EntrySupport& records);
// The columns both Create and Save write, in their order; project_id only with a project.
std::vector<std::pair<QString, platform::Variant>> Written(const Entry& entry);

}  // namespace entry_columns
