#pragma once
// A long list stored on one connection in runs, each one transaction committed after about
// 100 ms, the window breathing between them: a commit per row writes the file each time, one
// transaction for the whole list holds the window still. A time rather than a count, so the
// window's pauses stay the same whatever a row costs.
#include <QElapsedTimer>

class Connection;

class TimedRuns {
public:
  // conn is open; its Close commits the last run.
  explicit TimedRuns(Connection& conn) : conn_(conn) {}
  TimedRuns(const TimedRuns&) = delete;
  TimedRuns& operator=(const TimedRuns&) = delete;

  // Before each row: ends the run that has lasted long enough, then begins one if none is.
  void Next();
  // Before writes that must not each commit the file on their own: begins a run if none is.
  void Open();

private:
  static constexpr qint64 kRunMs = 100;
  Connection& conn_;
  QElapsedTimer run_;
  bool inRun_ = false;
};
