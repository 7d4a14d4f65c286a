#include "platform/EventLoop.h"

#include <QApplication>
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QWindow>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <iterator>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

namespace {
std::mutex cancelMutex;
std::function<bool()>& CancelTest() {
  static std::function<bool()> test;
  return test;
}
// YieldBlocks alive. A transaction run beside the event loop holds one on its own thread while
// this thread's handlers ask whether they may yield.
std::atomic<int> blocks{0};
int yielding = 0;  // YieldToEventLoop calls under way
// Lock-free, so a signal handler may set it.
std::atomic<bool> stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);
}  // namespace

class CancelWatcher::Filter : public QObject {
public:
  // Without a widget application (the engine's own tests, a tool) there is no modal widget.
  explicit Filter(bool escapeCancels)
      : escapeCancels_(escapeCancels),
        modal_(qobject_cast<QApplication*>(QCoreApplication::instance()) ? QApplication::activeModalWidget() : nullptr) {}
  bool cancelled = false;

protected:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (!IsUserInput(event->type()) || !event->spontaneous()) return false;
    // A dialog that opened during the work takes its input as usual.
    if (QApplication::activeModalWidget() != modal_.data()) return false;
    // The menus stay usable for Quit (the menu bar offers nothing else meanwhile).
    if (ToMenus(receiver, event)) return false;
    const bool through = ToLetThrough(receiver);
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
      const auto* key = static_cast<QKeyEvent*>(event);
      const bool commandPeriod = key->key() == Qt::Key_Period && key->modifiers().testFlag(Qt::ControlModifier);
      const bool quit = key->key() == Qt::Key_Q && key->modifiers().testFlag(Qt::ControlModifier);
      const bool cancel = commandPeriod || quit || (escapeCancels_ && key->key() == Qt::Key_Escape);
      if (event->type() == QEvent::KeyPress && cancel) {
        cancelled = true;
        // Quit is never held back with the rest: the work ends and the application quits.
        if (quit) RequestQuit();
      }
      if (!cancel && through) return false;
      // Any other key is kept and typed once the work has ended, as typed ahead: nothing the
      // user types while the window waits is lost.
      if (!cancel) held.push_back({QPointer<QObject>(receiver), std::unique_ptr<QEvent>(event->clone())});
    } else if (through) {
      return false;
    }
    // Held back: no shortcut fires either.
    event->accept();
    return true;
  }

public:
  // Windows that show the work as it goes on and take their input meanwhile.
  std::vector<QPointer<QWidget>> letThrough;

  // Keys typed while the work ran, with where they were going.
  struct Held {
    QPointer<QObject> receiver;
    std::unique_ptr<QEvent> event;
  };
  std::vector<Held> held;

  // The keys go where they were typed, in their order, once no watcher holds the input: a
  // window is typed into only while it still has the focus; a key for a window that closed or
  // lost it meanwhile is dropped, as it would have been.
  static void TypeHeldKeys(std::vector<Held>& keys) {
    for (Held& key : keys) {
      QObject* receiver = key.receiver.data();
      if (!receiver) continue;
      if (auto* window = qobject_cast<QWindow*>(receiver); window && window != QGuiApplication::focusWindow()) continue;
      if (auto* widget = qobject_cast<QWidget*>(receiver); widget && !widget->isVisible()) continue;
      QCoreApplication::postEvent(receiver, key.event.release());
    }
    keys.clear();
  }

private:
  bool ToLetThrough(QObject* receiver) const {
    for (const QPointer<QWidget>& window : letThrough) {
      if (!window) continue;
      if (receiver == window->windowHandle()) return true;
      if (const auto* widget = qobject_cast<QWidget*>(receiver); widget && widget->window() == window) return true;
    }
    return false;
  }
  static bool IsMenu(const QWidget* widget) {
    for (; widget; widget = widget->parentWidget()) {
      if (qobject_cast<const QMenuBar*>(widget) || qobject_cast<const QMenu*>(widget)) return true;
    }
    return false;
  }
  // Whether the input goes to a menu bar or an open menu: keys while a menu is open, the
  // mouse over a menu bar or a menu (seen first at its top-level window).
  static bool ToMenus(QObject* receiver, QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease ||
        event->type() == QEvent::ShortcutOverride) {
      return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr;
    }
    QWidget* target = qobject_cast<QWidget*>(receiver);
    if (auto* window = qobject_cast<QWindow*>(receiver)) {
      for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->windowHandle() != window) continue;
        target = top;
        if (const auto* mouse = dynamic_cast<const QMouseEvent*>(event)) {
          if (QWidget* under = top->childAt(mouse->position().toPoint())) target = under;
        }
        break;
      }
    }
    return IsMenu(target);
  }
  static bool IsUserInput(QEvent::Type type) {
    switch (type) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
      case QEvent::ContextMenu:
      case QEvent::InputMethod:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
      case QEvent::TabletPress:
      case QEvent::TabletRelease: return true;
      default: return false;
    }
  }
  bool escapeCancels_;
  QPointer<QWidget> modal_;
};

