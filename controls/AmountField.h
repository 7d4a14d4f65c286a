#pragma once
// A number typed into a field, read by the field's own rules (app/TypedNumber.h). What the rules
// refuse is refused out loud: the message names the field and quotes the text, the field gets
// the focus with its text selected and keeps it, and the caller stores nothing.
#include "app/TypedNumber.h"

#include <QString>
#include <optional>

class QLineEdit;

// The number, or none after the message. An empty field is 0 unless the number is required.
std::optional<double> TypedNumber(QLineEdit* field, const QString& fieldName, const NumberText::FieldRules& rules,
                                  bool required = false);

// A money field: TypedNumber with the money rules and the business's currency sign.
std::optional<double> TypedAmount(QLineEdit* field, const QString& fieldName, bool required = false);

// A field in which a person types a number, bound once (when its window is made) to the rules
// it is read by and to its name in the messages. Every read of it goes through TypedNumber, and
// the tests find every number field of every window by its binding.
struct NumberBinding {
  QString fieldName;
  NumberText::FieldRules rules;
  bool required = false;
};
void BindNumber(QLineEdit* field, const QString& fieldName, const NumberText::FieldRules& rules, bool required = false);
// The field's binding; none for a field that takes no number.
const NumberBinding* BindingOf(const QLineEdit* field);
// The bound field's number, or none after the message (see above).
std::optional<double> TypedNumber(QLineEdit* field);
// The bound field's number for a live figure, or for a value read after the save checked it:
// what its rules refuse counts as 0, without a message.
double LiveNumber(const QLineEdit* field);
// For a field whose number is applied as it is typed (a template's page and elements): the
// value to apply now. current is what the field's model holds. Text the rules refuse answers
// what the field held as the user's edit began (so the "1" typed on the way to "1,5" does not
// stay), or current for text set by code, and is shown as refused: drawn in red, with the
// reason as its tip, until it reads. An emptied field answers current.
double LiveValue(QLineEdit* field, double current);
// The bound field's number for a value applied as it is typed, shown as refused (as above) when
// its rules refuse it; none then, and for a field that is not bound.
std::optional<double> LiveRead(QLineEdit* field);
// The field shown as refused for a reason its window found (a value that puts something off the
// page): drawn in red, with the reason as its tip, until ClearRefusal or its next read.
void ShowRefusal(QLineEdit* field, const QString& reason);
// The field shown as holding what it should again (a word its window reads itself, as "Fit").
void ClearRefusal(QLineEdit* field);

// The number a field holds for a live figure, without a message: what the rules refuse counts
// as 0 there, and the save refuses it out loud.
double LiveNumber(const QString& text, const NumberText::FieldRules& rules);
