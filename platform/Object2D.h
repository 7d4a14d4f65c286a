#pragma once
// The vector shapes in which templates describe what they draw: rectangles, rounded rectangles,
// ovals, arcs, curves, strings, pictures, figures and groups. A shape draws itself with a
// QPainter (paper and preview); the PDF drawing object converts the same shapes into page
// content. Coordinates are points, y downwards; angles are radians, clockwise on screen.
#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <array>
#include <memory>
#include <vector>

class QPainter;

namespace platform {

class Object2D {
public:
  virtual ~Object2D() = default;

  // Paints the shape moved by (x, y), turned by Rotation and scaled by Scale about the centre of
  // its bounds.
  void Draw(QPainter& painter, double x = 0, double y = 0) const;
  // The box the shape covers before rotation and scale, in its own coordinates.
  virtual QRectF Bounds() const = 0;

  double X = 0;
  double Y = 0;
  // One factor for both directions.
  double Scale = 1;
  double Rotation = 0;
  // Opacities in percent of the fill and of the outline.
  double Fill = 100;
  double Border = 0;
  QColor FillColor = QColor(0, 0, 0);
  QColor BorderColor = QColor(0, 0, 0);
  double BorderWidth = 1;

protected:
  // Paints in the shape's own coordinates, moved by (x, y); the painter is already turned.
  virtual void Paint(QPainter& painter, double x, double y) const = 0;
  // The pen and brush of Border and Fill; none at 0 percent.
  void UsePenAndBrush(QPainter& painter) const;
};

// A rectangle centred on (X, Y).
class RectShape : public Object2D {
public:
  QRectF Bounds() const override { return {X - Width / 2, Y - Height / 2, Width, Height}; }
  double Width = 0;
  double Height = 0;

protected:
  void Paint(QPainter& painter, double x, double y) const override;
};

class RoundRectShape : public RectShape {
public:
  double CornerWidth = 0;
  double CornerHeight = 0;

protected:
  void Paint(QPainter& painter, double x, double y) const override;
};

// The ellipse inscribed in the rectangle.
class OvalShape : public RectShape {
protected:
  void Paint(QPainter& painter, double x, double y) const override;
};

// A pie slice of the oval, from StartAngle through ArcAngle, counter-clockwise from 3 o'clock.
class ArcShape : public OvalShape {
public:
  double StartAngle = 0;
  double ArcAngle = 0;

protected:
  void Paint(QPainter& painter, double x, double y) const override;
};

// From (X, Y) to (X2, Y2): straight (order 0), quadratic through control 0 (order 1), or cubic
// through controls 0 and 1 (order 2).
class CurveShape : public Object2D {
public:
  QRectF Bounds() const override;
  int Order = 0;
  double X2 = 0;
  double Y2 = 0;
  std::array<double, 2> ControlX{};
  std::array<double, 2> ControlY{};

protected:
  void Paint(QPainter& painter, double x, double y) const override;
  QPainterPath Path(double x, double y) const;
};

// One line of text in FillColor whose baseline starts at (X, Y).
class StringShape : public Object2D {
public:
  QRectF Bounds() const override;
  QString Text;
  QString TextFont = QStringLiteral("Helvetica");
  double TextSize = 12;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;

protected:
  void Paint(QPainter& painter, double x, double y) const override;
};

// A picture with its top-left corner at (X, Y), one point per pixel.
class PixmapShape : public Object2D {
public:
  QRectF Bounds() const override;
  // Shared with the caller; may be null.
  std::shared_ptr<QImage> Image;

protected:
  void Paint(QPainter& painter, double x, double y) const override;
};

// A free path.
class FigureShape : public Object2D {
public:
  QRectF Bounds() const override { return Path.boundingRect(); }
  QPainterPath Path;

protected:
  void Paint(QPainter& painter, double x, double y) const override;
};

// Shapes drawn together; the items keep their own coordinates.
class Group2D : public Object2D {
public:
  QRectF Bounds() const override;
  int Count() const { return static_cast<int>(mItems.size()); }
  // Out of range is an OutOfBoundsException.
  std::shared_ptr<Object2D> Item(int index) const;
  void Append(std::shared_ptr<Object2D> item) { mItems.push_back(std::move(item)); }
  void Insert(int index, std::shared_ptr<Object2D> item);
  void Remove(int index);

protected:
  void Paint(QPainter& painter, double x, double y) const override;

private:
  std::vector<std::shared_ptr<Object2D>> mItems;
};

}  // namespace platform
