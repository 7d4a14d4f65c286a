#pragma once
// The viewer's search as the viewer lists it: one hit per record, in the order the record
// searches return them (see Customer::Search, SearchProjects, SearchEntries), without the
// chain and without the repeated customer rows the list would refuse. Each table is read by
// its own statement with a plain LIKE, which folds the text as platform::FoldedText does.
//
// A search reads each table a slice of rows (a rowid range) at a time, on read-only
// connections of its own, so that it can run on a worker thread, hand over its first hits
// early and stop between slices when a newer search replaces it. A slice is one statement: a
// save in the window waits for the slices being read, never for the whole search.
#include <QString>
#include <QStringList>
#include <any>
#include <functional>
#include <memory>
#include <vector>

struct SearchHit {
  QString type;  // "Customer", "Project" or "Entry"
  QString id;    // the customer number, or the project or entry number as text
  QString text;  // the value holding the search text, or "UNKNOWN MATCH"
  int rank = 0;
  int table = 0;      // 0 customers, 1 projects, 2 entries, the order they are listed in
  qint64 rowid = 0;   // the record's row in its table
};

class SearchHitReader {
public:
  // What a caller makes of a slice's hits, made on the thread of the reader that read them so
  // that the readers share the making; it may take the hits. Not run for a failed table.
  using SliceWork = std::function<std::any(std::vector<SearchHit>& hits)>;

  // file: the business database; searchText: the text as typed (trimmed by the caller).
  // readers: connections that read the next slices ahead of the caller, each on a thread of
  // its own, so a search takes a fraction of the time one connection would.
  SearchHitReader(const QString& file, const QString& searchText, int readers = 3, SliceWork work = {});
  // Stops the readers; each ends the slice it is reading.
  ~SearchHitReader();
  SearchHitReader(const SearchHitReader&) = delete;
  SearchHitReader& operator=(const SearchHitReader&) = delete;

  // Appends the hits of the next slice, in the order the list shows them (waiting for it to
  // be read); false once every table has been read.
  bool ReadSlice(std::vector<SearchHit>& hits);
  // For a reader given work: what the work made of the next slice (empty when every table
  // left failed); false once every table has been read.
  bool ReadSlice(std::any& made);
  // At most how many hits the search can find: the rows in every table's rowid range.
  qint64 MostHits() const { return mostHits_; }
  // For each table whose statement failed, in table order: its message and the engine's, as
  // the record searches show it. That table is read no further; the other tables still are.
  const QStringList& Failures() const { return failures_; }

private:
  struct Slices;
  struct Slice;
  // The next slice read without failure, waiting for it; null once every table has been read.
  Slice* NextSlice();

  std::unique_ptr<Slices> slices_;
  qint64 mostHits_ = 0;
  QStringList failures_;
  std::vector<bool> failed_;  // per table
  size_t next_ = 0;
};

namespace platform {
class SQLiteDatabase;
}

// The hits of one table (as SearchHit::table) in a rowid range, on the caller's connection
// to the business, as a search reads them; false with the table's message when its statement
// failed. For a list that reads again the hits it no longer holds.
bool ReadSearchHits(platform::SQLiteDatabase& db, int table, qint64 first, qint64 last, const QString& searchText,
                    std::vector<SearchHit>& hits, QString* failure = nullptr);

// Every hit of a search at once, on the calling thread.
std::vector<SearchHit> ReadAllSearchHits(const QString& file, const QString& searchText, QStringList* failures = nullptr);

// The three statements, each with the text as "%" + text + "%" in ?1 and the slice's
// first and last rowid in ?2 and ?3; the customers' also answers each hit's rowid last.
extern const char* const kCustomerSearchStatement;
extern const char* const kProjectSearchStatement;
extern const char* const kEntrySearchStatement;
