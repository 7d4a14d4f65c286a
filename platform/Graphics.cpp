#include "platform/Graphics.h"

#include "platform/Picture.h"
#include "platform/SurfaceFont.h"
#include "platform/TextShaping.h"

#include <QGlyphRun>
#include <QPolygonF>
#include <QRegularExpression>
#include <algorithm>

namespace platform {

namespace {

// The convex hull (monotone chain) of the points, for the area a rectangular pen sweeps.
QPolygonF Hull(std::vector<QPointF> points) {
  std::sort(points.begin(), points.end(), [](const QPointF& a, const QPointF& b) {
    return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y());
  });
  auto cross = [](const QPointF& o, const QPointF& a, const QPointF& b) {
    return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
  };
  std::vector<QPointF> hull(2 * points.size());
  size_t k = 0;
  for (const QPointF& p : points) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0) --k;
    hull[k++] = p;
  }
  for (size_t i = points.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
    hull[k++] = points[i];
  }
  hull.resize(k > 0 ? k - 1 : 0);
  return QPolygonF(QList<QPointF>(hull.begin(), hull.end()));
}

const QRegularExpression& LineBreaks() {
  static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
  return breaks;
}

// The text's words laid into lines no wider than the width; a word wider than the width stands
// alone on its line.
QStringList Wrapped(const QRawFont& font, const QString& paragraph, double width) {
  QStringList lines;
  QString line;
  for (const QString& word : paragraph.split(u' ')) {
    const QString candidate = line.isEmpty() ? word : line + u' ' + word;
    if (line.isEmpty() || DesignWidth(font, candidate) <= width) {
      line = candidate;
    } else {
      lines << line;
      line = word;
    }
  }
  lines << line;
  return lines;
}

}  // namespace

Graphics::Graphics(QImage& picture) {
  blackAndWhite_ = IsBlackAndWhite(picture);
  Begin(picture, 1, picture.size());
}

bool Graphics::Begin(QPaintDevice& device, double scale, QSizeF sizeInPoints) {
  size_ = sizeInPoints;
  if (!painter_.begin(&device)) return false;
  painter_.scale(scale, scale);
  // Edges fall on whole points, as the pictures' pixels do; text keeps its smoothing.
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setRenderHint(QPainter::TextAntialiasing, !blackAndWhite_);
  return true;
}

QColor Graphics::PaintColor() const {
  if (!blackAndWhite_) return ForeColor;
  return ForeColor.rgb() == QColor(Qt::white).rgb() ? QColor(Qt::white) : QColor(Qt::black);
}

QRawFont Graphics::CurrentFont() const { return SurfaceFont(TextFont, TextSize, Bold, Italic); }

QPainter& Graphics::Painter() {
  painter_.setPen(Qt::NoPen);
  painter_.setBrush(PaintColor());
  return painter_;
}

void Graphics::DrawLine(double x1, double y1, double x2, double y2) {
  if (!painter_.isActive()) return;
  const double w = std::max(PenWidth, 0.0);
  const double h = std::max(PenHeight, 0.0);
  if (w == 0 || h == 0) return;
  // A level or upright line sweeps a rectangle: filled as one, which the raster engine does
  // a hundred times faster than the same shape as a polygon, at the same pixels.
  if (x1 == x2 || y1 == y2) {
    const QRectF swept(QPointF(std::min(x1, x2), std::min(y1, y2)), QPointF(std::max(x1, x2) + w, std::max(y1, y2) + h));
    painter_.fillRect(swept, PaintColor());
    return;
  }
  std::vector<QPointF> corners;
  for (const QPointF& p : {QPointF(x1, y1), QPointF(x2, y2)}) {
    corners.insert(corners.end(), {p, p + QPointF(w, 0), p + QPointF(0, h), p + QPointF(w, h)});
  }
  Painter().drawPolygon(Hull(std::move(corners)));
}

void Graphics::FillRect(double x, double y, double width, double height) {
  if (!painter_.isActive() || width <= 0 || height <= 0) return;
  painter_.fillRect(QRectF(x, y, width, height), PaintColor());
}

void Graphics::DrawPicture(const QImage& picture, double x, double y, double width, double height) {
  if (!painter_.isActive() || picture.isNull()) return;
  painter_.drawImage(QRectF(x, y, width, height), picture, QRectF(picture.rect()));
}

double Graphics::StringWidth(const QString& text) const { return DesignWidth(CurrentFont(), text); }

double Graphics::TextAscent() const {
  const QRawFont font = CurrentFont();
  return font.isValid() ? font.ascent() : 0;
}

double Graphics::TextHeight() const {
  const QRawFont font = CurrentFont();
  return font.isValid() ? font.ascent() + font.descent() + font.leading() : 0;
}

void Graphics::DrawString(const QString& text, double x, double y, double wrapWidth, bool condense) {
  if (!painter_.isActive()) return;
  const QRawFont font = CurrentFont();
  if (!font.isValid()) return;
  if (condense && wrapWidth > 0) {
    painter_.save();
    painter_.setClipRect(QRectF(x, y - font.ascent() - 1, wrapWidth, font.ascent() + font.descent() + 2),
                         Qt::IntersectClip);
    const QString line = QString(text).replace(LineBreaks(), QStringLiteral(" "));
    DrawLineOfText(font, line, x, y, NeedsShaping(line) && RightToLeftParagraph(line));
    painter_.restore();
    return;
  }
  const double spacing = font.ascent() + font.descent() + font.leading();
  for (const QString& paragraph : text.split(LineBreaks())) {
    // Every line of a wrapped paragraph keeps the paragraph's direction.
    const bool rightToLeft = NeedsShaping(paragraph) && RightToLeftParagraph(paragraph);
    for (const QString& line : wrapWidth > 0 ? Wrapped(font, paragraph, wrapWidth) : QStringList{paragraph}) {
      DrawLineOfText(font, line, x, y, rightToLeft);
      y += spacing;
    }
  }
}

void Graphics::DrawLineOfText(const QRawFont& font, const QString& line, double x, double baseline, bool rightToLeft) {
  if (line.isEmpty()) return;
  painter_.setPen(PaintColor());
  double pen = 0;
  for (const FaceRun& piece : LineFaceRuns(font, line, rightToLeft)) {
    QList<QPointF> positions;
    positions.reserve(piece.glyphs.size());
    for (qsizetype i = 0; i < piece.advances.size(); ++i) {
      positions << QPointF(pen, 0) + (piece.offsets.isEmpty() ? QPointF() : piece.offsets[i]);
      pen += piece.advances[i];
    }
    // Drawn with the registered face, so a printer writes text; the positions are the ones
    // measured, so the lines fall where the layout put them.
    const QRawFont drawing = DrawingFont(piece.font);
    QGlyphRun run;
    run.setRawFont(drawing.isValid() ? drawing : piece.font);
    run.setGlyphIndexes(piece.glyphs);
    run.setPositions(positions);
    painter_.drawGlyphRun(QPointF(x, baseline), run);
  }
  if (Underline) {
    const double thickness = std::max(font.lineThickness(), 1.0);
    painter_.fillRect(QRectF(x, baseline + std::abs(font.underlinePosition()), pen, thickness), PaintColor());
  }
}

}  // namespace platform
