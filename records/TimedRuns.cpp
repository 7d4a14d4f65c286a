#include "records/TimedRuns.h"

#include "db/Connection.h"
#include "platform/EventLoop.h"

void TimedRuns::Next() {
  if (inRun_ && run_.hasExpired(kRunMs)) {
    // A refused commit leaves the run pending: the next commit or the connection's Close
    // stores it or reports it.
    conn_.Commit();
    inRun_ = false;
    platform::YieldToEventLoop();
  }
  Open();
}

void TimedRuns::Open() {
  if (inRun_) return;
  conn_.Begin();
  run_.start();
  inRun_ = true;
}
