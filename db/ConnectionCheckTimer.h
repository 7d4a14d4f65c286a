#pragma once
// In debug mode, writes the open business's connections to the debug log on every tick.
#include <QTimer>

class ConnectionCheckTimer : public QTimer {
  Q_OBJECT
public:
  explicit ConnectionCheckTimer(QObject* parent = nullptr);
  void Event_Action();
};
