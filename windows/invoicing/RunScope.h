#pragma once
// While a run or preview works, the window refuses to close and Escape or Ctrl+"." do not
// close it (Ctrl+"." is the cancel request, which the run's cancel watcher records).
class RunScope {
public:
  RunScope(bool& running, bool& keyLogic) : running_(running), keyLogic_(keyLogic), oldKeyLogic_(keyLogic) {
    running_ = true;
    keyLogic_ = false;
  }
  ~RunScope() {
    running_ = false;
    keyLogic_ = oldKeyLogic_;
  }
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;

private:
  bool& running_;
  bool& keyLogic_;
  bool oldKeyLogic_;
};
