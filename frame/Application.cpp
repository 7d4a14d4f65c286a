/*
 * Runs Qt's event delivery inside a guard, whose result becomes the delivery's own.
 */
#include "frame/Application.h"

#include "app/FailureHandler.h"

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
  return FailureHandler::Guard([&] { return QApplication::notify(receiver, event); });
}
