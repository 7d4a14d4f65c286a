// Buffer modes: padding, chaining across calls, the random vector, and agreement with OpenSSL.
#include "tests/crypto/CryptoTestHelpers.h"

#include <gtest/gtest.h>

using crypto::Blowfish;
using cryptotest::Hex;
using cryptotest::Padded;
using cryptotest::RandomBytes;

namespace {

const QByteArray kKey16 = Hex("0123456789ABCDEFF0E1D2C3B4A59687");

// A new object in the given mode under kKey16, starting from the given vector.
struct Cipher {
  explicit Cipher(int32_t mode, const QByteArray& iv = QByteArray(8, '\0')) {
    bf.Mode = mode;
    bf.SetKey(kKey16);
    std::copy(iv.begin(), iv.end(), bf.IV.begin());
  }
  QByteArray Encrypt(QByteArray b) { bf.Encrypt(b); return b; }
  QByteArray Decrypt(QByteArray b) { bf.Decrypt(b); return b; }
  Blowfish bf;
};

// The published CBC and CFB64 vectors: 29 bytes of text and its final NUL.
TEST(BlowfishModes, PublishedCbcAndCfbVectors) {
  const QByteArray iv = Hex("FEDCBA9876543210");
  const QByteArray plain("7654321 Now is the time for \0", 29);

  // CBC: the published cipher text zero-fills the last block, so only the three blocks the
  // text fills completely are comparable.
  const QByteArray cbc = Cipher(crypto::kModeCBC, iv).Encrypt(plain);
  ASSERT_EQ(cbc.size(), 32);
  EXPECT_EQ(cbc.left(24), Hex("6B77B4D63006DEE605B156E27403979358DEB9E7154616D9"));
  EXPECT_EQ(Cipher(crypto::kModeCBC, iv).Decrypt(cbc), plain);

  // CFB64 enciphers byte by byte against the key stream: all 29 published bytes compare.
  const QByteArray cfb = Cipher(crypto::kModeCFB, iv).Encrypt(plain);
  ASSERT_EQ(cfb.size(), 32);
  EXPECT_EQ(cfb.left(29), Hex("E73214A2822139CAF26ECF6D2EB9E76E3DA3DE04D1517200519D57A6C3"));
  EXPECT_EQ(Cipher(crypto::kModeCFB, iv).Decrypt(cfb), plain);
}

// OpenSSL's command line tool, padding added by hand, on random keys and data.
TEST(BlowfishModes, CbcAndCfbAgreeWithOpenSsl) {
  for (int length : {1, 7, 8, 9, 16, 100, 4099}) {
    for (bool zeroIv : {true, false}) {
      SCOPED_TRACE(length);
      SCOPED_TRACE(zeroIv);
      const QByteArray key = RandomBytes(16);
      const QByteArray iv = zeroIv ? QByteArray(8, '\0') : RandomBytes(8);
      const QByteArray plain = cryptotest::RandomPlain(length);
      for (auto [mode, name] : {std::pair<int32_t, const char*>{crypto::kModeCBC, "bf-cbc"},
                                {crypto::kModeCFB, "bf-cfb"}}) {
        SCOPED_TRACE(name);
        Blowfish bf;
        bf.Mode = mode;
        bf.SetKey(key);
        std::copy(iv.begin(), iv.end(), bf.IV.begin());
        QByteArray ours = plain;
        bf.Encrypt(ours);
        const QByteArray theirs = cryptotest::OpenSslEnc(QString::fromLatin1(name), key, iv, Padded(plain));
        EXPECT_EQ(ours.toHex(), theirs.toHex());

        Blowfish back;
        back.Mode = mode;
        back.SetKey(key);
        std::copy(iv.begin(), iv.end(), back.IV.begin());
        QByteArray restored = theirs;
        back.Decrypt(restored);
        EXPECT_EQ(restored, plain);
      }
    }
  }
}

TEST(BlowfishModes, LengthsRoundTripInEveryMode) {
  for (int32_t mode : {crypto::kModeECB, crypto::kModeCBC, crypto::kModeCFB}) {
    for (int length : {0, 1, 7, 8, 9, 16}) {
      SCOPED_TRACE(mode);
      SCOPED_TRACE(length);
      const QByteArray plain = QByteArray("abcdefghijklmnopq").left(length);
      crypto::Bytes buffer(plain.begin(), plain.end());
      Cipher c(mode);
      c.bf.Encrypt(buffer);
      EXPECT_EQ(buffer.size(), static_cast<size_t>((length + 7) / 8 * 8));
      Cipher d(mode);
      d.bf.Decrypt(buffer);
      EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(buffer.data()), qsizetype(buffer.size())), plain);
    }
  }
}

