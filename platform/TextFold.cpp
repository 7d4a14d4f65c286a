#include "platform/TextFold.h"

#include <QByteArray>
#include <QList>
#include <sqlite3.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace platform {

namespace {

bool IsAscii(const QString& text) {
  for (const QChar c : text) {
    if (c.unicode() >= 0x80) return false;
  }
  return true;
}

bool IsAscii(const unsigned char* bytes, int length) {
  int i = 0;
  for (; i + 8 <= length; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes + i, 8);
    if (word & 0x8080808080808080ull) return false;
  }
  for (; i < length; ++i) {
    if (bytes[i] >= 0x80) return false;
  }
  return true;
}

// The folding of a whole text by Qt's normalisation and case folding.
QString FoldedWhole(const QString& text) {
  QString kept;
  kept.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    char32_t code = c.unicode();
    const bool pair = c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
    if (pair) code = QChar::surrogateToUcs4(c, text.at(i + 1));
    if (QChar::category(code) == QChar::Other_Format) {
      if (pair) ++i;
      continue;
    }
    // The capital I with a dot (composed or not) is the capital of i in the languages that
    // write it; the general folding would make it i with a combining dot (as its small
    // letter is written), which a typed i never finds.
    const bool dotted = (code == u'I' || code == u'i') && i + 1 < text.size() && text.at(i + 1).unicode() == 0x307;
    if (code == 0x130 || dotted) {
      kept += u'i';
      if (dotted) ++i;
      continue;
    }
    kept += c;
    if (pair) kept += text.at(++i);
  }
  // Qt folds one letter to one letter: the sharp s's folding to "ss" is made here. A folded
  // capital may compose with the mark after it where the capital did not (J and a caron),
  // so the folding is composed again.
  return kept.normalized(QString::NormalizationForm_KC)
      .toCaseFolded()
      .replace(QChar(0xDF), QLatin1String("ss"))
      .normalized(QString::NormalizationForm_C);
}

// Most texts fold letter by letter: each letter of the Basic Multilingual Plane folded once,
// kept in blocks of 256 made when first met. A letter that composes with its neighbours (a
// combining mark, a Hangul jamo, or one whose folding begins with a mark) is marked, and a
// text holding one is folded whole.
struct FoldBlock {
  std::array<bool, 256> whole{};
  std::array<bool, 256> itself{};  // the letter folds to itself
  std::array<std::uint16_t, 256> at16{}, at8{};
  std::array<std::uint8_t, 256> size16{}, size8{};
  std::u16string utf16;
  std::string utf8;
};

bool ComposesWithNeighbours(char32_t code) {
  return QChar::isMark(code) || (code >= 0x1100 && code <= 0x11FF) || (code >= 0xA960 && code <= 0xA97F) ||
         (code >= 0xD7B0 && code <= 0xD7FF) || (code >= 0x3130 && code <= 0x318F) || (code >= 0xFFA0 && code <= 0xFFDF);
}

std::unique_ptr<FoldBlock> MakeBlock(int index) {
  auto block = std::make_unique<FoldBlock>();
  for (int low = 0; low < 256; ++low) {
    const char32_t code = char32_t(index * 256 + low);
    if (code < 0x80 || (code >= 0xD800 && code <= 0xDFFF)) {
      block->whole[low] = code >= 0x80;
      continue;
    }
    const QString folded = FoldedWhole(QString(QChar(char16_t(code))));
    const QByteArray bytes = folded.toUtf8();
    block->whole[low] = ComposesWithNeighbours(code) || (!folded.isEmpty() && folded.at(0).isMark()) ||
                        bytes.size() > 255;
    if (block->whole[low]) continue;
    block->itself[low] = folded.size() == 1 && folded.at(0).unicode() == code;
    block->at16[low] = std::uint16_t(block->utf16.size());
    block->size16[low] = std::uint8_t(folded.size());
    block->utf16.append(reinterpret_cast<const char16_t*>(folded.utf16()), size_t(folded.size()));
    block->at8[low] = std::uint16_t(block->utf8.size());
    block->size8[low] = std::uint8_t(bytes.size());
    block->utf8.append(bytes.constData(), size_t(bytes.size()));
  }
  return block;
}

