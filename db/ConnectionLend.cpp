// A business database lent to work on a thread beside the event loop: storing a run's
// thousands of invoices is one transaction, and a pending transaction keeps the event loop
// from turning on its own thread, so the windows would stop answering for as long as it takes.
#include "db/ConnectionController.h"

#include "db/DatabaseCopy.h"
#include "platform/EventLoop.h"

#include <QCoreApplication>
#include <QThread>

void ConnectionController::RunBesideEventLoop(const std::function<void()>& work) {
  QCoreApplication* app = QCoreApplication::instance();
  // Lent already, this is the work's thread or a handler's (which finds a transaction pending).
  if (!app || QThread::currentThread() != app->thread() || platform::YieldsBlocked() || AnyTransactionPending()) {
    work();
    return;
  }
  // The copies under way are this thread's to follow; the work's writes wait for ours here.
  DatabaseCopy::WaitFor(file_);
  lender_ = std::this_thread::get_id();
  lent_ = true;
  CountPending(1);
  platform::RunBesideEventLoop([&] {
    // Given back on the work's thread the moment it ends: a handler waiting for the database
    // holds the lender's thread, so the end cannot wait for that thread.
    struct GiveBack {
      ConnectionController& c;
      ~GiveBack() {
        CountPending(-1);
        const std::lock_guard lock(c.lendMutex_);
        c.lent_ = false;
        c.lendEnded_.notify_all();
      }
    } giveBack{*this};
    work();
  });
  ShowQueuedMessagesIfIdle();
}

void ConnectionController::RunBesideEventLoop(const std::shared_ptr<ConnectionController>& controller,
                                              const std::function<void()>& work) {
  if (controller) {
    controller->RunBesideEventLoop(work);
  } else {
    work();
  }
}

bool ConnectionController::LentAway() const { return lent_ && std::this_thread::get_id() != lender_; }

void ConnectionController::WaitWhileLent() const {
  if (!lent_ || std::this_thread::get_id() != lender_) return;
  std::unique_lock lock(lendMutex_);
  lendEnded_.wait(lock, [this] { return !lent_; });
}
