#pragma once
// The field cipher: Blowfish as published, its ECB/CBC/CFB64 buffer
// modes with their padding, the random initialisation vector, and the hexadecimal and
// Base64 text forms.
//
// Bytes are bytes: a buffer is a std::vector<uint8_t> or a QByteArray, enciphered in place;
// a "text" (hexadecimal or Base64 cipher text, deciphered plain bytes) is a
// QByteArray, never a QString. Words are formed explicitly, most significant byte first.
//
// Misuse and malformed input raise std::runtime_error (the system's general run-time error
// type) with the messages below; only the two text decoders report through the message
// reporter below, then answer the empty text.
#include <QByteArray>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace crypto {

using Bytes = std::vector<uint8_t>;

// The values of Blowfish::Mode.
enum BlowfishMode : int32_t {
  kModeECB = 0,  // electronic codebook
  kModeCBC = 1,  // cipher block chaining
  kModeCFB = 2,  // cipher feedback, 64-bit feedback
};

// The messages of the field cipher, word for word.
inline constexpr char kMsgCorruptedFieldData[] = "Corrupted field data found when trying to decode";
inline constexpr char kMsgNotMultipleOf8[] =
    "The input should be a multiple of 8 bytes. The data has been corrupted!";
inline constexpr char kMsgUnknownMode[] = "Blowfish set to unknown mode!";
inline constexpr char kMsgInsufficientMemoryDecode[] = "Insufficient memory to decode the data";
inline constexpr char kMsgSetIVLength[] =
    "Blowfish SetIV(value) requires the value to be 16 hexadecimal characters.";
inline constexpr char kMsgHexToByteLength[] =
    "Blowfish HexToByte(value) requires the value to be 2 hexadecimal characters.";
inline constexpr char kMsgHexToByteDigit[] =
    "Blowfish HexToByte(value) received a non-hexadecimal character: ";
// An empty key has no key schedule: it is refused before anything changes.
inline constexpr char kMsgEmptyKey[] = "Blowfish requires a key of at least 1 byte.";

// Where DecryptFromHex and DecryptFromBase64 show "Corrupted field data found when trying to
// decode". The library cannot reach the application's message box, so the application
// installs one (SharedLibrary's field wrappers do, for the length of each call). The default
// writes the message to standard error.
using MessageReporter = std::function<void(const std::string& message)>;
// Installs a reporter; an empty one restores the default. Returns the previous reporter.
MessageReporter SetMessageReporter(MessageReporter reporter);
// Installs a reporter for the lifetime of the object, then puts the previous one back.
class ScopedMessageReporter {
public:
  explicit ScopedMessageReporter(MessageReporter reporter);
  ~ScopedMessageReporter();
  ScopedMessageReporter(const ScopedMessageReporter&) = delete;
  ScopedMessageReporter& operator=(const ScopedMessageReporter&) = delete;

private:
  MessageReporter previous_;
};

// The shared initial tables, one copy per process.
namespace BlowfishHelper {
// Fills ORIG_P and ORIG_S with the 1042 initial words the first time; afterwards returns at once.
// Called at the start of every Blowfish constructor.
void InitializeIfNeeded();
bool IsBlowfishInitialized();
// How often the tables were filled: 0 before the first Blowfish, 1 ever after.
int InitializationCount();
// The tables as filled (all zero before the first Blowfish is made). Read-only.
const std::array<uint32_t, 18>& ORIG_P();
const std::array<std::array<uint32_t, 256>, 4>& ORIG_S();
}  // namespace BlowfishHelper

class Blowfish {
public:
  Blowfish();
  ~Blowfish();
  Blowfish(const Blowfish&) = delete;
  Blowfish& operator=(const Blowfish&) = delete;

  // The subkeys and S-boxes of the current key; all zero until a key is assigned.
  std::array<uint32_t, 18> P{};
  std::array<std::array<uint32_t, 256>, 4> S{};
  // Initialisation vector and chaining state of modes 1 and 2: bytes 0-3 and 4-7 are its two
  // big-endian words.
  std::array<uint8_t, 8> IV{};
  // A BlowfishMode value.
  int32_t Mode = kModeECB;
  // Encrypt in modes 1 and 2 uses a fresh random vector and appends it; Decrypt in any mode
  // but 0 takes its vector from the end of the cipher text.
  bool RandomIV = false;

  // The assignment "Key = buffer": runs the key schedule. At least one byte; bytes past the
  // 72nd have no effect. The buffer is read, not kept.
  void SetKey(const uint8_t* key, size_t length);
  void SetKey(const Bytes& key) { SetKey(key.data(), key.size()); }
  void SetKey(const QByteArray& key) {
    SetKey(reinterpret_cast<const uint8_t*>(key.constData()), static_cast<size_t>(key.size()));
  }

  // In place, in the mode Mode. Encrypt pads k bytes of value k when the length
  // is not a multiple of 8 (never a whole block) and, with RandomIV in modes 1 and 2, appends
  // the vector. Decrypt refuses a length that is not a multiple of 8, takes off an appended
  // vector, and strips 1 to 7 trailing bytes when the last byte is 1 to 7.
  void Encrypt(Bytes& buffer);
  void Encrypt(QByteArray& buffer);
  void Decrypt(Bytes& buffer);
  void Decrypt(QByteArray& buffer);

  // Zero vector, and a new random vector.
  void ResetIV();

  // Text forms. Hexadecimal digits are uppercase; line endings are "\n".
  void SetIVHex(const QByteArray& text);
  QByteArray GetIVHex() const;
  static QByteArray BlockToHex(const Bytes& buffer, int32_t lineLength);
  static QByteArray BlockToHex(const QByteArray& buffer, int32_t lineLength);
  QByteArray EncryptToHex(Bytes& buffer, int32_t lineLength);
  QByteArray EncryptToHex(QByteArray& buffer, int32_t lineLength);
  QByteArray DecryptFromHex(const QByteArray& text);
  QByteArray EncryptToBase64(Bytes& buffer, int32_t lineLength);
  QByteArray EncryptToBase64(QByteArray& buffer, int32_t lineLength);
  QByteArray DecryptFromBase64(const QByteArray& text);

private:
  friend class BlowfishTestAccess;  // the tests reach the private operations through it

  void EncryptLong(uint32_t& L, uint32_t& R) const;
  void DecryptLong(uint32_t& L, uint32_t& R) const;
  uint32_t F(uint32_t x) const;
  bool UnitTest();
  static uint8_t HexToByte(const QByteArray& text);
  void UpdateRandomIV();
  void InitRandomIV();

  template <class Buffer> void EncryptBuffer(Buffer& buffer);
  template <class Buffer> void DecryptBuffer(Buffer& buffer);
  static QByteArray BlockToHex(const uint8_t* data, size_t size, int32_t lineLength);

  std::array<uint8_t, 8> RndIV{};
  std::mt19937_64 Randomizer;
  int32_t RndIVOffset = 0;
};

// RFC 4648 Base64, standard alphabet with "=" padding. lineLength > 0 breaks the text with
// "\n" after every lineLength characters (none after the last); 0 or below gives one line.
QByteArray ToBase64(const uint8_t* data, size_t size, int32_t lineLength);
// Strict decoding of a text without line endings: false (and nothing in out) unless its
// length is a multiple of 4, every character is of the alphabet, and "=" stands only as the
// last one or two characters.
bool FromBase64(const QByteArray& text, QByteArray& out);

}  // namespace crypto
