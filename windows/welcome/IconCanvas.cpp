/*
 * Draws a picture afresh on each paint event, smoothly scaled; with no picture only the filled
 * background shows.
 */
#include "windows/welcome/IconCanvas.h"

#include "app/Pictures.h"

#include <QPainter>

IconCanvas::IconCanvas(QWidget* parent) : QWidget(parent) { setAutoFillBackground(true); }

void IconCanvas::paintEvent(QPaintEvent*) {
  const QImage* icon = Pictures::icon();
  if (!icon) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(rect(), *icon, icon->rect());
}
