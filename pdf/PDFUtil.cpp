#include "pdf/PDFUtil.h"

#include "pdf/PDFFontDictionary.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace PDFUtil {

QByteArray FStr(double value, int decimals) {
  // to_chars is independent of the locale and rounds the binary value exactly.
  if (!std::isfinite(value)) return QByteArrayLiteral("0");
  const int places = std::clamp(decimals, 0, 10);
  char text[400];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, places);
  qsizetype length = result.ptr - text;
  if (places > 0) {
    while (text[length - 1] == '0') --length;
    if (text[length - 1] == '.') --length;
  }
  if (length == 2 && text[0] == '-' && text[1] == '0') return QByteArrayLiteral("0");
  return QByteArray(text, length);
}

QByteArray EncodeStringForPDF(const QString& text) {
  QByteArray out;
  out.reserve(2 + text.size() * 3);
  out.append('\xFE').append('\xFF');
  auto put = [&out](char byte) {
    switch (byte) {
      case '\\': out.append("\\\\"); break;
      case '(': out.append("\\("); break;
      case ')': out.append("\\)"); break;
      // A reader turns a raw CR or CR LF inside a literal string into LF, which would corrupt
      // code units such as U+010D.
      case '\r': out.append("\\r"); break;
      case '\n': out.append("\\n"); break;
      default: out.append(byte);
    }
  };
  for (const QChar unit : text) {  // QString holds UTF-16 already, surrogate pairs included
    put(static_cast<char>(unit.unicode() >> 8));
    put(static_cast<char>(unit.unicode() & 0xFF));
  }
  return out;
}

QByteArray HexString(const QByteArray& data) { return data.toHex().toUpper(); }

QByteArray EncodeNameForPDF(const QByteArray& name) {
  static const QByteArray kDelimiters("()<>[]{}/%#");
  QByteArray out;
  out.reserve(name.size());
  for (const char byte : name) {
    const auto code = static_cast<uchar>(byte);
    if (code < 0x21 || code > 0x7E || kDelimiters.contains(byte)) {
      out.append('#').append(QByteArray(1, byte).toHex().toUpper());
    } else {
      out.append(byte);
    }
  }
  return out;
}

PDFFontDictionary& FontCache() {
  static PDFFontDictionary cache;
  return cache;
}

void ClearFontCache() { FontCache().Clear(); }

}  // namespace PDFUtil
