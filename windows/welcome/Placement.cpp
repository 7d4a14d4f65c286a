/*
 * Moves a window to the middle of a screen's available area, keeping its size.
 */
#include "windows/welcome/Placement.h"

#include "frame/MyWindow.h"
#include "frame/WindowList.h"

#include <QGuiApplication>
#include <QScreen>

namespace WelcomePlacement {

void CentreOnFrontScreen(QWidget* window) {
  MyWindow* front = WindowList::Front();
  // A window that is itself in front falls back to the primary screen.
  QScreen* screen = front && front != window ? front->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  // move() takes the top-left corner: 700x500 on a 1920x1040 area at (0, 0) lands at (609, 269).
  window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
}

}  // namespace WelcomePlacement
