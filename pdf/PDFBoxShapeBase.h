#pragma once
// Base of the shapes given by a box: the top-left corner and the size, in top-down page points.
// The anchor points are the box's corners and centre, unsorted, so a negative width puts the
// right-hand anchors left of `Left`. Moving the shape moves the box.
#include "pdf/PDFVectorShapeBase.h"

class PDFBoxShapeBase : public PDFVectorShapeBase {
public:
  double Width = 0;
  double Height = 0;
  double Left = 0;
  double Top = 0;

protected:
  PDFBoxShapeBase(double left, double top, double width, double height)
      : Width(width), Height(height), Left(left), Top(top) {}

  void Event_AdjustLeftEvent(double amount) override { Left = amount + Left; }
  void Event_AdjustTopEvent(double amount) override { Top = amount + Top; }
  std::shared_ptr<PDFVector> Event_GetPointTopLeft() override { return std::make_shared<PDFVector>(Left, Top); }
  std::shared_ptr<PDFVector> Event_GetPointTopRight() override {
    return std::make_shared<PDFVector>(Left + Width, Top);
  }
  std::shared_ptr<PDFVector> Event_GetPointBottomLeft() override {
    return std::make_shared<PDFVector>(Left, Top + Height);
  }
  std::shared_ptr<PDFVector> Event_GetPointBottomRight() override {
    return std::make_shared<PDFVector>(Left + Width, Top + Height);
  }
  std::shared_ptr<PDFVector> Event_GetPointCenter() override {
    return std::make_shared<PDFVector>(Left + Width / 2, Top + Height / 2);
  }
};
