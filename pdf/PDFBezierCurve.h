#pragma once
// One cubic Bézier segment: a start point, two control points and an end point. The points are
// held, not copied, so a vector shared with the caller, or between two points, moves them
// together. Rotation and scale move the written points, so no "cm" is written.
#include "pdf/PDFExtentShapeBase.h"

class PDFBezierCurve : public PDFExtentShapeBase {
public:
  // All four points at (0, 0).
  PDFBezierCurve();
  // Start, first control, second control and end point as X, Y pairs.
  PDFBezierCurve(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4);
  // Start, first control, second control and end point; a null one becomes a new (0, 0).
  PDFBezierCurve(std::shared_ptr<PDFVector> endPointA, std::shared_ptr<PDFVector> controlPointA,
                 std::shared_ptr<PDFVector> controlPointB, std::shared_ptr<PDFVector> endPointB);

  // 1 the start, 2 and 3 the control points, 4 the end. A missing point reads 0; setting a
  // coordinate of a missing point makes it first.
  double X1() const { return Get(EndPointA, &PDFVector::X); }
  double Y1() const { return Get(EndPointA, &PDFVector::Y); }
  double X2() const { return Get(ControlPointA, &PDFVector::X); }
  double Y2() const { return Get(ControlPointA, &PDFVector::Y); }
  double X3() const { return Get(ControlPointB, &PDFVector::X); }
  double Y3() const { return Get(ControlPointB, &PDFVector::Y); }
  double X4() const { return Get(EndPointB, &PDFVector::X); }
  double Y4() const { return Get(EndPointB, &PDFVector::Y); }
  void SetX1(double value) { MadePoint(EndPointA).X = value; }
  void SetY1(double value) { MadePoint(EndPointA).Y = value; }
  void SetX2(double value) { MadePoint(ControlPointA).X = value; }
  void SetY2(double value) { MadePoint(ControlPointA).Y = value; }
  void SetX3(double value) { MadePoint(ControlPointB).X = value; }
  void SetY3(double value) { MadePoint(ControlPointB).Y = value; }
  void SetX4(double value) { MadePoint(EndPointB).X = value; }
  void SetY4(double value) { MadePoint(EndPointB).Y = value; }

  std::shared_ptr<PDFVector> EndPointA;
  std::shared_ptr<PDFVector> EndPointB;
  std::shared_ptr<PDFVector> ControlPointA;
  std::shared_ptr<PDFVector> ControlPointB;

protected:
  void Event_AdjustLeftEvent(double amount) override;
  void Event_AdjustTopEvent(double amount) override;
  QByteArray Event_GetPDFCode(const std::vector<std::shared_ptr<PDFXObject>>& xobjects, double visibleHeight,
                              PDFGraphicsState& state) override;

  // The box of the four points, control points included, so it holds the whole curve. A missing
  // point is a nil-object error here.
  double MinX() const override;
  double MaxX() const override;
  double MinY() const override;
  double MaxY() const override;

private:
  static double Get(const std::shared_ptr<PDFVector>& point, double PDFVector::*coordinate) {
    return point ? (*point).*coordinate : 0;
  }
  std::vector<std::shared_ptr<PDFVector>> Points() const { return {EndPointA, ControlPointA, ControlPointB, EndPointB}; }
};
