#pragma once
// The amount typed into a money field, read as people write amounts ("$1,234.56", "1,000",
// "(12.50)"). What is no amount is refused out loud: the message names the field and the
// text, the field gets the focus with its text selected, and the caller stores nothing.
#include <QString>
#include <optional>

class QLineEdit;

// The amount, or none after the message. An empty field is 0 unless the amount is required.
std::optional<double> TypedAmount(QLineEdit* field, const QString& fieldName, bool required = false);
