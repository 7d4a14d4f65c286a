#pragma once
// The Qt application object: every failure that escapes an event handler ends in the
// failure handler, never in a crash.
#include <QApplication>

class Application : public QApplication {
  Q_OBJECT
public:
  Application(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};
