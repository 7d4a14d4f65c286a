/*
 * Draws vector shapes through one path: Draw sets up the turn and scale on the painter, then calls
 * the shape's own Paint. The offset (x, y) travels as arguments instead of being set on the
 * painter, so each Paint must add it to its coordinates. Bounds supplies the centre for the
 * transform, and so must match what Paint covers. A group calls Draw on its items, which nests
 * their transforms inside its own.
 */
#include "platform/Object2D.h"

#include "platform/Failures.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <numbers>

namespace platform {

namespace {

constexpr double kDegreesPerRadian = 180 / std::numbers::pi;

// Replaces whatever alpha the colour had; percent is clamped first, so 50 gives 0.5 and 150 gives
// 1.
QColor WithOpacity(QColor color, double percent) {
  color.setAlphaF(static_cast<float>(std::clamp(percent, 0.0, 100.0) / 100));
  return color;
}

QFont FontOf(const StringShape& shape) {
  QFont font(shape.TextFont);
  // The painter's units are points, so a pixel size in them is the point size.
  font.setPixelSize(std::max(1, qRound(shape.TextSize)));
  font.setBold(shape.Bold);
  font.setItalic(shape.Italic);
  font.setUnderline(shape.Underline);
  return font;
}

}  // namespace

// The two translations put the origin at the centre for the turn and scale, then back: at Scale 2
// a point 10 right of the centre lands 20 right of it. The save and restore also keep the pen,
// brush and font set by Paint from reaching the next shape.
void Object2D::Draw(QPainter& painter, double x, double y) const {
  painter.save();
  const QPointF centre = Bounds().center() + QPointF(x, y);
  painter.translate(centre);
  painter.rotate(Rotation * kDegreesPerRadian);
  painter.scale(Scale, Scale);
  painter.translate(-centre);
  Paint(painter, x, y);
  painter.restore();
}

void Object2D::UsePenAndBrush(QPainter& painter) const {
  if (Border > 0) {
    QPen pen(WithOpacity(BorderColor, Border));
    pen.setWidthF(BorderWidth);
    painter.setPen(pen);
  } else {
    painter.setPen(Qt::NoPen);
  }
  painter.setBrush(Fill > 0 ? QBrush(WithOpacity(FillColor, Fill)) : QBrush(Qt::NoBrush));
}

void RectShape::Paint(QPainter& painter, double x, double y) const {
  UsePenAndBrush(painter);
  painter.drawRect(Bounds().translated(x, y));
}

void RoundRectShape::Paint(QPainter& painter, double x, double y) const {
  UsePenAndBrush(painter);
  // The corner sizes are the extents of the whole corner curve, twice its radius.
  painter.drawRoundedRect(Bounds().translated(x, y), CornerWidth / 2, CornerHeight / 2);
}

void OvalShape::Paint(QPainter& painter, double x, double y) const {
  UsePenAndBrush(painter);
  painter.drawEllipse(Bounds().translated(x, y));
}

// A quarter turn of pi/2 becomes 90 degrees, passed on as 1440.
void ArcShape::Paint(QPainter& painter, double x, double y) const {
  UsePenAndBrush(painter);
  // QPainter counts sixteenths of a degree.
  painter.drawPie(Bounds().translated(x, y), qRound(StartAngle * kDegreesPerRadian * 16),
                  qRound(ArcAngle * kDegreesPerRadian * 16));
}

QPainterPath CurveShape::Path(double x, double y) const {
  QPainterPath path(QPointF(X + x, Y + y));
  const QPointF end(X2 + x, Y2 + y);
  if (Order == 1) {
    path.quadTo(QPointF(ControlX[0] + x, ControlY[0] + y), end);
  } else if (Order == 2) {
    path.cubicTo(QPointF(ControlX[0] + x, ControlY[0] + y), QPointF(ControlX[1] + x, ControlY[1] + y), end);
  } else {
    path.lineTo(end);
  }
  return path;
}

QRectF CurveShape::Bounds() const {
  // Through the control points too, so the box holds the whole curve.
  std::vector<QPointF> points{{X, Y}, {X2, Y2}};
  // Order 0 adds no control point, 1 adds the first and 2 both; the cap keeps i inside the
  // two-element arrays.
  for (int i = 0; i < std::min(Order, 2); ++i) points.emplace_back(ControlX[i], ControlY[i]);
  const auto [minX, maxX] = std::minmax_element(points.begin(), points.end(), [](auto a, auto b) { return a.x() < b.x(); });
  const auto [minY, maxY] = std::minmax_element(points.begin(), points.end(), [](auto a, auto b) { return a.y() < b.y(); });
  return QRectF(QPointF(minX->x(), minY->y()), QPointF(maxX->x(), maxY->y()));
}

void CurveShape::Paint(QPainter& painter, double x, double y) const {
  UsePenAndBrush(painter);
  // A line is an outline only.
  if (Order == 0) painter.setBrush(Qt::NoBrush);
  painter.drawPath(Path(x, y));
}

QRectF StringShape::Bounds() const {
  const QFontMetricsF metrics(FontOf(*this));
  // Y is the baseline, so the top lies one ascent above it: Y 100, ascent 9 and height 12 give a
  // box from 91 to 103.
  return {X, Y - metrics.ascent(), metrics.horizontalAdvance(Text), metrics.height()};
}

void StringShape::Paint(QPainter& painter, double x, double y) const {
  painter.setFont(FontOf(*this));
  // Text is drawn with the pen, so the fill colour and opacity go there; Border plays no part.
  painter.setPen(WithOpacity(FillColor, Fill));
  painter.drawText(QPointF(X + x, Y + y), Text);
}

QRectF PixmapShape::Bounds() const {
  return Image ? QRectF(X, Y, Image->width(), Image->height()) : QRectF(X, Y, 0, 0);
}

void PixmapShape::Paint(QPainter& painter, double x, double y) const {
  if (Image) painter.drawImage(QPointF(X + x, Y + y), *Image);
}

void FigureShape::Paint(QPainter& painter, double x, double y) const {
  UsePenAndBrush(painter);
  painter.drawPath(Path.translated(x, y));
}

std::shared_ptr<Object2D> Group2D::Item(int index) const {
  if (index < 0 || index >= Count()) throw OutOfBoundsException("Group2D: index out of range");
  return mItems[index];
}

// An index equal to Count() is allowed here and appends, while Item and Remove refuse it.
void Group2D::Insert(int index, std::shared_ptr<Object2D> item) {
  if (index < 0 || index > Count()) throw OutOfBoundsException("Group2D: index out of range");
  mItems.insert(mItems.begin() + index, std::move(item));
}

void Group2D::Remove(int index) {
  if (index < 0 || index >= Count()) throw OutOfBoundsException("Group2D: index out of range");
  mItems.erase(mItems.begin() + index);
}

// united ignores a null rectangle, so the empty starting box does not pull the origin in. Items
// count with their unturned, unscaled boxes, and the group's own X and Y are not used.
QRectF Group2D::Bounds() const {
  QRectF bounds;
  for (const auto& item : mItems) {
    if (item) bounds = bounds.united(item->Bounds());
  }
  return bounds;
}

void Group2D::Paint(QPainter& painter, double x, double y) const {
  for (const auto& item : mItems) {
    if (item) item->Draw(painter, x, y);
  }
}

}  // namespace platform
