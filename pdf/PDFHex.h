#pragma once
// Hexadecimal numbers in PDF text.
#include <QByteArray>
#include <QString>

namespace PDFUtil {

// Upper-case hexadecimal digits of `value`; with `digits` above 0, padded on the left with at
// most ten zeros and cut to its last `digits` characters. A negative value is written as its
// 32-bit two's complement.
QByteArray FHex(int value, int digits);

// The text's UTF-16 code units, four hexadecimal digits each: how a ToUnicode map and an
// ActualText hex string hold text.
QByteArray HexUnits(const QString& text);

}  // namespace PDFUtil
