#pragma once
// A rectangle with rounded corners: four sides and four cubic Bézier corners in one closed path,
// clockwise from the top side. Rotation and scale move the path's points, so no "cm" is written.
#include "pdf/PDFBoxShapeBase.h"

class PDFRoundRectangle : public PDFBoxShapeBase {
public:
  PDFRoundRectangle(double left, double top, double width, double height)
      : PDFBoxShapeBase(left, top, width, height) {}

  // Each corner's extent along the top and bottom sides, and along the left and right sides.
  int CornerWidth = 16;
  int CornerHeight = 16;

protected:
  QByteArray Event_GetPDFCode(const std::vector<std::shared_ptr<PDFXObject>>& xobjects, double visibleHeight,
                              PDFGraphicsState& state) override;
};
