#include "records/RecurringCheckTimer.h"

#include "app/GlobalVariables.h"
#include "app/SharedLibrary.h"
#include "db/Connection.h"
#include "db/ConnectionController.h"
#include "platform/EventLoop.h"
#include "platform/HolderBeat.h"
#include "records/Recurring.h"
#include "records/RecurringEntryCopy.h"

#include <QElapsedTimer>
#include <QStringList>

std::function<void(const QString& customerID)> RecurringCheckTimer::RefreshViewers;

namespace {
constexpr qint64 kGroupMs = 50;
}

RecurringCheckTimer::RecurringCheckTimer(QObject* parent) : QTimer(parent) {
  connect(this, &QTimer::timeout, this, [this] { Event_Action(); });
}

void RecurringCheckTimer::Event_Action() {
  if (running_) {
    SharedLibrary::WriteDebug(QStringLiteral("The previous recurring check is still running; this one is skipped"));
    return;
  }
  // Work in progress (a transaction pending, a statement running) is never entered; the
  // next tick catches up.
  const auto& controller = GlobalVariables::ConnController;
  if (ConnectionController::AnyTransactionPending() || (controller && controller->IsBusy())) {
    SharedLibrary::WriteDebug(QStringLiteral("A database transaction is pending; the recurring check waits"));
    return;
  }
  // A folder that does not answer would hold the check, and its thread, in the file system.
  if (!platform::HolderBeat::Answering()) {
    SharedLibrary::WriteDebug(QStringLiteral("The business's folder does not answer; the recurring check waits"));
    return;
  }
  running_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{running_};

  SharedLibrary::WriteDebug(QStringLiteral("Checking for recurring entries..."));
  // Ctrl+Q, Ctrl+"." and a quit signal end the check between two copies: each copy is whole,
  // and what is left is caught up at the next tick or opening. Nothing holds a quit up.
  const platform::CancelWatcher watcher;
  // Reading tens of thousands of due schedules (each row's dates parsed) took a third of a
  // second on a slow machine: it is read beside the event loop too, so the window answers.
  const platform::Date today = recurring_dates::Today();
  std::unique_ptr<Recurring> due;
  ConnectionController::RunBesideEventLoop(controller, [&] { due = Recurring().GetAllByDate(today); });
  int counter = 0;
  QStringList customers;  // in the order they received entries
  // A copy committed on its own waits for the disk three times, each time more than once: on a
  // slow machine the window stood still a tenth of a second for each. The copies are made in
  // groups of about 50 ms, each group one transaction with each copy's own nested inside it
  // (a copy that fails undoes only itself), beside the event loop with the business's
  // database lent to them: the window answers, and a handler that needs the database waits
  // no longer than a group. What a copy says shows once its group has ended.
  Recurring* schedule = due.get();
  while (schedule) {
    if (platform::UserCancelled()) {
      SharedLibrary::WriteDebug(QStringLiteral("The recurring check was stopped; the rest waits for the next one"));
      break;
    }
    QString unsaid;  // a refused commit that the group's close will not report
    ConnectionController::RunBesideEventLoop(controller, [&] {
      Connection group(QStringLiteral("RecurringCheckTimer.Group"), controller);
      group.Begin();
      Recurring* const first = schedule;
      QElapsedTimer elapsed;
      elapsed.start();
      do {
        ++counter;
        // A schedule that could not be served is reported once per business opening; it
        // stays as it was, so the next opening catches it up.
        if (!reported_.contains(schedule->EntryID)) {
          QString customerID;
          if (recurring_copy::CopyOccurrence(*schedule, customerID) == recurring_copy::Outcome::Copied) {
            if (!customers.contains(customerID)) customers << customerID;
          } else {
            reported_.insert(schedule->EntryID);
          }
        }
        schedule = schedule->NextPtr.get();
        // Ctrl+Q and a quit signal are seen here too; Ctrl+"." once the group has ended.
      } while (schedule && !elapsed.hasExpired(kGroupMs) && !platform::UserCancelled());
      group.Commit();
      if (group.Error()) {
        // Nothing of the group was stored and no schedule moved on: the next opening makes
        // them. A roll-back the file refuses too (a lock) is said by the group's close; when
        // the engine took the whole group back by itself (an I/O error, a full disk), there
        // is nothing left to roll back and the close has nothing to say: it is said here.
        const QString reason = group.GetErrorMessage();
        group.RollBack();
        if (!group.Error()) unsaid = reason;
        for (Recurring* r = first; r != schedule; r = r->NextPtr.get()) reported_.insert(r->EntryID);
      }
    });
    if (!unsaid.isEmpty()) {
      SharedLibrary::MyMsgBox(QStringLiteral("Database Error: Could not save the changes to the database") +
                              SharedLibrary::EndOfLine + unsaid);
    }
    platform::YieldToEventLoop();
  }
  if (counter == 0) return;
  SharedLibrary::WriteDebug(QStringLiteral("Created %1 new recurring entries").arg(counter));
  for (const QString& customerID : customers) {
    if (RefreshViewers) RefreshViewers(customerID);
    platform::YieldToEventLoop();
  }
}
