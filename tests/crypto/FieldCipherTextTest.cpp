// The field encryption wrappers: stored form, known answers under the field key, the key
// setting, and malformed stored text.
#include "app/FieldCipherText.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <optional>

namespace {

// Sets or clears TABRIX_FIELD_KEY for the lifetime of the object.
class ScopedFieldKey {
public:
  explicit ScopedFieldKey(std::optional<QByteArray> value) {
    if (qEnvironmentVariableIsSet(SharedLibrary::kFieldKeyVariable))
      saved_ = qgetenv(SharedLibrary::kFieldKeyVariable);
    if (value) qputenv(SharedLibrary::kFieldKeyVariable, *value);
    else qunsetenv(SharedLibrary::kFieldKeyVariable);
  }
  ~ScopedFieldKey() {
    if (saved_) qputenv(SharedLibrary::kFieldKeyVariable, *saved_);
    else qunsetenv(SharedLibrary::kFieldKeyVariable);
  }

private:
  std::optional<QByteArray> saved_;
};

// Stored forms under the built-in field key. Computed outside this code base, twice: with
// python3-cryptography's Blowfish (CBC, zero IV, on the UTF-8 bytes padded with k bytes of
// value k to a whole block, none at a whole block, then Base64), and with libcrypto's
// BF_set_key/BF_cbc_encrypt on the same padded bytes; both gave these values.
struct KnownAnswer {
  const char* text;
  const char* stored;
};
const KnownAnswer kKnownAnswers[] = {
    {"a", "E+QZw34Mjjk="},
    {"password", "Ayvpk3mZM0g="},
    {"1234", "RzO2K/0RKF8="},
    {"12345678", "68bPn9WvB74="},  // a whole block: no padding
    {"4111111111111111", "+YF5PoEk6MaQ8pUHRsNBTg=="},
    {"1234567", "w7PNHjrwrRk="},
    {"123456789", "68bPn9WvB74VInjItCPOsw=="},
    {"12/27", "79r97SOO24M="},
    {"caf\xC3\xA9", "XlXkDCzy/jM="},  // five UTF-8 bytes for four characters
    {"Testing Testing Testing Testing!", "mRJ3ow2QTAb2LEK9a2WlOBQWHlxQimWcRA4mFG4XXyk="},
};

TEST(FieldCipherText, KnownAnswersUnderTheBuiltInKey) {
  for (std::optional<QByteArray> setting :
       {std::optional<QByteArray>(), std::optional<QByteArray>(""),
        std::optional<QByteArray>(SharedLibrary::kDefaultFieldKey)}) {
    ScopedFieldKey key(setting);
    for (const auto& k : kKnownAnswers) {
      const QString text = QString::fromUtf8(k.text);
      EXPECT_EQ(SharedLibrary::Encrypt(text), QString::fromLatin1(k.stored)) << k.text;
      EXPECT_EQ(SharedLibrary::Decrypt(QString::fromLatin1(k.stored)), text) << k.text;
    }
  }
}

TEST(FieldCipherText, LengthsRoundTrip) {
  ScopedFieldKey key(std::nullopt);
  testsupport::ScopedMessages messages;
  struct Case {
    int bytes;
    int stored;
  } cases[] = {{0, 0}, {1, 12}, {7, 12}, {8, 12}, {9, 24}, {16, 24}, {17, 32}};
  for (const auto& c : cases) {
    const QString text = QStringLiteral("Card 4111-1111-1111").left(c.bytes);
    const QString stored = SharedLibrary::Encrypt(text);
    EXPECT_EQ(stored.size(), c.stored) << c.bytes;
    EXPECT_EQ(SharedLibrary::Encrypt(text), stored) << "not deterministic at " << c.bytes;
    EXPECT_EQ(SharedLibrary::Decrypt(stored), text) << c.bytes;
  }
  EXPECT_TRUE(messages->shown.empty());
}

TEST(FieldCipherText, StoredTextWithLineBreaksReadsTheSame) {
  ScopedFieldKey key(std::nullopt);
  EXPECT_EQ(SharedLibrary::Decrypt(QStringLiteral("+YF5PoEk\n6MaQ8pUH\r\nRsNBTg==\n")),
            QStringLiteral("4111111111111111"));
}

TEST(FieldCipherText, MalformedStoredTextShowsTheMessageAndGivesEmptyText) {
  ScopedFieldKey key(std::nullopt);
  const char* malformed[] = {
      "E+QZw3",        // length not a multiple of 4
      "E+QZw34Mjj",    // ditto
      "E+QZ*34Mjjk=",  // not Base64
      "E+QZw34Mjjk\xC3\xA9",  // a character outside ASCII
      "E+QZw34M",      // Base64 of 6 bytes: not whole blocks
      "E+QZw34MjjkA",  // Base64 of 9 bytes
  };
  for (const char* stored : malformed) {
    testsupport::ScopedMessages messages;
    QString result = QStringLiteral("unchanged");
    EXPECT_NO_THROW(result = SharedLibrary::Decrypt(QString::fromUtf8(stored))) << stored;
    EXPECT_EQ(result, QString()) << stored;
    EXPECT_EQ(messages->Texts(),
              QStringList{QStringLiteral("Corrupted field data found when trying to decode")})
        << stored;
  }
}

TEST(FieldCipherText, KeySetting) {
  const QString text = QStringLiteral("4111111111111111");
  QString underDefault;
  {
    ScopedFieldKey key(std::nullopt);
    underDefault = SharedLibrary::Encrypt(text);
  }
  // Another key: another stored form, readable only under that key.
  ScopedFieldKey key(QByteArray("c2VjcmV0IGZpZWxkIGtleSE="));  // "secret field key!"
  EXPECT_EQ(SharedLibrary::FieldKey(), QByteArray("secret field key!"));
  const QString underOther = SharedLibrary::Encrypt(text);
  EXPECT_NE(underOther, underDefault);
  EXPECT_EQ(SharedLibrary::Decrypt(underOther), text);
  EXPECT_NE(SharedLibrary::Decrypt(underDefault), text);
}

TEST(FieldCipherText, UnusableKeySettingIsRaisedNotUsed) {
  testsupport::ScopedMessages messages;
  for (const char* bad : {"not base64!", "===="}) {
    ScopedFieldKey key{QByteArray(bad)};
    EXPECT_THROW(SharedLibrary::Encrypt(QStringLiteral("secret")), std::runtime_error) << bad;
    EXPECT_THROW(SharedLibrary::Decrypt(QStringLiteral("E+QZw34Mjjk=")), std::runtime_error) << bad;
  }
  EXPECT_TRUE(messages->shown.empty());
}

TEST(FieldCipherText, EmptyTextNeedsNoKey) {
  ScopedFieldKey key(QByteArray("not base64!"));
  EXPECT_EQ(SharedLibrary::Encrypt(QString()), QString());
  EXPECT_EQ(SharedLibrary::Decrypt(QString()), QString());
}

}  // namespace
