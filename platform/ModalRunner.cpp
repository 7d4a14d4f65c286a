#include "platform/ModalRunner.h"

#include "platform/EventLoop.h"

#include "platform/ServiceSlot.h"

#include <QEvent>
#include <QEventLoop>
#include <QPointer>

namespace platform {

namespace {
ServiceSlot<ModalRunner, EventLoopModalRunner> slot;

// Ends the loop when the watched window is hidden (closing hides it) or destroyed.
class HideWatcher : public QObject {
public:
  HideWatcher(QWidget& window, QEventLoop& loop) : loop_(loop) {
    window.installEventFilter(this);
    connect(&window, &QObject::destroyed, &loop, &QEventLoop::quit);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Hide) loop_.quit();
    return QObject::eventFilter(watched, event);
  }

private:
  QEventLoop& loop_;
};
}  // namespace

ModalRunner& ModalRunner::Current() { return slot.Current(); }

std::shared_ptr<ModalRunner> ModalRunner::Install(std::shared_ptr<ModalRunner> runner) {
  return slot.Install(std::move(runner));
}

void EventLoopModalRunner::RunModal(QWidget& window) {
  // Asked to quit, no modal window opens to wait for an answer.
  if (StopRequested()) {
    window.close();
    return;
  }
  QPointer<QWidget> guard(&window);
  window.setWindowModality(Qt::ApplicationModal);
  QEventLoop loop;
  HideWatcher watcher(window, loop);
  window.show();
  if (guard && guard->isVisible()) loop.exec(QEventLoop::DialogExec);
  if (guard) guard->removeEventFilter(&watcher);
}

}  // namespace platform
