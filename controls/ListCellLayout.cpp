/*
 * Works out text sizes, positions and a readable text colour for a cell from plain numbers,
 * keeping no state, so painting and measuring get the same answers.
 */
#include "controls/ListCellLayout.h"

#include <cmath>

namespace ListCellLayout {

TextSizes ChooseTextSizes(bool calculateFontSize, bool hasTag, int rowHeight, int listTextSize) {
  if (!calculateFontSize) return {listTextSize, listTextSize - 2};
  if (hasTag) return {int(rowHeight * 0.45), int(rowHeight * 0.30)};
  return {int(rowHeight * 0.55), 0};
}

int TextLeft(int cellWidth, int textWidth, int cellAlignment, int columnAlignment, int iconWidth) {
  // An icon overrides both alignments: the text starts 4 pixels after it.
  if (iconWidth > 0) return iconWidth + 4;
  if (cellAlignment == 2 || columnAlignment == 2) return int((cellWidth - textWidth) / 2.0);
  if (cellAlignment == 3 || columnAlignment == 3) return cellWidth - textWidth - 2;
  return 2;
}

int IconTop(int rowHeight, int iconHeight) { return int((rowHeight - iconHeight) / 2.0); }

int OneLineBaseline(int rowHeight, int ascent) { return int(std::floor(rowHeight / 2.0 + ascent / 2.0 - 2)); }

TwoLineBaselines TwoLines(int rowHeight, TextSizes sizes) {
  // The height left over is split into four gaps: two above the text, one between the lines, one
  // below. Row 40 with sizes 18 and 12 gives a = 3 (2.5 rounded up) and baselines 22 and 37.
  const int a = int(std::lround((rowHeight - sizes.main - sizes.second) / 4.0));
  return {sizes.main + 2 * a - 2, sizes.main + 3 * a + sizes.second - 2};
}

QColor TextColorOn(const QColor& background) {
  const int sum = background.red() + background.green() + background.blue();
  // The sum runs to 765, so black starts just past half: grey 128 sums to 384 and gets black, grey
  // 127 gets white.
  return sum > 383 ? QColor(0, 0, 0) : QColor(255, 255, 255);
}

}  // namespace ListCellLayout
