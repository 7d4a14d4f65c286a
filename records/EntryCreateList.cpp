// Storing a whole list of entries at once (the import's entries): the rows and links each
// entry's Create writes, without an operation, a savepoint and a balance sum per entry.
#include "records/Entry.h"

#include "app/SharedLibrary.h"
#include "db/Connection.h"
#include "platform/EventLoop.h"
#include "records/Customer.h"
#include "records/Project.h"

#include <QElapsedTimer>
#include <QSet>

namespace {
// How long a run of entries stored in one transaction lasts before it is committed and the
// window breathes. A time, not a count: every commit writes each page the run touched, and an
// import's entries come in the source's order, spread over the whole table, so the pages
// written per commit grow with the table, not with the run.
constexpr qint64 kRunMs = 100;
}  // namespace

bool Entry::CreateList(Entry* head, const std::shared_ptr<ConnectionController>& controller) {
  if (!controller) return false;
  const QString failure = QStringLiteral("Database Error: Could not create Entry");
  bool ok = true;
  // Whose figures follow the stored rows, in the order Create would have written them.
  QStringList customers;
  QSet<QString> seenCustomers;
  std::vector<std::shared_ptr<Project>> projects;
  QSet<const Project*> seenProjects;
  {
    Connection conn(QStringLiteral("Entry.CreateList"), controller);
    conn.Open();
    // Create clears the links left under an entry's number before it links the entry. A table
    // without links has none to clear, now or while the list is stored: a number met again is
    // refused as the entry row's key before any link of it is written.
    const bool linksLeft =
        conn.QuerySingle(QStringLiteral("SELECT EXISTS (SELECT 1 FROM tax_relation)")).IntegerValue() != 0 ||
        conn.Error();
    QElapsedTimer run;
    bool inRun = false;
    for (Entry* entry = head; entry && ok; entry = entry->NextPtr.get()) {
      if (inRun && run.hasExpired(kRunMs)) {
        conn.Commit();
        inRun = false;
        platform::YieldToEventLoop();
      }
      if (!inRun) {
        conn.Begin();
        run.start();
        inRun = true;
      }
      if (!entry->Importing) {
        // An entry that may be on an invoice asks first: it goes its own way.
        ok = entry->Create(controller);
        continue;
      }
      if (!entry->Cust) {
        SharedLibrary::MyMsgBox(QStringLiteral("No customer was associated with the entry.") +
                                SharedLibrary::EndOfLine + QStringLiteral("This entry cannot be created."));
        SharedLibrary::MyMsgBox(QStringLiteral("Check failed"));
        ok = false;
        break;
      }
      if (entry->EntryID <= 0) {
        SharedLibrary::MyMsgBox(failure + SharedLibrary::EndOfLine + QStringLiteral("The entry has no identifier."));
        ok = false;
        break;
      }
      // Create writes the balance even when the row is refused.
      if (!seenCustomers.contains(entry->Cust->CustomerID)) {
        seenCustomers.insert(entry->Cust->CustomerID);
        customers.append(entry->Cust->CustomerID);
      }
      conn.Insert(QStringLiteral("entry"), entry->CreatedRow());
      if (conn.Error()) {
        SharedLibrary::MyMsgBox(failure + SharedLibrary::EndOfLine + conn.GetErrorMessage());
        ok = false;
        break;
      }
      if (entry->Proj && !seenProjects.contains(entry->Proj.get())) {
        seenProjects.insert(entry->Proj.get());
        projects.push_back(entry->Proj);
      }
      // As Create: links left under this number go first. A failed link leaves the entry
      // without links (Create's own operation would restore the left ones; an import's new
      // business has none).
      if (linksLeft) {
        conn.Execute(QStringLiteral("DELETE FROM tax_relation WHERE entry_id = ?"), {entry->EntryID});
        if (conn.Error()) {
          SharedLibrary::MyMsgBox(QStringLiteral("Could not clear the entry's previously assigned taxes"));
          ok = false;
          break;
        }
      }
      for (int taxID : entry->TaxAppliedArray) {
        platform::DatabaseRecord link;
        link.IntegerColumn(QStringLiteral("entry_id"), entry->EntryID);
        link.IntegerColumn(QStringLiteral("tax_id"), taxID);
        conn.Insert(QStringLiteral("tax_relation"), link);
        if (conn.Error()) {
          SharedLibrary::MyMsgBox(QStringLiteral("Could not create the entry tax assocation"));
          conn.Execute(QStringLiteral("DELETE FROM tax_relation WHERE entry_id = ?"), {entry->EntryID});
          ok = false;
          break;
        }
      }
    }
    // The sums are read once the rows are there (the same figures as after the last Create),
    // inside the last run: each balance on its own would commit the file.
    if (!inRun) conn.Begin();
    Entry working;
    for (const QString& customer : customers) ok = working.WriteBalance(controller, customer) && ok;
    for (const auto& project : projects) {
      working.Proj = project;
      ok = working.SaveProject(
               controller, QStringLiteral("Could not update the project information such as balance and status")) &&
           ok;
    }
    working.Proj.reset();
    conn.Close();
  }
  return ok;
}
