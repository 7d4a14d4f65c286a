#pragma once
// Shared by the cipher tests: access to the cipher's private operations, hex conversions and
// a runner for the openssl command line tool that keeps its output as bytes.
#include "crypto/Blowfish.h"

#include <QByteArray>
#include <QStringList>

namespace crypto {

class BlowfishTestAccess {
public:
  static void EncryptLong(const Blowfish& b, uint32_t& L, uint32_t& R) { b.EncryptLong(L, R); }
  static void DecryptLong(const Blowfish& b, uint32_t& L, uint32_t& R) { b.DecryptLong(L, R); }
  static uint32_t F(const Blowfish& b, uint32_t x) { return b.F(x); }
  static bool UnitTest(Blowfish& b) { return b.UnitTest(); }
  static uint8_t HexToByte(const QByteArray& text) { return Blowfish::HexToByte(text); }
  static std::array<uint8_t, 8> RndIV(const Blowfish& b) { return b.RndIV; }
};

}  // namespace crypto

namespace cryptotest {

QByteArray Hex(const char* hex);  // bytes from hexadecimal digits
QByteArray Hex(const std::array<uint8_t, 8>& bytes);  // uppercase digits of 8 bytes
QByteArray RandomBytes(int count);
// Random plain text that does not end in 1 to 7, which Decrypt would take for padding.
QByteArray RandomPlain(int count);
// The padding the cipher adds by hand: k bytes of value k up to a whole block, none at a whole block.
QByteArray Padded(QByteArray plain);
// Runs `openssl enc -<cipher> -provider legacy -provider default -K key -iv iv -nopad` on input.
QByteArray OpenSslEnc(const QString& cipher, const QByteArray& key, const QByteArray& iv,
                      const QByteArray& input, bool decrypt = false);

}  // namespace cryptotest
