/*
 * Finds customers by a piece of text in their name, contacts or custom fields and turns the rows
 * found into hits. One SQL statement picks the rows but does not tell which column matched, so
 * MatchedText tests a row's values again in code. The value it answers becomes the hit's text and
 * the basis of its rank.
 */
#include "records/Customer.h"

#include "app/SharedLibrary.h"
#include "db/SearchResult.h"
#include "platform/TextFold.h"
#include "records/CustomerText.h"
#include "records/RecordColumns.h"
#include "records/RecordOperation.h"

namespace {

// The six conditions share the parameter ?1, so one bound pattern serves them all. The left joins
// keep customers without contacts or custom fields, and pair contacts with fields: two contacts
// and three fields can give six rows for one customer.
const char* const kSearchStatement =
    "SELECT customer.customer_id, customer.customer_name, contact.contact_name, contact.address, contact.email, "
    "cust_custom_field.field_name, cust_custom_field.field_value "
    "FROM customer LEFT JOIN contact ON customer.customer_id = contact.customer_id "
    "LEFT JOIN cust_custom_field ON customer.customer_id = cust_custom_field.customer_id "
    "WHERE (customer_name like ?1 OR contact.contact_name like ?1 OR contact.address like ?1 "
    "OR contact.email like ?1 OR cust_custom_field.field_name like ?1 "
    "OR cust_custom_field.field_value like ?1)";

// The value that holds the search text, tried in the order the user sees them named.
QString MatchedText(const platform::RecordSet& row, const QString& folded) {
  const auto holds = [&](const QString& value) { return platform::FoldedContains(value, folded); };
  for (const char* column : {"customer.customer_name", "contact.contact_name"}) {
    const QString value = row.Field(QLatin1String(column)).StringValue();
    if (holds(value)) return value;
  }
  // Tested as stored and joined only for the answer, so the ", " put between lines cannot itself
  // cause a match.
  if (const QString address = row.Field(QStringLiteral("contact.address")).StringValue(); holds(address)) {
    return LinesJoined(address);
  }
  if (const QString email = row.Field(QStringLiteral("contact.email")).StringValue(); holds(email)) {
    return LineEndsToBlanks(email);
  }
  for (const char* column : {"cust_custom_field.field_name", "cust_custom_field.field_value"}) {
    const QString value = row.Field(QLatin1String(column)).StringValue();
    if (holds(value)) return value;
  }
  // Reached when SQL selected the row but no value passes the separate test made here.
  return QStringLiteral("UNKNOWN MATCH");
}

}  // namespace

std::unique_ptr<SearchResult> Customer::Search(const QString& searchText) {
  RecordOperation op(QStringLiteral("Customer.Search"));
  // The text is bound, so a quote in it is only a character; "%" and "_" keep their LIKE
  // meaning, as the search offers them. LIKE folds case, accents' forms and full-width letters
  // on both sides (platform/TextFold.h).
  SharedLibrary::WriteDebug(QLatin1String(kSearchStatement));
  op.conn.Query(QLatin1String(kSearchStatement), {QStringLiteral("%") + searchText + QStringLiteral("%")});
  // A failed query and an empty result both answer nullptr; only the failure is reported.
  if (op.ReportFailure(QStringLiteral("Database Error: Could not search the customer information.")) ||
      !op.conn.HasResults()) {
    return nullptr;
  }
  const QString folded = platform::FoldedText(searchText);
  return BuildList<SearchResult>(*op.conn.results, [&](SearchResult& hit, const platform::RecordSet& row) {
    hit.ID = platform::Variant(row.Field(QStringLiteral("customer.customer_id")).StringValue());
    hit.Type = QStringLiteral("Customer");
    hit.Text = MatchedText(row, folded);
    // Ranks against the text as typed, not the folded one, and needs hit.Text to be set first.
    hit.Rank = SearchResult::SearchRank(searchText, hit.Text);
  });
}
