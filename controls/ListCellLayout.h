#pragma once
// The arithmetic of a list cell's own painting: text sizes that follow the row height, the
// text's left edge, the baselines of one- and two-line cells and the text colour chosen by
// the brightness of the background. Sizes are in pixels (one point each).
#include <QColor>

namespace ListCellLayout {

struct TextSizes {
  int main = 0;    // the cell text
  int second = 0;  // the tag line of a two-line cell
};

// The main and second text sizes for a cell, with or without a tag.
TextSizes ChooseTextSizes(bool calculateFontSize, bool hasTag, int rowHeight, int listTextSize);

// The text's left edge in a cell of the given width. An icon in column 0 puts the text just
// right of it, whatever the alignment; otherwise centred (2) and right (3) alignments of the
// cell or its column apply, else a 2-pixel margin.
int TextLeft(int cellWidth, int textWidth, int cellAlignment, int columnAlignment, int iconWidth);
// The icon's top in a row, centred vertically.
int IconTop(int rowHeight, int iconHeight);

// Baseline of a one-line cell.
int OneLineBaseline(int rowHeight, int ascent);
// Baselines of the cell text and of the tag text in a two-line cell.
struct TwoLineBaselines {
  int text = 0;
  int tag = 0;
};
TwoLineBaselines TwoLines(int rowHeight, TextSizes sizes);

// Black on bright backgrounds (components summing to more than 383), white otherwise.
QColor TextColorOn(const QColor& background);

}  // namespace ListCellLayout
