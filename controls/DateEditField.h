#pragma once
// A text field for dates: "t" puts today's date in, "+" and "-" step the date shown (or
// today, when the text is no date) one day forward or back. They act so only in an empty field,
// on a wholly selected text or on a whole date; while a date is being typed they are typed.
// Dates are written in the locale's short form with four-digit years; other keys reach the
// window and are typed.
#include "controls/MyEditField.h"

class DateEditField : public MyEditField {
  Q_OBJECT
public:
  explicit DateEditField(QWidget* parent = nullptr) : MyEditField(parent) {}

protected:
  bool Event_KeyDown(const QString& key) override;
};
