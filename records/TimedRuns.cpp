#include "records/TimedRuns.h"

#include "db/Connection.h"
#include "platform/EventLoop.h"

bool TimedRuns::Next() {
  if (refused_) return false;
  if (inRun_ && (RunMs <= 0 || run_.hasExpired(RunMs))) {
    inRun_ = false;
    // A refused commit loses the run's rows (the engine takes the transaction back): the list
    // ends here, said, and never goes on as if they were stored.
    if (!conn_.CommitOrSay()) {
      refused_ = true;
      return false;
    }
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
