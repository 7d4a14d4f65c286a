#pragma once
// Ends the application through its Quit path (closing checks, settings saved, closing
// backups, folder renamed) when the process is asked to end: SIGTERM, SIGHUP, SIGINT, or the
// desktop session manager at log-out. A second signal while quitting ends it at once.
// Long work under way (a report's query or layout, a sending) is ended first, as on Ctrl+".",
// and the Quit path runs once it has returned: run from inside that work, it would close the
// windows the work still uses. A dialog or message box open meanwhile is closed as if
// cancelled, and none opens after the request. Ctrl+Q typed into a dialog or box, whose window
// has no menu, asks the same.
#include <QObject>
#include <functional>

class QSocketNotifier;

class QuitRequests : public QObject {
public:
  // quit answers false when a window refused to close; the run then goes on. One at a time.
  QuitRequests(std::function<bool()> quit, QObject* parent);
  ~QuitRequests() override;

protected:
  bool eventFilter(QObject* receiver, QEvent* event) override;

private:
  void Quit();
  void QuitWhenIdle();

  std::function<bool()> quit_;
  QSocketNotifier* notifier_ = nullptr;
};
