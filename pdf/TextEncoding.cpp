/*
 * Converts text to and from the bytes of one of four encodings. Qt's converters handle the two
 * Unicode forms, and CodePages handles the two single-byte ones.
 */
#include "pdf/TextEncoding.h"

#include "pdf/CodePages.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace TextEncodings {

QByteArray Encode(const QString& text, TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::UTF8:
      return text.toUtf8();
    case TextEncoding::UTF16: {
      // High byte first and no byte order mark: "A" becomes 00 41.
      QStringEncoder encoder(QStringConverter::Utf16BE);
      return encoder.encode(text);
    }
    case TextEncoding::MacRoman:
      return CodePages::ToMacRoman(text);
    case TextEncoding::WindowsLatin1:
      return CodePages::ToCp1252(text);
  }
  // Reached only by a value outside the enumeration, as each case returns.
  return {};
}

QString Decode(const QByteArray& bytes, TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::UTF8:
      return QString::fromUtf8(bytes);
    case TextEncoding::UTF16: {
      QStringDecoder decoder(QStringConverter::Utf16BE);
      return decoder.decode(bytes);
    }
    case TextEncoding::MacRoman:
      return CodePages::FromMacRoman(bytes);
    case TextEncoding::WindowsLatin1: {
      std::u32string characters;
      characters.reserve(bytes.size());
      // char may be signed; without the cast, bytes from 0x80 up would turn into huge code values.
      for (const char byte : bytes) characters.push_back(CodePages::Cp1252ToUnicode(static_cast<uchar>(byte)));
      return QString::fromUcs4(characters.data(), static_cast<qsizetype>(characters.size()));
    }
  }
  return {};
}

}  // namespace TextEncodings
