#pragma once
// One straight segment between two points, always stroked. Its rotation and scale move the end
// points themselves, so no "cm" is written and the line width is not scaled.
#include "pdf/PDFExtentShapeBase.h"

#include <algorithm>

class PDFLine : public PDFExtentShapeBase {
public:
  PDFLine(double x1, double y1, double x2, double y2);
  // The vectors are held, not copied; a null one becomes a new (0, 0).
  PDFLine(std::shared_ptr<PDFVector> pointA, std::shared_ptr<PDFVector> pointB);

  // A missing point reads 0; setting a coordinate of a missing point makes it first.
  double X1() const { return PointA ? PointA->X : 0; }
  double Y1() const { return PointA ? PointA->Y : 0; }
  double X2() const { return PointB ? PointB->X : 0; }
  double Y2() const { return PointB ? PointB->Y : 0; }
  void SetX1(double x) { MadePoint(PointA).X = x; }
  void SetY1(double y) { MadePoint(PointA).Y = y; }
  void SetX2(double x) { MadePoint(PointB).X = x; }
  void SetY2(double y) { MadePoint(PointB).Y = y; }

  std::shared_ptr<PDFVector> PointA;
  std::shared_ptr<PDFVector> PointB;

protected:
  void Event_AdjustLeftEvent(double amount) override;
  void Event_AdjustTopEvent(double amount) override;
  QByteArray Event_GetPDFCode(const std::vector<std::shared_ptr<PDFXObject>>& xobjects, double visibleHeight,
                              PDFGraphicsState& state) override;
  // The box of the two ends; a missing end counts as (0, 0).
  double MinX() const override { return std::min(X1(), X2()); }
  double MaxX() const override { return std::max(X1(), X2()); }
  double MinY() const override { return std::min(Y1(), Y2()); }
  double MaxY() const override { return std::max(Y1(), Y2()); }
};
