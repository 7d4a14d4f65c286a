#include "platform/SurfaceFont.h"

#include "platform/FontFaces.h"

#include <QHash>

namespace platform {

namespace {

// One loaded face per file; a copy is resized for each use.
QRawFont LoadedFace(const QString& file) {
  static QHash<QString, QRawFont> loaded;
  const auto known = loaded.constFind(file);
  if (known != loaded.cend()) return *known;
  return *loaded.insert(file, QRawFont(file, 12, QFont::PreferNoHinting));
}

}  // namespace

QRawFont SurfaceFont(const QString& family, double size, bool bold, bool italic) {
  ResolvedFace face;
  if (family.compare(QLatin1String("System"), Qt::CaseInsensitive) != 0) face = ResolveFace(family, bold, italic);
  if (face.file.isEmpty()) face = ResolveFace(QStringLiteral("Helvetica"), bold, italic);
  if (face.file.isEmpty()) return {};
  QRawFont font = LoadedFace(face.file);
  if (!font.isValid()) return {};
  font.setPixelSize(size > 0 ? size : 1);
  return font;
}

double DesignWidth(const QRawFont& font, const QString& text) {
  if (!font.isValid() || text.isEmpty()) return 0;
  const QList<quint32> glyphs = font.glyphIndexesForString(text);
  const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
  double width = 0;
  for (const QPointF& advance : advances) width += advance.x();
  return width;
}

}  // namespace platform
