#include "platform/SurfaceFont.h"

#include "platform/FontFaces.h"

#include <QHash>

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

QHash<QString, Face>& Faces() {
  static QHash<QString, Face> faces;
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

// The advance of each glyph in font units.
QList<int> UnitAdvances(const QRawFont& font, const QList<quint32>& glyphs) {
  QList<int> units;
  if (!font.isValid()) return units;
  Face& face = Faces()[KeyOf(font)];
  if (!face.design.isValid()) {
    face.design = font;
    face.design.setPixelSize(font.unitsPerEm());
  }
  units.reserve(glyphs.size());
  for (const quint32 glyph : glyphs) {
    auto known = face.advances.constFind(glyph);
    if (known == face.advances.cend()) {
      const QList<QPointF> one = face.design.advancesForGlyphIndexes({glyph}, QRawFont::UseDesignMetrics);
      known = face.advances.insert(glyph, qRound(one.isEmpty() ? 0.0 : one.front().x()));
    }
    units << *known;
  }
  return units;
}

}  // namespace

QRawFont SurfaceFont(const QString& family, double size, bool bold, bool italic) {
  ResolvedFace face;
  if (family.compare(QLatin1String("System"), Qt::CaseInsensitive) != 0) face = ResolveFace(family, bold, italic);
  if (face.file.isEmpty()) face = ResolveFace(QStringLiteral("Helvetica"), bold, italic);
  if (face.file.isEmpty()) return {};
  const Face* loaded = LoadedFace(face.file);
  if (!loaded) return {};
  QRawFont font = loaded->design;
  font.setPixelSize(size > 0 ? size : 1);
  return font;
}

QList<double> DesignAdvances(const QRawFont& font, const QList<quint32>& glyphs) {
  QList<double> advances;
  const double scale = font.isValid() ? font.pixelSize() / font.unitsPerEm() : 0;
  for (const int units : UnitAdvances(font, glyphs)) advances << units * scale;
  return advances;
}

double DesignWidth(const QRawFont& font, const QString& text) {
  if (!font.isValid() || text.isEmpty()) return 0;
  // Summed in font units and scaled once, as the PDF fonts do.
  qint64 units = 0;
  for (const int advance : UnitAdvances(font, font.glyphIndexesForString(text))) units += advance;
  return units * (font.pixelSize() / font.unitsPerEm());
}

}  // namespace platform
