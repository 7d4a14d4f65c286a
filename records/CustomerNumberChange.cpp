/*
 * Moves the rows that refer to a customer from its old number to the new one, table by table. It
 * stops at the first failure without a message or rollback, so the caller must do both, as
 * Customer::Save does.
 */
#include "records/Customer.h"

#include "app/SharedLibrary.h"
#include "db/Connection.h"

bool Customer::UpdateReferentialTables(Connection& conn, const QString& oldNumber, const QString& newNumber) {
  for (const char* table : {"contact", "project", "cust_custom_field", "discount", "entry", "invoice"}) {
    if (!UpdateCustRef(conn, QLatin1String(table), oldNumber, newNumber)) return false;
  }
  return true;
}

bool Customer::UpdateCustRef(Connection& conn, const QString& table, const QString& oldNumber,
                             const QString& newNumber) {
  SharedLibrary::MethodEnter(QStringLiteral("Customer.UpdateCustRef"));
  // The table name is put into the text because SQL can't bind one; the new number is bound first,
  // the old second.
  conn.Execute(QStringLiteral("UPDATE %1 SET customer_id = ? WHERE customer_id = ?").arg(table),
               {newNumber, oldNumber});
  const bool moved = conn.Controller() && !conn.Error();
  SharedLibrary::MethodLeave(QStringLiteral("Customer.UpdateCustRef"));
  return moved;
}
