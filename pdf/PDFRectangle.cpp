/*
 * Writes a box as one path from the top left corner over the top right, bottom right and bottom
 * left ones; the closing "h" draws the left side.
 */
#include "pdf/PDFRectangle.h"

#include "pdf/PDFUtil.h"

QByteArray PDFRectangle::Event_GetPDFCode(const std::vector<std::shared_ptr<PDFXObject>>&, double visibleHeight,
                                          PDFGraphicsState& state) {
  const PDFMatrix transform = ShapeTransform(visibleHeight);
  const double right = Left + Width;
  const double bottom = Top + Height;
  return CommonPDFCode(state) + PointCode({Left, Top}, transform) + " m " + PointCode({right, Top}, transform) +
         " l " + PointCode({right, bottom}, transform) + " l " + PointCode({Left, bottom}, transform) + " l h " +
         DrawCommand() + PDFUtil::kLF;
}
