#include "frame/OpeningCopy.h"

#include "db/ConnectionController.h"
#include "platform/EventLoop.h"

#include <QPointer>
#include <utility>

int OpeningCopy::AgainEveryMs = 250;

OpeningCopy::OpeningCopy(QString database, QString backup, std::function<void(DatabaseCopy::Outcome)> done)
    : database_(std::move(database)), backup_(std::move(backup)), done_(std::move(done)) {
  again_.setInterval(AgainEveryMs);
  connect(&again_, &QTimer::timeout, this, [this] {
    // After the save's transaction, and not beside another copy of the file: the copy would
    // only give way again, or wait. Nor under long work that yields (an entry move writing on a
    // connection of its own, which told the copies once, before it began).
    if (ConnectionController::AnyTransactionPending() || platform::WorkUnderway() || DatabaseCopy::IsCopying(database_)) {
      return;
    }
    again_.stop();
    Begin();
  });
  Begin();
}

void OpeningCopy::Begin() {
  // The end is told on the main thread after the worker ended: by then this object may be gone
  // (the business closed, its closing waited for this copy).
  QPointer<OpeningCopy> self(this);
  auto damage = damage_;
  DatabaseCopy::Start(
      database_, backup_,
      [self](DatabaseCopy::Outcome outcome) {
        if (self) self->Ended(outcome);
      },
      [damage](const QString& from, const QString& to) {
        const DatabaseCopy::Outcome outcome = DatabaseCopy::CopyDurably(from, to, DatabaseCopy::Check::Full, DatabaseCopy::GivingWay);
        if (outcome == DatabaseCopy::Outcome::Damaged) damage->store(true);
        return outcome;
      },
      DatabaseCopy::ToAWrite::GivesWay);
}

void OpeningCopy::Ended(DatabaseCopy::Outcome outcome) {
  // Given way to a save (a quit ends it for good): made again once the writes are over.
  if (outcome == DatabaseCopy::Outcome::Stopped && !DatabaseCopy::WhenStopRequested()) {
    ++givenWay_;
    again_.start();
    return;
  }
  if (done_) done_(outcome);
}
