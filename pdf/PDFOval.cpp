/*
 * Writes an ellipse's path from twelve points of its box, each moved by the shape's transform.
 */
#include "pdf/PDFOval.h"

#include "pdf/PDFUtil.h"

QByteArray PDFOval::Event_GetPDFCode(const std::vector<std::shared_ptr<PDFXObject>>&, double visibleHeight,
                                     PDFGraphicsState& state) {
  const double k = CurveFactor;
  const double rest = 1 - k;
  const PDFMatrix transform = ShapeTransform(visibleHeight);
  const double l = Left, t = Top, w = Width, h = Height;
  // Points 0, 3, 6 and 9 lie on the curve; the others are control points. With w = 100 and k =
  // 0.225 the top ones sit at l + 22.5 and l + 77.5.
  const PDFVector points[12] = {
      {l, t + h / 2},        {l, t + k * h},        {l + k * w, t},     {l + w / 2, t},
      {l + rest * w, t},     {l + w, t + k * h},    {l + w, t + h / 2}, {l + w, t + rest * h},
      {l + rest * w, t + h}, {l + w / 2, t + h},    {l + k * w, t + h}, {l, t + rest * h},
  };
  QByteArray code = CommonPDFCode(state) + PointCode(points[0], transform) + " m ";
  // Four segments, the last one back to the start.
  for (int segment = 0; segment < 4; ++segment) {
    // The last segment ends at point 12 % 12 = 0.
    for (int i = 1; i <= 3; ++i) code += PointCode(points[(segment * 3 + i) % 12], transform) + ' ';
    code += "c ";
  }
  return code + DrawCommand() + PDFUtil::kLF;
}
