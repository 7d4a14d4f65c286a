#include "controls/calendar/CalendarButton.h"

#include "app/DateText.h"
#include "controls/FocusFrame.h"
#include "controls/calendar/CalendarPicker.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

CalendarButton::CalendarButton(QWidget* parent) : QPushButton(parent) {
  // Reached by Tab after its date field (Space opens the calendar); a click leaves the keyboard
  // where it was.
  setFocusPolicy(Qt::TabFocus);
  connect(this, &QPushButton::clicked, this, &CalendarButton::Event_Action);
}

QImage CalendarButton::CalendarIcon() {
  QImage picture(22, 22, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  // One-pixel outlines covering left..left+w-1 and top..top+h-1, as drawRect does for w-1, h-1.
  painter.setPen(QColor(55, 55, 55));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(0, 4, 13, 3);
  painter.drawRect(0, 7, 13, 10);
  painter.fillRect(1, 5, 12, 2, QColor(128, 0, 0));
  painter.fillRect(1, 8, 12, 9, QColor(255, 255, 255));
  for (const QPoint at : {QPoint(3, 10), QPoint(6, 10), QPoint(9, 10), QPoint(3, 13), QPoint(6, 13), QPoint(9, 13)}) {
    painter.fillRect(QRect(at, QSize(2, 2)), QColor(155, 155, 155));
  }
  return picture;
}

void CalendarButton::showEvent(QShowEvent* event) {
  QPushButton::showEvent(event);
  if (opened_) return;
  opened_ = true;
  setFixedSize(22, 22);
  icon_ = CalendarIcon();
  setText(QString());
  IconDX = 2;
  emit Setup();
}

void CalendarButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  painter.drawControl(QStyle::CE_PushButtonBevel, option);
  painter.drawImage(IconDX, 0, icon_);
  DrawFocusFrame(painter, *this);
}

void CalendarButton::Event_Action() {
  std::optional<platform::Date> date;
  if (AssociatedTextField) date = SharedLibrary::ParseDate(AssociatedTextField->text());
  QWidget* window = this->window() != this ? this->window() : nullptr;
  // The picker owns itself: it deletes itself when it closes.
  auto* picker = new CalendarPicker(date, window, this, AssociatedTextField);
  picker->show();
}
