#pragma once
// Letting the event loop breathe during long work, and the user's request to cancel it.
#include <functional>

class QWidget;

namespace platform {

// Processes pending events except user input, at most about every 10 ms; nothing while a
// YieldBlock is alive. While a CancelWatcher lives, every event is processed and the watcher
// holds user input back.
void YieldToEventLoop();

// One such turn now, however short the time since the last: windows just closed leave the
// screen before work that will hold this thread (the closing backup of a large business).
void YieldToEventLoopNow();

// Runs the work on a thread of its own while this thread keeps yielding (as YieldToEventLoop
// does), so the windows answer and repaint meanwhile; returns when the work is done. The work
// must touch nothing the event loop's handlers may change. Runs it in place when yields are
// blocked or there is no event loop to keep. eachTurn, when given, runs on this thread after
// every turn of the event loop meanwhile (to pass on what the user asked, say).
void RunBesideEventLoop(const std::function<void()>& work, const std::function<void()>& eachTurn = {});

// Held while work must not let other handlers run (a database transaction is pending): a
// handler run then could see or end that work half done. It may be held on a thread beside the
// event loop (a transaction run there); this thread's handlers then do not yield either.
class YieldBlock {
public:
  YieldBlock();
  ~YieldBlock();
  YieldBlock(const YieldBlock&) = delete;
  YieldBlock& operator=(const YieldBlock&) = delete;
};
bool YieldsBlocked();

// Lets the user cancel long work with Ctrl+"." (and Escape when asked). Qt keeps user input
// out of a yield that excludes it, so no key would be seen: while a watcher lives, the yield
// processes all events and an application event filter holds the user's input to the
// program's windows back (a dialog opened meanwhile still gets its own), recording Ctrl+"."
// (and Escape) as the request to cancel. The other keys are typed where they were going once
// the last watcher ends (typed ahead); the mouse's clicks are dropped, as they would land on
// whatever the window shows by then.
class CancelWatcher {
public:
  explicit CancelWatcher(bool escapeCancels = false);
  ~CancelWatcher();
  CancelWatcher(const CancelWatcher&) = delete;
  CancelWatcher& operator=(const CancelWatcher&) = delete;

  bool Cancelled() const;
  // A window that shows the work as it goes on (pages made so far) takes its own input while
  // the work runs; Ctrl+"." and Ctrl+Q typed into it still end the work.
  void LetThrough(QWidget* window);

private:
  class Filter;
  Filter* filter_;
};

// Whether the user asked to cancel the running operation: true once the application was asked
// to end (RequestStop), else the test seam when one is set, else whether a living
// CancelWatcher saw the request.
bool UserCancelled();
// The same request as the person or the system made it (a quit asked for, Ctrl+"." or Ctrl+Q
// typed into a living CancelWatcher), never the test seam: for the window's thread to end work
// running beside it without counting as one of the work's own looks.
bool CancelRequestSeen();

// The application was asked to end (a quit signal): every long work ends as on Ctrl+"." and
// no new message box waits for an answer. Safe to call from a signal handler.
void RequestStop();
bool StopRequested();
// The request was refused (a window would not close): work goes on as before.
void ClearStopRequest();
// Ctrl+Q (the Command-Q of other systems) pressed while a CancelWatcher holds the input back:
// the work ends as on Ctrl+"." and the handler set here (the application's quit path) runs
// once it has. Without a handler the work is only cancelled.
void SetQuitHandler(std::function<void()> handler);
void RequestQuit();
// Whether work is under way below the current event: a yield of long work, a living
// CancelWatcher or a nested event loop (a modal box, a wait). Ending the application from
// such an event would pull the windows from under that work.
bool WorkUnderway();
// Whether a CancelWatcher lives: a wait of its own may then take user input, which the watcher
// holds back from the windows while it records the request to cancel.
bool CancelWatcherActive();
void SetUserCancelledTest(std::function<bool()> test);

}  // namespace platform
