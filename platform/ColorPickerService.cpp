/*
 * Hands out the installed colour picker through a ServiceSlot and implements the one that runs
 * Qt's dialog.
 */
#include "platform/ColorPickerService.h"

#include "platform/FrontScreen.h"

#include "platform/ServiceSlot.h"

#include <QColorDialog>

namespace platform {

namespace {
ServiceSlot<ColorPickerService, DialogColorPickerService> slot;
}

ColorPickerService& ColorPickerService::Current() { return slot.Current(); }

std::shared_ptr<ColorPickerService> ColorPickerService::Install(std::shared_ptr<ColorPickerService> service) {
  return slot.Install(std::move(service));
}

// Blocks in the dialog's own event loop until the user closes it. Both a cancelled dialog and an
// invalid colour come back as nothing, so a returned colour is valid.
std::optional<QColor> DialogColorPickerService::PickColor(const QString& prompt, const QColor& initial) {
  QColorDialog dialog(initial);
  dialog.setWindowTitle(prompt);
  // Beside the window it serves, on that window's screen.
  PlaceInFront(dialog);
  if (dialog.exec() != QDialog::Accepted || !dialog.selectedColor().isValid()) return std::nullopt;
  return dialog.selectedColor();
}

}  // namespace platform
