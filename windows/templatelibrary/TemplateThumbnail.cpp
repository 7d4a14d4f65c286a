/*
 * Paints a template's picture on a white page with a shadow and a frame, all measured from one
 * page rectangle.
 */
#include "windows/templatelibrary/TemplateThumbnail.h"

#include <QPainter>

namespace {
constexpr int kShadow = 3;  // the shadow's offset below and right of the page
}

TemplateThumbnail::TemplateThumbnail(QWidget* parent) : QWidget(parent) {}

void TemplateThumbnail::SetPicture(const QImage& picture) {
  picture_ = picture;
  update();
}

// The margins leave 1 pixel for the frame and 3 more for the shadow: a control of 100 by 100 gets
// a page of 95 by 95 at (1, 1).
QRect TemplateThumbnail::PageRect() const { return rect().adjusted(1, 1, -1 - kShadow, -1 - kShadow); }

void TemplateThumbnail::paintEvent(QPaintEvent* event) {
  Q_UNUSED(event);
  QPainter painter(this);
  const QRect page = PageRect();
  painter.fillRect(page.translated(kShadow, kShadow), QColor(0, 0, 0, 60));
  painter.fillRect(page, Qt::white);
  if (!picture_.isNull()) {
    const QSize fitted = picture_.size().scaled(page.size(), Qt::KeepAspectRatio);
    const QRect target(page.topLeft() + QPoint((page.width() - fitted.width()) / 2, 0), fitted);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, picture_);
  }
  painter.setPen(QColor(128, 128, 128));
  painter.drawRect(page.adjusted(-1, -1, 0, 0));
}
