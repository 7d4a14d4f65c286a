/*
 * Supplies the default deletion steps for a customer's projects, entries and invoices, and holds
 * the one set of links the program shares. Each step builds a list of SQL statements, dependent
 * rows first, and DeleteRows runs them on the caller's connection until one fails. Undoing the
 * earlier statements is left to the caller.
 */
#include "records/CustomerLinks.h"

#include "app/SharedLibrary.h"
#include "db/Connection.h"

#include <QStringList>

namespace {

// Runs the statements in order, each with the customer number bound to every "?"; at the
// first failure shows failureText with the engine's message and answers false.
bool DeleteRows(Connection& conn, const QString& customerNumber, const QStringList& statements,
                const QString& failureText) {
  // One value is bound per statement, so each must hold exactly one question mark.
  for (const QString& sql : statements) {
    conn.Execute(sql, {customerNumber});
    if (!conn.Controller() || conn.Error()) {
      SharedLibrary::MyMsgBox(failureText + SharedLibrary::EndOfLine + conn.GetErrorMessage());
      return false;
    }
  }
  return true;
}

// What hangs on the entries a selection (with one "?" for the customer number) picks, then
// the entries themselves.
QStringList EntryStatements(const QString& entries) {
  QStringList statements;
  // These rows are found through the entry table, so they must go while the entries still exist.
  // For "customer_id = ?" the first statement deletes from entry_time_log where entry_id is in
  // (SELECT entry_id FROM entry WHERE customer_id = ?).
  for (const char* table : {"entry_time_log", "recurring", "tax_relation", "entry_invoice"}) {
    statements << QStringLiteral("DELETE FROM %1 WHERE entry_id IN (SELECT entry_id FROM entry WHERE %2)")
                      .arg(QLatin1String(table), entries);
  }
  statements << QStringLiteral("DELETE FROM entry WHERE %1").arg(entries);
  return statements;
}

bool DeleteProjectsOfCustomer(Connection& conn, const QString& customerNumber) {
  QStringList statements =
      EntryStatements(QStringLiteral("project_id IN (SELECT project_id FROM project WHERE customer_id = ?)"));
  // Last of the six statements, because the five before it find their entries through the project
  // rows.
  statements << QStringLiteral("DELETE FROM project WHERE customer_id = ?");
  return DeleteRows(conn, customerNumber, statements,
                    QStringLiteral("Could not delete the projects for the customer"));
}

bool DeleteEntriesOfCustomer(Connection& conn, const QString& customerNumber) {
  return DeleteRows(conn, customerNumber, EntryStatements(QStringLiteral("customer_id = ?")),
                    QStringLiteral("Could not delete the entries for the customer"));
}

bool DeleteInvoicesOfCustomer(Connection& conn, const QString& customerNumber) {
  // The links to entries go first: their subquery needs the invoice rows.
  return DeleteRows(conn, customerNumber,
                    {QStringLiteral("DELETE FROM entry_invoice WHERE invoice_id IN "
                                    "(SELECT invoice_id FROM invoice WHERE customer_id = ?)"),
                     QStringLiteral("DELETE FROM invoice WHERE customer_id = ?")},
                    QStringLiteral("Could not delete the invoices for the customer"));
}

}  // namespace

CustomerLinks& CustomerLinks::Current() {
  // Filled by position in the order of the struct's members: six empty functions, then the three
  // deletions. A new member has to take the same place here.
  static CustomerLinks links{{}, {}, {}, {}, {}, {}, DeleteProjectsOfCustomer, DeleteEntriesOfCustomer,
                             DeleteInvoicesOfCustomer};
  return links;
}
