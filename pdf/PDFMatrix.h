#pragma once
// An affine transformation in the row-vector convention of PDF: a point is the row (x, y, 1)
// multiplied by the matrix on its right, so in a product A * B the transformation A acts first.
#include <QByteArray>

class PDFMatrix {
public:
  // The identity.
  PDFMatrix();
  // The PDF numbers a b c d e f: rows (a, b, 0), (c, d, 0), (e, f, 1).
  PDFMatrix(double a, double b, double c, double d, double e, double f);

  PDFMatrix operator*(const PDFMatrix& other) const;
  // Exact: a matrix that only rounds to the identity is not one.
  bool IsIdentity() const;
  // "a b c d e f cm " (or "Tm "), or "" for the identity; no line end.
  QByteArray PDFCode(bool asTextMatrix) const;

  // values[row][column]; the third column is never written.
  double values[3][3];
};
