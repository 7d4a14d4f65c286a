#pragma once
// The font of the picture and printer surfaces: the face the PDF fonts resolve (FontFaces.h)
// at a size in points, measured with its unhinted design advances, glyph by glyph without
// kerning, as the PDF fonts measure. So widths, wraps and alignments agree on every surface.
// "System", and any family that has no face, is drawn as Helvetica. GUI thread only.
#include "platform/FontFaces.h"

#include <QPointF>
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

// A piece of text drawn with one face.
struct FaceRun {
  QRawFont font;  // the face at the text's size, as measured
  QList<quint32> glyphs;
  QList<double> advances;  // design advances in points
  // Where a shaped glyph moves from its pen position, in points, y downwards; empty when none do.
  QList<QPointF> offsets;
};
// The text's glyphs face by face: the font's own, and for a character its face has no glyph
// for, the face fontconfig finds for that character at the same size (the PDF fonts take the
// same one), so nothing shows as a missing glyph that some installed face can draw.
QList<FaceRun> FaceRuns(const QRawFont& font, const QString& text);
// The same for one line in visual order, shaped (TextShaping.h) when the line needs it, with the
// paragraph direction given.
QList<FaceRun> LineFaceRuns(const QRawFont& font, const QString& line, bool rightToLeftParagraph);
// The face a surface font was made from.
ResolvedFace FaceOfFont(const QRawFont& font);

// The same face at the same size, made from a QFont of the face's file registered with
// QFontDatabase: a printer's PDF engine embeds such a font and writes its glyphs as text, which
// it cannot do for a font loaded from a file. Its glyph ids are those of `font`. Not valid when
// Qt does not give that face.
QRawFont DrawingFont(const QRawFont& font);
// The sum of the design advances of the text's characters in font units (a character drawn by
// another face counts its advance in this font's units), and the size of one unit in points:
// DesignWidth is their product, so widths of pieces add up exactly.
qint64 DesignUnits(const QRawFont& font, const QString& text);
double PointsPerUnit(const QRawFont& font);
// The sum of the design advances of the text's characters, in points.
double DesignWidth(const QRawFont& font, const QString& text);

}  // namespace platform
