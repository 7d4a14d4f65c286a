// The lists of a customer's projects, and the deletion of projects with their entries.
#include "records/Project.h"

#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "records/Entry.h"
#include "records/EntryDeletion.h"
#include "records/Invoice.h"
#include "records/ProjectColumns.h"
#include "records/RecordOperation.h"

#include <QStringList>

// Passing true makes GetListFromQuery run one more entry load for each project found.
std::unique_ptr<Project> Project::GetAllByCustomer(const QString& customerID) {
  SharedLibrary::MethodEnter(QStringLiteral("Project.GetAllByCustomer"));
  auto head = GetListFromQuery(
      QStringLiteral("SELECT * FROM project WHERE project.customer_id = ? ORDER BY start_date"), customerID, true);
  SharedLibrary::MethodLeave(QStringLiteral("Project.GetAllByCustomer"));
  return head;
}

std::unique_ptr<Project> Project::GetAllByOpenProjects(const QString& customerID) {
  SharedLibrary::MethodEnter(QStringLiteral("Project.GetAllByOpenProjects"));
  QString sql = QStringLiteral("SELECT * FROM project WHERE project.customer_id = ? AND project.status = 'OPEN' ");
  // When no preferences are loaded the pointer is null and the option counts as off, so projects
  // with a zero balance are left out.
  const bool printZeroBalance =
      SharedLibrary::Pref && SharedLibrary::Pref->GetPreferenceBoolean(QStringLiteral("gi print zero balance"));
  // Tests the balance as last stored. Nothing is recomputed for this list, unlike in Load.
  if (!printZeroBalance) sql += QStringLiteral("AND project.current_balance <> 0 ");
  sql += QStringLiteral("ORDER BY start_date");
  auto head = GetListFromQuery(sql, customerID, false);
  SharedLibrary::MethodLeave(QStringLiteral("Project.GetAllByOpenProjects"));
  return head;
}

// Runs either list's statement, whose single placeholder takes the customer. A failed query and an
// empty result both give nil; only the failure shows a message.
std::unique_ptr<Project> Project::GetListFromQuery(const QString& sql, const QString& customerID, bool withEntries) {
  RecordOperation op(QStringLiteral("Project.GetListFromQuery"));
  SharedLibrary::WriteDebug(sql);
  op.conn.Query(sql, {customerID});
  if (op.ReportFailure(QStringLiteral("Database Error: Could not load the open projects.")) || !op.conn.HasResults()) {
    return nullptr;
  }
  return BuildList<Project>(*op.conn.results, [&](Project& item, const platform::RecordSet& row) {
    // An item carries every stored value, so that saving or exporting it keeps them.
    project_columns::ReadRow(item, row);
    // ReadRow leaves these two columns out because Load recomputes them, so the list copies the
    // stored values itself.
    item.CurrentBalance = row.Field(QStringLiteral("current_balance")).DoubleValue();
    item.HoursCurrent = row.Field(QStringLiteral("hours_current")).StringValue();
    if (withEntries) item.EntryList = Entry().GetAllByProject(item.ProjectID);
  });
}

// Collects the affected customers, deletes everything on one connection, commits, and only then
// brings the customers' balances up to date.
bool Project::Delete(int id) {
  QStringList customers;
  bool deleted = false;
  {
    RecordOperation op(QStringLiteral("Project.Delete"));
    // The customers whose balances follow the deleted entries.
    op.conn.Query(QStringLiteral("SELECT DISTINCT customer_id FROM entry WHERE project_id = ?"), {id});
    // Must be read before the deletion: once the entries are gone, nothing here still names their
    // customers.
    if (!op.Failed() && op.conn.HasResults()) {
      platform::RecordSet& rows = *op.conn.results;
      for (rows.MoveFirst(); !rows.AtEnd(); rows.MoveNext()) {
        customers << rows.Field(QStringLiteral("customer_id")).StringValue();
      }
    }
    // Each later step runs only if the one before it succeeded, and all share op.conn, so the
    // single Commit or RollBack below covers entries, invoices and project row together.
    deleted = Entry::FKProjDelete(op.conn, id);
    // The project's invoices and their links go with it, in the same transaction.
    if (deleted) deleted = Invoice::FKProjDelete(op.conn, id);
    if (deleted) {
      op.conn.Execute(QStringLiteral("DELETE FROM project WHERE project_id = ?"), {id});
      deleted = !op.Failed();
    }
    if (deleted) {
      op.conn.Commit();
    } else {
      SharedLibrary::MyMsgBox(QStringLiteral("An Error has occured") + SharedLibrary::EndOfLine +
                              QStringLiteral("Could not delete the project"));
      op.conn.RollBack();
    }
  }
  // Runs after the commit, so the balances are worked out without the deleted entries. The first
  // failed update turns the result false and skips the remaining customers, while the deletion
  // stays committed. After a rollback no balance is touched.
  for (const QString& customer : customers) {
    if (deleted && !Entry().UpdateCustomerBalance(customer)) deleted = false;
  }
  return deleted;
}

// Wraps the overload below in a transaction of its own. That overload has already shown the
// message when it answers false, so only the rollback is left to do here.
bool Project::FKDelete(const QString& customerID) {
  bool deleted = false;
  {
    RecordOperation op(QStringLiteral("Project.FKDelete"));
    deleted = FKDelete(op.conn, customerID);
    if (deleted) {
      op.conn.Commit();
    } else {
      op.conn.RollBack();
    }
  }
  // The && keeps the balance update from running after a rollback.
  return deleted && Entry().UpdateCustomerBalance(customerID);
}

// Entries go first because they are found through the project rows; with those deleted, the
// subselect would match nothing and the entries would stay behind. DeleteEntries answers an empty
// text on success, and this method uses the same convention in failed.
bool Project::FKDelete(Connection& conn, const QString& customerID) {
  QString failed = entry_deletion::DeleteEntries(
      conn, QStringLiteral("project_id IN (SELECT project_id FROM project WHERE customer_id = ?)"), {customerID});
  if (failed.isEmpty()) {
    conn.Execute(QStringLiteral("DELETE FROM project WHERE customer_id = ?"), {customerID});
    // A connection without a controller counts as a failure even if it reports no error. The text
    // only marks the failure; the message shows the connection's own error.
    if (!conn.Controller() || conn.Error()) failed = QStringLiteral("project");
  }
  if (failed.isEmpty()) return true;
  SharedLibrary::MyMsgBox(QStringLiteral("Could not delete the projects for the customer") + SharedLibrary::EndOfLine +
                          conn.GetErrorMessage());
  return false;
}
