// The block cipher: initial tables, key schedule, single blocks and the self-test.
#include "tests/crypto/CryptoTestHelpers.h"

#include <gtest/gtest.h>

using crypto::Blowfish;
using crypto::BlowfishTestAccess;
using cryptotest::Hex;

namespace {

// Mode is left at its default, and the published vectors hold only if that is ECB. Encrypt works
// in place, so the plain text is copied first and the caller's array stays as it was.
QByteArray EcbEncrypt(const QByteArray& key, const QByteArray& plain) {
  Blowfish bf;
  bf.SetKey(key);
  QByteArray buffer = plain;
  bf.Encrypt(buffer);
  return buffer;
}

TEST(BlowfishTables, HoldThePiDigitsAndAreBuiltOnce) {
  Blowfish first;
  const auto& P = crypto::BlowfishHelper::ORIG_P();
  const auto& S = crypto::BlowfishHelper::ORIG_S();
  EXPECT_TRUE(crypto::BlowfishHelper::IsBlowfishInitialized());
  // P and then the four boxes hold the fraction digits of pi in one run of 18 + 4 * 256 words.
  // Checking both ends of each part shows up a shifted or truncated table.
  EXPECT_EQ(P[0], 0x243F6A88u);
  EXPECT_EQ(P[1], 0x85A308D3u);
  EXPECT_EQ(P[17], 0x8979FB1Bu);
  EXPECT_EQ(S[0][0], 0xD1310BA6u);
  EXPECT_EQ(S[3][255], 0x3AC372E6u);

  // P and S above are references, so copies are needed to compare against. Keying rewrites an
  // object's tables, and these must be the object's own: a change to the shared originals would
  // spoil the next SetKey of every object.
  const auto savedP = P;
  const auto savedS = S;
  Blowfish second;
  second.SetKey(QByteArray("some key"));
  first.SetKey(QByteArray("another key"));
  EXPECT_EQ(crypto::BlowfishHelper::InitializationCount(), 1);
  EXPECT_EQ(P, savedP);
  EXPECT_EQ(S, savedS);
}

// The published ECB test vectors (key, plain text, cipher text), 8-byte keys.
struct EcbVector {
  const char* key;
  const char* plain;
  const char* cipher;
};

const EcbVector kEcbVectors[] = {
    {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
    {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
    {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
    {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
    {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
    {"1111111111111111", "0123456789ABCDEF", "7D0CC630AFDA1EC7"},
    {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
    {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
    {"0131D9619DC1376E", "5CD54CA83DEF57DA", "B1B8CC0B250F09A0"},
    {"07A1133E4A0B2686", "0248D43806F67172", "1730E5778BEA1DA4"},
    {"3849674C2602319E", "51454B582DDF440A", "A25E7856CF2651EB"},
    {"04B915BA43FEB5B6", "42FD443059577FA2", "353882B109CE8F1A"},
    {"0113B970FD34F2CE", "059B5E0851CF143A", "48F4D0884C379918"},
    {"0170F175468FB5E6", "0756D8E0774761D2", "432193B78951FC98"},
    {"43297FAD38E373FE", "762514B829BF486A", "13F04154D69D1AE5"},
    {"07A7137045DA2A16", "3BDD119049372802", "2EEDDA93FFD39C79"},
    {"04689104C2FD3B2F", "26955F6835AF609A", "D887E0393C2DA6E3"},
    {"37D06BB516CB7546", "164D5E404F275232", "5F99D04F5B163969"},
    {"1F08260D1AC2465E", "6B056E18759F5CCA", "4A057A3B24D3977B"},
    {"584023641ABA6176", "004BD6EF09176062", "452031C1E4FADA8E"},
    {"025816164629B007", "480D39006EE762F2", "7555AE39F59B87BD"},
    {"49793EBC79B3258F", "437540C8698F3CFA", "53C55F9CB49FC019"},
    {"4FB05E1515AB73A7", "072D43A077075292", "7A8E7BFA937E89A3"},
    {"49E95D6D4CA229BF", "02FE55778117F12A", "CF9C5D7A4986ADB5"},
    {"018310DC409B26D6", "1D9D5C5018F728C2", "D1ABB290658BC778"},
    {"1C587F1C13924FEF", "305532286D6F295A", "55CB3774D13EF201"},
    {"0101010101010101", "0123456789ABCDEF", "FA34EC4847B268B2"},
    {"1F1F1F1F0E0E0E0E", "0123456789ABCDEF", "A790795108EA3CAE"},
    {"E0FEE0FEF1FEF1FE", "0123456789ABCDEF", "C39E072D9FAC631D"},
    {"0000000000000000", "FFFFFFFFFFFFFFFF", "014933E0CDAFF6E4"},
    {"FFFFFFFFFFFFFFFF", "0000000000000000", "F21E9A77B71C49BC"},
    {"0123456789ABCDEF", "0000000000000000", "245946885754369A"},
    {"FEDCBA9876543210", "FFFFFFFFFFFFFFFF", "6B5C5A9C5D9E0A5A"},
};

TEST(BlowfishBlock, PublishedEcbVectors) {
  for (const auto& v : kEcbVectors) {
    SCOPED_TRACE(std::string(v.key) + " / " + v.plain);
    Blowfish bf;
    bf.SetKey(Hex(v.key));
    QByteArray buffer = Hex(v.plain);
    bf.Encrypt(buffer);
    EXPECT_EQ(buffer.toHex().toUpper(), QByteArray(v.cipher));
    // The same object can decrypt at once, without ResetIV, because ECB carries nothing over from
    // the previous call.
    bf.Decrypt(buffer);
    // A plain block ending in 1 to 7 loses that many bytes to the padding rule.
    QByteArray expected = Hex(v.plain);
    const int last = static_cast<uint8_t>(expected.back());
    // The plain text 3BDD119049372802 ends in 02 and so comes back as 6 bytes, while
    // 0123456789ABCDEF ends in EF and comes back whole.
    if (last >= 1 && last <= 7) expected.chop(last);
    EXPECT_EQ(buffer, expected);
  }
}

// The published variable key length vectors: the first n bytes of one key, one plain text.
TEST(BlowfishBlock, PublishedSetKeyVectors) {
  const QByteArray fullKey = Hex("F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677");
  const char* expected[24] = {
      "F9AD597C49DB005E", "E91D21C1D961A6D6", "E9C2B70A1BC65CF3", "BE1E639408640F05",
      "B39E44481BDB1E6E", "9457AA83B1928C0D", "8BB77032F960629D", "E87A244E2CC85E82",
      "15750E7A4F4EC577", "122BA70B3AB64AE0", "3A833C9AFFC537F6", "9409DA87A90F6BF2",
      "884F80625060B8B4", "1F85031C19E11968", "79D9373A714CA34F", "93142887EE3BE15C",
      "03429E838CE2D14B", "A4299E27469FF67B", "AFD5AED1C1BC96A8", "10851C0E3858DA9F",
      "E6F51ED79B9DB21F", "64A6E14AFD36B46F", "80C7D7D45A5479AD", "05044B62FA52D080"};
  // Key lengths that are not a multiple of 4 matter here, since the key then wraps round in the
  // middle of a word of P. Length n belongs to expected[n - 1].
  for (int n = 1; n <= 24; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(EcbEncrypt(fullKey.left(n), Hex("FEDCBA9876543210")).toHex().toUpper(),
              QByteArray(expected[n - 1]));
  }
}

TEST(BlowfishBlock, LongHalvesFollowTheWordLayout) {
  Blowfish bf;
  bf.SetKey(QByteArray("TESTKEY"));
  uint32_t L = 1, R = 2;
  // EncryptLong replaces both halves in place, so L and R hold the cipher text afterwards.
  BlowfishTestAccess::EncryptLong(bf, L, R);
  EXPECT_EQ(L, 0xDF333FD2u);
  EXPECT_EQ(R, 0x30A71BB4u);
  // The same block through the buffer path: L is bytes 0-3, R bytes 4-7, high byte first.
  EXPECT_EQ(EcbEncrypt("TESTKEY", Hex("0000000100000002")), Hex("DF333FD230A71BB4"));

  for (auto [l, r] : {std::pair<uint32_t, uint32_t>{0, 0}, {0xFFFFFFFFu, 0xFFFFFFFFu},
                      {0x80000000u, 0x7FFFFFFFu}}) {
    uint32_t a = l, b = r;
    BlowfishTestAccess::EncryptLong(bf, a, b);
    // Without this check, a pair of functions that both did nothing would pass the round trip
    // below.
    EXPECT_FALSE(a == l && b == r);
    BlowfishTestAccess::DecryptLong(bf, a, b);
    EXPECT_EQ(a, l);
    EXPECT_EQ(b, r);
  }
}

TEST(BlowfishBlock, RoundFunctionCombinesTheFourBoxes) {
  Blowfish bf;
  bf.SetKey(QByteArray("TESTKEY"));
  // The four bytes all differ, so a box indexed by the wrong byte gives another result. The high
  // byte 0x01 selects from S[0] and the low byte 0x80 from S[3]; 0xFE and 0x80 also have their top
  // bit set, which would show up an index taken as signed.
  const uint32_t x = 0x01FE7F80u;
  // The order of add, exclusive-or and add is part of the cipher, and the sums wrap at 32 bits.
  const uint32_t expected = ((bf.S[0][0x01] + bf.S[1][0xFE]) ^ bf.S[2][0x7F]) + bf.S[3][0x80];
  EXPECT_EQ(BlowfishTestAccess::F(bf, x), expected);
}

// P has 18 words of 4 bytes, so the schedule takes in exactly 72 key bytes. A shorter key is
// repeated to fill them, which makes one 0xA5 equal to 72 of them; whatever follows the 72nd byte
// has no effect.
TEST(BlowfishKeySchedule, KeysRepeatCyclicallyUpTo72Bytes) {
  Blowfish one, seventyTwo;
  one.SetKey(QByteArray(1, '\xA5'));
  seventyTwo.SetKey(QByteArray(72, '\xA5'));
  EXPECT_EQ(one.P, seventyTwo.P);
  EXPECT_EQ(one.S, seventyTwo.S);

  const QByteArray key72 = cryptotest::RandomBytes(72);
  Blowfish exact, longer;
  exact.SetKey(key72);
  longer.SetKey(key72 + QByteArray("bytes past the 72nd"));
  EXPECT_EQ(exact.P, longer.P);
  EXPECT_EQ(exact.S, longer.S);
}

// The schedule mixes the key into the tables, so each SetKey has to start again from the original
// ones. Starting from what "key A" left behind would give tables that a fresh object under "key B"
// does not have.
TEST(BlowfishKeySchedule, NewKeyReplacesTheOldOneCompletely) {
  Blowfish rekeyed, fresh;
  rekeyed.SetKey(QByteArray("key A"));
  rekeyed.SetKey(QByteArray("key B"));
  fresh.SetKey(QByteArray("key B"));
  EXPECT_EQ(rekeyed.P, fresh.P);
  EXPECT_EQ(rekeyed.S, fresh.S);
}

TEST(BlowfishKeySchedule, EmptyKeyIsRefused) {
  Blowfish bf;
  bf.SetKey(QByteArray("valid"));
  // Copied before the refused call, to show below that the refusal comes before P is touched and
  // the earlier key stays in force. An empty key has no byte to repeat over P.
  const auto P = bf.P;
  try {
    bf.SetKey(QByteArray());
    FAIL() << "an empty key was accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), crypto::kMsgEmptyKey);
  }
  EXPECT_EQ(bf.P, P);
}

// The self-test runs on the object itself and replaces its key, so a caller has to set its own key
// after running it. No SetKey follows here on purpose: the value expected at the end is the one
// listed for n = 17 in the key length vectors above.
TEST(BlowfishSelfTest, PassesOnANewObjectAndLeavesTheFourthKey) {
  Blowfish bf;
  EXPECT_TRUE(BlowfishTestAccess::UnitTest(bf));
  // Keyed with the 17-byte published key: its vector enciphers to the published value.
  QByteArray buffer = Hex("FEDCBA9876543210");
  bf.Encrypt(buffer);
  EXPECT_EQ(buffer, Hex("03429E838CE2D14B"));
}

}  // namespace