TEST(BlowfishModes, PaddingIsKBytesOfValueKAndNeverAWholeBlock) {
  // 5 bytes are enciphered as the 8 bytes ending in three 0x03.
  EXPECT_EQ(Cipher(crypto::kModeECB).Encrypt("12345"),
            Cipher(crypto::kModeECB).Encrypt(QByteArray("12345\x03\x03\x03")));
  // One byte gets seven 0x07.
  EXPECT_EQ(Cipher(crypto::kModeCBC).Encrypt("1"),
            Cipher(crypto::kModeCBC).Encrypt(QByteArray("1\x07\x07\x07\x07\x07\x07\x07")));
  // A whole block whose last byte is 1 to 7 cannot be told from padding: 0x02 loses 2 bytes.
  const QByteArray eight("123456\x01\x02", 8);
  const QByteArray cipher = Cipher(crypto::kModeCBC).Encrypt(eight);
  EXPECT_EQ(cipher.size(), 8);
  EXPECT_EQ(Cipher(crypto::kModeCBC).Decrypt(cipher), QByteArray("123456"));
  // A last byte of 0 or of 8 and above removes nothing.
  for (char last : {'\0', '\x08', '\xFF'}) {
    const QByteArray whole = QByteArray("1234567") + last;
    EXPECT_EQ(Cipher(crypto::kModeECB).Decrypt(Cipher(crypto::kModeECB).Encrypt(whole)), whole);
  }
}

TEST(BlowfishModes, EqualBlocksShowOnlyInEcb) {
  const QByteArray plain = QByteArray("SameBlok").repeated(4);
  for (int32_t mode : {crypto::kModeECB, crypto::kModeCBC, crypto::kModeCFB}) {
    const QByteArray c = Cipher(mode).Encrypt(plain);
    const bool allEqual = c.mid(0, 8) == c.mid(8, 8) && c.mid(8, 8) == c.mid(16, 8) &&
                          c.mid(16, 8) == c.mid(24, 8);
    const bool allDifferent = c.mid(0, 8) != c.mid(8, 8) && c.mid(8, 8) != c.mid(16, 8) &&
                              c.mid(16, 8) != c.mid(24, 8) && c.mid(0, 8) != c.mid(24, 8);
    EXPECT_EQ(allEqual, mode == crypto::kModeECB) << mode;
    EXPECT_EQ(allDifferent, mode != crypto::kModeECB) << mode;
  }
}

TEST(BlowfishModes, ChainingRunsOnAcrossCallsUntilResetIV) {
  const QByteArray a = cryptotest::RandomPlain(16), b = cryptotest::RandomPlain(24);
  for (int32_t mode : {crypto::kModeCBC, crypto::kModeCFB}) {
    SCOPED_TRACE(mode);
    const QByteArray whole = Cipher(mode).Encrypt(a + b);
    Cipher split(mode);
    const QByteArray first = split.Encrypt(a);  // in two statements: the order matters
    EXPECT_EQ(first + split.Encrypt(b), whole);
    // IV holds the last cipher block.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(split.bf.IV.data()), 8), whole.right(8));

    Cipher splitDecrypt(mode);
    const QByteArray firstPlain = splitDecrypt.Decrypt(whole.left(16));
    EXPECT_EQ(firstPlain + splitDecrypt.Decrypt(whole.mid(16)), a + b);

    Cipher reset(mode);
    reset.Encrypt(a);
    reset.bf.ResetIV();
    EXPECT_EQ(reset.Encrypt(b), Cipher(mode).Encrypt(b));
  }
  // ECB neither reads nor changes IV.
  Cipher ecb(crypto::kModeECB, Hex("0102030405060708"));
  EXPECT_EQ(ecb.Encrypt(a), Cipher(crypto::kModeECB).Encrypt(a));
  EXPECT_EQ(cryptotest::Hex(ecb.bf.IV), QByteArray("0102030405060708"));
}

