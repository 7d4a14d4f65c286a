/*
 * Turns framework shapes into PDF page content in two stages. Convert picks the content object by
 * the shape's dynamic type and returns null for a kind it cannot draw;
 * ConvertObject2DToContentObject turns that null into an exception and otherwise sets scale and
 * rotation, which the converters for the single kinds leave alone. Groups call back into the outer
 * function for each member, so nested shapes get their own turn and scale.
 */
#include "pdf/PDFGUIOnlyFunctions.h"

#include "pdf/PDFBezierCurve.h"
#include "pdf/PDFGraphics.h"
#include "pdf/PDFGroup.h"
#include "pdf/PDFInteger.h"
#include "pdf/PDFLine.h"
#include "pdf/PDFOval.h"
#include "pdf/PDFPictureImage.h"
#include "pdf/PDFRectangle.h"
#include "pdf/PDFRoundRectangle.h"
#include "pdf/PDFText.h"
#include "platform/EventLoop.h"
#include "platform/Failures.h"

using namespace platform;

namespace PDFGUIOnlyFunctions {

namespace {

// A shape is filled, or outlined, only at full opacity.
void ApplyThresholds(PDFVectorShapeBase& content, const Object2D& shape) {
  // The cut is all or nothing: Fill 99 leaves the shape unfilled and Fill 100 fills it.
  content.SetFill(shape.Fill >= 100);
  content.SetStroke(shape.Border >= 100);
}

// The box of a centre-based shape, moved by the offset.
template <class Content>
std::shared_ptr<Content> BoxShape(const RectShape& shape, double x, double y) {
  // X and Y are the shape's centre while the content object is built from its top-left corner,
  // hence the half sizes: X 50, Width 20 and an offset of 5 give a left edge of 45.
  auto content = std::make_shared<Content>(shape.X - shape.Width / 2 + x, shape.Y - shape.Height / 2 + y,
                                           shape.Width, shape.Height);
  content->SetStrokeColor(shape.BorderColor);
  content->SetStrokeWidth(shape.BorderWidth);
  content->SetFillColor(shape.FillColor);
  ApplyThresholds(*content, shape);
  return content;
}

std::shared_ptr<PDFPageContentObject> ConvertRectShape(const RectShape& shape, double x, double y) {
  return BoxShape<PDFRectangle>(shape, x, y);
}

std::shared_ptr<PDFPageContentObject> ConvertRoundRectShape(const RoundRectShape& shape, double x, double y) {
  auto content = BoxShape<PDFRoundRectangle>(shape, x, y);
  content->CornerWidth = PDFUtil::ToInteger(shape.CornerWidth);
  content->CornerHeight = PDFUtil::ToInteger(shape.CornerHeight);
  return content;
}

std::shared_ptr<PDFPageContentObject> ConvertOvalShape(const OvalShape& shape, double x, double y) {
  return BoxShape<PDFOval>(shape, x, y);
}

std::shared_ptr<PDFPageContentObject> ConvertCurveShape(const CurveShape& shape, double x, double y) {
  if (shape.Order == 0) {
    // A line stays stroked whatever its Border.
    auto line = std::make_shared<PDFLine>(shape.X + x, shape.Y + y, shape.X2 + x, shape.Y2 + y);
    line->SetStrokeColor(shape.BorderColor);
    line->SetStrokeWidth(shape.BorderWidth);
    return line;
  }
  // Null becomes an exception in the caller. The check also keeps the control index below at 0 or
  // 1.
  if (shape.Order != 1 && shape.Order != 2) return nullptr;
  // A quadratic curve is the cubic whose two controls are its one control.
  const size_t last = static_cast<size_t>(shape.Order - 1);
  // Order 1 makes last 0, so the first control point is passed twice; order 2 makes it 1 and
  // passes both.
  auto curve = std::make_shared<PDFBezierCurve>(shape.X + x, shape.Y + y, shape.ControlX[0] + x,
                                                shape.ControlY[0] + y, shape.ControlX[last] + x,
                                                shape.ControlY[last] + y, shape.X2 + x, shape.Y2 + y);
  ApplyThresholds(*curve, shape);
  curve->SetStrokeColor(shape.BorderColor);
  curve->SetStrokeWidth(shape.BorderWidth);
  curve->SetFillColor(shape.FillColor);
  return curve;
}

std::shared_ptr<PDFPageContentObject> ConvertStringShape(const StringShape& shape, double x, double y) {
  auto text = std::make_shared<PDFText>(shape.Text, shape.TextFont, shape.TextSize, x, y);
  text->Bold = shape.Bold;
  text->Italic = shape.Italic;
  text->Underline = shape.Underline;
  // Text takes its colours and pen width from the shape, but its Fill and Border opacities are not
  // read here.
  text->SetFillColor(shape.FillColor);
  text->SetStrokeColor(shape.BorderColor);
  text->SetStrokeWidth(shape.BorderWidth);
  return text;
}

std::shared_ptr<PDFPageContentObject> ConvertPixmapShape(const PixmapShape& shape, double x, double y) {
  return std::make_shared<PDFPictureImage>(shape.Image, x, y, 0, 0);
}

std::shared_ptr<PDFPageContentObject> ConvertGroup2D(const Group2D& shape, double x, double y) {
  auto group = std::make_shared<PDFGroup>();
  group->Left = x;
  group->Top = y;
  for (int i = 0; i < shape.Count(); ++i) {
    // Members get offset 0 because the group's Left and Top already carry x and y; passing the
    // offset on would move them twice. A member that cannot be converted throws here, and the
    // whole group is given up.
    group->Append(ConvertObject2DToContentObject(shape.Item(i), 0, 0));
    platform::YieldToEventLoop();
  }
  return group;
}

// The content object of the shape's own kind, without rotation and scale; null when none.
std::shared_ptr<PDFPageContentObject> Convert(const Object2D& shape, double x, double y) {
  if (const auto* curve = dynamic_cast<const CurveShape*>(&shape)) return ConvertCurveShape(*curve, x, y);
  if (dynamic_cast<const FigureShape*>(&shape)) return nullptr;
  if (const auto* pixmap = dynamic_cast<const PixmapShape*>(&shape)) return ConvertPixmapShape(*pixmap, x, y);
  if (const auto* string = dynamic_cast<const StringShape*>(&shape)) return ConvertStringShape(*string, x, y);
  if (const auto* group = dynamic_cast<const Group2D*>(&shape)) return ConvertGroup2D(*group, x, y);
  // Ovals and round rectangles are RectShapes too, so the narrower kinds must be tested before the
  // plain rectangle is returned; otherwise an oval would come out as a box.
  if (const auto* rect = dynamic_cast<const RectShape*>(&shape)) {
    if (const auto* oval = dynamic_cast<const OvalShape*>(rect)) {
      // An arc that passes the oval test must be turned away here, or it would be drawn as a full
      // oval.
      return dynamic_cast<const ArcShape*>(oval) ? nullptr : ConvertOvalShape(*oval, x, y);
    }
    if (const auto* round = dynamic_cast<const RoundRectShape*>(rect)) return ConvertRoundRectShape(*round, x, y);
    return ConvertRectShape(*rect, x, y);
  }
  return nullptr;
}

}  // namespace

std::shared_ptr<PDFPageContentObject> ConvertObject2DToContentObject(const std::shared_ptr<Object2D>& shape, int x,
                                                                     int y) {
  if (!shape) throw NilObjectException("No shape to convert");
  std::shared_ptr<PDFPageContentObject> content = Convert(*shape, x, y);
  if (!content) throw NilObjectException();
  // The shape has one Scale for both axes, so a Scale of 2 becomes the vector (2, 2).
  content->SetScale(std::make_shared<PDFVector>(shape->Scale, shape->Scale));
  // Shapes turn clockwise on screen, content objects counter-clockwise on the page.
  content->SetRotation(-shape->Rotation);
  return content;
}

void DrawObject(PDFGraphics& graphics, const std::shared_ptr<Object2D>& shape, int x, int y) {
  graphics.DrawObject(ConvertObject2DToContentObject(shape, x, y));
}

}  // namespace PDFGUIOnlyFunctions

void PDFGraphics::DrawObject(const std::shared_ptr<Object2D>& shape, int x, int y) {
  // The namespace function converts the shape and then calls the overload for content objects, so
  // this does not call itself again.
  PDFGUIOnlyFunctions::DrawObject(*this, shape, x, y);
}
