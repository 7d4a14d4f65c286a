/*
 * Multiplies affine matrices and writes them as PDF operators, with no text for the identity.
 */
#include "pdf/PDFMatrix.h"

#include "pdf/PDFUtil.h"

PDFMatrix::PDFMatrix() : values{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}} {}

PDFMatrix::PDFMatrix(double a, double b, double c, double d, double e, double f)
    : values{{a, b, 0}, {c, d, 0}, {e, f, 1}} {}

PDFMatrix PDFMatrix::operator*(const PDFMatrix& other) const {
  PDFMatrix product;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      // Moving by (5, 0) and then scaling by 2 gives e = 5 * 2 + 0 * 0 + 1 * 0 = 10.
      product.values[i][j] =
          values[i][0] * other.values[0][j] + values[i][1] * other.values[1][j] + values[i][2] * other.values[2][j];
    }
  }
  return product;
}

bool PDFMatrix::IsIdentity() const {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      if (values[i][j] != (i == j ? 1.0 : 0.0)) return false;
    }
  }
  return true;
}

QByteArray PDFMatrix::PDFCode(bool asTextMatrix) const {
  if (IsIdentity()) return {};
  QByteArray text;
  // Reading row by row gives the operand order a b c d e f.
  for (const double number : {values[0][0], values[0][1], values[1][0], values[1][1], values[2][0], values[2][1]}) {
    text.append(PDFUtil::FStr(number, 3)).append(' ');
  }
  return text.append(asTextMatrix ? "Tm " : "cm ");
}
