#pragma once
// The small button with a calendar icon beside a date field. When it first opens it becomes
// 22 by 22 with its drawn icon and no caption, and raises Setup, in which the placing window
// binds its date field with SetAssociatedTextField. Each click opens a new calendar under the
// button on the month of the field's date (today's when it holds none).
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

class CalendarButton : public QPushButton {
  Q_OBJECT
public:
  explicit CalendarButton(QWidget* parent = nullptr);

  // The field to read and fill; none means the button has no field.
  void SetAssociatedTextField(QLineEdit* field) { AssociatedTextField = field; }

  // The calendar icon: a 14 by 14 drawing at (0, 4) on a clear 22 by 22 picture.
  static QImage CalendarIcon();
  // The icon's horizontal offset inside the button.
  int IconDX = 0;

signals:
  void Setup();

protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  void Event_Action();

  QPointer<QLineEdit> AssociatedTextField;
  QImage icon_;
  bool opened_ = false;
};
