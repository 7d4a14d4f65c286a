#include "frame/QuietCopies.h"

#include "app/GlobalVariables.h"
#include "db/ConnectionController.h"
#include "platform/EventLoop.h"
#include "platform/HolderBeat.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QFileInfo>
#include <QPointer>
#include <utility>

int QuietCopies::QuietMs = 60000;
int QuietCopies::LookEveryMs = 5000;

namespace {

bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
      return true;
    default:
      return false;
  }
}

}  // namespace

QuietCopies::QuietCopies(QString database, QString backup, std::function<void(DatabaseCopy::Outcome)> done)
    : database_(std::move(database)), backup_(std::move(backup)), done_(std::move(done)), copied_(Stamp()) {
  sinceInput_.start();
  QCoreApplication::instance()->installEventFilter(this);
  // The file is looked at only once its folder has answered just now: on a home that stopped
  // answering, the window's thread would wait in the look.
  connect(&look_, &QTimer::timeout, this, [this] { platform::HolderBeat::WhenAnswering(this, [this] { Look(); }); });
  look_.start(LookEveryMs);
}

QuietCopies::~QuietCopies() {
  if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

bool QuietCopies::eventFilter(QObject*, QEvent* event) {
  if (event->spontaneous() && IsUserInput(event->type())) sinceInput_.restart();
  return false;
}

QString QuietCopies::Stamp() const {
  const QFileInfo file(database_);
  return QString::number(file.size()) + u' ' + QString::number(file.lastModified().toMSecsSinceEpoch());
}

void QuietCopies::Look() {
  // Only for the business still open; not while the user works, while other work runs (a run,
  // an import: their writes would wait for the copy's read), or while another copy of the file
  // is made.
  // A box waiting for the person (a run's summary, a question) holds the work beneath it still:
  // nothing writes until it is answered, so the copy is made meanwhile.
  const bool boxWaits = qobject_cast<QDialog*>(QApplication::activeModalWidget()) != nullptr;
  if (copying_ || GlobalVariables::BusinessDatabase != database_ || sinceInput_.elapsed() < QuietMs ||
      (platform::WorkUnderway() && !boxWaits) || ConnectionController::AnyTransactionPending() ||
      DatabaseCopy::IsCopying(database_)) {
    return;
  }
  const QString stamp = Stamp();
  if (stamp == copied_) return;
  copied_ = stamp;
  copying_ = true;
  // The copy's end is told on the main thread after the worker ended: by then this object may
  // be gone (the business closed meanwhile, its closing copy waited for this one).
  QPointer<QuietCopies> self(this);
  DatabaseCopy::Start(database_, backup_, [self](DatabaseCopy::Outcome outcome) {
    if (!self) return;
    self->copying_ = false;
    // Given way to a save (or ended by a quit): made again at the next quiet minute.
    if (outcome == DatabaseCopy::Outcome::Stopped) self->copied_.clear();
    if (const auto done = self->done_) done(outcome);
  // Nobody waits for this copy: a save that meets it does not wait for the read of the whole
  // file (seconds for a large business) on the window's thread, the copy gives way.
  }, {}, DatabaseCopy::ToAWrite::GivesWay);
}
