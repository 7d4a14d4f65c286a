#pragma once
// Holds a controller's busy flag for one guarded operation. Never held across a message box
// or a yield, so a handler that runs meanwhile cannot wait on it forever.
#include "db/ConnectionController.h"

class BusyFlag {
public:
  explicit BusyFlag(ConnectionController& c) : c_(c) { c_.DatabaseInUse = true; }
  ~BusyFlag() { c_.DatabaseInUse = false; }
  BusyFlag(const BusyFlag&) = delete;
  BusyFlag& operator=(const BusyFlag&) = delete;

private:
  ConnectionController& c_;
};
