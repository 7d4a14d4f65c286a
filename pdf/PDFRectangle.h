#pragma once
// An axis-parallel rectangle, written as a closed path of its four corners. Rotation and scale
// move the corners, so no "cm" is written.
#include "pdf/PDFBoxShapeBase.h"

class PDFRectangle : public PDFBoxShapeBase {
public:
  PDFRectangle(double left, double top, double width, double height) : PDFBoxShapeBase(left, top, width, height) {}

protected:
  QByteArray Event_GetPDFCode(const std::vector<std::shared_ptr<PDFXObject>>& xobjects, double visibleHeight,
                              PDFGraphicsState& state) override;
};
