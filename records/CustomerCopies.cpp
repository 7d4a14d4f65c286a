/*
 * Finds the customers whose stored invoice copies lie outside the range of
 * SettingBounds::InvoiceCopies. One query counts them all and a second fetches only the first few
 * numbers, so a damaged table with very many such rows still gives a short list.
 */
#include "records/CustomerCopies.h"

#include "app/SettingBounds.h"
#include "app/WholeCharacters.h"
#include "records/RecordOperation.h"

namespace CustomerCopies {

Beyond BeyondBounds(const std::shared_ptr<ConnectionController>& controller, int most) {
  Beyond beyond;
  const NumberText::FieldRules rules = SettingBounds::InvoiceCopies();
  // The value as the customer's load reads it: its leading whole number.
  const QString where = QStringLiteral(" FROM customer WHERE invoice_copies IS NOT NULL AND "
                                       "CAST(invoice_copies AS INTEGER) NOT BETWEEN ? AND ?");
  // Both queries share the condition and these two values, lowest first, in the order of its
  // question marks.
  const Connection::Params bounds{std::int64_t(rules.lowest), std::int64_t(rules.highest)};
  RecordOperation op(QStringLiteral("Customer.CopiesBeyondBounds"), controller);
  op.conn.Query(QStringLiteral("SELECT count(*)") + where, bounds);
  if (op.ReportFailure(QStringLiteral("Database Error: Could not check the customers' invoice copies"))) return beyond;
  if (op.conn.HasResults()) beyond.count = op.conn.results->IdxField(1).Int64Value();
  if (beyond.count == 0) return beyond;
  Connection::Params page = bounds;
  // The third value fills LIMIT: with 25 such customers and most at 10, count is 25 and the list
  // holds 10.
  page.emplace_back(most);
  op.conn.Query(QStringLiteral("SELECT customer_id") + where + QStringLiteral(" ORDER BY customer_id LIMIT ?"), page);
  // The count already read stays in the result, with an empty list.
  if (op.ReportFailure(QStringLiteral("Database Error: Could not check the customers' invoice copies"))) return beyond;
  for (platform::RecordSet* rs = op.conn.HasResults() ? op.conn.results.get() : nullptr; rs && !rs->AtEnd();
       rs->MoveNext()) {
    // A number as long as the customer window takes: a forged one may be any length.
    beyond.customers.append(SharedLibrary::LeftWhole(rs->IdxField(1).StringValue(), 30));
  }
  return beyond;
}

}  // namespace CustomerCopies
