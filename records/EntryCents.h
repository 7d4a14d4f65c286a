#pragma once
#include <QString>

// An entry's final total as its invoice line prints it, in SQL: the sum of its parts each to
// the cent, or the final total to the cent when another tool kept it apart from its parts (its
// invoice line then bills the difference in its entry total), as Entry::TotalsToCents makes it.
// Balances summed with it agree to the cent with the invoices, also where stored amounts are
// not whole cents. "cents" is the engine function the database layer gives every connection.
namespace entry_cents {

// `table` qualifies the columns ("entry" in a query that joins other tables).
inline QString PrintedFinalTotal(const QString& table = QString()) {
  const QString t = table.isEmpty() ? QString() : table + u'.';
  return QStringLiteral(
             "(CASE WHEN abs(%1final_total - (%1entry_total + %1discount_total + %1tax_total + %1shipping_charge)) < 0.005 "
             "THEN cents(%1entry_total) + cents(%1discount_total) + cents(%1tax_total) + cents(%1shipping_charge) "
             "ELSE cents(%1final_total) END)")
      .arg(t);
}

}  // namespace entry_cents
