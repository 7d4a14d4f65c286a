/*
 * Deletes a customer with its contacts, projects, entries, invoices, discounts and custom fields,
 * in that order and the customer row last. The steps run one after another on one connection and
 * stop at the first failure; the commit comes only after the last of them.
 */
#include "records/Customer.h"

#include "records/Contact.h"
#include "records/CustomField.h"
#include "db/ConnectionController.h"
#include "records/CustomerChanges.h"
#include "records/CustomerLinks.h"
#include "records/Discount.h"
#include "records/RecordOperation.h"

bool Customer::Delete(const QString& customerNumber) {
  RecordOperation op(QStringLiteral("Customer.Delete"));
  const CustomerLinks& links = CustomerLinks::Current();
  // Every step runs in this operation's one transaction, so a failure anywhere leaves the
  // customer and all that hangs on it as they were.
  const std::function<bool(Connection&, const QString&)> steps[] = {
      [](Connection& c, const QString& n) { return Contact::FKDelete(c, n); },
      links.DeleteProjects,
      links.DeleteEntries,
      links.DeleteInvoices,
      [](Connection& c, const QString& n) { return Discount::FKDelete(c, n); },
      [](Connection& c, const QString& n) { return CustomField::FKDelete(c, n); },
  };
  bool deleted = true;
  for (const auto& step : steps) {
    // A step that is not connected counts as a failure, so its rows are never left behind without
    // their customer.
    if (!step || !step(op.conn, customerNumber)) {
      deleted = false;
      break;
    }
  }
  if (deleted) {
    op.conn.Execute(QStringLiteral("DELETE FROM customer WHERE customer_id = ?"), {customerNumber});
    deleted = !op.Failed();
  }
  if (deleted) {
    op.conn.Commit();
    // Noted after the commit, so that whoever reads again finds the customer gone.
    if (const auto& written = op.conn.Controller()) CustomerChanges::Note(written->DatabaseFile(), customerNumber);
  } else {
    op.conn.RollBack();
  }
  return deleted;
}
