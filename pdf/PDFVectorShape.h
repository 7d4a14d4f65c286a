#pragma once
// What every content object painted with a pen and a brush answers: whether it is stroked and
// filled, its colours, line width, cap, join, dash pattern and fill rule.
#include "pdf/PDFDashPattern.h"

#include <QColor>
#include <memory>

class PDFVectorShape {
public:
  virtual ~PDFVectorShape() = default;

  // Null means a solid line. The pattern is held, not copied.
  virtual std::shared_ptr<PDFDashPattern> DashPattern() const = 0;
  virtual void SetDashPattern(std::shared_ptr<PDFDashPattern> pattern) = 0;
  virtual bool Fill() const = 0;
  virtual void SetFill(bool fill) = 0;
  virtual QColor FillColor() const = 0;
  virtual void SetFillColor(const QColor& color) = 0;
  // 1 the even-odd rule; any other value the nonzero winding rule.
  virtual int FillRule() const = 0;
  virtual void SetFillRule(int rule) = 0;
  // The operand of "J": 0 butt, 1 round, 2 projecting square.
  virtual int LineCapStyle() const = 0;
  virtual void SetLineCapStyle(int style) = 0;
  // The operand of "j": 0 miter, 1 round, 2 bevel.
  virtual int LineJoinStyle() const = 0;
  virtual void SetLineJoinStyle(int style) = 0;
  virtual bool Stroke() const = 0;
  virtual void SetStroke(bool stroke) = 0;
  virtual QColor StrokeColor() const = 0;
  virtual void SetStrokeColor(const QColor& color) = 0;
  virtual double StrokeWidth() const = 0;
  virtual void SetStrokeWidth(double width) = 0;
};
