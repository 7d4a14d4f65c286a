#pragma once
// The span of one load of a record list. A load yields to the event loop, which lets timers
// in: the scope keeps a second load of the same list from starting inside it, and tells the
// load when its list was deleted meanwhile (its window closed), so it touches nothing more.
#include "platform/EventLoop.h"

#include <QObject>
#include <QPointer>

class ListLoadScope {
public:
  ListLoadScope(QObject* list, bool& loading) : list_(list), loading_(loading), entered_(!loading) {
    if (entered_) loading = true;
  }
  ~ListLoadScope() {
    if (entered_ && list_) loading_ = false;
  }
  ListLoadScope(const ListLoadScope&) = delete;
  ListLoadScope& operator=(const ListLoadScope&) = delete;

  // False when a load of this list is already running: this one must not start.
  bool Entered() const { return entered_; }
  // Yields to the event loop; false when the list was deleted meanwhile.
  bool Yield() {
    platform::YieldToEventLoop();
    return Alive();
  }
  // False once the list was deleted (its window closed while the event loop ran).
  bool Alive() const { return !list_.isNull(); }

private:
  QPointer<QObject> list_;
  bool& loading_;
  bool entered_;
};
