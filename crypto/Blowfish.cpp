// The Blowfish block cipher, its self-test, and the buffer modes with padding and the
// random initialisation vector).
#include "crypto/Blowfish.h"

#include "crypto/BlowfishTables.h"

#include <QCryptographicHash>

#include <atomic>
#include <chrono>
#include <cstring>
#include <iostream>
#include <mutex>
#include <stdexcept>

namespace crypto {

// ---------------------------------------------------------------------------------------------
// Message reporter

namespace {

void DefaultReporter(const std::string& message) { std::cerr << message << std::endl; }

MessageReporter& CurrentReporter() {
  static MessageReporter reporter = DefaultReporter;
  return reporter;
}

}  // namespace

MessageReporter SetMessageReporter(MessageReporter reporter) {
  MessageReporter previous = std::move(CurrentReporter());
  CurrentReporter() = reporter ? std::move(reporter) : MessageReporter(DefaultReporter);
  return previous;
}

ScopedMessageReporter::ScopedMessageReporter(MessageReporter reporter)
    : previous_(SetMessageReporter(std::move(reporter))) {}

ScopedMessageReporter::~ScopedMessageReporter() { SetMessageReporter(std::move(previous_)); }

namespace detail {
void ReportMessage(const std::string& message) { CurrentReporter()(message); }
}  // namespace detail

// ---------------------------------------------------------------------------------------------
// BlowfishHelper: the shared initial tables

namespace BlowfishHelper {
namespace {
std::array<uint32_t, 18> origP{};
std::array<std::array<uint32_t, 256>, 4> origS{};
std::atomic<bool> isBlowfishInitialized{false};
std::atomic<int> initializationCount{0};
std::once_flag initializeOnce;
}  // namespace

void InitializeIfNeeded() {
  if (isBlowfishInitialized.load(std::memory_order_acquire)) return;
  std::call_once(initializeOnce, [] {
    for (int i = 0; i < 18; ++i) origP[i] = detail::kInitialP[i];
    for (int box = 0; box < 4; ++box)
      for (int k = 0; k < 256; ++k) origS[box][k] = detail::kInitialS[box][k];
    initializationCount.fetch_add(1);
    isBlowfishInitialized.store(true, std::memory_order_release);
  });
}

bool IsBlowfishInitialized() { return isBlowfishInitialized.load(); }
int InitializationCount() { return initializationCount.load(); }
const std::array<uint32_t, 18>& ORIG_P() { return origP; }
const std::array<std::array<uint32_t, 256>, 4>& ORIG_S() { return origS; }

}  // namespace BlowfishHelper

// ---------------------------------------------------------------------------------------------
// Words and rounds

namespace {

inline uint32_t LoadBE(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

inline void StoreBE(uint8_t* p, uint32_t w) {
  p[0] = uint8_t(w >> 24);
  p[1] = uint8_t(w >> 16);
  p[2] = uint8_t(w >> 8);
  p[3] = uint8_t(w);
}

using PArray = std::array<uint32_t, 18>;
using SBoxes = std::array<std::array<uint32_t, 256>, 4>;

// The round function F, computed inline in every round: the key schedule runs 521 blocks.
#define TABRIX_BF_F(S, x)                                                        \
  ((((S)[0][(x) >> 24] + (S)[1][((x) >> 16) & 0xFF]) ^ (S)[2][((x) >> 8) & 0xFF]) + \
   (S)[3][(x) & 0xFF])

// Sixteen rounds, two per step so the exchanges fall away: (l, r) are in place after each pair.
inline void EncipherBlock(const PArray& P, const SBoxes& S, uint32_t& L, uint32_t& R) {
  uint32_t l = L, r = R;
  for (int i = 0; i < 16; i += 2) {
    l ^= P[i];
    r ^= TABRIX_BF_F(S, l);
    r ^= P[i + 1];
    l ^= TABRIX_BF_F(S, r);
  }
  // The final exchange undone, then the output whitening.
  L = r ^ P[17];
  R = l ^ P[16];
}

inline void DecipherBlock(const PArray& P, const SBoxes& S, uint32_t& L, uint32_t& R) {
  uint32_t l = L, r = R;
  for (int i = 17; i > 1; i -= 2) {
    l ^= P[i];
    r ^= TABRIX_BF_F(S, l);
    r ^= P[i - 1];
    l ^= TABRIX_BF_F(S, r);
  }
  L = r ^ P[0];
  R = l ^ P[1];
}

#undef TABRIX_BF_F

std::mt19937_64 NewGenerator() {
  // One seed from the system per process; each generator mixes in its own serial number.
  static const uint64_t processSeed = [] {
    std::random_device device;
    return (uint64_t(device()) << 32) ^ uint64_t(device());
  }();
  static std::atomic<uint64_t> serial{0};
  const uint64_t n = serial.fetch_add(1);
  std::seed_seq seq{uint32_t(processSeed), uint32_t(processSeed >> 32), uint32_t(n),
                    uint32_t(n >> 32)};
  return std::mt19937_64(seq);
}

uint64_t MicrosecondCounter() {
  // steady_clock counts from system start on Linux.
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

inline uint8_t* BytesOf(Bytes& b) { return b.data(); }
inline uint8_t* BytesOf(QByteArray& b) { return reinterpret_cast<uint8_t*>(b.data()); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction and key schedule

Blowfish::Blowfish() : Randomizer(NewGenerator()) {
  BlowfishHelper::InitializeIfNeeded();
  // IV and RndIV are 8-byte members of the object: making them cannot fail.
  IV.fill(0);
  RndIV.fill(0);
  InitRandomIV();
}

Blowfish::~Blowfish() = default;

void Blowfish::SetKey(const uint8_t* key, size_t length) {
  if (key == nullptr || length == 0) throw std::runtime_error(kMsgEmptyKey);
  UpdateRandomIV();
  S = BlowfishHelper::ORIG_S();
  const auto& origP = BlowfishHelper::ORIG_P();
  size_t j = 0;
  for (int i = 0; i < 18; ++i) {
    uint32_t w = 0;
    for (int b = 0; b < 4; ++b) {
      w = (w << 8) | uint32_t(key[j]);
      if (++j == length) j = 0;
    }
    P[i] = origP[i] ^ w;
  }
  uint32_t L = 0, R = 0;
  for (int i = 0; i < 18; i += 2) {
    EncipherBlock(P, S, L, R);
    P[i] = L;
    P[i + 1] = R;
  }
  for (int box = 0; box < 4; ++box) {
    for (int k = 0; k < 256; k += 2) {
      EncipherBlock(P, S, L, R);
      S[box][k] = L;
      S[box][k + 1] = R;
    }
  }
}

void Blowfish::EncryptLong(uint32_t& L, uint32_t& R) const { EncipherBlock(P, S, L, R); }

void Blowfish::DecryptLong(uint32_t& L, uint32_t& R) const { DecipherBlock(P, S, L, R); }

uint32_t Blowfish::F(uint32_t x) const {
  const uint32_t a = x >> 24, b = (x >> 16) & 0xFF, c = (x >> 8) & 0xFF, d = x & 0xFF;
  return ((S[0][a] + S[1][b]) ^ S[2][c]) + S[3][d];
}

// ---------------------------------------------------------------------------------------------
// Buffer modes

template <class Buffer> void Blowfish::EncryptBuffer(Buffer& buffer) {
  if (Mode < kModeECB || Mode > kModeCFB) throw std::runtime_error(kMsgUnknownMode);
  if (RandomIV) UpdateRandomIV();

  const size_t n = static_cast<size_t>(buffer.size());
  if (n % 8 != 0) {
    const size_t k = 8 - n % 8;
    buffer.resize(static_cast<decltype(buffer.size())>(n + k));
    std::memset(BytesOf(buffer) + n, static_cast<int>(k), k);
  }
  uint8_t* data = BytesOf(buffer);
  const size_t blocks = static_cast<size_t>(buffer.size()) / 8;

  if (Mode == kModeECB) {
    for (size_t i = 0; i < blocks; ++i) {
      uint8_t* p = data + 8 * i;
      uint32_t L = LoadBE(p), R = LoadBE(p + 4);
      EncipherBlock(P, S, L, R);
      StoreBE(p, L);
      StoreBE(p + 4, R);
    }
    return;
  }

  if (RandomIV) IV = RndIV;
  uint32_t VL = LoadBE(IV.data()), VR = LoadBE(IV.data() + 4);
  if (Mode == kModeCBC) {
    for (size_t i = 0; i < blocks; ++i) {
      uint8_t* p = data + 8 * i;
      VL ^= LoadBE(p);
      VR ^= LoadBE(p + 4);
      EncipherBlock(P, S, VL, VR);
      StoreBE(p, VL);
      StoreBE(p + 4, VR);
    }
  } else {
    for (size_t i = 0; i < blocks; ++i) {
      uint8_t* p = data + 8 * i;
      EncipherBlock(P, S, VL, VR);
      VL ^= LoadBE(p);
      VR ^= LoadBE(p + 4);
      StoreBE(p, VL);
      StoreBE(p + 4, VR);
    }
  }
  StoreBE(IV.data(), VL);
  StoreBE(IV.data() + 4, VR);

  if (RandomIV) {
    const size_t size = static_cast<size_t>(buffer.size());
    buffer.resize(static_cast<decltype(buffer.size())>(size + 8));
    std::memcpy(BytesOf(buffer) + size, RndIV.data(), 8);
    InitRandomIV();
  }
}

template <class Buffer> void Blowfish::DecryptBuffer(Buffer& buffer) {
  if (buffer.size() % 8 != 0) throw std::runtime_error(kMsgNotMultipleOf8);

  if (Mode == kModeECB) {
    uint8_t* data = BytesOf(buffer);
    const size_t blocks = static_cast<size_t>(buffer.size()) / 8;
    for (size_t i = 0; i < blocks; ++i) {
      uint8_t* p = data + 8 * i;
      uint32_t L = LoadBE(p), R = LoadBE(p + 4);
      DecipherBlock(P, S, L, R);
      StoreBE(p, L);
      StoreBE(p + 4, R);
    }
  } else {
    // With no bytes there is no vector to take (no defined answer): IV stays as it is.
    if (RandomIV && buffer.size() >= 8) {
      const size_t size = static_cast<size_t>(buffer.size());
      std::memcpy(IV.data(), BytesOf(buffer) + size - 8, 8);
      buffer.resize(static_cast<decltype(buffer.size())>(size - 8));
    }
    uint8_t* data = BytesOf(buffer);
    const size_t blocks = static_cast<size_t>(buffer.size()) / 8;
    uint32_t VL = LoadBE(IV.data()), VR = LoadBE(IV.data() + 4);
    if (Mode == kModeCBC) {
      for (size_t i = 0; i < blocks; ++i) {
        uint8_t* p = data + 8 * i;
        const uint32_t CL = LoadBE(p), CR = LoadBE(p + 4);
        uint32_t L = CL, R = CR;
        DecipherBlock(P, S, L, R);
        StoreBE(p, L ^ VL);
        StoreBE(p + 4, R ^ VR);
        VL = CL;
        VR = CR;
      }
    } else {  // mode 2, and every mode that is not 0 or 1
      for (size_t i = 0; i < blocks; ++i) {
        uint8_t* p = data + 8 * i;
        const uint32_t CL = LoadBE(p), CR = LoadBE(p + 4);
        EncipherBlock(P, S, VL, VR);
        StoreBE(p, CL ^ VL);
        StoreBE(p + 4, CR ^ VR);
        VL = CL;
        VR = CR;
      }
    }
    StoreBE(IV.data(), VL);
    StoreBE(IV.data() + 4, VR);
  }

  // The padding rule: a last byte of 1 to 7 removes that many bytes, unchecked. An empty
  // buffer stays empty.
  const size_t size = static_cast<size_t>(buffer.size());
  if (size > 0) {
    const size_t k = BytesOf(buffer)[size - 1];
    if (k >= 1 && k <= 7 && k <= size) buffer.resize(static_cast<decltype(buffer.size())>(size - k));
  }
}

void Blowfish::Encrypt(Bytes& buffer) { EncryptBuffer(buffer); }
void Blowfish::Encrypt(QByteArray& buffer) { EncryptBuffer(buffer); }
void Blowfish::Decrypt(Bytes& buffer) { DecryptBuffer(buffer); }
void Blowfish::Decrypt(QByteArray& buffer) { DecryptBuffer(buffer); }

void Blowfish::ResetIV() {
  IV.fill(0);
  InitRandomIV();
}

// ---------------------------------------------------------------------------------------------
// Random initialisation vector

void Blowfish::InitRandomIV() {
  // 1-2. A scratch block holding the microsecond counter as a big-endian 64-bit word.
  uint8_t T[8];
  const uint64_t counter = MicrosecondCounter();
  StoreBE(T, uint32_t(counter >> 32));
  StoreBE(T + 4, uint32_t(counter));

  // 3. MD5 of the counter, read again, as decimal text.
  const QByteArray digest = QCryptographicHash::hash(
      QByteArray::number(static_cast<qulonglong>(MicrosecondCounter())), QCryptographicHash::Md5);
  const auto* D = reinterpret_cast<const uint8_t*>(digest.constData());

  // 4. A uniform double in [0, 1), IEEE 754, most significant byte first.
  const double uniform = std::generate_canonical<double, 53>(Randomizer);
  uint64_t bits = 0;
  std::memcpy(&bits, &uniform, sizeof bits);
  StoreBE(RndIV.data(), uint32_t(bits >> 32));
  StoreBE(RndIV.data() + 4, uint32_t(bits));

  // 5. Word at offset 1 = T's word at 0 XOR the word at offset 2 (read before the write).
  StoreBE(RndIV.data() + 1, LoadBE(T) ^ LoadBE(RndIV.data() + 2));
  // 6. Word at offset 0 ^= word at offset 4.
  StoreBE(RndIV.data(), LoadBE(RndIV.data()) ^ LoadBE(RndIV.data() + 4));
  // 7. Fold in the digest.
  for (int i = 0; i < 8; ++i) RndIV[i] = uint8_t(RndIV[i] ^ D[i] ^ D[i + 8]);
  // 8-9.
  RndIVOffset = std::uniform_int_distribution<int32_t>(0, 7)(Randomizer);
  UpdateRandomIV();
  UpdateRandomIV();
}

void Blowfish::UpdateRandomIV() {
  RndIV[RndIVOffset] = uint8_t(std::uniform_int_distribution<int>(0, 255)(Randomizer));
  RndIVOffset = std::uniform_int_distribution<int32_t>(0, 7)(Randomizer);
}

// ---------------------------------------------------------------------------------------------
// Self-test

bool Blowfish::UnitTest() {
  // 1. "TESTKEY": (1, 2) <-> (0xDF333FD2, 0x30A71BB4).
  SetKey(QByteArray("TESTKEY"));
  uint32_t L = 1, R = 2;
  EncryptLong(L, R);
  if (L != 0xDF333FD2u || R != 0x30A71BB4u) return false;
  DecryptLong(L, R);
  if (L != 1 || R != 2) return false;

  // 2. Mode as constructed (ECB): "Testing " four times.
  const QByteArray testing("Testing Testing Testing Testing ");
  QByteArray buffer = testing;
  Encrypt(buffer);
  if (buffer.size() != 32) return false;
  for (int i = 0; i < 32; i += 8) {
    const auto* p = reinterpret_cast<const uint8_t*>(buffer.constData()) + i;
    if (LoadBE(p) != 0xBC11363Du || LoadBE(p + 4) != 0x7B7A5033u) return false;
  }
  Decrypt(buffer);
  if (buffer != testing) return false;

  // 3. The 26-letter key: "BLOWFISH" -> (0x324ED0FE, 0xF413A203).
  SetKey(QByteArray("abcdefghijklmnopqrstuvwxyz"));
  buffer = QByteArray("BLOWFISH");
  Encrypt(buffer);
  {
    const auto* p = reinterpret_cast<const uint8_t*>(buffer.constData());
    if (buffer.size() != 8 || LoadBE(p) != 0x324ED0FEu || LoadBE(p + 4) != 0xF413A203u) return false;
  }
  Decrypt(buffer);
  if (buffer != QByteArray("BLOWFISH")) return false;

  // 4. The published 17-byte set_key vector: key F0E1D2C3B4A5968778695A4B3C2D1E0F00, plain
  // text (0xFEDCBA98, 0x76543210). The value once expected here, (0xCC91732B, 0x8022F684), is
  // not what the published vectors give; the published (0x03429E83, 0x8CE2D14B) is checked.
  static const uint8_t key17[17] = {0xF0, 0xE1, 0xD2, 0xC3, 0xB4, 0xA5, 0x96, 0x87, 0x78,
                                    0x69, 0x5A, 0x4B, 0x3C, 0x2D, 0x1E, 0x0F, 0x00};
  SetKey(key17, sizeof key17);
  buffer = QByteArray(8, '\0');
  {
    auto* p = reinterpret_cast<uint8_t*>(buffer.data());
    StoreBE(p, 0xFEDCBA98u);
    StoreBE(p + 4, 0x76543210u);
  }
  Encrypt(buffer);
  const auto* p = reinterpret_cast<const uint8_t*>(buffer.constData());
  return buffer.size() == 8 && LoadBE(p) == 0x03429E83u && LoadBE(p + 4) == 0x8CE2D14Bu;
}

}  // namespace crypto
