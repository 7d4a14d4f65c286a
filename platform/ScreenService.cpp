#include "platform/ScreenService.h"

#include "platform/ServiceSlot.h"

#include <QGuiApplication>
#include <QScreen>

namespace platform {

namespace {
ServiceSlot<ScreenService, SystemScreenService> slot;
}  // namespace

ScreenService& ScreenService::Current() { return slot.Current(); }

std::shared_ptr<ScreenService> ScreenService::Install(std::shared_ptr<ScreenService> service) {
  return slot.Install(std::move(service));
}

QPoint ScreenService::CentredTopLeft(const QSize& size) const {
  const QRect screen = MainScreen();
  return {screen.left() + (screen.width() - size.width()) / 2, screen.top() + (screen.height() - size.height()) / 2};
}

bool ScreenService::Fits(const QSize& size) const {
  const QRect screen = MainScreen();
  return size.width() <= screen.width() && size.height() <= screen.height();
}

QList<QRect> SystemScreenService::AvailableGeometries() const {
  QList<QRect> screens;
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    if (QScreen* primary = QGuiApplication::primaryScreen()) screens << primary->availableGeometry();
    for (QScreen* screen : QGuiApplication::screens()) {
      if (screen != QGuiApplication::primaryScreen()) screens << screen->availableGeometry();
    }
  }
  if (screens.isEmpty()) screens << QRect(0, 0, 1024, 768);
  return screens;
}

}  // namespace platform
