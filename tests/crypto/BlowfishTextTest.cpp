// Hexadecimal and Base64 forms of cipher text and of the initialisation vector.
#include "tests/crypto/CryptoTestHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using crypto::Blowfish;
using cryptotest::Hex;

namespace {

// Collects what the decoders report instead of showing it.
struct Reports {
  // The reporter is declared after messages, so the list is built before the callback can run and
  // destroyed after the reporter is gone. The callback holds this, so a Reports object must stay
  // where it was made.
  Reports() : scope([this](const std::string& m) { messages.push_back(m); }) {}
  std::vector<std::string> messages;
  crypto::ScopedMessageReporter scope;
};

// Turns a raised std::runtime_error into its text, so tests can compare messages with EXPECT_EQ.
// An exception of another type passes through and fails the test, and the fallback text makes a
// missing error show up as a mismatch.
std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "(nothing raised)";
}

TEST(BlowfishHex, BlockToHexBreaksLinesBetweenBytes) {
  // The expected texts put a break after a byte when the digits so far are a multiple of the line
  // length. With length 3, the counts 2 and 4 do not qualify but 6 does, so the only break comes
  // at the very end. Length -5 gives no break even at 10 digits: zero and negative lengths both
  // mean one unbroken line.
  struct Case {
    const char* bytes;
    int32_t lineLength;
    QByteArray expected;
  } cases[] = {
      {"000FA0FF", 0, "000FA0FF"},
      {"", 0, ""},
      {"010203", 4, "0102\n03"},
      {"01020304", 4, "0102\n0304\n"},
      {"010203", 3, "010203\n"},
      {"0102", 1, "01\n02\n"},
      {"0102030405060708", 76, "0102030405060708"},
      {"0102030405060708", -5, "0102030405060708"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Blowfish::BlockToHex(Hex(c.bytes), c.lineLength), c.expected) << c.bytes << " " << c.lineLength;
  }
  // 38 bytes are 76 digits: one final line ending at length 76.
  EXPECT_EQ(Blowfish::BlockToHex(QByteArray(38, '\x11'), 76), QByteArray(76, '1') + "\n");
}

TEST(BlowfishHex, SetAndGetIV) {
  Blowfish bf;
  EXPECT_EQ(bf.GetIVHex(), QByteArray("0000000000000000"));
  // Set first so that the last check proves SetIVHex turns it off; a given vector replaces a
  // random one.
  bf.RandomIV = true;
  bf.SetIVHex("0123456789abcdef");
  EXPECT_EQ(bf.IV, (std::array<uint8_t, 8>{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}));
  EXPECT_EQ(bf.GetIVHex(), QByteArray("0123456789ABCDEF"));
  EXPECT_FALSE(bf.RandomIV);
}

TEST(BlowfishHex, SetIVRefusesBadTexts) {
  Blowfish bf;
  bf.RandomIV = true;
  // 15 and 17 digits, one to each side of the required 16. The vector is still zero afterwards, so
  // a wrong length must be refused before a byte is stored.
  for (const char* text : {"0123456789ABCDE", "0123456789ABCDEF0"}) {
    EXPECT_EQ(ErrorOf([&] { bf.SetIVHex(text); }), crypto::kMsgSetIVLength);
  }
  EXPECT_EQ(bf.GetIVHex(), QByteArray("0000000000000000"));

  // A bad last digit: the first seven bytes are already stored, RandomIV is untouched.
  EXPECT_EQ(ErrorOf([&] { bf.SetIVHex("0123456789ABCDEG"); }),
            std::string(crypto::kMsgHexToByteDigit) + "G");
  // Only 14 digits are compared, which leaves the content of the eighth byte open after the
  // failure.
  EXPECT_EQ(bf.GetIVHex().left(14), QByteArray("0123456789ABCD"));
  EXPECT_TRUE(bf.RandomIV);
}

TEST(BlowfishHex, HexToByteAcceptsOnlyUppercasePairs) {
  EXPECT_EQ(crypto::BlowfishTestAccess::HexToByte("A7"), 0xA7);
  EXPECT_EQ(crypto::BlowfishTestAccess::HexToByte("0F"), 0x0F);
  const std::string bad = crypto::kMsgHexToByteDigit;
  EXPECT_EQ(ErrorOf([] { crypto::BlowfishTestAccess::HexToByte("7Z"); }), bad + "Z");
  EXPECT_EQ(ErrorOf([] { crypto::BlowfishTestAccess::HexToByte("Z7"); }), bad + "Z");
  // Both digits are bad here; the message names the first.
  EXPECT_EQ(ErrorOf([] { crypto::BlowfishTestAccess::HexToByte("ab"); }), bad + "a");
  EXPECT_EQ(ErrorOf([] { crypto::BlowfishTestAccess::HexToByte("ABC"); }), crypto::kMsgHexToByteLength);
}

TEST(BlowfishHex, EncryptToHexAndBack) {
  Blowfish enc;
  enc.Mode = crypto::kModeCBC;
  enc.SetKey(QByteArray("hex key"));
  // Five bytes are padded to one block of 8, hence 16 digits. The call overwrites this buffer with
  // the cipher text, which the checks below rely on.
  QByteArray buffer("five!");
  const QByteArray hex = enc.EncryptToHex(buffer, 0);
  EXPECT_EQ(hex.size(), 16);
  EXPECT_EQ(buffer.size(), 8);
  EXPECT_EQ(hex, buffer.toHex().toUpper());

  // A fresh object receives only the mode and the key, so the round trip also needs both objects
  // to start from the same vector.
  Blowfish dec;
  dec.Mode = crypto::kModeCBC;
  dec.SetKey(QByteArray("hex key"));
  EXPECT_EQ(dec.DecryptFromHex(hex.left(6) + "\n" + hex.mid(6) + "\r\n"), QByteArray("five!"));

  // Lowercase digits are refused here, though SetIVHex takes them.
  EXPECT_EQ(ErrorOf([&] { dec.DecryptFromHex("0123456789abcdef"); }),
            std::string(crypto::kMsgHexToByteDigit) + "a");
}

