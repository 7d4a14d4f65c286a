#include "pdf/PDFRoundRectangle.h"

#include "pdf/PDFUtil.h"

namespace {
// The control points lie this fraction of the corner size from the box corner, which makes the
// corners squarer than quarter ellipses.
constexpr double kCornerCurveFactor = 0.225;
}  // namespace

QByteArray PDFRoundRectangle::Event_GetPDFCode(const std::vector<std::shared_ptr<PDFXObject>>&,
                                               double visibleHeight, PDFGraphicsState& state) {
  const PDFMatrix transform = ShapeTransform(visibleHeight);
  const double r = Left + Width;
  const double b = Top + Height;
  const double cw = CornerWidth;
  const double ch = CornerHeight;
  const double k = kCornerCurveFactor;
  const PDFVector points[16] = {
      {r - cw, Top},        {r - k * cw, Top},    {r, Top + k * ch}, {r, Top + ch},
      {r, b - ch},          {r, b - k * ch},      {r - k * cw, b},   {r - cw, b},
      {Left + cw, b},       {Left + k * cw, b},   {Left, b - k * ch}, {Left, b - ch},
      {Left, Top + ch},     {Left, Top + k * ch}, {Left + k * cw, Top}, {Left + cw, Top},
  };
  // A side, then a corner, four times; the close draws the last stretch of the top side.
  QByteArray code = CommonPDFCode(state);
  for (int corner = 0; corner < 4; ++corner) {
    code += PointCode(points[corner * 4], transform) + (corner == 0 ? " m " : " l ");
    for (int i = 1; i <= 3; ++i) code += PointCode(points[corner * 4 + i], transform) + ' ';
    code += "c ";
  }
  return code + "h " + DrawCommand() + PDFUtil::kLF;
}
