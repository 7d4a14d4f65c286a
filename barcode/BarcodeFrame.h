#pragma once
// Shared by the symbologies: element widths, the run of bars and spaces, and the fitting of a
// symbol into a box.
#include <functional>

class BarcodeSurface;

namespace BarcodeLib::detail {

// The module width drawn: the whole part of the one asked for, at least 1.
double ClampModuleWidth(double moduleWidth);

// Width in whole units of an element k modules wide.
int ElementWidth(int modules, double moduleWidth);

// Lays elements end to end from offset 0, bar first and then alternating; fills the bars.
class ElementRun {
public:
  ElementRun(BarcodeSurface& surface, int x, int y, int barLength, bool vertical)
      : surface_(surface), x_(x), y_(y), barLength_(barLength), vertical_(vertical) {}
  void Bar(int width);
  void Space(int width) { offset_ += width; }

private:
  BarcodeSurface& surface_;
  int x_;
  int y_;
  int barLength_;
  bool vertical_;
  int offset_ = 0;
};

// Adds up the same elements as ElementRun lays out, so a length always matches the drawing.
class LengthCounter {
public:
  void Bar(int width) { length_ += width; }
  void Space(int width) { length_ += width; }
  int Length() const { return length_; }

private:
  int length_ = 0;
};

// The body of every public drawer: fits the module width to the box, moves the start for the
// alignment and calls the scaled drawer.
void FitAndDraw(int x, int y, int width, int height, int align, bool vertical,
                const std::function<int(double moduleWidth)>& length,
                const std::function<void(int x, int y, double moduleWidth, int barLength)>& draw);

}  // namespace BarcodeLib::detail