TEST(BlowfishModes, DecryptLeavesTheLastCipherBlockInIV) {
  const QByteArray cipher = Cipher(crypto::kModeCBC).Encrypt(RandomBytes(21));
  Cipher d(crypto::kModeCBC);
  d.Decrypt(cipher);
  EXPECT_EQ(cryptotest::Hex(d.bf.IV), cipher.right(8).toHex().toUpper());
}

TEST(BlowfishModes, UnknownModeIsRefusedByEncryptAndReadAsCfbByDecrypt) {
  for (int32_t mode : {3, -1}) {
    Cipher c(mode);
    QByteArray buffer("13 plain bytes");
    try {
      c.bf.Encrypt(buffer);
      FAIL() << "mode " << mode << " was accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), crypto::kMsgUnknownMode);
    }
    EXPECT_EQ(buffer, QByteArray("13 plain bytes"));
    const QByteArray cfb = Cipher(crypto::kModeCFB).Encrypt("13 plain bytes");
    EXPECT_EQ(Cipher(mode).Decrypt(cfb), QByteArray("13 plain bytes"));
  }
}

TEST(BlowfishModes, DecryptRefusesPartialBlocks) {
  for (int32_t mode : {crypto::kModeECB, crypto::kModeCBC}) {
    Cipher c(mode);
    crypto::Bytes buffer(12, 0x41);
    try {
      c.bf.Decrypt(buffer);
      FAIL() << "12 bytes were accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), crypto::kMsgNotMultipleOf8);
    }
    EXPECT_EQ(buffer, crypto::Bytes(12, 0x41));
    EXPECT_EQ(cryptotest::Hex(c.bf.IV), QByteArray("0000000000000000"));
  }
}

TEST(BlowfishModes, RandomIVIsAppendedAndTakenBack) {
  const QByteArray plain("4111111111111111");
  Cipher first(crypto::kModeCBC);
  first.bf.RandomIV = true;
  const QByteArray one = first.Encrypt(plain);
  const QByteArray two = first.Encrypt(plain);
  ASSERT_EQ(one.size(), 24);
  ASSERT_EQ(two.size(), 24);
  EXPECT_NE(one, two);

  for (const QByteArray& cipher : {one, two}) {
    Cipher reader(crypto::kModeCBC, RandomBytes(8));  // its own IV does not matter
    reader.bf.RandomIV = true;
    EXPECT_EQ(reader.Decrypt(cipher), plain);
    // The appended bytes are the vector the cipher text was made from.
    Cipher plainReader(crypto::kModeCBC, cipher.right(8));
    EXPECT_EQ(plainReader.Decrypt(cipher.left(16)), plain);
  }

  Cipher empty(crypto::kModeCFB);
  empty.bf.RandomIV = true;
  EXPECT_EQ(empty.Encrypt(QByteArray()).size(), 8);

  Cipher ecb(crypto::kModeECB);
  ecb.bf.RandomIV = true;
  EXPECT_EQ(ecb.Encrypt(plain), Cipher(crypto::kModeECB).Encrypt(plain));
}

TEST(BlowfishModes, RandomVectorIsRenewedByResetIV) {
  Blowfish bf;
  const auto made = crypto::BlowfishTestAccess::RndIV(bf);
  bf.ResetIV();
  const auto reset = crypto::BlowfishTestAccess::RndIV(bf);
  // A fresh vector is 64 bits of new randomness: equal only by a 2^-64 chance.
  EXPECT_NE(made, reset);
  EXPECT_EQ(cryptotest::Hex(bf.IV), QByteArray("0000000000000000"));
}

TEST(BlowfishModes, VectorAndByteArrayBuffersAgree) {
  const QByteArray plain = RandomBytes(37);
  crypto::Bytes vec(plain.begin(), plain.end());
  Cipher c(crypto::kModeCBC);
  c.bf.Encrypt(vec);
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(vec.data()), qsizetype(vec.size())),
            Cipher(crypto::kModeCBC).Encrypt(plain));
}

}  // namespace
