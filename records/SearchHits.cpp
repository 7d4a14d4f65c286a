#include "records/SearchHits.h"

#include "app/SharedLibrary.h"
#include "db/SearchResult.h"
#include "records/CustomerText.h"

#include <algorithm>
#include <limits>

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
    "SELECT hit.id, hit.name, c.contact_name, c.address, c.email, f.field_name, f.field_value FROM hit "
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

// As the record searches test it: Qt's lower case, not its case folding, which differs for a
// few letters.
bool Holds(const QString& value, const QString& lowered) { return value.toLower().contains(lowered); }

}  // namespace

SearchHitReader::SearchHitReader(const QString& file, const QString& searchText)
    : db_(file, true), searchText_(searchText), lowered_(searchText.toLower()),
      pattern_(QStringLiteral("%") + lowered_ + QStringLiteral("%")) {
  db_.Connect();
}

bool SearchHitReader::StartTable() {
  ++table_;
  if (table_ >= kTableCount) return false;
  nextRowid_ = std::numeric_limits<qint64>::min();
  sliceRows_ = kTables[table_].firstSlice;
  lastRowid_ = std::numeric_limits<qint64>::min();
  const auto bounds = db_.SQLSelect(QStringLiteral("SELECT min(rowid), max(rowid) FROM ") + QLatin1String(kTables[table_].name));
  if (!bounds || db_.Error()) {
    failures_ << QLatin1String(kTables[table_].failure) + SharedLibrary::EndOfLine + db_.ErrorMessage();
    nextRowid_ = 1;
    lastRowid_ = 0;  // nothing to read
    return true;
  }
  bounds->MoveFirst();
  if (!bounds->AtEnd() && !bounds->IdxField(1).IsNull()) {
    nextRowid_ = bounds->IdxField(1).Int64Value();
    lastRowid_ = bounds->IdxField(2).Int64Value();
  } else {
    nextRowid_ = 1;
    lastRowid_ = 0;
  }
  return true;
}

bool SearchHitReader::ReadSlice(std::vector<SearchHit>& hits) {
  if (table_ < 0 || nextRowid_ > lastRowid_) {
    // The next table with rows, if any.
    do {
      if (!StartTable()) return false;
    } while (nextRowid_ > lastRowid_);
  }
  const Table& table = kTables[table_];
  const qint64 first = nextRowid_;
  const qint64 last = lastRowid_ - first < sliceRows_ ? lastRowid_ : first + sliceRows_ - 1;
  nextRowid_ = last + 1;
  sliceRows_ = std::min(sliceRows_ * 2, table.largestSlice);
  const auto rows = db_.SQLSelect(QLatin1String(table.statement), {pattern_, std::int64_t(first), std::int64_t(last)});
  if (!rows || db_.Error()) {
    failures_ << QLatin1String(table.failure) + SharedLibrary::EndOfLine + db_.ErrorMessage();
    nextRowid_ = lastRowid_ + 1;
    return table_ + 1 < kTableCount;
  }
  if (table_ == 0) {
    ReadCustomers(*rows, hits);
  } else {
    ReadTexts(*rows, hits);
  }
  return nextRowid_ <= lastRowid_ || table_ + 1 < kTableCount;
}

void SearchHitReader::ReadTexts(platform::RecordSet& rows, std::vector<SearchHit>& hits) const {
  const QString type = QLatin1String(kTables[table_].type);
  // Rows of one table often repeat their two texts: the match and rank are reused for them.
  QString lastFirst, lastSecond;
  QString text;
  int rank = 0;
  bool any = false;
  for (rows.MoveFirst(); !rows.AtEnd(); rows.MoveNext()) {
    const QString first = rows.IdxField(2).StringValue();
    const QString second = rows.IdxField(3).StringValue();
    if (!any || first != lastFirst || second != lastSecond) {
      text = Holds(first, lowered_) ? first : Holds(second, lowered_) ? second : QStringLiteral("UNKNOWN MATCH");
      rank = SearchResult::SearchRank(searchText_, text);
      lastFirst = first;
      lastSecond = second;
      any = true;
    }
    hits.push_back({type, rows.IdxField(1).StringValue(), text, rank});
  }
}

void SearchHitReader::ReadCustomers(platform::RecordSet& rows, std::vector<SearchHit>& hits) const {
  const QString type = QLatin1String(kTables[0].type);
  for (rows.MoveFirst(); !rows.AtEnd(); rows.MoveNext()) {
    // Name, address name, address, e-mail (on one line), field name, field value.
    QString text = QStringLiteral("UNKNOWN MATCH");
    for (int i = 0; i < 6; ++i) {
      const QString value = rows.IdxField(i + 2).StringValue();
      if (Holds(value, lowered_)) {
        text = i == 3 ? LineEndsToBlanks(value) : value;
        break;
      }
    }
    SearchHit hit{type, rows.IdxField(1).StringValue(), text, 0};
    hit.rank = SearchResult::SearchRank(searchText_, hit.text);
    hits.push_back(std::move(hit));
  }
}

std::vector<SearchHit> ReadAllSearchHits(const QString& file, const QString& searchText, QStringList* failures) {
  std::vector<SearchHit> hits;
  SearchHitReader reader(file, searchText);
  while (reader.ReadSlice(hits)) {
  }
  if (failures) *failures = reader.Failures();
  return hits;
}
