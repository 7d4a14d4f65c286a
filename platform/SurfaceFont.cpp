#include "platform/SurfaceFont.h"

#include "platform/FontFaces.h"

#include <QHash>
#include <unordered_map>

namespace platform {

namespace {

QString KeyOf(const QRawFont& font) { return font.familyName() + u'\t' + font.styleName(); }

// One loaded face per file, at its design size (one pixel per font unit), so that advances
// are the exact design units the PDF fonts read from the same file.
struct Face {
  QRawFont design;
  QHash<quint32, int> advances;  // font units per glyph
};

QHash<QString, QString>& KeysByFile() {
  static QHash<QString, QString> keys;
  return keys;
}

// Node-based, so a face stays where it is while others are added.
std::unordered_map<QString, Face>& Faces() {
  static std::unordered_map<QString, Face> faces;
  return faces;
}

Face* LoadedFace(const QString& file) {
  const auto key = KeysByFile().constFind(file);
  if (key != KeysByFile().cend()) return &Faces()[*key];
  QRawFont font(file, 12, QFont::PreferNoHinting);
  if (!font.isValid()) return nullptr;
  font.setPixelSize(font.unitsPerEm());
  const QString faceKey = KeyOf(font);
  KeysByFile().insert(file, faceKey);
  Face& face = Faces()[faceKey];
  face.design = font;
  return &face;
}

// The face of a font at any size; the last one asked for is remembered, since text is measured
// many times in a row with one font.
Face& FaceOf(const QRawFont& font) {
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
  auto known = face.advances.constFind(glyph);
  if (known == face.advances.cend()) {
    const QList<QPointF> one = face.design.advancesForGlyphIndexes({glyph}, QRawFont::UseDesignMetrics);
    known = face.advances.insert(glyph, qRound(one.isEmpty() ? 0.0 : one.front().x()));
  }
  return *known;
}

}  // namespace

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
  if (generation != FaceLookupGeneration()) {
    sized.clear();
    generation = FaceLookupGeneration();
  }
  const QString key = family + u'\t' + QString::number(size, 'g', 17) + (bold ? u'b' : u'-') + (italic ? u'i' : u'-');
  if (const auto known = sized.constFind(key); known != sized.cend()) return *known;
  QRawFont font;
  const ResolvedFace face = ResolveFace(DrawnFamily(family), bold, italic);
  if (const Face* loaded = face.file.isEmpty() ? nullptr : LoadedFace(face.file)) {
    font = loaded->design;
    font.setPixelSize(size > 0 ? size : 1);
  }
  if (sized.size() >= 512) sized.clear();
  sized.insert(key, font);
  return font;
}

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
  Face& face = FaceOf(font);
  qint64 units = 0;
  for (const quint32 glyph : font.glyphIndexesForString(text)) units += UnitAdvance(face, glyph);
  return units;
}

double PointsPerUnit(const QRawFont& font) { return font.isValid() ? font.pixelSize() / font.unitsPerEm() : 0; }

double DesignWidth(const QRawFont& font, const QString& text) {
  // Summed in font units and scaled once, as the PDF fonts do.
  return DesignUnits(font, text) * PointsPerUnit(font);
}

}  // namespace platform
