#pragma once
// Ends the application through its Quit path (closing checks, settings saved, closing
// backups, folder renamed) when the process is asked to end: SIGTERM, SIGHUP, SIGINT, or the
// desktop session manager at log-out. A second signal while quitting ends it at once.
#include <QObject>
#include <functional>

class QSocketNotifier;

class QuitRequests : public QObject {
public:
  // quit answers false when a window refused to close; the run then goes on. One at a time.
  QuitRequests(std::function<bool()> quit, QObject* parent);
  ~QuitRequests() override;

private:
  void Quit();

  std::function<bool()> quit_;
  QSocketNotifier* notifier_ = nullptr;
};
