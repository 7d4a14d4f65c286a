#include "app/FieldCipherText.h"

#include "app/SharedLibrary.h"
#include "crypto/Blowfish.h"

#include <stdexcept>

namespace SharedLibrary {

namespace {

// A new object for every call keeps every field's chain starting from the zero vector.
void SetUp(crypto::Blowfish& cipher) {
  cipher.Mode = crypto::kModeCBC;  // IV stays at its 8 zero bytes; RandomIV stays false
  cipher.SetKey(FieldKey());
}

void ShowCorrupted() { MyMsgBox(QString::fromLatin1(crypto::kMsgCorruptedFieldData)); }

}  // namespace

QByteArray FieldKey() {
  QByteArray setting = qgetenv(kFieldKeyVariable).trimmed();
  if (setting.isEmpty()) setting = kDefaultFieldKey;
  QByteArray key;
  if (!crypto::FromBase64(setting, key) || key.isEmpty()) {
    throw std::runtime_error(std::string("The field key setting ") + kFieldKeyVariable +
                             " is not the Base64 text of a key of at least 1 byte.");
  }
  return key;
}

FieldCipherText Encrypt(const QString& text) {
  if (text.isEmpty()) return {};
  crypto::Blowfish cipher;
  SetUp(cipher);
  QByteArray buffer = text.toUtf8();  // its byte length, not its character count
  return QString::fromLatin1(cipher.EncryptToBase64(buffer, 0));
}

QString Decrypt(const FieldCipherText& stored) {
  if (stored.isEmpty()) return {};
  crypto::Blowfish cipher;
  SetUp(cipher);  // a bad key setting travels to the caller: it is no corruption of the field
  // The cipher's own decoder reports a bad length or alphabet through the message box.
  crypto::ScopedMessageReporter reporter(
      [](const std::string& message) { MyMsgBox(QString::fromStdString(message)); });
  try {
    return QString::fromUtf8(cipher.DecryptFromBase64(stored.toUtf8()));
  } catch (const std::runtime_error&) {
    // Not a multiple of 8 bytes: reported like the other malformed forms, never raised.
    ShowCorrupted();
    return {};
  }
}

}  // namespace SharedLibrary
