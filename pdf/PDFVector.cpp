/*
 * Maps a point through a matrix, orders vectors by length and writes them as PDF numbers.
 */
#include "pdf/PDFVector.h"

#include "pdf/PDFUtil.h"

#include <cmath>

// The last row translates: rows (2, 0), (0, 2), (5, 0) take (1, 1) to (7, 2).
PDFVector PDFVector::operator*(const PDFMatrix& matrix) const {
  const auto& m = matrix.values;
  return {X * m[0][0] + Y * m[1][0] + m[2][0], X * m[0][1] + Y * m[1][1] + m[2][1]};
}

int PDFVector::Compare(const PDFVector& other) const {
  if (Equals(other)) return 0;
  const double difference = Length() - other.Length();
  return difference < 0 ? -1 : difference > 0 ? 1 : 0;
}

double PDFVector::Length() const { return std::sqrt(X * X + Y * Y); }

QByteArray PDFVector::_ToString() const { return PDFUtil::FStr(X, 3) + ' ' + PDFUtil::FStr(Y, 3); }
