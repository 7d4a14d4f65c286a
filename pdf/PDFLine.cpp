#include "pdf/PDFLine.h"

#include "pdf/PDFUtil.h"

PDFLine::PDFLine(double x1, double y1, double x2, double y2)
    : PDFLine(std::make_shared<PDFVector>(x1, y1), std::make_shared<PDFVector>(x2, y2)) {}

PDFLine::PDFLine(std::shared_ptr<PDFVector> pointA, std::shared_ptr<PDFVector> pointB)
    : PointA(pointA ? std::move(pointA) : std::make_shared<PDFVector>()),
      PointB(pointB ? std::move(pointB) : std::make_shared<PDFVector>()) {}

// Each end through its own getter and setter, so one vector shared by both ends moves twice.
void PDFLine::Event_AdjustLeftEvent(double amount) {
  SetX1(amount + X1());
  SetX2(amount + X2());
}

void PDFLine::Event_AdjustTopEvent(double amount) {
  SetY1(amount + Y1());
  SetY2(amount + Y2());
}

QByteArray PDFLine::Event_GetPDFCode(const std::vector<std::shared_ptr<PDFXObject>>&, double visibleHeight,
                                     PDFGraphicsState& state) {
  MadePoint(PointA);
  MadePoint(PointB);
  const PDFMatrix transform = ShapeTransform(visibleHeight);
  // A line is stroked whatever its fill and stroke settings say.
  return CommonPDFCode(state) + PointCode(*PointA, transform) + " m " + PointCode(*PointB, transform) + " l S" +
         PDFUtil::kLF;
}
