#pragma once
// A figure is a text that is read as one whole: an amount, a number, a date, a time or a
// percentage (a digit and no letter). Figures are never broken across lines nor shortened;
// they are drawn smaller instead.
#include <QString>

namespace FigureText {

bool IsFigure(const QString& text);

}  // namespace FigureText
