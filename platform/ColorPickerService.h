#pragma once
// The modal colour picker, replaceable so that tests can script the user's choice.
#include <QColor>
#include <QString>
#include <memory>
#include <optional>

namespace platform {

class ColorPickerService {
public:
  virtual ~ColorPickerService() = default;
  // Shows the picker with a prompt, starting on the given colour; the confirmed colour, or
  // nothing when the user cancelled.
  virtual std::optional<QColor> PickColor(const QString& prompt, const QColor& initial) = 0;

  static ColorPickerService& Current();
  // Installs a service; an empty pointer restores the default one. Returns the previous service.
  static std::shared_ptr<ColorPickerService> Install(std::shared_ptr<ColorPickerService> service);
};

// The default: Qt's colour dialog.
class DialogColorPickerService : public ColorPickerService {
public:
  std::optional<QColor> PickColor(const QString& prompt, const QColor& initial) override;
};

}  // namespace platform
