#pragma once
// What the barcode drawers need of a drawing surface: filled rectangles in whatever colour
// the caller has made current. Adapters exist per surface (a QPainter, the PDF drawing object).

class BarcodeSurface {
public:
  virtual ~BarcodeSurface() = default;
  // Fills the rectangle (left, top, width, height), in whole units of the surface, with the
  // surface's current colour.
  virtual void FillRect(int left, int top, int width, int height) = 0;
};
