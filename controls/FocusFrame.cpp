/*
 * Draws two frames around a control that has the focus, the style's own and a plain one, and
 * leaves the painter's state as it was.
 */
#include "controls/FocusFrame.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QWidget>

void DrawFocusFrame(QPainter& painter, const QWidget& control) { DrawFocusFrame(painter, control, control.rect()); }

void DrawFocusFrame(QPainter& painter, const QWidget& control, const QRect& area) {
  if (!control.hasFocus()) return;
  QStyleOptionFocusRect option;
  option.initFrom(&control);
  option.rect = area.adjusted(1, 1, -1, -1);
  option.backgroundColor = control.palette().color(QPalette::Window);
  painter.save();
  control.style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, &control);
  // A frame of the highlight's colour as well: some styles draw their focus frame faintly.
  painter.setPen(QPen(control.palette().color(QPalette::Highlight), 1));
  painter.setBrush(Qt::NoBrush);
  // A one-pixel outline reaches one past the rectangle's width and height: shortened by 1, an 88
  // wide area is framed on pixels 0 to 87.
  painter.drawRect(area.adjusted(0, 0, -1, -1));
  painter.restore();
}

bool PressesControl(int key) { return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter; }
