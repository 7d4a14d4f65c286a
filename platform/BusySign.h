#pragma once
// A wait the user did not expect to be long says so: once work has run for a second, a small
// box with a moving bar tells what is being waited on and offers Cancel. Nothing is shown for
// work that ends sooner, and nothing without a widget application.
#include <QElapsedTimer>
#include <QPointer>
#include <QString>

class QProgressDialog;

namespace platform {

class BusySign {
public:
  explicit BusySign(QString text);
  ~BusySign();
  BusySign(const BusySign&) = delete;
  BusySign& operator=(const BusySign&) = delete;

  // Called now and then on the event loop's thread while the work goes on (elsewhere it does
  // nothing): shows the box once the delay has passed.
  void Tick();
  // Whether the box's Cancel was pressed.
  bool Cancelled() const;
  bool Shown() const { return !box_.isNull(); }

  // How long work runs before the box shows; tests shorten it.
  static int DelayMs;

private:
  QString text_;
  QElapsedTimer elapsed_;
  QPointer<QProgressDialog> box_;
  bool cancelled_ = false;
};

}  // namespace platform
