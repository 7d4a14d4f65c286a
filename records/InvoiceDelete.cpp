/*
 * Removes invoices singly, by customer or by project, the entry_invoice links going before the
 * invoice rows each time. The customer path repeats the single deletion for each number it reads;
 * the project path runs two set-wide statements on the caller's connection.
 */
#include "records/Invoice.h"

#include "app/SharedLibrary.h"
#include "platform/EventLoop.h"
#include "records/RecordOperation.h"

bool Invoice::Delete(int invoiceID) {
  RecordOperation op(QStringLiteral("Invoice.Delete"));
  op.conn.Execute(QStringLiteral("DELETE FROM entry_invoice WHERE invoice_id = ?"), {invoiceID});
  // Skipped once the links could not be removed; if this one fails, the roll-back below covers the
  // links too.
  if (!op.Failed()) op.conn.Execute(QStringLiteral("DELETE FROM invoice WHERE invoice_id = ?"), {invoiceID});
  if (op.Failed()) {
    op.conn.RollBack();
    return false;
  }
  return true;
}

bool Invoice::FKDelete(const QString& customerID) {
  RecordOperation op(QStringLiteral("Invoice.FKDelete"));
  op.conn.Query(QStringLiteral("SELECT invoice_id FROM invoice WHERE invoice.customer_id = ?"), {customerID});
  if (op.ReportFailure(QStringLiteral("Could not delete the invoices for the customer"))) return false;
  if (!op.conn.results) return true;
  // Each invoice goes with its own commit; the first that cannot be deleted stops the rest.
  platform::RecordSet& rows = *op.conn.results;
  // Read as 4, 7, 9 with 7 refused: 4 stays deleted, 7 and 9 remain.
  for (rows.MoveFirst(); !rows.AtEnd(); rows.MoveNext()) {
    if (!Delete(rows.Field(QStringLiteral("invoice_id")).IntegerValue())) return false;
    platform::YieldToEventLoop();
  }
  return true;
}

bool Invoice::FKProjDelete(Connection& conn, int projectID) {
  // The links are found through the invoice rows, so with the order reversed the subquery would
  // match nothing and the links would stay behind.
  for (const char* sql : {"DELETE FROM entry_invoice WHERE invoice_id IN "
                          "(SELECT invoice_id FROM invoice WHERE project_id = ?)",
                          "DELETE FROM invoice WHERE project_id = ?"}) {
    conn.Execute(QString::fromLatin1(sql), {projectID});
    if (!conn.Controller() || conn.Error()) {
      SharedLibrary::MyMsgBox(QStringLiteral("Could not delete the invoices for the project") +
                              SharedLibrary::EndOfLine + conn.GetErrorMessage());
      // When the second statement fails, the links are already deleted on conn; undoing that is
      // left to the caller.
      return false;
    }
  }
  return true;
}
