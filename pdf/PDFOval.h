#pragma once
// An ellipse inscribed in a box, drawn as four cubic Bézier segments clockwise from the middle
// of the left side. Rotation and scale move the path's points, so no "cm" is written.
#include "pdf/PDFBoxShapeBase.h"

class PDFOval : public PDFBoxShapeBase {
public:
  PDFOval(double left, double top, double width, double height) : PDFBoxShapeBase(left, top, width, height) {}

  // Where the control points lie on the box's sides, as a fraction of the side from the nearer
  // corner.
  double CurveFactor = 0.225;

protected:
  QByteArray Event_GetPDFCode(const std::vector<std::shared_ptr<PDFXObject>>& xobjects, double visibleHeight,
                              PDFGraphicsState& state) override;
};
