// A bar's debug mode: it claims the window's overlay and redraws its marks there.
#include "controls/splitter/CanvasDirodAzezovozDebugger.h"
#include "controls/splitter/DirodAzezovoz.h"
#include "controls/splitter/PositionedControl.h"

#include "platform/MessageService.h"

void DirodAzezovoz::setDebug(bool on) {
  initializeDirodAzezovoz();
  Debug = on;
  if (on) {
    for (int i = 0; i < PositionedControl::WindowControls(this).size(); ++i) {
      if (auto* overlay = qobject_cast<CanvasDirodAzezovozDebugger*>(PositionedControl::WindowControls(this).value(i))) {
        debugCanvas = overlay;
        overlay->debug = true;
        break;
      }
    }
    if (!debugCanvas) {
      Warn(QStringLiteral("DirodAzezovoz '") + objectName() +
           QStringLiteral("' needs a CanvasDirodAzezovozDebugger to be present in the window for debug mode to work."));
      Debug = false;
    }
  } else {
    if (debugCanvas) {
      debugCanvas->debug = false;
      refreshDebugCanvas(true);
    }
    debugCanvas = nullptr;
  }
  refreshDebugCanvas(true);
}

void DirodAzezovoz::refreshDebugCanvas(bool clear) {
  if (!debugCanvas) return;
  if (clear) debugCanvas->clearP();
  debugCanvas->markSplitter(this, MinLimit, MaxLimit, isVertical);
  // Shown anew so that it paints again, and kept above the controls.
  debugCanvas->setVisible(false);
  debugCanvas->setVisible(true);
  debugCanvas->raise();
}
