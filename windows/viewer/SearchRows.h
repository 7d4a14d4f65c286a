#pragma once
// The search list's rows as the search's readers make them, a slice of hits at a time on
// the reader's own thread, and the list they are gathered into with each record once.
#include "controls/ListModel.h"
#include "records/SearchHits.h"

#include <QSet>
#include <QStringList>
#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class SQLiteDatabase;
}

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

// What the search keeps of a slice: where each hit is, and the rows of its first hits, which
// may make the list's first page.
struct SliceHits {
  int table = 0;
  std::vector<qint64> rowids;
  std::vector<int> ranks;
  QStringList ids;  // the customers' numbers, which may repeat (the projects' and entries' are rowids)
  SliceRows firstRows;  // at most a page's worth
};

// Takes the hits' texts.
SliceHits MakeSliceHits(std::vector<SearchHit>& hits);

// The whole search list as rows made when the list reads them: of each page's worth of hits
// it keeps where the first one is (its table's rowid), and reads the page's rows again from
// there, so a search of millions of hits holds a few thousand numbers and the pages on
// screen, not a row per hit.
class SearchPages : public ListModel::RowSource {
public:
  SearchPages(QString file, QString searchText);
  ~SearchPages() override;

  // Counts the next hit, in the list's order: tables in order, rowids rising in each.
  void Add(int table, qint64 rowid, int rank);
  // A hit left out (a record listed already), in the same order: its page reads it no more.
  void Skip(int table, qint64 rowid);
  // The list's first rows as the search made them, shown without reading them again.
  void KeepFirstRows(std::vector<ListModel::Row> rows);

  size_t Count() const override { return count_; }
  // A page's rows: first is a multiple of the page size.
  std::vector<ListModel::Row> Make(size_t first, size_t count) override;
  // The type's and the rank's, kept for each hit (a byte), so a heading's sort reads nothing.
  std::vector<double> SortNumbers(int column) const override;
  // The results' texts, read again by a search of their own.
  bool ReadsSortTexts(int column) const override { return column == 1; }
  std::vector<QString> SortTexts(int column) const override;
  void EachSortText(int column, const std::function<void(QString&& text)>& each) const override;

private:
  struct TableHits {
    size_t first = 0;  // its first hit's place in the list
    size_t count = 0;
    qint64 firstRowid = 0;
    qint64 lastRowid = 0;
  };
  QString file_;
  QString text_;
  std::array<TableHits, 3> tables_{};
  std::vector<qint64> pageStarts_;  // the rowid of each page's first hit
  std::array<std::vector<qint64>, 3> skipped_;  // per table, rising
  size_t count_ = 0;
  std::vector<quint8> ranks_;
  bool ranksKept_ = true;  // false once a rank did not fit (a text longer than its hit's)
  std::vector<ListModel::Row> firstRows_;
  std::unique_ptr<platform::SQLiteDatabase> db_;
  bool failureShown_ = false;
};
