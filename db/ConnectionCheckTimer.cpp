#include "db/ConnectionCheckTimer.h"

#include "app/GlobalVariables.h"
#include "app/SharedLibrary.h"
#include "db/ConnectionController.h"

ConnectionCheckTimer::ConnectionCheckTimer(QObject* parent) : QTimer(parent) {
  connect(this, &QTimer::timeout, this, &ConnectionCheckTimer::Event_Action);
}

void ConnectionCheckTimer::Event_Action() {
  if (GlobalVariables::ConnController && SharedLibrary::TestMode) GlobalVariables::ConnController->DebugConnections();
}
