#include "records/Customer.h"

#include "app/SharedLibrary.h"
#include "db/SearchResult.h"
#include "records/CustomerText.h"
#include "records/RecordColumns.h"
#include "records/RecordOperation.h"

namespace {

const char* const kSearchStatement =
    "SELECT customer.customer_id, customer.customer_name, contact.contact_name, contact.address, contact.email, "
    "cust_custom_field.field_name, cust_custom_field.field_value "
    "FROM customer LEFT JOIN contact ON customer.customer_id = contact.customer_id "
    "LEFT JOIN cust_custom_field ON customer.customer_id = cust_custom_field.customer_id "
    "WHERE (lower(customer_name) like ?1 OR lower(contact.contact_name) like ?1 OR lower(contact.address) like ?1 "
    "OR lower(contact.email) like ?1 OR lower(cust_custom_field.field_name) like ?1 "
    "OR lower(cust_custom_field.field_value) like ?1)";

// The value that holds the search text, tried in the order the user sees them named.
QString MatchedText(const platform::RecordSet& row, const QString& lowered) {
  const auto holds = [&](const QString& value) { return value.toLower().contains(lowered); };
  for (const char* column : {"customer.customer_name", "contact.contact_name"}) {
    const QString value = row.Field(QLatin1String(column)).StringValue();
    if (holds(value)) return value;
  }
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
  return QStringLiteral("UNKNOWN MATCH");
}

}  // namespace

std::unique_ptr<SearchResult> Customer::Search(const QString& searchText) {
  RecordOperation op(QStringLiteral("Customer.Search"));
  const QString lowered = searchText.toLower();
  // The text is bound, so a quote in it is only a character; "%" and "_" keep their LIKE
  // meaning, as the search offers them.
  SharedLibrary::WriteDebug(QLatin1String(kSearchStatement));
  op.conn.Query(QLatin1String(kSearchStatement), {QStringLiteral("%") + lowered + QStringLiteral("%")});
  if (op.ReportFailure(QStringLiteral("Database Error: Could not search the customer information.")) ||
      !op.conn.HasResults()) {
    return nullptr;
  }
  return BuildList<SearchResult>(*op.conn.results, [&](SearchResult& hit, const platform::RecordSet& row) {
    hit.ID = platform::Variant(row.Field(QStringLiteral("customer.customer_id")).StringValue());
    hit.Type = QStringLiteral("Customer");
    hit.Text = MatchedText(row, lowered);
    hit.Rank = SearchResult::SearchRank(searchText, hit.Text);
  });
}