const FoldBlock& BlockOf(char32_t code) {
  static std::array<std::atomic<FoldBlock*>, 256> blocks{};
  const int index = int(code >> 8);
  FoldBlock* block = blocks[index].load(std::memory_order_acquire);
  if (block) return *block;
  std::unique_ptr<FoldBlock> made = MakeBlock(index);
  FoldBlock* expected = nullptr;
  // Another thread may have made it meanwhile: its block is kept, this one dropped. Blocks
  // live as long as the process.
  if (blocks[index].compare_exchange_strong(expected, made.get(), std::memory_order_acq_rel)) return *made.release();
  return *expected;
}

char16_t AsciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

// The code point of the UTF-8 sequence at bytes[i] of two or three bytes, i moved past it;
// 0 for any other (beyond the plane, or not UTF-8).
char32_t NextCode(const unsigned char* bytes, int length, int& i) {
  const unsigned char b = bytes[i];
  if ((b & 0xE0) == 0xC0 && i + 1 < length && (bytes[i + 1] & 0xC0) == 0x80) {
    const char32_t code = char32_t(b & 0x1F) << 6 | (bytes[i + 1] & 0x3F);
    i += 2;
    return code < 0x80 ? 0 : code;
  }
  if ((b & 0xF0) == 0xE0 && i + 2 < length && (bytes[i + 1] & 0xC0) == 0x80 && (bytes[i + 2] & 0xC0) == 0x80) {
    const char32_t code = char32_t(b & 0x0F) << 12 | char32_t(bytes[i + 1] & 0x3F) << 6 | (bytes[i + 2] & 0x3F);
    i += 3;
    return code < 0x800 ? 0 : code;
  }
  return 0;
}

// Whether every letter of UTF-8 bytes beyond ASCII folds to itself, so that the engine's
// ASCII folding folds the text whole.
bool FoldsToItself(const unsigned char* bytes, int length) {
  for (int i = 0; i < length;) {
    if (bytes[i] < 0x80) {
      ++i;
      continue;
    }
    const char32_t code = NextCode(bytes, length, i);
    if (!code || !BlockOf(code).itself[code & 0xFF]) return false;
  }
  return true;
}

// The letter-by-letter folding of UTF-8 bytes into out; false when the text must be folded
// whole (see FoldBlock) or is not well formed.
bool FoldLetters(const unsigned char* bytes, int length, std::string& out) {
  out.clear();
  for (int i = 0; i < length;) {
    const unsigned char b = bytes[i];
    if (b < 0x80) {
      out.push_back(char(b >= 'A' && b <= 'Z' ? b + 32 : b));
      ++i;
      continue;
    }
    const char32_t code = NextCode(bytes, length, i);
    if (!code) return false;
    const FoldBlock& block = BlockOf(code);
    const int low = int(code & 0xFF);
    if (block.whole[low]) return false;
    out.append(block.utf8, block.at8[low], block.size8[low]);
  }
  return true;
}

// The folding of a text's UTF-8 bytes, in out (valid until the next call on the thread).
const char* FoldedUtf8(const unsigned char* bytes, int length, std::string& out) {
  if (FoldLetters(bytes, length, out)) return out.c_str();
  const QByteArray folded = FoldedWhole(QString::fromUtf8(reinterpret_cast<const char*>(bytes), length)).toUtf8();
  out.assign(folded.constData(), size_t(folded.size()));
  return out.c_str();
}

}  // namespace

QString FoldedText(const QString& text) {
  if (IsAscii(text)) return text.toLower();
  QString folded;
  folded.reserve(text.size());
  for (const QChar c : text) {
    const char16_t code = c.unicode();
    if (code < 0x80) {
      folded += QChar(AsciiLower(code));
      continue;
    }
    const FoldBlock& block = BlockOf(code);
    const int low = code & 0xFF;
    if (block.whole[low]) return FoldedWhole(text);
    folded.append(reinterpret_cast<const QChar*>(block.utf16.data() + block.at16[low]), block.size16[low]);
  }
  return folded;
}

bool FoldedContains(const QString& value, const QString& folded) { return FoldedText(value).contains(folded); }

QString ComposedText(const QString& text) {
  return IsAscii(text) ? text : text.normalized(QString::NormalizationForm_C);
}

