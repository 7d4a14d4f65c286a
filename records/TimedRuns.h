#pragma once
// A long list stored on one connection in runs, each one transaction committed after about
// 50 ms, the window breathing between them: a commit per row writes the file each time, one
// transaction for the whole list holds the window still. A time rather than a count, so the
// window's pauses stay the same whatever a row costs; half of the tenth of a second in which a
// window must answer, so that the commit after the run and a slower machine fit in it too.
#include <QElapsedTimer>

class Connection;

class TimedRuns {
public:
  // conn is open; its Close commits the last run.
  explicit TimedRuns(Connection& conn) : conn_(conn) {}
  TimedRuns(const TimedRuns&) = delete;
  TimedRuns& operator=(const TimedRuns&) = delete;

  // Before each row: ends the run that has lasted long enough, then begins one if none is.
  // False, with nothing begun, once the user asked to stop (Ctrl+".", Ctrl+Q, a quit signal):
  // the caller ends its list there, and what it stored stays in the caller's hands. False too
  // once the file refused a run's commit: that run's rows are gone, and the refusal was said.
  [[nodiscard]] bool Next();
  // Before writes that must not each commit the file on their own: begins a run if none is.
  void Open();
  // How many runs have begun: work that keeps what it read for one run only knows a new one.
  int RunsBegun() const { return begun_; }

  // The length of a run (50 ms); 0 makes every row a run of its own, so that a test can
  // refuse each commit a long list makes, in turn.
  static inline qint64 RunMs = 50;

private:
  Connection& conn_;
  QElapsedTimer run_;
  bool inRun_ = false;
  bool refused_ = false;
  int begun_ = 0;
};
