#pragma once
// Once a minute while a business is open: makes one copy of each template entry whose
// schedule has fallen due, moves the schedule on, and refreshes the viewers of the customers
// that received entries. The application sets the period (60000 ms), starts the timer when
// a business opens and releases it when the business closes.
#include <QSet>
#include <QString>
#include <QTimer>
#include <functional>

class RecurringCheckTimer : public QTimer {
public:
  explicit RecurringCheckTimer(QObject* parent = nullptr);

  // One check; the timer calls it on every period. A call that comes while an earlier one
  // is still under way (waiting in a message box, say) is skipped.
  void Event_Action();

  // Reloads the open viewers of a customer (App.RefreshViewers); set by the application,
  // since the records know nothing of windows.
  static std::function<void(const QString& customerID)> RefreshViewers;

private:
  // Template entries whose schedule could not be served in this business opening: already
  // reported, so later checks pass over them until the business is opened again.
  QSet<int> reported_;
  bool running_ = false;
};
