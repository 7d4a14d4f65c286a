#pragma once
// Base of the stroked and filled content objects: a black pen one point wide, butt caps, miter
// joins, a solid line, no fill and a white brush until set otherwise. It writes the style
// operators that precede a shape's path and the operator that paints it.
#include "pdf/PDFContentBase.h"
#include "pdf/PDFVectorShape.h"

class PDFVectorShapeBase : public PDFContentBase, public PDFVectorShape {
public:
  std::shared_ptr<PDFDashPattern> DashPattern() const override { return mDashPattern; }
  void SetDashPattern(std::shared_ptr<PDFDashPattern> pattern) override { mDashPattern = std::move(pattern); }
  bool Fill() const override { return mFill; }
  void SetFill(bool fill) override { mFill = fill; }
  QColor FillColor() const override { return mFillColor; }
  void SetFillColor(const QColor& color) override { mFillColor = color; }
  int FillRule() const override { return mFillRule; }
  void SetFillRule(int rule) override { mFillRule = rule; }
  int LineCapStyle() const override { return mLineCapStyle; }
  void SetLineCapStyle(int style) override { mLineCapStyle = style; }
  int LineJoinStyle() const override { return mLineJoinStyle; }
  void SetLineJoinStyle(int style) override { mLineJoinStyle = style; }
  bool Stroke() const override { return mStroke; }
  void SetStroke(bool stroke) override { mStroke = stroke; }
  QColor StrokeColor() const override { return mStrokeColor; }
  void SetStrokeColor(const QColor& color) override { mStrokeColor = color; }
  double StrokeWidth() const override { return mStrokeWidth; }
  void SetStrokeWidth(double width) override { mStrokeWidth = width; }

  // Colours, dash pattern and, when stroking, width, cap and join: each followed by a blank and
  // each only when the page's state does not hold it yet.
  QByteArray CommonPDFCode(PDFGraphicsState& state);
  // "B", "f", "S" or "n", with "*" for an even-odd fill.
  QByteArray DrawCommand() const;

protected:
  PDFVectorShapeBase() = default;

  // The matrix that takes a point's mirror image to PDF space: the object's rotation and scale
  // about its points, or about its centre where none is set.
  PDFMatrix ShapeTransform(double visibleHeight);
  // A top-down page point placed by that matrix, as written in a path.
  static QByteArray PointCode(const PDFVector& point, const PDFMatrix& transform) {
    return (point._InvertedY() * transform)._ToString();
  }

  // The point itself, made as (0, 0) first when it is missing.
  static PDFVector& MadePoint(std::shared_ptr<PDFVector>& point) {
    if (!point) point = std::make_shared<PDFVector>();
    return *point;
  }

  std::shared_ptr<PDFDashPattern> mDashPattern;
  int mLineCapStyle = 0;
  int mLineJoinStyle = 0;
  QColor mStrokeColor = QColor(0, 0, 0);
  double mStrokeWidth = 1.0;
  bool mStroke = true;
  bool mFill = false;
  QColor mFillColor = QColor(255, 255, 255);
  int mFillRule = 0;
};
