// Deleting entries with what hangs on them: time logs, recurring schedule, tax links and
// invoice links. Each deletion is one transaction; the balances follow afterwards.
#include "records/Entry.h"

#include "app/SharedLibrary.h"
#include "records/EntryDeletion.h"
#include "records/Project.h"
#include "records/RecordOperation.h"

#include <QStringList>
#include <functional>
#include <set>

namespace {

// The customers and projects that the entries of a selection belong to.
struct Owners {
  QStringList customers;
  std::set<int> projects;
};

// Has to run before the delete, because the owners are read from the entry rows themselves. The
// selection goes into the SQL as text, so it must be a fixed condition with one placeholder; only
// value is bound. A failed query or no rows gives empty owners.
Owners OwnersOf(Connection& conn, const QString& selection, const platform::Variant& value) {
  Owners owners;
  conn.Query(QStringLiteral("SELECT DISTINCT customer_id, project_id FROM entry WHERE %1").arg(selection), {value});
  if (conn.Error() || !conn.HasResults()) return owners;
  platform::RecordSet& rows = *conn.results;
  for (rows.MoveFirst(); !rows.AtEnd(); rows.MoveNext()) {
    const QString customer = rows.Field(QStringLiteral("customer_id")).StringValue();
    // DISTINCT works on the pair, so a customer comes back once per project: rows (A, 1), (A, 2)
    // and (B, 0) give customers A and B, and projects 1 and 2.
    if (!owners.customers.contains(customer)) owners.customers << customer;
    const int project = rows.Field(QStringLiteral("project_id")).IntegerValue();
    if (project > 0) owners.projects.insert(project);
  }
  conn.results.reset();
  return owners;
}

// Neither commits nor rolls back: on false the caller still has to undo the tables cleared before
// the failure.
bool DeleteOnConnection(Connection& conn, const QString& selection, const platform::Variant& value,
                        const QString& failure) {
  if (entry_deletion::DeleteEntries(conn, selection, {value}).isEmpty()) return true;
  SharedLibrary::MyMsgBox(failure + SharedLibrary::EndOfLine + conn.GetErrorMessage());
  return false;
}

// Deletes the selected entries in one transaction, then brings the balances of their
// customers and the figures of their projects up to date.
bool DeleteAndRefresh(const QString& name, const QString& selection, const platform::Variant& value,
                      const std::function<bool(Connection&)>& deleteRows) {
  Owners owners;
  bool ok = false;
  {
    RecordOperation op(name);
    owners = OwnersOf(op.conn, selection, value);
    ok = deleteRows(op.conn);
    if (ok) {
      op.conn.Commit();
    } else {
      op.conn.RollBack();
    }
  }
  // A delete that was rolled back changed no figures, so nothing needs refreshing.
  if (!ok) return false;
  // The call stands left of && so that one failed balance does not skip the remaining customers.
  for (const QString& customer : owners.customers) ok = Entry().UpdateCustomerBalance(customer) && ok;
  for (int id : owners.projects) {
    Entry refresh;
    refresh.Proj = std::make_shared<Project>();
    // A project that fails to load is not refreshed and makes the result false, but the loop goes
    // on to the next one.
    ok = refresh.Proj->Load(id) && refresh.UpdateProjectInfo() && ok;
  }
  // The delete is already committed here, so false means that a refresh failed, not that the rows
  // are still there.
  return ok;
}

}  // namespace

bool Entry::Delete(int id) {
  QString customerID;
  bool ok = true;
  {
    RecordOperation op(QStringLiteral("Entry.Delete"));
    op.conn.Query(QStringLiteral("SELECT customer_id, project_id FROM entry WHERE entry_id = ?"), {id});
    if (!op.Failed() && op.conn.HasResults()) {
      customerID = op.conn.results->Field(QStringLiteral("customer_id")).StringValue();
    }
    op.conn.results.reset();
    // Load fills this object, and its Proj is what UpdateProjectInfo works from once the row is
    // gone.
    if (Load(id)) {
      const QString failed = entry_deletion::DeleteEntries(op.conn, QStringLiteral("entry_id = ?"), {id});
      if (failed == QLatin1String("entry_time_log")) {
        op.Report(QStringLiteral("Could not delete the time logs for the entry"));
      } else if (failed == QLatin1String("recurring")) {
        op.Report(QStringLiteral("Database Error: Could not delete the recurring entry"));
      }
      ok = failed.isEmpty();
    } else {
      SharedLibrary::MyMsgBox(QStringLiteral("Entry not found in database.") + SharedLibrary::EndOfLine +
                              QStringLiteral("It may have been changed in another Window."));
    }
    // All of the entry goes, or none of it.
    if (ok) {
      op.conn.Commit();
    } else {
      op.conn.RollBack();
    }
  }
  // Both refreshes run after a rollback as well; ok is only joined to their results.
  ok = UpdateCustomerBalance(customerID) && ok;
  ok = UpdateProjectInfo() && ok;
  return ok;
}

bool Entry::FKProjDelete(int projectID) {
  return DeleteAndRefresh(QStringLiteral("Entry.FKProjDelete"), QStringLiteral("project_id = ?"), projectID,
                          [&](Connection& conn) { return FKProjDelete(conn, projectID); });
}

bool Entry::FKCustDelete(const QString& customerID) {
  return DeleteAndRefresh(QStringLiteral("Entry.FKCustDelete"), QStringLiteral("customer_id = ?"), customerID,
                          [&](Connection& conn) { return FKCustDelete(conn, customerID); });
}

// For a caller with its own transaction: that caller commits or rolls back and sees to the
// balances, which this overload leaves alone.
bool Entry::FKProjDelete(Connection& conn, int projectID) {
  return DeleteOnConnection(conn, QStringLiteral("project_id = ?"), projectID,
                            QStringLiteral("Could not delete the entries for the project"));
}

bool Entry::FKCustDelete(Connection& conn, const QString& customerID) {
  return DeleteOnConnection(conn, QStringLiteral("customer_id = ?"), customerID,
                            QStringLiteral("Could not delete the entries for the customer"));
}
