#pragma once
// A point or vector in points.
struct PDFVector {
  PDFVector() = default;
  PDFVector(double x, double y) : X(x), Y(y) {}
  double X = 0;
  double Y = 0;
};
