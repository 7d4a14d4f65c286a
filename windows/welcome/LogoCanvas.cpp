/*
 * Draws the logo unscaled and turns a press of any mouse button into a signal.
 */
#include "windows/welcome/LogoCanvas.h"

#include "app/Pictures.h"

#include <QMouseEvent>
#include <QPainter>

void LogoCanvas::paintEvent(QPaintEvent*) {
  // A null logo paints nothing.
  if (const QImage* logo = Pictures::logoOrlam()) QPainter(this).drawImage(QPoint(0, 0), *logo);
}

void LogoCanvas::mousePressEvent(QMouseEvent* event) {
  event->accept();
  emit MouseDown();
}
