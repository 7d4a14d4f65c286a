/*
 * Makes raw fonts for a family, size and style, and measures and splits text with them in unhinted
 * design units. Two static tables carry the shared state: one leads from a font file to a face
 * key, the other from that key to a record with the design-size font, its glyph advances and how
 * it was resolved. Measuring finds the record from the font's names, so fonts of different sizes
 * share one set of advances. Text that needs shaping, or has characters the font lacks, may be
 * split over several faces. The tables and caches have no lock, so calls must stay on one thread.
 */
#include "platform/SurfaceFont.h"

#include "platform/FontFaces.h"
#include "platform/TextShaping.h"

#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <unordered_map>

namespace platform {

namespace {

// The size is left out, so that all sizes of a face lead to the same record.
QString KeyOf(const QRawFont& font) { return font.familyName() + u'\t' + font.styleName(); }

// One loaded face per file, at its design size (one pixel per font unit), so that advances
// are the exact design units the PDF fonts read from the same file.
struct Face {
  QRawFont design;
  QHash<quint32, int> advances;  // font units per glyph
  // Stays empty for a face first met through FaceOf; FaceRuns and FaceOfFont then read family and
  // styles from the font itself.
  ResolvedFace resolved;         // how the face was found, when SurfaceFont found it
};

// Also searched backwards, from key to file, for fonts whose record names no file.
QHash<QString, QString>& KeysByFile() {
  static QHash<QString, QString> keys;
  return keys;
}

// Node-based, so a face stays where it is while others are added.
std::unordered_map<QString, Face>& Faces() {
  static std::unordered_map<QString, Face> faces;
  return faces;
}

// A file already loaded answers its existing record and the resolved argument is ignored. Null
// means that the file gave no valid font; that failure is not remembered here, so the next call
// tries the file again.
Face* LoadedFace(const QString& file, const ResolvedFace& resolved) {
  const auto key = KeysByFile().constFind(file);
  if (key != KeysByFile().cend()) return &Faces()[*key];
  // The 12 is provisional: the units per em are known only once the file is loaded.
  QRawFont font(file, 12, QFont::PreferNoHinting);
  if (!font.isValid()) return nullptr;
  font.setPixelSize(font.unitsPerEm());
  const QString faceKey = KeyOf(font);
  KeysByFile().insert(file, faceKey);
  Face& face = Faces()[faceKey];
  face.design = font;
  face.resolved = resolved;
  return &face;
}

// The face of a font at any size; the last one asked for is remembered, since text is measured
// many times in a row with one font.
Face& FaceOf(const QRawFont& font) {
  // Keeping this pointer between calls relies on Faces() never erasing an entry.
  static QRawFont lastFont;
  static Face* lastFace = nullptr;
  if (lastFace && font == lastFont) return *lastFace;
  Face& face = Faces()[KeyOf(font)];
  if (!face.design.isValid()) {
    face.design = font;
    face.design.setPixelSize(font.unitsPerEm());
  }
  lastFont = font;
  lastFace = &face;
  return face;
}

// The advance of a glyph in font units.
int UnitAdvance(Face& face, quint32 glyph) {
  // Advances are stored as whole units, so sums over a text are exact. A glyph that Qt gives no
  // advance for is stored as 0.
  auto known = face.advances.constFind(glyph);
  if (known == face.advances.cend()) {
    const QList<QPointF> one = face.design.advancesForGlyphIndexes({glyph}, QRawFont::UseDesignMetrics);
    known = face.advances.insert(glyph, qRound(one.isEmpty() ? 0.0 : one.front().x()));
  }
  return *known;
}

}  // namespace

// The regular style decides whether a family counts as known, whichever style is wanted
// afterwards.
QString DrawnFamily(const QString& family) {
  const bool known = family.compare(QLatin1String("System"), Qt::CaseInsensitive) != 0 &&
                     !ResolveFace(family, false, false).file.isEmpty();
  return known ? family : QStringLiteral("Helvetica");
}

QRawFont SurfaceFont(const QString& family, double size, bool bold, bool italic) {
  // Sized fonts are kept: making one costs a face lookup and a new font engine, and a page
  // of text asks for the same few fonts thousands of times.
  static QHash<QString, QRawFont> sized;
  static int generation = FaceLookupGeneration();
  // A new lookup generation drops the sized fonts, including invalid ones kept for failed lookups,
  // so that they are resolved again. The loaded faces stay.
  if (generation != FaceLookupGeneration()) {
    sized.clear();
    generation = FaceLookupGeneration();
  }
  // Seventeen significant digits tell any two different doubles apart, so no two sizes share an
  // entry.
  const QString key = family + u'\t' + QString::number(size, 'g', 17) + (bold ? u'b' : u'-') + (italic ? u'i' : u'-');
  if (const auto known = sized.constFind(key); known != sized.cend()) return *known;
  QRawFont font;
  const ResolvedFace face = ResolveFace(DrawnFamily(family), bold, italic);
  if (const Face* loaded = face.file.isEmpty() ? nullptr : LoadedFace(face.file, face)) {
    font = loaded->design;
    font.setPixelSize(size > 0 ? size : 1);
  }
  // Emptying the whole cache bounds it; fonts already handed out are values of their own and stay
  // usable.
  if (sized.size() >= 512) sized.clear();
  sized.insert(key, font);
  return font;
}

// Answers one advance per glyph in the same order, or an empty list for an invalid font. A glyph
// of 500 units in a face of 1000 units per em at size 12 advances 500 * 12 / 1000 = 6.
QList<double> DesignAdvances(const QRawFont& font, const QList<quint32>& glyphs) {
  QList<double> advances;
  if (!font.isValid()) return advances;
  Face& face = FaceOf(font);
  const double scale = PointsPerUnit(font);
  advances.reserve(glyphs.size());
  for (const quint32 glyph : glyphs) advances << UnitAdvance(face, glyph) * scale;
  return advances;
}

qint64 DesignUnits(const QRawFont& font, const QString& text) {
  if (!font.isValid() || text.isEmpty()) return 0;
  if (NeedsShaping(text)) {
    // Shaped glyphs advance as the shaper placed them, counted in this font's units.
    const ShapedLine shaped = ShapeLine(text, FaceOfFont(font));
    // When the shaper gives no runs, the text is measured unshaped below.
    if (!shaped.runs.empty()) return qRound64(shaped.Advance(font.unitsPerEm()));
  }
  const QList<quint32> glyphs = font.glyphIndexesForString(text);
  // Glyph 0 stands for a missing character. Without one, this font draws the whole text and its
  // integer units can be summed directly.
  if (!glyphs.contains(0u)) {
    Face& face = FaceOf(font);
    qint64 units = 0;
    for (const quint32 glyph : glyphs) units += UnitAdvance(face, glyph);
    return units;
  }
  double units = 0;
  // FaceRuns answers points, which are turned back into this font's units: 6 points at size 12
  // with 1000 units per em count as 500. The sum is rounded once, at the end.
  const double unitsPerPoint = font.pixelSize() > 0 ? 1 / PointsPerUnit(font) : 0;
  for (const FaceRun& run : FaceRuns(font, text)) {
    for (const double advance : run.advances) units += advance * unitsPerPoint;
  }
  return qRound64(units);
}

QList<FaceRun> FaceRuns(const QRawFont& font, const QString& text) {
  QList<FaceRun> runs;
  if (!font.isValid() || text.isEmpty()) return runs;
  const QList<quint32> glyphs = font.glyphIndexesForString(text);
  const QList<uint> characters = text.toUcs4();
  auto add = [&runs](const QRawFont& face, quint32 glyph) {
    // Neighbouring glyphs of one face share a run, so a single foreign character inside a word
    // gives three runs.
    if (runs.isEmpty() || !(runs.back().font == face)) runs.append(FaceRun{face, {}, {}, {}});
    runs.back().glyphs << glyph;
    // front() needs a valid face, since DesignAdvances answers nothing for an invalid one. The
    // calls below pass either the font checked above or a fallback that has just given a glyph.
    runs.back().advances << DesignAdvances(face, {glyph}).front();
  };
  // The loop below pairs glyphs with characters by index, which needs equal counts; UCS-4 makes a
  // surrogate pair one character. When the counts differ, the whole text stays with this font,
  // missing glyphs included.
  if (!glyphs.contains(0u) || glyphs.size() != characters.size()) {
    runs.append(FaceRun{font, glyphs, DesignAdvances(font, glyphs), {}});
    return runs;
  }
  const ResolvedFace& own = FaceOf(font).resolved;
  const QString family = own.family.isEmpty() ? font.familyName() : own.family;
  const bool bold = own.family.isEmpty() ? font.weight() >= QFont::DemiBold : own.bold;
  const bool italic = own.family.isEmpty() ? font.style() != QFont::StyleNormal : own.italic;
  for (qsizetype i = 0; i < glyphs.size(); ++i) {
    // Control characters such as a tab keep this font's glyph, without a search for another face.
    if (glyphs[i] != 0 || characters[i] < 0x20) {
      add(font, glyphs[i]);
      continue;
    }
    const ResolvedFace other = FaceForCharacter(family, bold, italic, characters[i]);
    // Sized once: a new size makes a new font engine.
    static QHash<QString, QRawFont> sized;
    const QString key = other.file + u'\t' + QString::number(font.pixelSize(), 'g', 17);
    auto known = sized.constFind(key);
    if (known == sized.cend()) {
      Face* loaded = other.file.isEmpty() ? nullptr : LoadedFace(other.file, other);
      // Stays invalid when no file was found or it did not load, and is cached like that, so the
      // character ends as this font's glyph 0.
      QRawFont made;
      if (loaded) {
        made = loaded->design;
        made.setPixelSize(font.pixelSize());
      }
      // Clearing invalidates the iterator, so it must come before the insert that sets it again.
      if (sized.size() >= 256) sized.clear();
      known = sized.insert(key, made);
    }
    const QRawFont fallback = *known;
    const QList<quint32> found =
        fallback.isValid() ? fallback.glyphIndexesForString(QString::fromUcs4(reinterpret_cast<const char32_t*>(&characters[i]), 1))
                           : QList<quint32>{};
    if (found.size() == 1 && found.front() != 0) {
      add(fallback, found.front());
    } else {
      add(font, 0);
    }
  }
  return runs;
}

ResolvedFace FaceOfFont(const QRawFont& font) {
  if (!font.isValid()) return {};
  // This is a copy: what is filled in below does not reach the record. The file stays empty when
  // no loaded file has this font's key.
  ResolvedFace face = FaceOf(font).resolved;
  if (face.file.isEmpty()) {
    face.file = KeysByFile().key(KeyOf(font));
    face.family = font.familyName();
    face.bold = font.weight() >= QFont::DemiBold;
    face.italic = font.style() != QFont::StyleNormal;
  }
  return face;
}

QList<FaceRun> LineFaceRuns(const QRawFont& font, const QString& line, bool rightToLeftParagraph) {
  if (!font.isValid() || !NeedsShaping(line)) return FaceRuns(font, line);
  const ShapedLine shaped = ShapeLine(line, FaceOfFont(font), rightToLeftParagraph);
  if (shaped.runs.empty()) return FaceRuns(font, line);
  QList<FaceRun> runs;
  for (const ShapedRun& piece : shaped.runs) {
    Face* loaded = LoadedFace(piece.face.file, piece.face);
    if (!loaded) continue;
    FaceRun run;
    run.font = loaded->design;
    run.font.setPixelSize(font.pixelSize());
    // Each piece scales by its own face's units per em, as one line may mix faces of 1000 and 2048
    // units.
    const double scale = font.pixelSize() / piece.unitsPerEm;
    bool moved = false;
    for (const ShapedGlyph& glyph : piece.glyphs) {
      run.glyphs << glyph.glyph;
      run.advances << glyph.advance * scale;
      // The sign of y is turned because run offsets count downwards.
      run.offsets << QPointF(glyph.xOffset * scale, -glyph.yOffset * scale);
      moved = moved || glyph.xOffset != 0 || glyph.yOffset != 0;
    }
    if (!moved) run.offsets.clear();
    runs << run;
  }
  return runs;
}

QRawFont DrawingFont(const QRawFont& font) {
  static QHash<QString, QString> familiesByFile;
  static QHash<QString, QRawFont> drawing;
  if (!font.isValid()) return {};
  // Results are kept per face and size, invalid ones too, so a face Qt cannot give is not tried
  // again at each call.
  const QString key = font.familyName() + u'\t' + font.styleName() + u'\t' + QString::number(font.pixelSize(), 'g', 17);
  if (const auto known = drawing.constFind(key); known != drawing.cend()) return *known;
  QRawFont made;
  const Face& face = FaceOf(font);
  const QString file = face.resolved.file.isEmpty() ? KeysByFile().key(KeyOf(font)) : face.resolved.file;
  if (!file.isEmpty()) {
    auto family = familiesByFile.constFind(file);
    if (family == familiesByFile.cend()) {
      // Each file is registered once. One that Qt refuses gives no families, and the empty name
      // remembered for it leads to an invalid font.
      const QStringList families = QFontDatabase::applicationFontFamilies(QFontDatabase::addApplicationFont(file));
      family = familiesByFile.insert(file, families.value(0));
    }
    if (!family->isEmpty()) {
      QFont qfont(*family);
      qfont.setStyleName(font.styleName());
      // QFont takes whole pixels, so 9.6 asks for 10 here; the exact size is put back once the
      // face has proved to be the same.
      qfont.setPixelSize(qMax(1, qRound(font.pixelSize())));
      qfont.setHintingPreference(QFont::PreferNoHinting);
      qfont.setKerning(false);
      made = QRawFont::fromFont(qfont);
      // Only the very face will do: the glyph ids were measured with it.
      if (made.isValid() && made.familyName() == font.familyName() && made.styleName() == font.styleName()) {
        made.setPixelSize(font.pixelSize());
      } else {
        made = QRawFont();
      }
    }
  }
  if (drawing.size() >= 512) drawing.clear();
  drawing.insert(key, made);
  return made;
}

// An invalid font gives 0, which also makes DesignWidth 0.
double PointsPerUnit(const QRawFont& font) { return font.isValid() ? font.pixelSize() / font.unitsPerEm() : 0; }

double DesignWidth(const QRawFont& font, const QString& text) {
  // Summed in font units and scaled once, as the PDF fonts do.
  return DesignUnits(font, text) * PointsPerUnit(font);
}

}  // namespace platform
