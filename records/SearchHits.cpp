#include "records/SearchHits.h"

#include "app/SharedLibrary.h"
#include "db/SearchResult.h"
#include "platform/HeapRetention.h"
#include "platform/SQLiteDatabase.h"
#include "platform/TextFold.h"
#include "records/CustomerText.h"

#include <QByteArray>
#include <QByteArrayView>
#include <algorithm>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>

// The customers one row each: the row of the customer's join with its addresses and custom
// fields that the joined search meets first (addresses outer, fields inner, each in storage
// order). With the name matching, that is the first address with the first field; else, when
// a field matches, the first address with the first matching field; else the first matching
// address with the first field. A customer's children are found through their customer
// index, so a slice of customers costs what its own rows cost.
const char* const kCustomerSearchStatement =
    "WITH hit AS MATERIALIZED (SELECT customer.rowid AS r, customer.customer_id AS id, "
    "  customer.customer_name AS name, coalesce(customer.customer_name LIKE ?1, 0) AS byName, "
    "  (SELECT min(rowid) FROM contact WHERE contact.customer_id = customer.customer_id "
    "    AND (contact_name LIKE ?1 OR address LIKE ?1 OR email LIKE ?1)) AS contact, "
    "  (SELECT min(rowid) FROM cust_custom_field WHERE cust_custom_field.customer_id = customer.customer_id "
    "    AND (field_name LIKE ?1 OR field_value LIKE ?1)) AS field "
    "  FROM customer WHERE customer.rowid BETWEEN ?2 AND ?3) "
    "SELECT hit.id, hit.name, c.contact_name, c.address, c.email, f.field_name, f.field_value, hit.r FROM hit "
    "LEFT JOIN contact AS c ON c.rowid = CASE WHEN hit.byName OR hit.field IS NOT NULL "
    "  THEN (SELECT min(rowid) FROM contact WHERE customer_id = hit.id) ELSE hit.contact END "
    "LEFT JOIN cust_custom_field AS f ON f.rowid = CASE WHEN NOT hit.byName AND hit.field IS NOT NULL "
    "  THEN hit.field ELSE (SELECT min(rowid) FROM cust_custom_field WHERE customer_id = hit.id) END "
    "WHERE hit.byName OR hit.contact IS NOT NULL OR hit.field IS NOT NULL "
    "ORDER BY hit.r";
const char* const kProjectSearchStatement =
    "SELECT project_id, project_name, project_desc FROM project "
    "WHERE rowid BETWEEN ?2 AND ?3 AND (project_name LIKE ?1 OR project_desc LIKE ?1) ORDER BY rowid";
const char* const kEntrySearchStatement =
    "SELECT entry_id, entry_desc, flat_rate_manual_desc FROM entry "
    "WHERE rowid BETWEEN ?2 AND ?3 AND (entry_desc LIKE ?1 OR flat_rate_manual_desc LIKE ?1) ORDER BY rowid";

namespace {

struct Table {
  const char* name;
  const char* statement;
  const char* type;
  const char* failure;
  qint64 firstSlice;  // rows of the first slice: small, so the first hits come at once
  qint64 largestSlice;  // a slice takes some milliseconds at most, so a stop is heard soon
};

const Table kTables[] = {
    {"customer", kCustomerSearchStatement, "Customer", "Database Error: Could not search the customer information.", 256,
     4096},
    {"project", kProjectSearchStatement, "Project", "Database Error: Could not search the project information.", 4096,
     16384},
    {"entry", kEntrySearchStatement, "Entry", "Database Error: Could not search the entry information.", 4096, 32768},
};
constexpr int kTableCount = 3;

// As the record searches and the database's LIKE compare it.
bool Holds(const QString& value, const QString& folded) { return platform::FoldedContains(value, folded); }

struct Text {
  QString searchText;
  QString folded;
  QString pattern;
};

// A project's or entry's hit: its match and rank come from its two texts, which rows of one
// table often repeat; a row whose texts have the bytes of the row before reuses its match.
class TextHit {
public:
  TextHit(const Table& table, int index, const Text& t) : type_(QLatin1String(table.type)), table_(index), t_(t) {}

