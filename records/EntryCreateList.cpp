// Storing a whole list of entries at once (the import's entries): the rows and links each
// entry's Create writes, without an operation, a savepoint and a balance sum per entry.
#include "records/Entry.h"

#include "app/SharedLibrary.h"
#include "db/Connection.h"
#include "platform/EventLoop.h"
#include "records/Customer.h"
#include "records/Project.h"
#include "records/TimedRuns.h"

#include <QSet>

#include <algorithm>

namespace {
// The list in the order of its numbers, when storing it so leaves the same rows and links as
// storing it in its own order: every entry is the import's, with a customer and a number; no
// number repeats and none is stored yet; no link is left and no trigger can refuse a row. Then
// only a failure of the file itself can stop the store, and it stops it either way. Empty
// when storing it so could change what is stored.
std::vector<Entry*> NumberOrder(Entry* head, Connection& conn) {
  // Two hundred thousand entries are walked and sorted beside the event loop: nothing the
  // window's handlers reach holds the list being stored.
  std::vector<Entry*> order;
  platform::RunBesideEventLoop([&] {
    for (Entry* entry = head; entry; entry = entry->NextPtr.get()) {
      if (!entry->Importing || !entry->Cust || entry->EntryID <= 0) {
        order.clear();
        return;
      }
      order.push_back(entry);
    }
    std::stable_sort(order.begin(), order.end(), [](const Entry* a, const Entry* b) { return a->EntryID < b->EntryID; });
    const auto sameNumber = [](const Entry* a, const Entry* b) { return a->EntryID == b->EntryID; };
    if (std::adjacent_find(order.begin(), order.end(), sameNumber) != order.end()) order.clear();
  });
  if (order.empty()) return {};
  bool taken =
      conn.QuerySingle(QStringLiteral("SELECT EXISTS (SELECT 1 FROM entry WHERE entry_id BETWEEN ? AND ?) OR "
                                      "EXISTS (SELECT 1 FROM tax_relation) OR "
                                      "EXISTS (SELECT 1 FROM sqlite_master WHERE type = 'trigger')"),
                       {order.front()->EntryID, order.back()->EntryID})
          .IntegerValue() != 0;
  if (conn.Error()) return {};
  if (taken) {
    // An import stores its entries a run at a time, their numbers spread over the whole table:
    // the runs before have rows and links among this run's numbers, but none under them.
    QByteArray numbers = "[";
    for (const Entry* entry : order) {
      if (numbers.size() > 1) numbers += ',';
      numbers += QByteArray::number(entry->EntryID);
    }
    numbers += ']';
    taken = conn.QuerySingle(QStringLiteral("SELECT EXISTS (SELECT 1 FROM entry WHERE entry_id IN "
                                            "(SELECT value FROM json_each(?1))) OR "
                                            "EXISTS (SELECT 1 FROM tax_relation WHERE entry_id IN "
                                            "(SELECT value FROM json_each(?1))) OR "
                                            "EXISTS (SELECT 1 FROM sqlite_master WHERE type = 'trigger')"),
                             {QString::fromLatin1(numbers)})
                .IntegerValue() != 0;
    if (taken || conn.Error()) return {};
  }
  return order;
}
}  // namespace

