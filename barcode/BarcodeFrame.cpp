#include "barcode/BarcodeFrame.h"

#include "barcode/BarcodeLib.h"
#include "barcode/BarcodeSurface.h"

#include <algorithm>
#include <cmath>

namespace BarcodeLib {

void DrawBar(BarcodeSurface& surface, int x, int y, int offset, int width, int length,
             bool vertical) {
  if (vertical) {
    surface.FillRect(x, y + offset, length, width);
  } else {
    surface.FillRect(x + offset, y, width, length);
  }
}

namespace detail {

double ClampModuleWidth(double moduleWidth) {
  // Readers tell elements apart by their ratios (1:2:3:4 in Code 128). Rounding each element
  // separately at a fractional module width distorts them (1.5 gives 1:3:4:6) until the symbol
  // no longer scans, so the module width itself is made whole.
  if (!std::isfinite(moduleWidth)) return 1.0;
  return std::max(1.0, std::floor(moduleWidth));
}

int ElementWidth(int modules, double moduleWidth) {
  return static_cast<int>(modules * moduleWidth);
}

void ElementRun::Bar(int width) {
  DrawBar(surface_, x_, y_, offset_, width, barLength_, vertical_);
  offset_ += width;
}

void FitAndDraw(int x, int y, int width, int height, int align, bool vertical,
                const std::function<int(double moduleWidth)>& length,
                const std::function<void(int x, int y, double moduleWidth, int barLength)>& draw) {
  const int naturalLength = length(1.0);
  const int extent = vertical ? height : width;
  // The largest whole module width at which the symbol fits the box.
  const double moduleWidth =
      ClampModuleWidth(static_cast<double>(extent) / static_cast<double>(naturalLength));
  int& start = vertical ? y : x;
  if (align > 0) {
    const int drawn = length(moduleWidth);
    if (align == 1) {
      // The whole sum is truncated, so an overhang splits into halves within one unit.
      start = static_cast<int>(start + (extent / 2.0 - drawn / 2.0));
    } else if (align == 2) {
      start = start + (extent - drawn);
    }
  }
  draw(x, y, moduleWidth, vertical ? width : height);
}

}  // namespace detail
}  // namespace BarcodeLib
