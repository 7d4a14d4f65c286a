#include "platform/TextShaping.h"

#include <QChar>
#include <QFile>
#include <QHash>
#include <algorithm>
#include <fribidi/fribidi.h>
#include <harfbuzz/hb.h>
#include <memory>
#include <mutex>
#include <utility>
#include <unordered_map>

namespace platform {

namespace {

// One face read by HarfBuzz, kept for the life of the process: a document names a few faces
// and shapes thousands of lines with them.
struct HbFace {
  hb_font_t* font = nullptr;
  int unitsPerEm = 1000;
  bool HasGlyph(char32_t character) const {
    hb_codepoint_t glyph = 0;
    return hb_font_get_nominal_glyph(font, character, &glyph) && glyph != 0;
  }
};

std::mutex& FacesMutex() {
  static std::mutex mutex;
  return mutex;
}

// Null when the file cannot be read as a font.
const HbFace* HbFaceOf(const QString& file) {
  static std::unordered_map<QString, std::unique_ptr<HbFace>> faces;
  const std::lock_guard lock(FacesMutex());
  if (const auto known = faces.find(file); known != faces.end()) return known->second.get();
  std::unique_ptr<HbFace> made;
  hb_blob_t* blob = hb_blob_create_from_file(QFile::encodeName(file).constData());
  hb_face_t* face = hb_face_create(blob, 0);
  hb_blob_destroy(blob);
  if (hb_face_get_glyph_count(face) > 0 && hb_face_get_upem(face) > 0) {
    made = std::make_unique<HbFace>();
    made->unitsPerEm = static_cast<int>(hb_face_get_upem(face));
    made->font = hb_font_create(face);
    // Positions come out in the face's own units, as the PDF widths and the surfaces read them.
    hb_font_set_scale(made->font, made->unitsPerEm, made->unitsPerEm);
    hb_font_make_immutable(made->font);
  }
  hb_face_destroy(face);
  return (faces[file] = std::move(made)).get();
}

bool IsMark(char32_t character) {
  const QChar::Category category = QChar::category(character);
  return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
         category == QChar::Mark_Enclosing;
}

// Scripts that draw one glyph per character: their optional ligatures and kerning stay off, so
// such text measures the same whether or not its line needed the shaper.
bool SimpleScript(hb_script_t script) {
  switch (script) {
    case HB_SCRIPT_COMMON:
    case HB_SCRIPT_INHERITED:
    case HB_SCRIPT_UNKNOWN:
    case HB_SCRIPT_LATIN:
    case HB_SCRIPT_GREEK:
    case HB_SCRIPT_CYRILLIC:
    case HB_SCRIPT_HAN:
    case HB_SCRIPT_HIRAGANA:
    case HB_SCRIPT_KATAKANA:
    case HB_SCRIPT_HANGUL:
      return true;
    default:
      return false;
  }
}

bool CommonScript(QChar::Script script) {
  return script == QChar::Script_Common || script == QChar::Script_Inherited || script == QChar::Script_Unknown;
}

// The faces of one line: the line's own first, then those found for characters it lacks.
class FaceChooser {
public:
  explicit FaceChooser(const ResolvedFace& face) { Add(face); }

  // The face index for a character, given the one the character before it took (-1 at the start);
  // `found` false when no face has it.
  int Choose(char32_t character, int previous, bool& found) {
    found = true;
    if (DrawsNothing(character)) return std::max(previous, 0);
    if (previous >= 0 && IsMark(character) && Has(previous, character)) return previous;
    if (Has(0, character)) return 0;
    const ResolvedFace& own = faces_[0].face;
    const ResolvedFace other =
        FaceForCharacter(own.family.isEmpty() ? own.fullName : own.family, own.bold, own.italic, character);
    if (!other.file.isEmpty()) {
      const int index = Add(other);
      if (index >= 0 && Has(index, character)) return index;
    }
    found = false;
    return 0;
  }

