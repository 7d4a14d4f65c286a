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

// The number a field holds for a live figure, without a message: what the rules refuse counts
// as 0 there, and the save refuses it out loud.
double LiveNumber(const QString& text, const NumberText::FieldRules& rules);
