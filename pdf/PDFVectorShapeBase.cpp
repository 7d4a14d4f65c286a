/*
 * Turns a shape's style into the operators that CommonPDFCode puts before its path and DrawCommand
 * after it, with ShapeTransform placing the points between them.
 */
#include "pdf/PDFVectorShapeBase.h"

#include "pdf/PDFColorCode.h"
#include "pdf/PDFGraphicsState.h"
#include "pdf/PDFTransform.h"
#include "pdf/PDFUtil.h"

QByteArray PDFVectorShapeBase::CommonPDFCode(PDFGraphicsState& state) {
  QByteArray code = PDFUtil::GetPDFColorCode(Fill(), FillColor(), Stroke(), StrokeColor(), ColorSpace(), &state);
  // A solid line is spelled out too, so a dash left by an earlier shape is replaced.
  const QByteArray dash = mDashPattern ? mDashPattern->_GetDashPatternString() + " d" : QByteArray("[ ] 0 d");
  code += state.Process(dash, PDFStateKey::DashPattern);
  if (Stroke()) {
    code += state.Process(PDFUtil::FStr(StrokeWidth(), 3) + " w", PDFStateKey::LineWidth);
    code += state.Process(QByteArray::number(LineCapStyle()) + " J", PDFStateKey::LineCap);
    code += state.Process(QByteArray::number(LineJoinStyle()) + " j", PDFStateKey::LineJoin);
  }
  return code;
}

QByteArray PDFVectorShapeBase::DrawCommand() const {
  QByteArray command = Fill() ? (Stroke() ? "B" : "f") : (Stroke() ? "S" : "n");
  // Only a fill takes the star: rule 1 gives "B*" or "f*", but a pure stroke stays "S".
  if (Fill() && FillRule() == 1) command += '*';
  return command;
}

PDFMatrix PDFVectorShapeBase::ShapeTransform(double visibleHeight) {
  // Held in locals because GetTransformMatrix gets raw pointers, and a computed centre may have no
  // other owner.
  std::shared_ptr<PDFVector> rotationPoint = PointOfRotation();
  if (!rotationPoint) rotationPoint = GetCenterPoint();
  std::shared_ptr<PDFVector> scalePoint = PointOfScale();
  if (!scalePoint) scalePoint = GetCenterPoint();
  return PDFUtil::GetTransformMatrix(nullptr, visibleHeight, Rotation(), rotationPoint.get(), Scale().get(),
                                     scalePoint.get(), nullptr);
}
