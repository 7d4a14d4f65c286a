#pragma once
// The search list's rows as the search's readers make them, a slice of hits at a time on
// the reader's own thread, and the list they are gathered into with each record once.
#include "controls/ListModel.h"
#include "records/SearchHits.h"

#include <QSet>
#include <QString>
#include <optional>
#include <vector>

// One slice's rows: type, text and rank, with "type:id" as each row's id.
struct SliceRows {
  QString type;
  std::vector<ListModel::Row> rows;
  // Whether the slice's record numbers are whole numbers that rise from first to last: a
  // table whose slices all rise, each from past the one before, has no record twice and
  // needs no set of what it has listed.
  bool rising = true;
  qint64 first = 0;
  qint64 last = 0;
};

// Takes the hits' texts.
SliceRows MakeSliceRows(std::vector<SearchHit>& hits);

// Gathers slices, table after table, keeping each record to its first row.
class OneRowPerRecord {
public:
  // Moves the slice's rows to the end of all, but those of records listed already.
  void Append(SliceRows& slice, std::vector<ListModel::Row>& all);

private:
  QString type_;         // the table being gathered
  size_t firstRow_ = 0;  // its first row in all
  qint64 last_ = 0;      // the last record number of its rising slices
  std::optional<QSet<QString>> keys_;  // its rows' ids, once a slice does not rise
};
