#pragma once
// The font of the picture and printer surfaces: the face the PDF fonts resolve (FontFaces.h)
// at a size in points, measured with its unhinted design advances, glyph by glyph without
// kerning, as the PDF fonts measure. So widths, wraps and alignments agree on every surface.
// "System", and any family that has no face, is drawn as Helvetica. GUI thread only.
#include <QRawFont>
#include <QString>

namespace platform {

// The family the surfaces draw for a family name: the name itself when it has a face, else
// "Helvetica" (so also for "System"). The PDF output may use it to draw with the same face.
QString DrawnFamily(const QString& family);

// The face for the family and styles at the size; not valid when even Helvetica has no face.
QRawFont SurfaceFont(const QString& family, double size, bool bold, bool italic);

// The design advance of each glyph at the font's size, in points.
QList<double> DesignAdvances(const QRawFont& font, const QList<quint32>& glyphs);
// The sum of the design advances of the text's characters in font units, and the size of one
// unit in points: DesignWidth is their product, so widths of pieces add up exactly.
qint64 DesignUnits(const QRawFont& font, const QString& text);
double PointsPerUnit(const QRawFont& font);
// The sum of the design advances of the text's characters, in points.
double DesignWidth(const QRawFont& font, const QString& text);

}  // namespace platform
