#pragma once
// The spinning wheel shown during long work. Hidden while stopped; spins on the event loop,
// so the work must yield (platform::YieldToEventLoop) for it to turn.
#include <QTimer>
#include <QWidget>

class BusyWheel : public QWidget {
  Q_OBJECT
public:
  explicit BusyWheel(QWidget* parent = nullptr);

  void Start();
  void Stop();
  bool Spinning() const { return timer_.isActive(); }
  int Step() const { return step_; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QTimer timer_;
  int step_ = 0;
};