namespace {
// The living watchers, innermost last (GUI thread only).
std::vector<CancelWatcher*>& Watchers() {
  static std::vector<CancelWatcher*> watchers;
  return watchers;
}
}  // namespace

CancelWatcher::CancelWatcher(bool escapeCancels) : filter_(new Filter(escapeCancels)) {
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(filter_);
  Watchers().push_back(this);
}

CancelWatcher::~CancelWatcher() {
  std::erase(Watchers(), this);
  // Work still under way outside this one holds the keys on; the last watcher types them.
  if (!Watchers().empty()) {
    auto& outer = Watchers().back()->filter_->held;
    std::move(filter_->held.begin(), filter_->held.end(), std::back_inserter(outer));
    filter_->held.clear();
  } else {
    Filter::TypeHeldKeys(filter_->held);
  }
  delete filter_;  // leaves the application's filters with it
}

bool CancelWatcher::Cancelled() const { return filter_->cancelled; }

void CancelWatcher::LetThrough(QWidget* window) { filter_->letThrough.emplace_back(window); }

YieldBlock::YieldBlock() { ++blocks; }
YieldBlock::~YieldBlock() { --blocks; }
bool YieldsBlocked() { return blocks > 0; }

namespace {
// One turn of a yield: the pending events but user input (all of them while a watcher holds
// the input back), for at most maxMs when given.
void ProcessPendingEvents(int maxMs = -1) {
  const QEventLoop::ProcessEventsFlags flags =
      Watchers().empty() ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents;
  ++yielding;
  if (maxMs < 0) {
    QCoreApplication::processEvents(flags);
  } else {
    QCoreApplication::processEvents(flags, maxMs);
  }
  --yielding;
}
}  // namespace

namespace {
QElapsedTimer sinceLastYield;

bool MayYield() {
  if (blocks > 0) return false;
  QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}
}  // namespace

void YieldToEventLoop() {
  if (!MayYield() || (sinceLastYield.isValid() && sinceLastYield.elapsed() < 10)) return;
  ProcessPendingEvents();
  sinceLastYield.start();
}

void YieldToEventLoopNow() {
  if (!MayYield()) return;
  ProcessPendingEvents();
  sinceLastYield.start();
}

void RunBesideEventLoop(const std::function<void()>& work, const std::function<void()>& eachTurn) {
  QCoreApplication* app = QCoreApplication::instance();
  if (blocks > 0 || !app || QThread::currentThread() != app->thread()) {
    work();
    return;
  }
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  std::exception_ptr failure;
  std::thread worker([&] {
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
    const std::lock_guard lock(mutex);
    done = true;
    finished.notify_one();
  });
  // A turn of the event loop at least; between two turns the thread waits at most 2 ms, and
  // no longer once the work is done: a short work (a sync of a few bytes, twice for each mail
  // of a run) costs no sleep of its own.
  const auto over = [&] {
    std::unique_lock lock(mutex);
    return finished.wait_for(lock, std::chrono::milliseconds(2), [&] { return done; });
  };
  do {
    ProcessPendingEvents(5);
    if (eachTurn) eachTurn();
  } while (!over());
  worker.join();
  if (failure) std::rethrow_exception(failure);
}

bool UserCancelled() {
  if (stopRequested.load()) return true;
  std::function<bool()> test;
  {
    std::lock_guard lock(cancelMutex);
    test = CancelTest();
  }
  if (test) return test();
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() != app->thread()) return false;
  const auto& watchers = Watchers();
  return std::any_of(watchers.begin(), watchers.end(), [](const CancelWatcher* w) { return w->Cancelled(); });
}

bool CancelRequestSeen() {
  if (stopRequested.load()) return true;
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() != app->thread()) return false;
  const auto& watchers = Watchers();
  return std::any_of(watchers.begin(), watchers.end(), [](const CancelWatcher* w) { return w->Cancelled(); });
}

bool CancelWatcherActive() { return !Watchers().empty(); }

std::function<void()>& QuitHandler() {
  static std::function<void()> handler;
  return handler;
}

void SetQuitHandler(std::function<void()> handler) { QuitHandler() = std::move(handler); }

void RequestQuit() {
  if (QuitHandler()) QuitHandler()();
}

void RequestStop() { stopRequested.store(true); }
bool StopRequested() { return stopRequested.load(); }
void ClearStopRequest() { stopRequested.store(false); }

bool WorkUnderway() {
  // The application's own loop is level 1; a test without one runs at level 0.
  return yielding > 0 || !Watchers().empty() || QThread::currentThread()->loopLevel() > 1;
}

void SetUserCancelledTest(std::function<bool()> test) {
  std::lock_guard lock(cancelMutex);
  CancelTest() = std::move(test);
}

}  // namespace platform