namespace {

// The folded pattern of one statement's run, kept while the pattern stays the same.
struct FoldedPattern {
  QByteArray typed;
  std::string folded;
  const unsigned char* at = nullptr;  // where the engine held the typed pattern when last seen
};

// The pattern folded; none (with the engine's message) when it is longer than the engine
// takes, or there was no memory.
const FoldedPattern* PatternOf(sqlite3_context* context, const unsigned char* bytes, int length) {
  auto* kept = static_cast<FoldedPattern*>(sqlite3_get_auxdata(context, 0));
  if (kept && kept->at == bytes && kept->typed.size() == length) return kept;
  if (kept && kept->typed.size() == length && std::memcmp(kept->typed.constData(), bytes, size_t(length)) == 0) {
    kept->at = bytes;
    return kept;
  }
  if (length > sqlite3_limit(sqlite3_context_db_handle(context), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1)) {
    sqlite3_result_error(context, "LIKE or GLOB pattern too complex", -1);
    return nullptr;
  }
  auto made = std::make_unique<FoldedPattern>();
  made->at = bytes;
  made->typed = QByteArray(reinterpret_cast<const char*>(bytes), length);
  FoldedUtf8(bytes, length, made->folded);
  sqlite3_set_auxdata(context, 0, made.release(), [](void* p) { delete static_cast<FoldedPattern*>(p); });
  // The engine may have dropped it at once (out of memory): then there is none.
  kept = static_cast<FoldedPattern*>(sqlite3_get_auxdata(context, 0));
  if (!kept) sqlite3_result_error_nomem(context);
  return kept;
}

// The character of an ESCAPE text as one code point; false (with the engine's message) when
// the text is not one character.
bool EscapeOf(sqlite3_context* context, sqlite3_value* value, unsigned* escape) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                                         sqlite3_value_bytes(value));
  const QList<uint> codes = text.toUcs4();
  if (codes.size() != 1) {
    sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
    return false;
  }
  // The escape is folded as the pattern is, so it still stands before what it escapes.
  const QList<uint> folded = FoldedText(text).toUcs4();
  *escape = folded.size() == 1 ? folded[0] : codes[0];
  return true;
}

void FoldingLike(sqlite3_context* context, int count, sqlite3_value** values) {
  const auto* pattern = sqlite3_value_text(values[0]);
  const auto* value = sqlite3_value_text(values[1]);
  if (!pattern || !value) return;  // NULL, as the engine's LIKE gives
  const int patternLength = sqlite3_value_bytes(values[0]);
  unsigned escape = 0;
  if (count == 3) {
    if (sqlite3_value_type(values[2]) == SQLITE_NULL) return;
    if (!EscapeOf(context, values[2], &escape)) return;
  }
  const FoldedPattern* folded = PatternOf(context, pattern, patternLength);
  if (!folded) return;
  const int valueLength = sqlite3_value_bytes(values[1]);
  // The engine's own matching folds ASCII letters, all an ASCII value (or one whose other
  // letters fold to themselves) needs folded.
  const char* compared = reinterpret_cast<const char*>(value);
  thread_local std::string foldedValue;
  if (!IsAscii(value, valueLength) && !FoldsToItself(value, valueLength)) {
    compared = FoldedUtf8(value, valueLength, foldedValue);
  }
  sqlite3_result_int(context, sqlite3_strlike(folded->folded.c_str(), compared, escape) == 0 ? 1 : 0);
}

void Composed(sqlite3_context* context, int, sqlite3_value** values) {
  const auto* bytes = sqlite3_value_text(values[0]);
  if (!bytes) return;
  const int length = sqlite3_value_bytes(values[0]);
  if (IsAscii(bytes, length)) {
    sqlite3_result_value(context, values[0]);
    return;
  }
  const QByteArray composed =
      ComposedText(QString::fromUtf8(reinterpret_cast<const char*>(bytes), length)).toUtf8();
  sqlite3_result_text(context, composed.constData(), int(composed.size()), SQLITE_TRANSIENT);
}

}  // namespace

void AddTextFolding(sqlite3* db) {
  const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
  for (const int arguments : {2, 3}) {
    sqlite3_create_function_v2(db, "like", arguments, flags, nullptr, FoldingLike, nullptr, nullptr, nullptr);
  }
  sqlite3_create_function_v2(db, "nfc", 1, flags, nullptr, Composed, nullptr, nullptr, nullptr);
}

}  // namespace platform
