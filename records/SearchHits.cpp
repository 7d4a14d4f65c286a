#include "records/SearchHits.h"

#include "app/SharedLibrary.h"
#include "db/SearchResult.h"
#include "records/CustomerText.h"
#include "records/RecordOperation.h"

// The customers one row each: the row of the customer's join with its addresses and custom
// fields that the joined search meets first (addresses outer, fields inner, each in storage
// order). With the name matching, that is the first address with the first field; else, when
// a field matches, the first address with the first matching field; else the first matching
// address with the first field. Each table is scanned once; the children of a hit are found
// through their customer index.

const char* const kCustomerSearchStatement =
    "WITH byContact AS (SELECT customer_id AS id, min(rowid) AS first FROM contact "
    "  WHERE contact_name LIKE ?1 OR address LIKE ?1 OR email LIKE ?1 GROUP BY customer_id), "
    "byField AS (SELECT customer_id AS id, min(rowid) AS first FROM cust_custom_field "
    "  WHERE field_name LIKE ?1 OR field_value LIKE ?1 GROUP BY customer_id), "
    "hit AS (SELECT customer.rowid AS r, customer.customer_id AS id, customer.customer_name AS name, "
    "  coalesce(customer.customer_name LIKE ?1, 0) AS byName, byContact.first AS contact, byField.first AS field "
    "  FROM customer LEFT JOIN byContact ON byContact.id = customer.customer_id "
    "  LEFT JOIN byField ON byField.id = customer.customer_id "
    "  WHERE byName OR byContact.first IS NOT NULL OR byField.first IS NOT NULL) "
    "SELECT hit.id, hit.name, c.contact_name, c.address, c.email, f.field_name, f.field_value FROM hit "
    "LEFT JOIN contact AS c ON c.rowid = CASE WHEN hit.byName OR hit.field IS NOT NULL "
    "  THEN (SELECT min(rowid) FROM contact WHERE customer_id = hit.id) ELSE hit.contact END "
    "LEFT JOIN cust_custom_field AS f ON f.rowid = CASE WHEN NOT hit.byName AND hit.field IS NOT NULL "
    "  THEN hit.field ELSE (SELECT min(rowid) FROM cust_custom_field WHERE customer_id = hit.id) END "
    "ORDER BY hit.r";
const char* const kProjectSearchStatement =
    "SELECT project_id, project_name, project_desc FROM project WHERE (project_name LIKE ?1 OR project_desc LIKE ?1)";
const char* const kEntrySearchStatement =
    "SELECT entry_id, entry_desc, flat_rate_manual_desc FROM entry "
    "WHERE (entry_desc LIKE ?1 OR flat_rate_manual_desc LIKE ?1)";

namespace {

// The projects and entries: the rows whose two text columns hold the text.
struct TextSearch {
  const char* operation;
  const char* statement;
  const char* type;
  const char* failure;
};

const TextSearch kProjects{"Project.Search", kProjectSearchStatement, "Project",
                           "Database Error: Could not search the project information."};
const TextSearch kEntries{"Entry.Search", kEntrySearchStatement, "Entry",
                          "Database Error: Could not search the entry information."};

// As the record searches test it: Qt's lower case, not its case folding, which differs for a
// few letters.
bool Holds(const QString& value, const QString& lowered) { return value.toLower().contains(lowered); }

// Runs one search statement with the text bound (a quote is only a character; "%" and "_"
// keep their LIKE meaning); the rows, or none after the failure was shown.
std::unique_ptr<platform::RecordSet> Run(const char* operation, const char* statement, const char* failure,
                                         const QString& lowered) {
  RecordOperation op{QLatin1String(operation)};
  SharedLibrary::WriteDebug(QLatin1String(statement));
  op.conn.Query(QLatin1String(statement), {QStringLiteral("%") + lowered + QStringLiteral("%")});
  if (op.ReportFailure(QLatin1String(failure)) || !op.conn.HasResults()) return nullptr;
  return std::move(op.conn.results);
}

std::vector<SearchHit> SearchTexts(const TextSearch& s, const QString& searchText) {
  const QString lowered = searchText.toLower();
  std::vector<SearchHit> hits;
  const auto rows = Run(s.operation, s.statement, s.failure, lowered);
  if (!rows) return hits;
  hits.reserve(rows->RecordCount());
  const QString type = QLatin1String(s.type);
  // Rows of one table often repeat their two texts: the match and rank are reused for them.
  QString lastFirst, lastSecond;
  QString text;
  int rank = 0;
  for (rows->MoveFirst(); !rows->AtEnd(); rows->MoveNext()) {
    const QString first = rows->IdxField(2).StringValue();
    const QString second = rows->IdxField(3).StringValue();
    if (hits.empty() || first != lastFirst || second != lastSecond) {
      text = Holds(first, lowered) ? first : Holds(second, lowered) ? second : QStringLiteral("UNKNOWN MATCH");
      rank = SearchResult::SearchRank(searchText, text);
      lastFirst = first;
      lastSecond = second;
    }
    hits.push_back({type, rows->IdxField(1).StringValue(), text, rank});
  }
  return hits;
}

QString CustomerMatchedText(const QString (&values)[6], const QString& lowered) {
  // Name, address name, address, e-mail (on one line), field name, field value.
  for (int i = 0; i < 6; ++i) {
    if (Holds(values[i], lowered)) return i == 3 ? LineEndsToBlanks(values[i]) : values[i];
  }
  return QStringLiteral("UNKNOWN MATCH");
}

}  // namespace

std::vector<SearchHit> SearchCustomerHits(const QString& searchText) {
  const QString lowered = searchText.toLower();
  std::vector<SearchHit> hits;
  const auto rows = Run("Customer.Search", kCustomerSearchStatement,
                        "Database Error: Could not search the customer information.", lowered);
  if (!rows) return hits;
  hits.reserve(rows->RecordCount());
  const QString type = QStringLiteral("Customer");
  for (rows->MoveFirst(); !rows->AtEnd(); rows->MoveNext()) {
    QString values[6];
    for (int i = 0; i < 6; ++i) values[i] = rows->IdxField(i + 2).StringValue();
    SearchHit hit{type, rows->IdxField(1).StringValue(), CustomerMatchedText(values, lowered), 0};
    hit.rank = SearchResult::SearchRank(searchText, hit.text);
    hits.push_back(std::move(hit));
  }
  return hits;
}

std::vector<SearchHit> SearchProjectHits(const QString& searchText) { return SearchTexts(kProjects, searchText); }

std::vector<SearchHit> SearchEntryHits(const QString& searchText) { return SearchTexts(kEntries, searchText); }
