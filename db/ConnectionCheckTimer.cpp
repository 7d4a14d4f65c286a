#include "db/ConnectionCheckTimer.h"

#include "app/GlobalVariables.h"
#include "app/SharedLibrary.h"
#include "db/ConnectionController.h"

ConnectionCheckTimer::ConnectionCheckTimer(QObject* parent) : QTimer(parent) {
  connect(this, &QTimer::timeout, this, &ConnectionCheckTimer::Event_Action);
}

void ConnectionCheckTimer::Event_Action() {
  const auto& controller = GlobalVariables::ConnController;
  // A pending transaction or a running statement is left alone; the next tick reports.
  if (!controller || !SharedLibrary::TestMode || controller->IsBusy() || ConnectionController::AnyTransactionPending()) {
    return;
  }
  controller->DebugConnections();
}
