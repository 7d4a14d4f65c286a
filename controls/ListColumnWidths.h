#pragma once
// The column-widths text of a list: items separated by commas, one per column, each a width
// in pixels ("60"), a percentage of the list's width ("40%") or a share of what pixels and
// percentages leave ("2*", "0.5*", "*" for "1*"). Missing items count as "*"; surplus items
// are ignored.
#include <QString>
#include <vector>

namespace ListColumnWidths {

std::vector<int> ToPixels(const QString& text, int columns, int available);
// Shares proportional to the widths, so a stored text keeps the columns' proportions at any width.
QString FromPixels(const std::vector<int>& widths);

}  // namespace ListColumnWidths
