// Each connection's transaction as a savepoint of the one database handle, and the messages
// that wait until no transaction is pending.
#include "app/SharedLibrary.h"
#include "db/Connection.h"
#include "db/ConnectionController.h"
#include "platform/RegularFiles.h"
#include "db/DatabaseCopy.h"
#include "platform/EventLoop.h"
#include "platform/MessageService.h"

#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <mutex>

namespace {

// Controllers with a savepoint open or lent to work beside the event loop. That work counts
// and queues on its own thread while this thread's handlers ask.
std::atomic<int> pendingControllers{0};

std::mutex queueMutex;
QStringList& QueuedMessages() {
  static QStringList queued;
  return queued;
}

}  // namespace

bool ConnectionController::AnyTransactionPending() { return pendingControllers > 0; }

bool ConnectionController::OwnReadersSeeEverything() { return !AnyTransactionPending() && !platform::YieldsBlocked(); }

bool ConnectionController::QueueMessage(const QString& text) {
  if (pendingControllers == 0) return false;
  const std::lock_guard lock(queueMutex);
  QueuedMessages().append(text);
  return true;
}

void ConnectionController::CountPending(int change) { pendingControllers += change; }

int ConnectionController::OpenSavepointOf(const void* owner) const {
  for (int i = static_cast<int>(Savepoints.size()) - 1; i >= 0; --i) {
    if (Savepoints[i].owner == owner && !Savepoints[i].released) return i;
  }
  return -1;
}

// Runs under the busy flag, right before a statement of owner writes.
bool ConnectionController::OpenSavepoint(const void* owner) {
  // A backup of this file being made now is the file before any write of ours. Work the
  // database is lent to finds it waited for already: the copies are the lender thread's.
  if (!LentAway()) DatabaseCopy::WaitFor(file_);
  SyncWithEngine();
  if (OpenSavepointOf(owner) >= 0) return true;
  // Named by depth: unique among the open ones, and the same few texts again and again, so
  // their statements are prepared once.
  const QByteArray name = "tabrix_" + QByteArray::number(qulonglong(Savepoints.size() + 1));
  if (!d->ExecControl("SAVEPOINT " + name)) return false;
  Savepoints.push_back({owner, name, false});
  UpdatePendingState();
  return true;
}

// Ends the run of released savepoints at the top: releasing the lowest of them releases all
// above it, and releasing the outermost commits the file.
// A refused commit (another program holds the file) leaves the work pending and answers false.
bool ConnectionController::ReleaseFinished() {
  size_t lowest = Savepoints.size();
  while (lowest > 0 && Savepoints[lowest - 1].released) --lowest;
  if (lowest == Savepoints.size()) return true;
  // Committing into a file deleted meanwhile would lose the work without a word.
  if (lowest == 0) {
    if (const QString missing = platform::MissingDatabaseWords(d->DatabaseFile()); !missing.isEmpty()) {
      d->MarkError(missing);
      return false;
    }
  }
  if (!d->ExecControl("RELEASE " + Savepoints[lowest].name)) {
    SyncWithEngine();
    return false;
  }
  Savepoints.resize(lowest);
  return true;
}

// Some failures (a full disk, an I/O error) make the engine roll back the whole transaction:
// every savepoint is gone then, and their owners' work with them.
void ConnectionController::SyncWithEngine() {
  if (Savepoints.empty() || (d && d->InTransaction())) return;
  for (const Savepoint& s : Savepoints) {
    if (!s.released) Discarded.push_back(s.owner);
  }
  Savepoints.clear();
  UpdatePendingState();
}

bool ConnectionController::TakeDiscarded(const void* owner) {
  const auto it = std::find(Discarded.begin(), Discarded.end(), owner);
  if (it == Discarded.end()) return false;
  Discarded.erase(std::remove(Discarded.begin(), Discarded.end(), owner), Discarded.end());
  return true;
}

// Closing the file: what is still pending is committed, as closing always has.
void ConnectionController::DropSavepoints() {
  Savepoints.clear();
  Discarded.clear();
  UpdatePendingState();
}

void ConnectionController::UpdatePendingState() {
  const bool pending = !Savepoints.empty();
  if (pending && !noYields_) {
    noYields_.emplace();
    CountPending(1);
  } else if (!pending && noYields_) {
    noYields_.reset();
    CountPending(-1);
  }
}

void ConnectionController::ShowQueuedMessagesIfIdle() {
  // Each message box runs the event loop; a handler may queue more, or begin a transaction
  // that keeps the rest waiting again.
  while (pendingControllers == 0) {
    QString text;
    {
      const std::lock_guard lock(queueMutex);
      if (QueuedMessages().isEmpty()) return;
      text = QueuedMessages().takeFirst();
    }
    platform::MessageService::Current().ShowMessage(text);
  }
}
