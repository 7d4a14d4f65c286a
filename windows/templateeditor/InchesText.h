#pragma once
// Template lengths are whole points (1/72 inch); the editor's fields and section list show
// inches with two decimals and no digit before the decimal point below one inch ("8.50",
// ".50", ".00").
#include <QString>
#include <optional>

namespace InchesText {

QString FromPoints(double points);
// The whole points a text of inches stands for, rounded to the nearest point, so that every
// whole-point value survives its own two-decimal text; nothing when the text is not a number.
std::optional<int> ToPoints(const QString& text);

}  // namespace InchesText