  void Read(const platform::SelectRow& row, std::vector<SearchHit>& hits) {
    const std::optional<QByteArrayView> first = row.TextBytes(2);
    const std::optional<QByteArrayView> second = row.TextBytes(3);
    const bool plain = first && first->data() && second && second->data();
    if (!(same_ && plain && QByteArrayView(lastFirst_) == *first && QByteArrayView(lastSecond_) == *second)) {
      const QString firstText = row.IdxField(2).StringValue();
      const QString secondText = row.IdxField(3).StringValue();
      text_ = Holds(firstText, t_.folded)    ? firstText
              : Holds(secondText, t_.folded) ? secondText
                                              : QStringLiteral("UNKNOWN MATCH");
      rank_ = SearchResult::SearchRank(t_.searchText, text_);
      same_ = plain;
      if (plain) {
        lastFirst_ = first->toByteArray();
        lastSecond_ = second->toByteArray();
      }
    }
    // The record numbers are the tables' rowids.
    const platform::Variant id = row.IdxField(1);
    hits.push_back({type_, id.StringValue(), text_, rank_, table_, id.Int64Value()});
  }

private:
  const QString type_;
  const int table_;
  const Text& t_;
  QByteArray lastFirst_, lastSecond_;
  bool same_ = false;  // the last texts are held as bytes to compare with
  QString text_;
  int rank_ = 0;
};

void ReadCustomer(const QString& type, const platform::SelectRow& row, const Text& t, std::vector<SearchHit>& hits) {
  // Name, address name, address, e-mail (on one line), field name, field value.
  QString text = QStringLiteral("UNKNOWN MATCH");
  for (int i = 0; i < 6; ++i) {
    const QString value = row.IdxField(i + 2).StringValue();
    if (Holds(value, t.folded)) {
      text = i == 2 ? LinesJoined(value) : i == 3 ? LineEndsToBlanks(value) : value;
      break;
    }
  }
  SearchHit hit{type, row.IdxField(1).StringValue(), text, 0, 0, row.IdxField(8).Int64Value()};
  hit.rank = SearchResult::SearchRank(t.searchText, hit.text);
  hits.push_back(std::move(hit));
}

// Reads a slice's hits straight from the statement, holding no copy of its rows; false when
// the statement failed.
bool ReadHits(platform::SQLiteDatabase& db, int table, qint64 first, qint64 last, const Text& t, std::vector<SearchHit>& hits) {
  const Table& read = kTables[table];
  const QString type = QLatin1String(read.type);
  TextHit textHit(read, table, t);
  return db.SQLSelectEach(QLatin1String(read.statement), {t.pattern, std::int64_t(first), std::int64_t(last)},
                          [&](const platform::SelectRow& row) {
                            if (table == 0) {
                              ReadCustomer(type, row, t, hits);
                            } else {
                              textHit.Read(row, hits);
                            }
                          }) &&
         !db.Error();
}

QString Failure(const Table& table, const platform::SQLiteDatabase& db) {
  return QLatin1String(table.failure) + SharedLibrary::EndOfLine + db.ErrorMessage();
}

Text TextOf(const QString& searchText) {
  // The connection's LIKE folds the pattern as it folds the values.
  return {searchText, platform::FoldedText(searchText), QStringLiteral("%") + searchText + QStringLiteral("%")};
}

// How many slices the readers may run ahead of the caller: enough to keep them busy, few
// enough that hits do not pile up unlisted.
constexpr size_t kSlicesAhead = 8;

}  // namespace

// One rowid range of one table, read by one reader.
struct SearchHitReader::Slice {
  Slice(int table, qint64 first, qint64 last) : table(table), first(first), last(last) {}
  int table;
  qint64 first;
  qint64 last;
  bool done = false;
  std::vector<SearchHit> hits;
  std::any made;
  QString failure;
};

// The plan of slices, table after table, and the readers that fill them in.
struct SearchHitReader::Slices {
  QString file;
  Text text;
  SliceWork work;
  std::vector<Slice> plan;  // not resized once the readers run: they keep references
  std::mutex mutex;
  std::condition_variable changed;
  size_t taken = 0;     // the next slice a reader takes
  size_t consumed = 0;  // slices the caller has had
  bool stop = false;
  std::vector<std::thread> readers;

  void Read() {
    // A large search fills a few hundred thousand small blocks (hits, and what the work makes
    // of them), all in fresh memory: large pages take a fraction of the faults.
    platform::PreferLargePagesForThisThread();
    platform::SQLiteDatabase db(file, true);
    db.Connect();
    // With work, the hits go no further than this thread: one vector serves every slice, so
    // its room is made once rather than grown anew for each slice.
    std::vector<SearchHit> worked;
    for (;;) {
      size_t i = 0;
      {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return stop || taken >= plan.size() || taken < consumed + kSlicesAhead; });
        if (stop || taken >= plan.size()) return;
        i = taken++;
      }
      Slice& slice = plan[i];
      const Table& table = kTables[slice.table];
      std::vector<SearchHit> hits;
      std::vector<SearchHit>& read = work ? worked : hits;
      std::any made;
      QString failure;
      if (!ReadHits(db, slice.table, slice.first, slice.last, text, read)) {
        read.clear();
        failure = Failure(table, db);
      } else if (work) {
        made = work(read);
        read.clear();
      }
      platform::PreferLargePagesForThisThread();  // the heap may have grown into a new one
      {
        std::lock_guard lock(mutex);
        slice.hits = std::move(hits);
        slice.made = std::move(made);
        slice.failure = failure;
        slice.done = true;
      }
      changed.notify_all();
    }
  }
};

