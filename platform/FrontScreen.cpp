/*
 * Finds a screen by trying the application's windows in a fixed order of preference, then sizes
 * and centres a window in that screen's available area; nothing is remembered between calls.
 */
#include "platform/FrontScreen.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace platform {

namespace {

// Null is accepted, so the callers pass on Qt's active widgets unchecked.
bool Shown(const QWidget* widget) {
  if (!widget || !widget->isVisible()) return false;
  const Qt::WindowType type = widget->windowType();
  return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen && type != Qt::Desktop;
}

}  // namespace

QScreen* ScreenInFront() {
  // The widget calls need a full QApplication, hence the second cast; a plain QGuiApplication goes
  // straight to its focus window.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return nullptr;
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
    for (QWidget* front : {QApplication::activeModalWidget(), QApplication::activeWindow()}) {
      if (Shown(front) && front->screen()) return front->screen();
    }
  }
  if (QWindow* focused = QGuiApplication::focusWindow(); focused && focused->isVisible() && focused->screen()) {
    return focused->screen();
  }
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (Shown(window) && window->screen()) return window->screen();
    }
  }
  return QGuiApplication::primaryScreen();
}

QRect AreaInFront() {
  const QScreen* screen = ScreenInFront();
  return screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
}

void PlaceInFront(QWidget& window) {
  QScreen* screen = ScreenInFront();
  if (!screen) return;
  window.setScreen(screen);
  // WA_Resized marks a size set explicitly, which adjustSize would overwrite.
  if (!window.testAttribute(Qt::WA_Resized)) window.adjustSize();
  const QRect area = screen->availableGeometry();
  // The frame around it (title bar and border) is the window system's; a margin keeps it on.
  const QSize most = area.size() - QSize(16, 48);
  // Each side is capped separately: in a 1280x800 area, 1400x600 becomes 1264x600.
  if (window.width() > most.width() || window.height() > most.height()) window.resize(window.size().boundedTo(most));
  // Uses the size after capping; the area's centre already includes the screen's desktop offset.
  window.move(area.center() - QPoint(window.width() / 2, window.height() / 2));
}

}  // namespace platform
