#pragma once
// The month calendar that opens under a date field's calendar button: the user steps the
// month and year with the arrows, picks a day or today, and the picked date is written into
// the field in the locale's short form when the window closes. "(close)", Enter, Return,
// Escape and a close from the window manager write nothing. The window deletes itself when it
// closes; its opener keeps no reference to it.
#include "platform/Date.h"

#include <QHash>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <optional>

class ArrowButton;
class QFrame;
class QLabel;

class CalendarPicker : public QWidget {
  Q_OBJECT
public:
  // Today's month, centred on the main screen, no field.
  CalendarPicker();
  // The month of the date (today's when none), centred on the main screen, no field.
  explicit CalendarPicker(std::optional<platform::Date> date);
  // As above; with both a window and a control the content area's top-left sits at the
  // control's bottom-left corner (not moved back onto the screen). The field receives the
  // picked date and may go away meanwhile.
  CalendarPicker(std::optional<platform::Date> date, QWidget* window, QWidget* control, QLineEdit* field);

  // The chosen date; now when the picker was closed without one.
  platform::Date GetCalendarDate() const;

  QLabel* lblDay(int index) const;
  QLabel* lblDayOfWeek(int index) const;
  QLabel* lblToday() const { return lblToday_; }
  QLabel* lblClose() const { return lblClose_; }
  QLabel* lblYear() const { return lblYear_; }
  QLabel* lblMonth() const { return lblMonth_; }
  ArrowButton* arrowYearDown() const { return arrowYearDown_; }
  ArrowButton* arrowMonthDown() const { return arrowMonthDown_; }
  ArrowButton* arrowMonthUp() const { return arrowMonthUp_; }
  ArrowButton* arrowYearUp() const { return arrowYearUp_; }
  QFrame* Separator1() const { return separator1_; }
  QFrame* Separator2() const { return separator2_; }
  QFrame* Separator3() const { return separator3_; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  void Layout();
  void CreateControls();

  // The handlers of the labels' mouse events, attached to each label in CreateControls.
  using LabelHandler = void (CalendarPicker::*)(QLabel*);
  struct LabelHandlers {
    LabelHandler MouseEnter, MouseExit, MouseDown;
  };
  void Attach(QLabel* label, LabelHandlers handlers);

  void lblDay_Open(QLabel* label);
  void lblDay_MouseEnter(QLabel* label);
  void lblDay_MouseExit(QLabel* label);
  void lblDay_MouseDown(QLabel* label);
  void lblToday_MouseEnter(QLabel* label);
  void lblToday_MouseExit(QLabel* label);
  void lblToday_MouseDown(QLabel* label);
  void lblClose_MouseEnter(QLabel* label);
  void lblClose_MouseExit(QLabel* label);
  void lblClose_MouseDown(QLabel* label);
  void lblYear_MouseDown(QLabel* label);
  void lblYear_MouseEnter(QLabel* label);
  void lblYear_MouseExit(QLabel* label);
  void lblMonth_MouseDown(QLabel* label);
  void lblMonth_MouseEnter(QLabel* label);
  void lblMonth_MouseExit(QLabel* label);
  void arrowYearDown_Action();
  void arrowMonthDown_Action();
  void arrowMonthUp_Action();
  void arrowYearUp_Action();

  void UpdateCalendar();
  void SetCalendarDate(int year, int month, int day);
  static QString GetMonthName(int month);
  // Closes from one of the picker's own controls or keys; any other close counts as "(close)".
  void CloseFromPicker();

  std::optional<platform::Date> CalendarDate;
  int CurrentMonth = 1;
  int CurrentYear = 1;
  QPointer<QLineEdit> AssociatedField;
  bool closingFromPicker_ = false;
  QHash<QObject*, LabelHandlers> labelHandlers_;

  QLabel* lblDay_[42] = {};
  QLabel* lblDayOfWeek_[7] = {};
  QLabel* lblToday_ = nullptr;
  QLabel* lblClose_ = nullptr;
  QLabel* lblYear_ = nullptr;
  QLabel* lblMonth_ = nullptr;
  ArrowButton* arrowYearDown_ = nullptr;
  ArrowButton* arrowMonthDown_ = nullptr;
  ArrowButton* arrowMonthUp_ = nullptr;
  ArrowButton* arrowYearUp_ = nullptr;
  QFrame* separator1_ = nullptr;
  QFrame* separator2_ = nullptr;
  QFrame* separator3_ = nullptr;
};
