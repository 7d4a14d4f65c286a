#include "controls/ColorBox.h"

#include "controls/FocusFrame.h"
#include "platform/ColorPickerService.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

void ColorBox::SetColor(const QColor& color) {
  CurrentColor = color;
  update();
}

void ColorBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), CurrentColor);
  painter.setPen(QColor(50, 50, 50));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  // Inside its own frame.
  DrawFocusFrame(painter, *this, rect().adjusted(1, 1, -1, -1));
}

void ColorBox::mousePressEvent(QMouseEvent* event) {
  event->accept();
  clickOpen_ = true;
  if (auto picked = platform::ColorPickerService::Current().PickColor(QStringLiteral("Select a Color"), QColor(0, 0, 0))) {
    SetColor(*picked);
  }
  // A modal picker takes the button's release itself; the click then ends here.
  if (!QGuiApplication::mouseButtons().testFlag(Qt::LeftButton)) FinishClick();
}

void ColorBox::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  FinishClick();
}

void ColorBox::FinishClick() {
  if (!clickOpen_) return;
  clickOpen_ = false;
  emit Changed();
}

// Reached by Tab, Space or Return opens the picker as a click does.
void ColorBox::keyPressEvent(QKeyEvent* event) {
  if (!PressesControl(event->key()) || event->isAutoRepeat() || event->modifiers() & ~Qt::KeypadModifier) {
    QWidget::keyPressEvent(event);
    return;
  }
  event->accept();
  if (auto picked = platform::ColorPickerService::Current().PickColor(QStringLiteral("Select a Color"), QColor(0, 0, 0))) {
    SetColor(*picked);
  }
  emit Changed();
}
