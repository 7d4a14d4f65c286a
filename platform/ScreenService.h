#pragma once
// The screens' available rectangles (without panels and docks), replaceable so that tests can
// present a small screen or two screens. Centring and "is the screen big enough" checks ask here.
#include <QList>
#include <QRect>
#include <QSize>
#include <memory>

namespace platform {

class ScreenService {
public:
  virtual ~ScreenService() = default;
  // The main screen first; never empty.
  virtual QList<QRect> AvailableGeometries() const = 0;
  // The screens' whole rectangles, panels and docks included, in the same order; where a
  // service knows no more, its available rectangles.
  virtual QList<QRect> Geometries() const { return AvailableGeometries(); }
  // The screens' whole sizes in the device's own pixels, in the same order: at 150 % a screen of
  // 1920x1080 pixels is 1280x720 in the units windows are laid out in. Where a service knows no
  // scale, its whole rectangles' sizes.
  virtual QList<QSize> DevicePixelSizes() const;

  QRect MainScreen() const { return AvailableGeometries().value(0); }
  // The top left that centres a frame of that size on the main screen.
  QPoint CentredTopLeft(const QSize& size) const;
  // Whether a frame of that size fits on the main screen.
  bool Fits(const QSize& size) const;
  // A stored frame made to fit the screen it starts on (the main screen when it starts on none):
  // no larger than that screen and moved wholly onto it, so that a window placed on a larger
  // screen does not reopen with its buttons below the edge of a smaller one.
  QRect KeptOnScreen(const QRect& frame) const;

  static ScreenService& Current();
  // Installs a service; an empty pointer restores the default one. Returns the previous service.
  static std::shared_ptr<ScreenService> Install(std::shared_ptr<ScreenService> service);
};

// The default: the window system's screens (1024x768 without a GUI application).
class SystemScreenService : public ScreenService {
public:
  QList<QRect> AvailableGeometries() const override;
  QList<QRect> Geometries() const override;
  QList<QSize> DevicePixelSizes() const override;
};

// Screens given in layout units, all at one scale (1.5 for 150 %).
class FixedScreenService : public ScreenService {
public:
  explicit FixedScreenService(QList<QRect> screens, qreal scale = 1) : screens_(std::move(screens)), scale_(scale) {}
  QList<QRect> AvailableGeometries() const override { return screens_; }
  QList<QSize> DevicePixelSizes() const override;

private:
  QList<QRect> screens_;
  qreal scale_ = 1;
};

}  // namespace platform