  const ResolvedFace& Face(int index) const { return faces_[index].face; }
  const HbFace* Hb(int index) const { return faces_[index].hb; }

private:
  struct Entry {
    ResolvedFace face;
    const HbFace* hb;
  };
  int Add(const ResolvedFace& face) {
    for (size_t i = 0; i < faces_.size(); ++i) {
      if (faces_[i].face.file == face.file) return static_cast<int>(i);
    }
    const HbFace* hb = HbFaceOf(face.file);
    if (!hb && !faces_.empty()) return -1;
    faces_.push_back({face, hb});
    return static_cast<int>(faces_.size()) - 1;
  }
  bool Has(int index, char32_t character) const { return faces_[index].hb && faces_[index].hb->HasGlyph(character); }

  std::vector<Entry> faces_;
};

// A stretch of the line with one level, one face and one script, in logical order.
struct Item {
  int start = 0;  // UTF-16 indexes
  int end = 0;
  FriBidiLevel level = 0;
  int face = 0;
};

// Rule L2: from the highest level down to the lowest odd one, every sequence of items at that
// level or higher is reversed.
void ReorderVisually(std::vector<Item>& items) {
  if (items.empty()) return;
  FriBidiLevel highest = 0;
  FriBidiLevel lowestOdd = 255;
  for (const Item& item : items) {
    highest = std::max(highest, item.level);
    if (item.level % 2 == 1) lowestOdd = std::min(lowestOdd, item.level);
  }
  for (int level = highest; level >= lowestOdd && level > 0; --level) {
    for (size_t i = 0; i < items.size();) {
      if (items[i].level < level) {
        ++i;
        continue;
      }
      size_t j = i;
      while (j < items.size() && items[j].level >= level) ++j;
      std::reverse(items.begin() + static_cast<std::ptrdiff_t>(i), items.begin() + static_cast<std::ptrdiff_t>(j));
      i = j;
    }
  }
}

// Results are kept: a field is measured, wrapped, aligned and drawn, each time shaping its line.
struct CacheKey {
  QString text;
  QString file;
  bool rightToLeft;
  bool operator==(const CacheKey& other) const {
    return rightToLeft == other.rightToLeft && file == other.file && text == other.text;
  }
};
size_t qHash(const CacheKey& key, size_t seed = 0) { return qHashMulti(seed, key.text, key.file, key.rightToLeft); }

}  // namespace

bool DrawsNothing(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x00AD || c == 0x034F || c == 0x061C ||
         (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) ||
         (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || (c >= 0xE0000 && c <= 0xE0FFF);
}

bool NeedsShaping(QStringView text) {
  for (const QChar ch : text) {
    const char16_t u = ch.unicode();
    if (u < 0x0300) continue;
    if ((u >= 0x0300 && u <= 0x036F) ||  // combining marks
        (u >= 0x0590 && u <= 0x08FF) ||  // Hebrew, Arabic, Syriac, Thaana, N'Ko and their supplements
        (u >= 0x0900 && u <= 0x0DFF) ||  // the Indic scripts and Sinhala
        (u >= 0x0E00 && u <= 0x0FFF) ||  // Thai, Lao, Tibetan
        (u >= 0x1000 && u <= 0x109F) ||  // Myanmar
        (u >= 0x1100 && u <= 0x11FF) ||  // conjoining Hangul jamo
        (u >= 0x1780 && u <= 0x18AF) ||  // Khmer, Mongolian
        (u >= 0x1A00 && u <= 0x1CFF) ||  // further South-East Asian scripts and marks
        (u >= 0x1DC0 && u <= 0x1DFF) ||  // combining marks supplement
        (u >= 0x200C && u <= 0x200F) ||  // joiners and directional marks
        (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) ||  // directional controls
        (u >= 0x20D0 && u <= 0x20FF) ||  // combining marks for symbols
        (u >= 0xA8E0 && u <= 0xA8FF) || (u >= 0xA980 && u <= 0xAAFF) ||
        (u >= 0xFB1D && u <= 0xFDFF) ||  // Hebrew and Arabic presentation forms
        (u >= 0xFE20 && u <= 0xFE2F) || (u >= 0xFE70 && u <= 0xFEFE) ||
        (u >= 0xD802 && u <= 0xD803) ||  // right-to-left scripts of U+10800 to U+10FFF
        (u >= 0xD804 && u <= 0xD807) ||  // Brahmi and the scripts that follow it
        (u == 0xD83A || u == 0xD83B)) {  // Adlam, Arabic mathematical letters
      return true;
    }
  }
  return false;
}

bool RightToLeftParagraph(QStringView text) {
  const QList<uint> characters = text.toUcs4();
  for (const uint c : characters) {
    const FriBidiCharType type = fribidi_get_bidi_type(c);
    if (FRIBIDI_IS_LETTER(type)) return FRIBIDI_IS_RTL(type);
  }
  return false;
}

qint64 ShapedRun::Advance() const {
  qint64 sum = 0;
  for (const ShapedGlyph& glyph : glyphs) sum += glyph.advance;
  return sum;
}

double ShapedLine::Advance(int unitsPerEm) const {
  double sum = 0;
  for (const ShapedRun& run : runs) sum += static_cast<double>(run.Advance()) * unitsPerEm / run.unitsPerEm;
  return sum;
}

QString MissingCharacters(QStringView text, const ResolvedFace& face) {
  QString missing;
  if (text.isEmpty()) return missing;
  const HbFace* own = face.file.isEmpty() ? nullptr : HbFaceOf(face.file);
  int previous = -1;
  std::unique_ptr<FaceChooser> chooser;
  for (const uint c : text.toUcs4()) {
    if (DrawsNothing(c)) continue;
    // Most text is drawn by its own face: the chooser is made only when a character is not.
    if (own && own->HasGlyph(c)) {
      previous = 0;
      continue;
    }
    if (!chooser) {
      if (!own) {
        // No face at all: nothing can be drawn.
        const QString one = QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
        if (!missing.contains(one)) missing += one;
        continue;
      }
      chooser = std::make_unique<FaceChooser>(face);
    }
    bool found = false;
    previous = chooser->Choose(c, previous, found);
    const QString one = QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
    if (!found && !missing.contains(one)) missing += one;
  }
  return missing;
}

ShapedLine ShapeLine(QStringView line, const ResolvedFace& face) {
  return ShapeLine(line, face, RightToLeftParagraph(line));
}

ShapedLine ShapeLine(QStringView line, const ResolvedFace& face, bool rightToLeftParagraph) {
  // Two generations: a line met again while the older one is kept moves to the newer, so the
  // captions and figures every page repeats stay while each invoice's own texts pass through.
  // Bounded: a run of thousands of invoices shapes lines by the hundred thousand.
  static std::mutex cacheMutex;
  static QHash<CacheKey, ShapedLine> cache;
  static QHash<CacheKey, ShapedLine> older;
  constexpr qsizetype kGeneration = 512;
  const auto keep = [](CacheKey&& key, const ShapedLine& shaped) {
    if (cache.size() >= kGeneration) older = std::exchange(cache, {});
    cache.insert(std::move(key), shaped);
  };
  CacheKey key{line.toString(), face.file, rightToLeftParagraph};
  {
    const std::lock_guard lock(cacheMutex);
    if (const auto known = cache.constFind(key); known != cache.cend()) return *known;
    if (const auto known = older.constFind(key); known != older.cend()) {
      const ShapedLine shaped = *known;
      keep(std::move(key), shaped);
      return shaped;
    }
  }

  ShapedLine shaped;
  if (line.isEmpty() || face.file.isEmpty() || !HbFaceOf(face.file)) return shaped;

  // The characters as code points, each with its UTF-16 index.
  std::vector<FriBidiChar> characters;
  std::vector<int> offsets;
  characters.reserve(static_cast<size_t>(line.size()));
  for (qsizetype i = 0; i < line.size(); ++i) {
    offsets.push_back(static_cast<int>(i));
    char32_t c = line[i].unicode();
    if (line[i].isHighSurrogate() && i + 1 < line.size() && line[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(line[i], line[i + 1]);
      ++i;
    }
    characters.push_back(c);
  }
  const auto count = static_cast<FriBidiStrIndex>(characters.size());
  offsets.push_back(static_cast<int>(line.size()));

  std::vector<FriBidiCharType> types(characters.size());
  std::vector<FriBidiBracketType> brackets(characters.size());
  std::vector<FriBidiLevel> levels(characters.size());
  fribidi_get_bidi_types(characters.data(), count, types.data());
  fribidi_get_bracket_types(characters.data(), count, types.data(), brackets.data());
  FriBidiParType direction = rightToLeftParagraph ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
  const FriBidiLevel base = rightToLeftParagraph ? 1 : 0;
  if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), count, &direction, levels.data()) == 0) {
    std::fill(levels.begin(), levels.end(), base);
  }
  // Rule L1: blanks and controls at the end of the line take the paragraph's level.
  for (FriBidiStrIndex i = count; i-- > 0 && FRIBIDI_IS_EXPLICIT_OR_BN_OR_WS(types[i]);) levels[i] = base;

