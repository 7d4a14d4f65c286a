/*
 * Draws a triangle across the whole widget and raises Action on the press, not the release; both
 * handlers move the widget from the place recorded at its first show.
 */
#include "controls/calendar/ArrowButton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

ArrowButton::ArrowButton(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::NoFocus); }

void ArrowButton::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (opened_) return;
  opened_ = true;
  OriginalTop = y();
  OriginalLeft = x();
}

void ArrowButton::paintEvent(QPaintEvent*) {
  const int w = width();
  const int h = height();
  const int m = h / 2;
  // At 10 by 8 pixels m is 4, so the tip is at (10, 4) pointing right or (0, 4) pointing left.
  const QPolygon triangle = ArrowDirection == 1 ? QPolygon({QPoint(0, 0), QPoint(w, m), QPoint(0, h)})
                                                : QPolygon({QPoint(w, 0), QPoint(0, m), QPoint(w, h)});
  QPainter painter(this);
  painter.setPen(Qt::NoPen);
  painter.setBrush(ArrowColor);
  painter.drawPolygon(triangle);
}

void ArrowButton::mousePressEvent(QMouseEvent* event) {
  event->accept();
  move(OriginalLeft + 1, OriginalTop + 1);
  emit Action();
}

void ArrowButton::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  move(OriginalLeft, OriginalTop);
}
