/*
 * Turns integers and UTF-16 text into upper-case hexadecimal through one padding routine.
 */
#include "pdf/PDFHex.h"

namespace PDFUtil {

QByteArray FHex(int value, int digits) {
  const QByteArray hex = QByteArray::number(static_cast<quint32>(value), 16).toUpper();
  if (digits <= 0) return hex;
  // FHex(10, 4) pads "A" to "0000000000A" and keeps "000A".
  return (QByteArrayLiteral("0000000000") + hex).right(digits);
}

QByteArray HexUnits(const QString& text) {
  QByteArray hex;
  hex.reserve(text.size() * 4);
  for (const QChar unit : text) hex += FHex(unit.unicode(), 4);
  return hex;
}

}  // namespace PDFUtil
