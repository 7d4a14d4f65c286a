#pragma once
// The project table's columns as a load and a list read them.
#include "records/Project.h"
#include "records/RecordColumns.h"

namespace platform {
class SelectRow;
}

namespace project_columns {

// The plain columns (not the dates) in reading order.
const RecordColumns<Project>& Read();
// Reads the plain columns, then each date whose text is not empty; a date column without
// text leaves the property as it was.
void ReadRow(Project& project, const platform::RecordSet& rows);
void ReadRow(Project& project, const platform::SelectRow& row);

}  // namespace project_columns