SearchHitReader::SearchHitReader(const QString& file, const QString& searchText, int readers, SliceWork work)
    : slices_(std::make_unique<Slices>()), failed_(kTableCount, false) {
  Slices& s = *slices_;
  s.file = file;
  s.text = TextOf(searchText);
  s.work = std::move(work);
  // Each table from its first rowid to its last, in slices that grow to the table's largest.
  platform::SQLiteDatabase db(file, true);
  db.Connect();
  for (int t = 0; t < kTableCount; ++t) {
    const Table& table = kTables[t];
    // Each bound on its own, so that each is one step down the table's tree, not a scan.
    const QString name = QLatin1String(table.name);
    const auto bounds = db.SQLSelect(QStringLiteral("SELECT (SELECT min(rowid) FROM %1), (SELECT max(rowid) FROM %1)").arg(name));
    if (!bounds || db.Error()) {
      Slice failed{t, 0, 0};
      failed.done = true;
      failed.failure = Failure(table, db);
      s.plan.push_back(std::move(failed));
      continue;
    }
    bounds->MoveFirst();
    if (bounds->AtEnd() || bounds->IdxField(1).IsNull()) continue;
    const qint64 last = bounds->IdxField(2).Int64Value();
    qint64 size = table.firstSlice;
    for (qint64 first = bounds->IdxField(1).Int64Value(); first <= last;) {
      const qint64 sliceLast = last - first < size ? last : first + size - 1;
      s.plan.emplace_back(t, first, sliceLast);
      mostHits_ += sliceLast - first + 1;
      if (sliceLast == last) break;
      first = sliceLast + 1;
      size = std::min(size * 2, table.largestSlice);
    }
  }
  for (int i = 0; i < std::max(1, readers); ++i) s.readers.emplace_back([&s] { s.Read(); });
}

SearchHitReader::~SearchHitReader() {
  {
    std::lock_guard lock(slices_->mutex);
    slices_->stop = true;
  }
  slices_->changed.notify_all();
  for (std::thread& reader : slices_->readers) reader.join();
}

SearchHitReader::Slice* SearchHitReader::NextSlice() {
  Slices& s = *slices_;
  while (next_ < s.plan.size()) {
    Slice& slice = s.plan[next_];
    {
      std::unique_lock lock(s.mutex);
      s.changed.wait(lock, [&] { return slice.done; });
      s.consumed = ++next_;
    }
    s.changed.notify_all();
    // No reader touches a slice once it is done.
    if (failed_[slice.table]) {
      slice.hits = {};
      slice.made.reset();
      continue;
    }
    if (!slice.failure.isEmpty()) {
      failed_[slice.table] = true;
      failures_ << slice.failure;
      continue;
    }
    return &slice;
  }
  return nullptr;
}

bool SearchHitReader::ReadSlice(std::vector<SearchHit>& hits) {
  Slice* slice = NextSlice();
  if (!slice) return false;
  std::vector<SearchHit> read = std::move(slice->hits);
  hits.insert(hits.end(), std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
  return next_ < slices_->plan.size();
}

bool SearchHitReader::ReadSlice(std::any& made) {
  made.reset();
  Slice* slice = NextSlice();
  if (!slice) return false;
  made = std::move(slice->made);
  slice->made.reset();
  slice->hits = {};
  return next_ < slices_->plan.size();
}

std::vector<SearchHit> ReadAllSearchHits(const QString& file, const QString& searchText, QStringList* failures) {
  std::vector<SearchHit> hits;
  SearchHitReader reader(file, searchText);
  while (reader.ReadSlice(hits)) {
  }
  if (failures) *failures = reader.Failures();
  return hits;
}

bool ReadSearchHits(platform::SQLiteDatabase& db, int table, qint64 first, qint64 last, const QString& searchText,
                    std::vector<SearchHit>& hits, QString* failure) {
  if (table < 0 || table >= kTableCount) return false;
  const size_t before = hits.size();
  if (ReadHits(db, table, first, last, TextOf(searchText), hits)) return true;
  hits.resize(before);
  if (failure) *failure = Failure(kTables[table], db);
  return false;
}
