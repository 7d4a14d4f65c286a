#pragma once
// The one source of "now", replaceable so that tests can move time by hand.
#include <QDateTime>
#include <memory>

namespace platform {

class Clock {
public:
  virtual ~Clock() = default;
  // The current moment; convert with toLocalTime() before showing it.
  virtual QDateTime Now() const = 0;

  static const Clock& Current();
  static std::shared_ptr<Clock> Install(std::shared_ptr<Clock> clock);
};

class SystemClock : public Clock {
public:
  // In UTC: cheap to read and to compare; shown to the user through toLocalTime().
  QDateTime Now() const override { return QDateTime::currentDateTimeUtc(); }
};

// A clock that stands still until told to move.
class ManualClock : public Clock {
public:
  explicit ManualClock(QDateTime start) : now_(std::move(start)) {}
  QDateTime Now() const override { return now_; }
  void Set(QDateTime t) { now_ = std::move(t); }
  void AdvanceSeconds(qint64 s) { now_ = now_.addSecs(s); }
  void AdvanceMilliseconds(qint64 ms) { now_ = now_.addMSecs(ms); }

private:
  QDateTime now_;
};

}  // namespace platform
