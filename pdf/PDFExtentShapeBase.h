#pragma once
// Base of the shapes given by points (lines, curves, polygons): the anchor points are the
// corners and the centre of the box that the subclass's extremes span.
#include "pdf/PDFVectorShapeBase.h"

class PDFExtentShapeBase : public PDFVectorShapeBase {
protected:
  virtual double MinX() const = 0;
  virtual double MaxX() const = 0;
  virtual double MinY() const = 0;
  virtual double MaxY() const = 0;

  std::shared_ptr<PDFVector> Event_GetPointTopLeft() override { return std::make_shared<PDFVector>(MinX(), MinY()); }
  std::shared_ptr<PDFVector> Event_GetPointTopRight() override { return std::make_shared<PDFVector>(MaxX(), MinY()); }
  std::shared_ptr<PDFVector> Event_GetPointBottomLeft() override {
    return std::make_shared<PDFVector>(MinX(), MaxY());
  }
  std::shared_ptr<PDFVector> Event_GetPointBottomRight() override {
    return std::make_shared<PDFVector>(MaxX(), MaxY());
  }
  std::shared_ptr<PDFVector> Event_GetPointCenter() override {
    return std::make_shared<PDFVector>((MinX() + MaxX()) / 2, (MinY() + MaxY()) / 2);
  }
};
