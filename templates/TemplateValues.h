#pragma once
// How template files carry values in attributes: numbers as their leading decimal number
// ("576pt" is 576, "abc" 0), flags as "Y" in either case, colours as "red,green,blue".
#include <QColor>
#include <QString>

namespace TemplateValues {

// The largest page a PDF can describe (200 inches at 72 points per inch). Every size and
// position a template gives is held within this distance of 0, so the sums and steps the layout
// makes of them stay far inside an int whatever a file says.
constexpr int kMaxCoordinate = 14400;
// The most pages one document may take: far beyond a real invoice or report, and short of what
// a template of tiny pages and huge rows would make the preview and the printer hold.
constexpr int kMaxPages = 10000;
// The tallest row: its text goes on over as many pages as a document may take.
constexpr int kMaxRowHeight = kMaxCoordinate * kMaxPages;

// The leading number of the text as a whole number (fraction dropped), held within
// ±kMaxCoordinate; 0 when there is none (and for NaN).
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
