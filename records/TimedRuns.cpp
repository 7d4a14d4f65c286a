#include "records/TimedRuns.h"

#include "db/Connection.h"
#include "platform/EventLoop.h"

bool TimedRuns::Next() {
  if (inRun_ && run_.hasExpired(kRunMs)) {
    // A refused commit leaves the run pending: the next commit or the connection's Close
    // stores it or reports it.
    conn_.Commit();
    inRun_ = false;
    platform::YieldToEventLoop();
  }
  // Asked between two rows of a list of any length: a stop never waits for its end.
  if (platform::UserCancelled()) return false;
  Open();
  return true;
}

void TimedRuns::Open() {
  if (inRun_) return;
  conn_.Begin();
  run_.start();
  inRun_ = true;
  ++begun_;
}
