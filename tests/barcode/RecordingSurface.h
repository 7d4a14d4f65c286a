#pragma once
// A drawing surface that keeps every filled rectangle, and reads a symbol back from them.
#include "barcode/BarcodeSurface.h"

#include <QRect>
#include <vector>

class RecordingSurface : public BarcodeSurface {
public:
  void FillRect(int left, int top, int width, int height) override {
    rects.emplace_back(left, top, width, height);
  }

  // Widths of bar, space, bar, ... along the run direction, in drawing order. Fails the
  // current test when the bars are out of order or overlap.
  std::vector<int> Elements(bool vertical = false) const;
  // Where the first bar starts and the last one ends along the run direction.
  int Start(bool vertical = false) const;
  int End(bool vertical = false) const;

  std::vector<QRect> rects;
};
