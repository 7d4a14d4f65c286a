/*
 * A timer advances a step counter, and each repaint shades the spokes from that counter. Start and
 * Stop change the timer and the visibility together, and the counter is kept between runs, so the
 * wheel resumes where it stood.
 */
#include "controls/BusyWheel.h"

#include <QPainter>
#include <algorithm>

namespace {
constexpr int kSpokes = 12;
}

BusyWheel::BusyWheel(QWidget* parent) : QWidget(parent) {
  timer_.setInterval(80);
  connect(&timer_, &QTimer::timeout, this, [this] {
    step_ = (step_ + 1) % kSpokes;
    update();
  });
  hide();
}

void BusyWheel::Start() {
  show();
  timer_.start();
}

void BusyWheel::Stop() {
  timer_.stop();
  hide();
}

void BusyWheel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const double radius = std::min(width(), height()) / 2.0;
  painter.translate(width() / 2.0, height() / 2.0);
  QPen pen(palette().color(QPalette::WindowText));
  pen.setWidthF(std::max(1.5, radius / 5));
  pen.setCapStyle(Qt::RoundCap);
  for (int i = 0; i < kSpokes; ++i) {
    // The spoke at the current step is darkest; the ones behind it fade.
    QColor color = pen.color();
    // Adding kSpokes keeps the remainder from going negative: at step 2, spoke 5 is 9 behind and
    // gets alpha 0.25.
    const int behind = (step_ - i + kSpokes) % kSpokes;
    color.setAlphaF(std::max(0.15, 1.0 - behind / double(kSpokes)));
    pen.setColor(color);
    painter.setPen(pen);
    painter.drawLine(QPointF(0, -radius * 0.45), QPointF(0, -radius * 0.9));
    painter.rotate(360.0 / kSpokes);
  }
}
