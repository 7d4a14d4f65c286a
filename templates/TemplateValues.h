#pragma once
// How template files carry values in attributes: numbers as their leading decimal number
// ("576pt" is 576, "abc" 0), flags as "Y" in either case, colours as "red,green,blue".
#include <QColor>
#include <QString>

namespace TemplateValues {

// The leading number of the text as a whole number (fraction dropped); 0 when there is none.
int Number(const QString& text);
// True only for "Y" or "y".
bool Flag(const QString& text);
// "Y" or "N".
QString FlagText(bool flag);
// Three components by the number rule, red first; a missing component counts 0, so the empty
// text is black and "255" pure red.
QColor Color(const QString& text);
// "r,g,b".
QString ColorText(const QColor& color);

}  // namespace TemplateValues