TEST(BlowfishHex, WrongLengthIsReportedNotRaised) {
  Reports reports;
  Blowfish bf;
  bf.SetKey(QByteArray("k"));
  // Ten digits are 5 bytes, less than one block of 8.
  EXPECT_EQ(bf.DecryptFromHex("0123456789"), QByteArray());
  EXPECT_EQ(reports.messages, std::vector<std::string>{crypto::kMsgCorruptedFieldData});
}

TEST(Base64, MatchesQtOnRandomDataAndDecodesBack) {
  // Lengths 0 to 39 meet each remainder modulo 3 many times, so endings with no, one and two equal
  // signs are covered, and so is empty input.
  for (int length = 0; length < 40; ++length) {
    const QByteArray data = cryptotest::RandomBytes(length);
    const QByteArray text =
        crypto::ToBase64(reinterpret_cast<const uint8_t*>(data.constData()), size_t(data.size()), 0);
    EXPECT_EQ(text, data.toBase64());
    QByteArray decoded;
    EXPECT_TRUE(crypto::FromBase64(text, decoded));
    EXPECT_EQ(decoded, data);
  }
}

TEST(Base64, LineLengthBreaksTheText) {
  const QByteArray data(30, 'x');  // 40 characters
  const QByteArray text = crypto::ToBase64(reinterpret_cast<const uint8_t*>(data.constData()), 30, 16);
  // 40 characters at 16 a line make lines of 16, 16 and 8. Three parts also mean that no break
  // follows the short last line.
  EXPECT_EQ(text.split('\n').size(), 3);
  EXPECT_EQ(QByteArray(text).replace('\n', ""), data.toBase64());
}

TEST(Base64, StrictDecodingRefusesMalformedText) {
  QByteArray out;
  // In turn: a character outside the alphabet, a length of 3, an equal sign before a digit, a
  // single digit (6 bits, less than a byte), no digits at all, a space, a length of 9, and a digit
  // after the padding has begun.
  for (const char* bad : {"QUJD*A==", "QUJ", "QU=D", "Q===", "====", "QUJD QUJD", "QUJDQUJD=", "QQ=A"}) {
    EXPECT_FALSE(crypto::FromBase64(bad, out)) << bad;
  }
  EXPECT_TRUE(crypto::FromBase64("", out));
  EXPECT_TRUE(out.isEmpty());
}

TEST(BlowfishBase64, DecryptFromBase64Failures) {
  Reports reports;
  Blowfish bf;
  bf.Mode = crypto::kModeCBC;
  bf.SetKey(QByteArray("field"));
  // Six characters: reported, empty answer, nothing raised.
  EXPECT_EQ(bf.DecryptFromBase64("QUJDRE"), QByteArray());
  // Outside the alphabet, at a valid length: the same.
  EXPECT_EQ(bf.DecryptFromBase64("QUJD*UJDQUJD"), QByteArray());
  EXPECT_EQ(reports.messages, std::vector<std::string>(2, crypto::kMsgCorruptedFieldData));
  // Eight characters that decode to 6 bytes: raised by the decipherment.
  EXPECT_EQ(ErrorOf([&] { bf.DecryptFromBase64("QUJDREVG"); }), crypto::kMsgNotMultipleOf8);
  // Still two: an error that is raised is not sent to the reporter as well.
  EXPECT_EQ(reports.messages.size(), 2u);
}

TEST(BlowfishBase64, StoredLengthsAndLineEndings) {
  // The cipher text is whole blocks, and Base64 writes 4 characters for every 3 bytes begun. 4
  // bytes become 8, so 12 characters with one equal sign; 16 stay 16, so 24 with two; 17 become
  // 24, so 32 with none.
  struct Case {
    int plainBytes;
    int characters;
    int equalSigns;
  } cases[] = {{4, 12, 1}, {16, 24, 2}, {17, 32, 0}};
  for (const auto& c : cases) {
    Blowfish enc;
    enc.Mode = crypto::kModeCBC;
    enc.SetKey(QByteArray("field"));
    // Matters most at 16 bytes, where no padding is added: a random last byte of 1 would be taken
    // for padding and cut off, and the test would fail now and then.
    const QByteArray plain = cryptotest::RandomBytes(c.plainBytes - 1) + 'z';  // not a pad byte
    QByteArray buffer = plain;
    const QByteArray text = enc.EncryptToBase64(buffer, 0);
    EXPECT_EQ(text.size(), c.characters);
    EXPECT_EQ(text.count('='), c.equalSigns);
    EXPECT_EQ(text, buffer.toBase64());  // the cipher text stays in the caller's buffer

    Blowfish dec;
    dec.Mode = crypto::kModeCBC;
    dec.SetKey(QByteArray("field"));
    QByteArray broken = text;
    // The breaks land after the first and the fifth character, inside groups of four, so they must
    // be dropped before the text is split into groups. Inserting at 5 first keeps both positions
    // counted in the original text.
    broken.insert(5, "\r\n").insert(1, '\n');
    EXPECT_EQ(dec.DecryptFromBase64(broken), plain);
  }
}

}  // namespace
