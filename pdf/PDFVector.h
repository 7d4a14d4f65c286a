#pragma once
// A point or vector in points. Content objects share vectors through std::shared_ptr, so a
// change made through one holder is seen by all; every operation that answers a vector answers
// a new one and leaves its operands alone.
#include "pdf/PDFMatrix.h"

#include <QByteArray>

class PDFVector {
public:
  PDFVector() = default;
  PDFVector(double x, double y) : X(x), Y(y) {}

  // Component by component where the operand is a vector; plain IEEE arithmetic, so a
  // division by zero gives infinities rather than an error.
  PDFVector operator+(const PDFVector& other) const { return {X + other.X, Y + other.Y}; }
  PDFVector operator-(const PDFVector& other) const { return {X - other.X, Y - other.Y}; }
  PDFVector operator*(const PDFVector& other) const { return {X * other.X, Y * other.Y}; }
  PDFVector operator/(const PDFVector& other) const { return {X / other.X, Y / other.Y}; }
  PDFVector operator*(double factor) const { return {factor * X, factor * Y}; }
  friend PDFVector operator*(double factor, const PDFVector& v) { return v * factor; }
  PDFVector operator/(double divisor) const { return {X / divisor, Y / divisor}; }
  // The point as a row vector times the matrix.
  PDFVector operator*(const PDFMatrix& matrix) const;

  PDFVector Plus(const PDFVector& other) const { return *this + other; }
  PDFVector Minus(const PDFVector& other) const { return *this - other; }
  PDFVector Times(const PDFVector& other) const { return *this * other; }
  PDFVector DividedBy(const PDFVector& other) const { return *this / other; }
  void Add(const PDFVector& other) { X += other.X, Y += other.Y; }
  void Subtract(const PDFVector& other) { X -= other.X, Y -= other.Y; }
  void MultiplyBy(const PDFVector& other) { X *= other.X, Y *= other.Y; }
  void DivideBy(const PDFVector& other) { X /= other.X, Y /= other.Y; }
  void Copy(const PDFVector& source) { X = source.X, Y = source.Y; }

  // Exact equality of both coordinates.
  bool Equals(const PDFVector& other) const { return X == other.X && Y == other.Y; }
  // 0 when equal; otherwise vectors are ordered by length alone, so (1, 0) and (0, 1) give 0.
  int Compare(const PDFVector& other) const;
  double Length() const;

  // The mirror image (X, -Y), which turns top-down page points into bottom-up PDF ones.
  PDFVector _InvertedY() const { return {X, -Y}; }
  // "X Y" with at most three decimals, as points are written in page content.
  QByteArray _ToString() const;

  double X = 0;
  double Y = 0;
};