  // Items of one level, face and script, in logical order.
  FaceChooser chooser(face);
  std::vector<Item> items;
  QChar::Script itemScript = QChar::Script_Common;
  int previousFace = -1;
  for (FriBidiStrIndex i = 0; i < count; ++i) {
    bool found = true;
    const int faceIndex = chooser.Choose(characters[i], previousFace, found);
    if (!found) {
      const QString one = QString::fromUcs4(reinterpret_cast<const char32_t*>(&characters[i]), 1);
      if (!shaped.missing.contains(one)) shaped.missing += one;
    }
    const QChar::Script script = QChar::script(characters[i]);
    const bool newScript = !CommonScript(script) && !CommonScript(itemScript) && script != itemScript;
    if (items.empty() || items.back().level != levels[i] || items.back().face != faceIndex || newScript) {
      items.push_back({offsets[i], offsets[i], levels[i], faceIndex});
      itemScript = QChar::Script_Common;
    }
    items.back().end = offsets[i + 1];
    if (!CommonScript(script)) itemScript = script;
    previousFace = faceIndex;
  }
  ReorderVisually(items);

  const std::unique_ptr<hb_buffer_t, decltype(&hb_buffer_destroy)> buffer(hb_buffer_create(), hb_buffer_destroy);
  static const hb_feature_t kPlain[] = {{HB_TAG('k', 'e', 'r', 'n'), 0, 0, ~0u},
                                        {HB_TAG('l', 'i', 'g', 'a'), 0, 0, ~0u},
                                        {HB_TAG('c', 'l', 'i', 'g'), 0, 0, ~0u},
                                        {HB_TAG('c', 'a', 'l', 't'), 0, 0, ~0u}};
  for (const Item& item : items) {
    const HbFace* hb = chooser.Hb(item.face);
    if (!hb) continue;
    hb_buffer_clear_contents(buffer.get());
    // The whole line is the context, so letters join across a change of face.
    hb_buffer_add_utf16(buffer.get(), reinterpret_cast<const uint16_t*>(line.utf16()), static_cast<int>(line.size()),
                        static_cast<unsigned>(item.start), item.end - item.start);
    hb_buffer_set_direction(buffer.get(), item.level % 2 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_guess_segment_properties(buffer.get());
    const bool plain = SimpleScript(hb_buffer_get_script(buffer.get()));
    hb_shape(hb->font, buffer.get(), plain ? kPlain : nullptr, plain ? 4 : 0);
    unsigned length = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer.get(), &length);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer.get(), &length);
    ShapedRun run;
    run.face = chooser.Face(item.face);
    run.unitsPerEm = hb->unitsPerEm;
    run.rightToLeft = item.level % 2 == 1;
    run.start = item.start;
    run.end = item.end;
    run.glyphs.reserve(length);
    for (unsigned g = 0; g < length; ++g) {
      run.glyphs.push_back({infos[g].codepoint, positions[g].x_advance, positions[g].x_offset, positions[g].y_offset,
                            static_cast<int>(infos[g].cluster)});
    }
    shaped.runs.push_back(std::move(run));
  }

  const std::lock_guard lock(cacheMutex);
  keep(std::move(key), shaped);
  return shaped;
}

}  // namespace platform
