#include "frame/QuitRequests.h"

#include <QScopeGuard>

#include "platform/EventLoop.h"
#include "platform/HolderBeat.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QSocketNotifier>
#include <QTimer>
#ifndef QT_NO_SESSIONMANAGER
#include <QSessionManager>
#endif
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
// A signal handler may only write to a descriptor: the event loop reads the other end.
int fds[2] = {-1, -1};
volatile sig_atomic_t requested = 0;

void OnSignal(int sig) {
  if (requested) {
    // Asked again while quitting: the default action ends the process now.
    std::signal(sig, SIG_DFL);
    std::raise(sig);
    return;
  }
  requested = 1;
  platform::RequestStop();
  // Heard even while the window's thread waits in a folder that stopped answering.
  platform::HolderBeat::QuitAsked();
  const char c = static_cast<char>(sig);
  [[maybe_unused]] const ssize_t written = ::write(fds[1], &c, 1);
}

}  // namespace

QuitRequests::QuitRequests(std::function<bool()> quit, QObject* parent) : QObject(parent), quit_(std::move(quit)) {
  if (fds[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) == 0) {
    notifier_ = new QSocketNotifier(fds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
      char c = 0;
      [[maybe_unused]] const ssize_t read = ::read(fds[0], &c, 1);
      QuitWhenIdle();
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : kSignals) sigaction(sig, &action, nullptr);
  }
  // Ctrl+Q during long work: a quit request like a signal's, acted on once the work has ended.
  platform::SetQuitHandler([this] {
    if (requested) return;
    requested = 1;
    platform::RequestStop();
    QTimer::singleShot(0, this, &QuitRequests::QuitWhenIdle);
  });
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) QCoreApplication::instance()->installEventFilter(this);
#ifndef QT_NO_SESSIONMANAGER
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
      if (!quit_()) manager.cancel();
    });
  }
#endif
}

QuitRequests::~QuitRequests() {
  platform::SetQuitHandler({});
  // The next one starts unasked, also after one that had no signals of its own: a request
  // left standing would swallow its first Ctrl+Q.
  const auto unasked = qScopeGuard([] {
    requested = 0;
    platform::ClearStopRequest();
    platform::HolderBeat::QuitGivenUp();
  });
  if (!notifier_) return;
  for (int sig : kSignals) std::signal(sig, SIG_DFL);
  delete notifier_;
  ::close(fds[0]);
  ::close(fds[1]);
  fds[0] = fds[1] = -1;
}

bool QuitRequests::eventFilter(QObject* receiver, QEvent* event) {
  // A dialog or box holds back the menus' shortcuts, Quit's too: Ctrl+Q typed into it asks
  // to quit as a signal does, and the box is closed as if cancelled. Long work's own watcher,
  // filtering before this, takes the key unless the box opened during the work.
  if (event->type() != QEvent::KeyPress || !event->spontaneous()) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() != Qt::Key_Q || key->modifiers() != Qt::ControlModifier) return false;
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal || !receiver->isWidgetType() || static_cast<QWidget*>(receiver)->window() != modal) return false;
  platform::RequestQuit();
  return true;
}

void QuitRequests::QuitWhenIdle() {
  // A dialog or box waiting for an answer would keep the quit waiting for a person: it is
  // closed as if cancelled, its default never chosen.
  if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  if (QWidget* modal = QApplication::activeModalWidget()) {
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
      dialog->reject();
    } else {
      modal->close();
    }
  }
  if (platform::WorkUnderway()) {
    // The work sees the request and ends within moments; asked again after it.
    QTimer::singleShot(20, this, &QuitRequests::QuitWhenIdle);
    return;
  }
  Quit();
}

void QuitRequests::Quit() {
  // A window that refused to close keeps the run going; the next signal asks again.
  if (!quit_()) {
    requested = 0;
    platform::ClearStopRequest();
    platform::HolderBeat::QuitGivenUp();
  }
}
