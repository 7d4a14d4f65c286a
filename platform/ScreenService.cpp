/*
 * Answers where a window may go and how large it may be, working from the rectangles of whichever
 * service the slot currently holds. Centring, fitting and moving a frame onto a screen all rest on
 * the available rectangles, so installing another service changes them together. The system
 * service asks Qt anew at each call and answers a single 1024x768 screen when Qt offers none,
 * which keeps its lists from being empty.
 */
#include "platform/ScreenService.h"

#include <algorithm>

#include "platform/ServiceSlot.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace platform {

namespace {
ServiceSlot<ScreenService, SystemScreenService> slot;
}  // namespace

// The reference outlives a later Install only while someone keeps the pointer that Install
// returned.
ScreenService& ScreenService::Current() { return slot.Current(); }

std::shared_ptr<ScreenService> ScreenService::Install(std::shared_ptr<ScreenService> service) {
  return slot.Install(std::move(service));
}

// A frame larger than the screen starts outside it: 1200 wide on a 1024 wide screen at 0 gives
// left -88.
QPoint ScreenService::CentredTopLeft(const QSize& size) const {
  const QRect screen = MainScreen();
  return {screen.left() + (screen.width() - size.width()) / 2, screen.top() + (screen.height() - size.height()) / 2};
}

bool ScreenService::Fits(const QSize& size) const {
  const QRect screen = MainScreen();
  return size.width() <= screen.width() && size.height() <= screen.height();
}

QRect ScreenService::KeptOnScreen(const QRect& frame) const {
  QRect area = MainScreen();
  for (const QRect& screen : AvailableGeometries()) {
    // Only the top left corner picks the screen, however the rest of the frame lies.
    if (screen.contains(frame.topLeft())) {
      area = screen;
      break;
    }
  }
  const int width = std::min(frame.width(), area.width());
  const int height = std::min(frame.height(), area.height());
  // QRect::right() is left + width - 1, hence the + 1. Capping the size first keeps the upper
  // bound from falling below the lower one, which std::clamp requires. On a 1024 wide screen at 0,
  // a frame 400 wide stored at left 900 moves to 624.
  const int left = std::clamp(frame.left(), area.left(), area.right() + 1 - width);
  const int top = std::clamp(frame.top(), area.top(), area.bottom() + 1 - height);
  return {left, top, width, height};
}

namespace {
QList<QRect> ScreenRects(QRect (QScreen::*rect)() const) {
  QList<QRect> screens;
  // The cast fails for a plain QCoreApplication and for no application at all, so QGuiApplication
  // is not asked for screens then.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    if (QScreen* primary = QGuiApplication::primaryScreen()) screens << (primary->*rect)();
    for (QScreen* screen : QGuiApplication::screens()) {
      if (screen != QGuiApplication::primaryScreen()) screens << (screen->*rect)();
    }
  }
  if (screens.isEmpty()) screens << QRect(0, 0, 1024, 768);
  return screens;
}
}  // namespace

QList<QRect> SystemScreenService::AvailableGeometries() const { return ScreenRects(&QScreen::availableGeometry); }

QList<QRect> SystemScreenService::Geometries() const { return ScreenRects(&QScreen::geometry); }

QList<QSize> ScreenService::DevicePixelSizes() const {
  QList<QSize> sizes;
  for (const QRect& screen : Geometries()) sizes << screen.size();
  return sizes;
}

QList<QSize> SystemScreenService::DevicePixelSizes() const {
  QList<QSize> sizes;
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    QList<QScreen*> screens = QGuiApplication::screens();
    // The main screen first, as the rectangles are.
    if (QScreen* primary = QGuiApplication::primaryScreen()) screens.move(int(screens.indexOf(primary)), 0);
    for (QScreen* screen : screens) sizes << (QSizeF(screen->geometry().size()) * screen->devicePixelRatio()).toSize();
  }
  if (sizes.isEmpty()) sizes << QSize(1024, 768);
  return sizes;
}

QList<QSize> FixedScreenService::DevicePixelSizes() const {
  QList<QSize> sizes;
  for (const QRect& screen : screens_) sizes << (QSizeF(screen.size()) * scale_).toSize();
  return sizes;
}

}  // namespace platform
