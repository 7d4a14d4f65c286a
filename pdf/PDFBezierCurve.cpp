/*
 * Builds, moves and writes one cubic curve held as four shared points. The other constructors
 * funnel into the last one, which puts a fresh origin in place of each null, but the points stay
 * public and can become null later. The moves therefore go through accessors that make a missing
 * point, and the writer makes all four before it computes the transform.
 */
#include "pdf/PDFBezierCurve.h"

#include "pdf/PDFExtent.h"
#include "pdf/PDFUtil.h"

namespace {
std::shared_ptr<PDFVector> OrOrigin(std::shared_ptr<PDFVector> point) {
  return point ? std::move(point) : std::make_shared<PDFVector>();
}
}  // namespace

PDFBezierCurve::PDFBezierCurve()
    : PDFBezierCurve(std::make_shared<PDFVector>(), std::make_shared<PDFVector>(), std::make_shared<PDFVector>(),
                     std::make_shared<PDFVector>()) {}

PDFBezierCurve::PDFBezierCurve(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4)
    : PDFBezierCurve(std::make_shared<PDFVector>(x1, y1), std::make_shared<PDFVector>(x2, y2),
                     std::make_shared<PDFVector>(x3, y3), std::make_shared<PDFVector>(x4, y4)) {}

PDFBezierCurve::PDFBezierCurve(std::shared_ptr<PDFVector> endPointA, std::shared_ptr<PDFVector> controlPointA,
                               std::shared_ptr<PDFVector> controlPointB, std::shared_ptr<PDFVector> endPointB)
    : EndPointA(OrOrigin(std::move(endPointA))),
      EndPointB(OrOrigin(std::move(endPointB))),
      ControlPointA(OrOrigin(std::move(controlPointA))),
      ControlPointB(OrOrigin(std::move(controlPointB))) {}

double PDFBezierCurve::MinX() const { return PDFUtil::MinX(Points())->X; }
double PDFBezierCurve::MaxX() const { return PDFUtil::MaxX(Points())->X; }
double PDFBezierCurve::MinY() const { return PDFUtil::MinY(Points())->Y; }
// Control points count too: Y values 0, 10, 10, 0 give 10 here, although the curve itself reaches
// only 7.5.
double PDFBezierCurve::MaxY() const { return PDFUtil::MaxY(Points())->Y; }

// Point by point through the accessors, so a vector shared by two points moves twice.
void PDFBezierCurve::Event_AdjustLeftEvent(double amount) {
  SetX1(X1() + amount);
  SetX2(X2() + amount);
  SetX3(X3() + amount);
  SetX4(X4() + amount);
}

void PDFBezierCurve::Event_AdjustTopEvent(double amount) {
  SetY1(Y1() + amount);
  SetY2(Y2() + amount);
  SetY3(Y3() + amount);
  SetY4(Y4() + amount);
}

QByteArray PDFBezierCurve::Event_GetPDFCode(const std::vector<std::shared_ptr<PDFXObject>>&, double visibleHeight,
                                            PDFGraphicsState& state) {
  // The points are dereferenced below, so all four must exist first; one made here stays in the
  // curve afterwards.
  MadePoint(EndPointA);
  MadePoint(ControlPointA);
  MadePoint(EndPointB);
  MadePoint(ControlPointB);
  const PDFMatrix transform = ShapeTransform(visibleHeight);
  // "m" sets the current point to the start, so "c" takes just three points: both controls, then
  // the end.
  return CommonPDFCode(state) + PointCode(*EndPointA, transform) + " m " + PointCode(*ControlPointA, transform) +
         ' ' + PointCode(*ControlPointB, transform) + ' ' + PointCode(*EndPointB, transform) + " c " +
         DrawCommand() + PDFUtil::kLF;
}
