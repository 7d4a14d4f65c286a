/*
 * Makes data for the cipher tests and gets a second opinion on the cipher from the openssl tool.
 * OpenSslEnc runs with openssl's own padding off, so its input must already be whole blocks of 8
 * bytes, the form Padded returns.
 */
#include "tests/crypto/CryptoTestHelpers.h"

#include <QProcess>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace cryptotest {

// fromHex skips characters that are not hexadecimal digits, so a mistyped literal gives fewer
// bytes, not an error.
QByteArray Hex(const char* hex) { return QByteArray::fromHex(QByteArray(hex)); }

QByteArray Hex(const std::array<uint8_t, 8>& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), 8).toHex().toUpper();
}

QByteArray RandomBytes(int count) {
  QByteArray out(count, '\0');
  for (char& c : out) c = static_cast<char>(QRandomGenerator::global()->bounded(256));
  return out;
}

QByteArray RandomPlain(int count) {
  QByteArray out = RandomBytes(count);
  // The guard is needed because back() on an empty array is undefined.
  if (count > 0) out.back() = 'z';
  return out;
}

QByteArray Padded(QByteArray plain) {
  // 5 bytes get three bytes of value 3; 8 bytes stay as they are.
  const int rest = plain.size() % 8;
  if (rest != 0) plain.append(QByteArray(8 - rest, static_cast<char>(8 - rest)));
  return plain;
}

QByteArray OpenSslEnc(const QString& cipher, const QByteArray& key, const QByteArray& iv,
                      const QByteArray& input, bool decrypt) {
  // Naming one provider stops openssl from loading the default one by itself, so both are listed.
  QStringList args{QStringLiteral("enc"), QStringLiteral("-") + cipher,
                   QStringLiteral("-provider"), QStringLiteral("legacy"),
                   QStringLiteral("-provider"), QStringLiteral("default"),
                   QStringLiteral("-K"), QString::fromLatin1(key.toHex()),
                   QStringLiteral("-iv"), QString::fromLatin1(iv.toHex()),
                   QStringLiteral("-nopad")};
  if (decrypt) args << QStringLiteral("-d");
  QProcess p;
  p.start(QStringLiteral("openssl"), args);
  if (!p.waitForStarted(10000)) {
    ADD_FAILURE() << "could not start openssl";
    return {};
  }
  p.write(input);
  // Tells openssl that the input has ended; without it, it would keep waiting for more.
  p.closeWriteChannel();
  p.waitForFinished(60000);
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    ADD_FAILURE() << "openssl failed: " << p.readAllStandardError().toStdString();
  return p.readAllStandardOutput();
}

}  // namespace cryptotest
