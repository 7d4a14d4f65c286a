#include "platform/EventLoop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <mutex>

namespace platform {

namespace {
std::mutex cancelMutex;
std::function<bool()>& CancelTest() {
  static std::function<bool()> test;
  return test;
}
int blocks = 0;  // YieldBlocks alive; the event loop runs on one thread only
}  // namespace

YieldBlock::YieldBlock() { ++blocks; }
YieldBlock::~YieldBlock() { --blocks; }
bool YieldsBlocked() { return blocks > 0; }

void YieldToEventLoop() {
  if (blocks > 0) return;
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() != app->thread()) return;
  static QElapsedTimer sinceLast;
  if (sinceLast.isValid() && sinceLast.elapsed() < 10) return;
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  sinceLast.start();
}

bool UserCancelled() {
  std::function<bool()> test;
  {
    std::lock_guard lock(cancelMutex);
    test = CancelTest();
  }
  return test ? test() : false;
}

void SetUserCancelledTest(std::function<bool()> test) {
  std::lock_guard lock(cancelMutex);
  CancelTest() = std::move(test);
}

}  // namespace platform