bool Entry::CreateList(Entry* head, const std::shared_ptr<ConnectionController>& controller, Entry** refused) {
  if (!controller) return false;
  const auto refuse = [&](Entry* entry) {
    if (refused) *refused = entry;
    return false;
  };
  const QString failure = QStringLiteral("Database Error: Could not create Entry");
  bool ok = true;
  // Whose figures follow the stored rows, in the order Create would have written them.
  QStringList customers;
  QSet<QString> seenCustomers;
  std::vector<std::shared_ptr<Project>> projects;
  QSet<const Project*> seenProjects;
  const auto balanceOf = [&](const Entry* entry) {
    if (!seenCustomers.contains(entry->Cust->CustomerID)) {
      seenCustomers.insert(entry->Cust->CustomerID);
      customers.append(entry->Cust->CustomerID);
    }
  };
  const auto projectOf = [&](const Entry* entry) {
    if (entry->Proj && !seenProjects.contains(entry->Proj.get())) {
      seenProjects.insert(entry->Proj.get());
      projects.push_back(entry->Proj);
    }
  };
  {
    Connection conn(QStringLiteral("Entry.CreateList"), controller);
    conn.Open();
    TimedRuns runs(conn);
    const auto insertRow = [&](const Entry* entry) {
      conn.Insert(QStringLiteral("entry"), entry->CreatedRow());
      if (!conn.Error()) return true;
      SharedLibrary::MyMsgBox(failure + SharedLibrary::EndOfLine + conn.GetErrorMessage());
      return false;
    };
    const auto insertLinks = [&](const Entry* entry) {
      for (int taxID : entry->TaxAppliedArray) {
        platform::DatabaseRecord link;
        link.IntegerColumn(QStringLiteral("entry_id"), entry->EntryID);
        link.IntegerColumn(QStringLiteral("tax_id"), taxID);
        conn.Insert(QStringLiteral("tax_relation"), link);
        if (conn.Error()) {
          SharedLibrary::MyMsgBox(QStringLiteral("Could not create the entry tax assocation"));
          conn.Execute(QStringLiteral("DELETE FROM tax_relation WHERE entry_id = ?"), {entry->EntryID});
          return false;
        }
      }
      return true;
    };

    const std::vector<Entry*> byNumber = NumberOrder(head, conn);
    if (!byNumber.empty()) {
      // An import's entries come by customer, their numbers spread over the whole table, and
      // each row stored so lands among pages all over it: in the order of their numbers each
      // goes at the table's end. The links follow in the list's own order, as Create writes
      // them.
      size_t tried = 0;
      while (ok && tried < byNumber.size()) {
        if (!runs.Next()) {
          ok = false;  // stopped: no entry refused
          break;
        }
        Entry* entry = byNumber[tried++];
        ok = insertRow(entry) || refuse(entry);
      }
      for (size_t i = 0; !ok && i < tried; ++i) {
        // As Create: the customer of the refused row too, the project of stored rows only.
        balanceOf(byNumber[i]);
        if (i + 1 < tried) projectOf(byNumber[i]);
      }
      for (Entry* entry = head; entry && ok; entry = entry->NextPtr.get()) {
        if (!runs.Next()) {
          ok = false;
          break;
        }
        balanceOf(entry);
        projectOf(entry);
        ok = insertLinks(entry) || refuse(entry);
      }
    } else {
      // Create clears the links left under an entry's number before it links the entry. A
      // table without links has none to clear, now or while the list is stored: a number met
      // again is refused as the entry row's key before any link of it is written.
      const bool linksLeft =
          conn.QuerySingle(QStringLiteral("SELECT EXISTS (SELECT 1 FROM tax_relation)")).IntegerValue() != 0 ||
          conn.Error();
      for (Entry* entry = head; entry && ok; entry = entry->NextPtr.get()) {
        if (!runs.Next()) {
          ok = false;
          break;
        }
        if (!entry->Importing) {
          // An entry that may be on an invoice asks first: it goes its own way.
          ok = entry->Create(controller) || refuse(entry);
          continue;
        }
        if (!entry->Cust) {
          SharedLibrary::MyMsgBox(QStringLiteral("No customer was associated with the entry.") +
                                  SharedLibrary::EndOfLine + QStringLiteral("This entry cannot be created."));
          SharedLibrary::MyMsgBox(QStringLiteral("Check failed"));
          ok = refuse(entry);
          break;
        }
        if (entry->EntryID <= 0) {
          SharedLibrary::MyMsgBox(failure + SharedLibrary::EndOfLine + QStringLiteral("The entry has no identifier."));
          ok = refuse(entry);
          break;
        }
        // Create writes the balance even when the row is refused.
        balanceOf(entry);
        if (!insertRow(entry)) {
          ok = refuse(entry);
          break;
        }
        projectOf(entry);
        // As Create: links left under this number go first. A failed link leaves the entry
        // without links (Create's own operation would restore the left ones; an import's new
        // business has none).
        if (linksLeft) {
          conn.Execute(QStringLiteral("DELETE FROM tax_relation WHERE entry_id = ?"), {entry->EntryID});
          if (conn.Error()) {
            SharedLibrary::MyMsgBox(QStringLiteral("Could not clear the entry's previously assigned taxes"));
            ok = refuse(entry);
            break;
          }
        }
        ok = insertLinks(entry) || refuse(entry);
      }
    }
    // The sums are read once the rows are there (the same figures as after the last Create),
    // in runs as the rows were: each balance on its own would commit the file, and a hundred
    // thousand in one run would hold the window still for a second.
    Entry working;
    bool stopped = false;
    for (const QString& customer : customers) {
      if (!runs.Next()) {
        stopped = true;
        break;
      }
      ok = working.WriteBalance(controller, customer) && ok;
    }
    for (size_t i = 0; i < projects.size() && !stopped; ++i) {
      if (!runs.Next()) {
        stopped = true;
        break;
      }
      working.Proj = projects[i];
      ok = working.SaveProject(
               controller, QStringLiteral("Could not update the project information such as balance and status")) &&
           ok;
    }
    if (stopped) ok = false;  // stopped: no entry refused
    working.Proj.reset();
    conn.Close();
  }
  return ok;
}
