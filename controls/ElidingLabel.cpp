#include "controls/ElidingLabel.h"

#include "frame/Elision.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QToolTip>

ElidingLabel::ElidingLabel(QWidget* parent) : QLabel(parent) {}

int ElidingLabel::Room() const {
  return std::max(contentsRect().width() - 2 * margin() - std::max(indent(), 0) - Elision::kSlack, 0);
}

// Whether the letters of the line, placed as the label places it, lie within the label's height.
// The line is as tall as the faces that draw it: another script's digits, drawn by a face of
// their own (Myanmar's), may reach below a line of the label's size.
bool ElidingLabel::WithinHeight(const QFont& font) const {
  QTextLayout layout(text(), font);
  layout.beginLayout();
  const QTextLine line = layout.createLine();
  layout.endLayout();
  // A line of the label's own face is as the label's size was chosen for.
  if (!line.isValid() || line.height() <= QFontMetrics(font).height() + 0.5) return true;
  const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
  qreal top = room.top() + (room.height() - line.height()) / 2;
  if (alignment() & Qt::AlignTop) top = room.top();
  if (alignment() & Qt::AlignBottom) top = room.bottom() + 1 - line.height();
  const qreal baseline = top + line.ascent();
  const QRect ink = QFontMetrics(font).tightBoundingRect(text());
  return baseline + ink.top() >= 0 && baseline + ink.bottom() + 1 <= height();
}

QFont ElidingLabel::ShownFont() const {
  QFont shown = font();
  if (!Elision::IsFigure(text())) return shown;
  // The smallest size still read as a figure: 6 pixels.
  for (int size = shown.pixelSize();
       size > 6 && (QFontMetrics(shown).horizontalAdvance(text()) > Room() || !WithinHeight(shown));) {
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
