/*
 * Paints a picture with a caption and turns clicks and key presses into Action. The first show
 * records the rest position, and press and release both place the widget from it, so repeated
 * presses cannot make it drift. Each paint fits the caption anew through FitCaption, then shortens
 * any line that is still too wide.
 */
#include "controls/ToolbarIcon.h"

#include "frame/Elision.h"

#include "controls/ControlFont.h"
#include "controls/FocusFrame.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
// Also the size used when TextSize is left at 0, as a font needs a pixel size above zero.
constexpr int kSmallestTextSize = 4;
}

void ToolbarIcon::EnableMe(bool enabled, const QImage& picture) {
  ToolbarImage = picture;
  setEnabled(enabled);
  update();
}

// A position given before the first show does not last, because showEvent then records the
// widget's actual place.
void ToolbarIcon::SetNewPosition(int top, int left) {
  OriginalTop = top;
  OriginalLeft = left;
}

void ToolbarIcon::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (opened_) return;
  opened_ = true;
  OriginalTop = y();
  OriginalLeft = x();
  emit Open();
}

void ToolbarIcon::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  emit MouseEnter();
}

void ToolbarIcon::mousePressEvent(QMouseEvent* event) {
  event->accept();
  move(OriginalLeft + 2, OriginalTop + 2);
}

void ToolbarIcon::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  move(OriginalLeft, OriginalTop);
  // The event's position was fixed before the move back, so it is measured from the pressed place.
  const QPoint at = event->position().toPoint();
  if (at.x() >= 0 && at.x() < width() && at.y() >= 0 && at.y() < height()) emit Action();
}

// Reached by Tab, Space or Return presses it as a click does.
void ToolbarIcon::keyPressEvent(QKeyEvent* event) {
  // The keypad flag alone does not stop a press, but with Shift or Ctrl held the key goes to the
  // base class.
  if (!PressesControl(event->key()) || event->modifiers() & ~Qt::KeypadModifier) {
    QWidget::keyPressEvent(event);
    return;
  }
  event->accept();
  // A held key acts once; its repeats are accepted and do nothing.
  if (!event->isAutoRepeat()) emit Action();
}

ToolbarIcon::Caption ToolbarIcon::FitCaption(const QString& text, QFont font, int width) {
  Caption caption{{}, font.pixelSize()};
  if (width >= QFontMetrics(font).horizontalAdvance(text)) {
    // A caption that fits is drawn as one line, up to any line ending in it.
    caption.lines << text.section(QChar('\n'), 0, 0).section(QChar('\r'), 0, 0);
    return caption;
  }
  caption.lines = text.split(QChar(' '));
  for (const QString& line : caption.lines) {
    // The size carries over from word to word and only shrinks, so the final size suits every word
    // unless the minimum stops it first.
    while (width < QFontMetrics(font).horizontalAdvance(line) && caption.size > kSmallestTextSize) {
      font.setPixelSize(--caption.size);
    }
  }
  return caption;
}

void ToolbarIcon::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  DrawFocusFrame(painter, *this);
  const int w = width();
  if (!ToolbarImage.isNull()) painter.drawImage(QPoint(int((w - ToolbarImage.width()) / 2.0), 0), ToolbarImage);
  if (ToolbarText.isEmpty()) return;

  // Set afresh on every paint, so a shrunken size never carries over.
  QString fontName = TextFont;
  fontName.remove(QChar(34));
  int size = std::max(TextSize, kSmallestTextSize);
  QFont font = ControlFont(fontName, size);
  painter.setPen(TextColor);

  const Caption caption = FitCaption(ToolbarText, font, w);
  size = caption.size;
  font.setPixelSize(size);
  const QStringList& lines = caption.lines;
  painter.setFont(font);
  const QFontMetrics metrics(font);
  // With height 60 and size 10 the baseline is 58, leaving 2 pixels for the parts of letters below
  // it. Otherwise the first baseline lies one text height under the picture.
  int baseline = TextAtBottom ? int(height() - size / 5.0)
                              : ToolbarImage.height() + metrics.boundingRect(QRect(0, 0, w, 10000), Qt::TextWordWrap, lines.first()).height();
  for (const QString& line : lines) {
    const QString shown = Elision::Shorten(metrics, line, w);
    painter.drawText(QPoint(std::max(0, int((w - metrics.horizontalAdvance(shown)) / 2.0)), baseline), shown);
    baseline += metrics.lineSpacing();
  }
}
