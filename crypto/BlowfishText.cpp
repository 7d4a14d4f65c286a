// The hexadecimal and Base64 forms of cipher text and of the initialisation vector.
#include "crypto/Blowfish.h"

#include <new>
#include <stdexcept>
#include <string>

namespace crypto {

namespace detail {
// Both decoders call this for text of the wrong shape: they report it here and return an empty
// array instead of throwing.
void ReportMessage(const std::string& message);
}

namespace {

constexpr char kLineEnding = '\n';
constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr char kBase64Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Takes out the breaks the encoders put in, and carriage returns too, so text with two-character
// line ends still decodes. Blanks and tabs are left in, and neither decoder accepts them.
QByteArray WithoutLineEndings(const QByteArray& text) {
  QByteArray out;
  out.reserve(text.size());
  for (char c : text)
    if (c != '\n' && c != '\r') out.append(c);
  return out;
}

// Inverse of kBase64Alphabet: 'A' is 0, 'a' is 26, '0' is 52. The padding sign "=" gives -1 like
// any foreign character, so FromBase64 has to deal with it before calling here.
int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Base64 (RFC 4648)

QByteArray ToBase64(const uint8_t* data, size_t size, int32_t lineLength) {
  QByteArray plain;
  // Each started group of three bytes becomes four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
  // Line endings are not counted, as they go into a second array.
  plain.reserve(static_cast<qsizetype>((size + 2) / 3 * 4));
  size_t i = 0;
  for (; i + 3 <= size; i += 3) {
    const uint32_t v = (uint32_t(data[i]) << 16) | (uint32_t(data[i + 1]) << 8) | data[i + 2];
    plain.append(kBase64Alphabet[(v >> 18) & 63]);
    plain.append(kBase64Alphabet[(v >> 12) & 63]);
    plain.append(kBase64Alphabet[(v >> 6) & 63]);
    plain.append(kBase64Alphabet[v & 63]);
  }
  // One byte left fills 8 of the 12 bits that two characters carry, and the low four stay zero:
  // 0x41 becomes 0x410000, whose top two groups of six bits are both 16, giving "QQ==".
  if (size - i == 1) {
    const uint32_t v = uint32_t(data[i]) << 16;
    plain.append(kBase64Alphabet[(v >> 18) & 63]);
    plain.append(kBase64Alphabet[(v >> 12) & 63]);
    plain.append("==");
  } else if (size - i == 2) {
    const uint32_t v = (uint32_t(data[i]) << 16) | (uint32_t(data[i + 1]) << 8);
    plain.append(kBase64Alphabet[(v >> 18) & 63]);
    plain.append(kBase64Alphabet[(v >> 12) & 63]);
    plain.append(kBase64Alphabet[(v >> 6) & 63]);
    plain.append('=');
  }
  if (lineLength <= 0) return plain;
  QByteArray lines;
  for (qsizetype at = 0; at < plain.size(); at += lineLength) {
    // The break goes before each line but the first, so the text never ends in one: 80 characters
    // at a lineLength of 76 give lines of 76 and 4.
    if (at > 0) lines.append(kLineEnding);
    lines.append(plain.mid(at, lineLength));
  }
  return lines;
}

// Strict: line endings must be gone already. out is filled only on success and is left empty on
// failure; empty text succeeds with no bytes.
bool FromBase64(const QByteArray& text, QByteArray& out) {
  out.clear();
  const qsizetype n = text.size();
  if (n % 4 != 0) return false;
  QByteArray bytes;
  bytes.reserve(n / 4 * 3);
  for (qsizetype i = 0; i < n; i += 4) {
    const bool last = i + 4 == n;
    int v[4];
    int padding = 0;
    for (int j = 0; j < 4; ++j) {
      const char c = text[i + j];
      // Padding counts only in the last two places of the last group. Anywhere else "=" falls
      // through to the checks below and is refused.
      if (c == '=' && last && j >= 2) {
        ++padding;
        v[j] = 0;
        continue;
      }
      if (padding > 0) return false;  // a character after "="
      v[j] = Base64Value(c);
      if (v[j] < 0) return false;
    }
    // "QQ==" gives the values 16, 16, 0, 0, so w is 0x410000; with a padding of 2 only its top
    // byte, 0x41, is kept.
    const uint32_t w = (uint32_t(v[0]) << 18) | (uint32_t(v[1]) << 12) | (uint32_t(v[2]) << 6) | uint32_t(v[3]);
    bytes.append(char(w >> 16));
    if (padding < 2) bytes.append(char((w >> 8) & 0xFF));
    if (padding < 1) bytes.append(char(w & 0xFF));
  }
  out = bytes;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Hexadecimal

QByteArray Blowfish::BlockToHex(const uint8_t* data, size_t size, int32_t lineLength) {
  QByteArray result;
  result.reserve(static_cast<qsizetype>(size * 2));
  int64_t count = 0;
  for (size_t i = 0; i < size; ++i) {
    result.append(kHexDigits[data[i] >> 4]);
    result.append(kHexDigits[data[i] & 0x0F]);
    count += 2;
    // Unlike ToBase64, this also puts a break after a full last line: at a lineLength of 76, 38
    // bytes give 76 digits and then a line ending.
    if (lineLength > 0 && count % lineLength == 0) result.append(kLineEnding);
  }
  return result;
}

QByteArray Blowfish::BlockToHex(const Bytes& buffer, int32_t lineLength) {
  return BlockToHex(buffer.data(), buffer.size(), lineLength);
}

QByteArray Blowfish::BlockToHex(const QByteArray& buffer, int32_t lineLength) {
  return BlockToHex(reinterpret_cast<const uint8_t*>(buffer.constData()),
                    static_cast<size_t>(buffer.size()), lineLength);
}

QByteArray Blowfish::GetIVHex() const { return BlockToHex(IV.data(), IV.size(), 76); }

// Takes exactly two digits, the letters in uppercase, and throws for anything else.
uint8_t Blowfish::HexToByte(const QByteArray& text) {
  if (text.size() != 2) throw std::runtime_error(kMsgHexToByteLength);
  int value = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      throw std::runtime_error(std::string(kMsgHexToByteDigit) + c);
    }
    // The first digit is the high half: "7F" gives 7, then 7 * 16 + 15 = 127.
    value = value * 16 + digit;
  }
  return static_cast<uint8_t>(value);
}

void Blowfish::SetIVHex(const QByteArray& text) {
  if (text.size() != 16) throw std::runtime_error(kMsgSetIVLength);
  // HexToByte refuses lowercase letters, so raising them here lets a vector be given in either
  // case. DecryptFromHex does no such conversion.
  const QByteArray upper = text.toUpper();
  for (int i = 0; i < 8; ++i) IV[i] = HexToByte(upper.mid(2 * i, 2));  // stored pair by pair
  RandomIV = false;
}

// The caller's buffer is encrypted in place: after the call it holds the cipher text, not the
// plain text. The same goes for the other EncryptTo methods.
QByteArray Blowfish::EncryptToHex(Bytes& buffer, int32_t lineLength) {
  Encrypt(buffer);
  return BlockToHex(buffer, lineLength);
}

QByteArray Blowfish::EncryptToHex(QByteArray& buffer, int32_t lineLength) {
  Encrypt(buffer);
  return BlockToHex(buffer, lineLength);
}

QByteArray Blowfish::DecryptFromHex(const QByteArray& input) {
  const QByteArray text = WithoutLineEndings(input);
  // Sixteen digits make one block of 8 bytes, so 40 digits, two and a half blocks, are refused
  // before any digit is read. Empty text passes. A wrong length is reported, while a wrong digit
  // makes HexToByte throw.
  if (text.size() % 16 != 0) {
    detail::ReportMessage(kMsgCorruptedFieldData);
    return {};
  }
  QByteArray buffer;
  try {
    buffer = QByteArray(text.size() / 2, '\0');
  } catch (const std::bad_alloc&) {
    throw std::runtime_error(kMsgInsufficientMemoryDecode);
  }
  for (qsizetype i = 0; i < buffer.size(); ++i)
    buffer[i] = static_cast<char>(HexToByte(text.mid(2 * i, 2)));  // uppercase digits only
  Decrypt(buffer);
  return buffer;
}

// ---------------------------------------------------------------------------------------------
// Base64

QByteArray Blowfish::EncryptToBase64(Bytes& buffer, int32_t lineLength) {
  Encrypt(buffer);
  return ToBase64(buffer.data(), buffer.size(), lineLength);
}

QByteArray Blowfish::EncryptToBase64(QByteArray& buffer, int32_t lineLength) {
  Encrypt(buffer);
  return ToBase64(reinterpret_cast<const uint8_t*>(buffer.constData()),
                  static_cast<size_t>(buffer.size()), lineLength);
}

QByteArray Blowfish::DecryptFromBase64(const QByteArray& input) {
  const QByteArray text = WithoutLineEndings(input);
  QByteArray buffer;
  // A length that is not a multiple of 4 is corrupted field data; so is a character outside
  // the alphabet, or "=" anywhere but at the end.
  if (!FromBase64(text, buffer)) {
    detail::ReportMessage(kMsgCorruptedFieldData);
    return {};
  }
  Decrypt(buffer);  // raises kMsgNotMultipleOf8 for a byte count that is not a multiple of 8
  return buffer;
}

}  // namespace crypto
