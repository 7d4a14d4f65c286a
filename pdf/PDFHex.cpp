#include "pdf/PDFHex.h"

namespace PDFUtil {

QByteArray FHex(int value, int digits) {
  const QByteArray hex = QByteArray::number(static_cast<quint32>(value), 16).toUpper();
  if (digits <= 0) return hex;
  return (QByteArrayLiteral("0000000000") + hex).right(digits);
}

}  // namespace PDFUtil
