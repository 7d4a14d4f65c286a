#pragma once
// Deciding debug mode at start-up (or from the viewer's debug button) and announcing it.
#include <QString>

namespace DebugMode {

struct RunInfo {
  QString platform;           // "Linux" and the window system's name
  QString version;            // the application's short version text
  QString applicationFolder;  // the folder holding the executable
};

// Debug mode is on when the flag is set, Alt is held at this moment, a "debug" item
// stands beside the executable, or TABRIX_DEBUG=1 is in the environment.
void CheckForTestMode(bool flag, const RunInfo& info);

}  // namespace DebugMode
