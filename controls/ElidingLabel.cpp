#include "controls/ElidingLabel.h"

#include "frame/Elision.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

ElidingLabel::ElidingLabel(QWidget* parent) : QLabel(parent) {}

int ElidingLabel::Room() const {
  return std::max(contentsRect().width() - 2 * margin() - std::max(indent(), 0) - Elision::kSlack, 0);
}

QFont ElidingLabel::ShownFont() const {
  QFont shown = font();
  if (!Elision::IsFigure(text())) return shown;
  // The smallest size still read as a figure: 6 pixels.
  for (int size = shown.pixelSize(); size > 6 && QFontMetrics(shown).horizontalAdvance(text()) > Room();) {
    shown.setPixelSize(--size);
  }
  return shown;
}

QString ElidingLabel::ShownText() const {
  return Elision::Shorten(fontMetrics(), text(), Room());
}

void ElidingLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  drawFrame(&painter);
  painter.setFont(ShownFont());
  const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
  style()->drawItemText(&painter, room, int(alignment()), palette(), isEnabled(), ShownText(), foregroundRole());
}

bool ElidingLabel::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
    if (ShownText() != text()) {
      QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
    } else {
      QToolTip::hideText();
    }
    return true;
  }
  return QLabel::event(event);
}
