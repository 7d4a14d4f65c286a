#include "platform/ColorPickerService.h"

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

std::optional<QColor> DialogColorPickerService::PickColor(const QString& prompt, const QColor& initial) {
  const QColor chosen = QColorDialog::getColor(initial, nullptr, prompt);
  if (!chosen.isValid()) return std::nullopt;
  return chosen;
}

}  // namespace platform
