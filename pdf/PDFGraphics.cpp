/*
 * Drawing calls share one path: build a content object, give it the drawing state it needs, and
 * pass it to DrawObject, which appends it to the last page. Stroked and Filled hold the state
 * rules for outlines and filled shapes, so a change there reaches all the shapes that use them.
 * The geometry getters and setters forward to the last page through Current, which throws when
 * there is none. The constructor adds the first page, so all of this works from the start.
 */
#include "pdf/PDFGraphics.h"

#include "pdf/PDFImageBase.h"
#include "pdf/PDFInteger.h"
#include "pdf/PDFLine.h"
#include "pdf/PDFOval.h"
#include "pdf/PDFPage.h"
#include "pdf/PDFPolygon.h"
#include "pdf/PDFRectangle.h"
#include "pdf/PDFRoundRectangle.h"
#include "pdf/PDFText.h"
#include "platform/Failures.h"

using PDFUtil::ToInteger;

PDFGraphics::PDFGraphics(int width, int height) {
  // The page must exist before the two size setters, because they act on the current page and
  // would throw without one.
  NextPage();
  SetPhysicalWidth(width);
  SetPhysicalHeight(height);
}

std::shared_ptr<PDFPage> PDFGraphics::CurrentPage() const { return mPages.empty() ? nullptr : mPages.back(); }

PDFPage& PDFGraphics::Current() const {
  // The list can be empty or its last entry null, and both cases must be caught before the
  // dereference.
  if (mPages.empty() || !mPages.back()) throw platform::NilObjectException("PDFGraphics: no current page");
  return *mPages.back();
}

void PDFGraphics::NextPage() {
  auto page = std::make_shared<PDFPage>(612.0, 792.0, 0, 0, 0, 0);
  if (const std::shared_ptr<PDFPage> current = CurrentPage()) {
    // The visible size is not copied; it follows from the physical size and the four margins.
    page->SetPhysicalWidth(current->PhysicalWidth());
    page->SetPhysicalHeight(current->PhysicalHeight());
    page->SetMarginLeft(current->MarginLeft());
    page->SetMarginRight(current->MarginRight());
    page->SetMarginTop(current->MarginTop());
    page->SetMarginBottom(current->MarginBottom());
  }
  AppendPage(page);
}

void PDFGraphics::DrawObject(std::shared_ptr<PDFPageContentObject> object) { Current().Append(std::move(object)); }

void PDFGraphics::DrawPicture(const std::shared_ptr<PDFImageBase>& image, int x, int y) {
  if (!image) throw platform::NilObjectException("PDFGraphics: no image");
  // The position is written into the caller's own image object. Drawing that object at (10, 10)
  // and then at (50, 50) puts two entries on the page that both stand at (50, 50), so each
  // position needs its own image object.
  image->SetLeft(x);
  image->SetTop(y);
  DrawObject(image);
}

void PDFGraphics::Stroked(const std::shared_ptr<PDFVectorShapeBase>& shape) {
  // Both switches are set, so the result does not depend on what the shape's constructor chose.
  shape->SetStroke(true);
  shape->SetFill(false);
  shape->SetStrokeColor(ForeColor);
  shape->SetStrokeWidth(PenWidth);
  shape->SetDashPattern(LineDashPattern);
}

void PDFGraphics::Filled(const std::shared_ptr<PDFVectorShapeBase>& shape) {
  shape->SetStroke(false);
  shape->SetFill(true);
  shape->SetFillColor(ForeColor);
}

// Clearing means painting white on top: content drawn earlier stays in the document and is only
// covered. ForeColor and the pen are not read.
void PDFGraphics::ClearRect(int x, int y, int width, int height) {
  auto rectangle = std::make_shared<PDFRectangle>(x, y, width, height);
  rectangle->SetStroke(false);
  rectangle->SetFill(true);
  rectangle->SetFillColor(QColor(255, 255, 255));
  DrawObject(rectangle);
}

void PDFGraphics::DrawLine(int x1, int y1, int x2, int y2) {
  auto line = std::make_shared<PDFLine>(x1, y1, x2, y2);
  Stroked(line);
  line->SetLineCapStyle(LineCapStyle);
  DrawObject(line);
}

void PDFGraphics::DrawRect(int x, int y, int width, int height) {
  auto rectangle = std::make_shared<PDFRectangle>(x, y, width, height);
  Stroked(rectangle);
  // A closed outline has corners but no open ends, so it takes the join style and not the cap
  // style.
  rectangle->SetLineJoinStyle(LineJoinStyle);
  DrawObject(rectangle);
}

namespace {
// Shared by the outlined and the filled form so that both get the same corners. The caller must
// still apply Stroked or Filled before drawing.
std::shared_ptr<PDFRoundRectangle> RoundRectangle(int x, int y, int width, int height, int cornerWidth,
                                                  int cornerHeight) {
  auto rectangle = std::make_shared<PDFRoundRectangle>(x, y, width, height);
  rectangle->CornerWidth = cornerWidth;
  rectangle->CornerHeight = cornerHeight;
  return rectangle;
}
}  // namespace

void PDFGraphics::DrawRoundRect(int x, int y, int width, int height, int cornerWidth, int cornerHeight) {
  auto rectangle = RoundRectangle(x, y, width, height, cornerWidth, cornerHeight);
  Stroked(rectangle);
  rectangle->SetLineJoinStyle(LineJoinStyle);
  DrawObject(rectangle);
}

void PDFGraphics::DrawOval(int x, int y, int width, int height) {
  auto oval = std::make_shared<PDFOval>(x, y, width, height);
  Stroked(oval);
  DrawObject(oval);
}

void PDFGraphics::FillRect(int x, int y, int width, int height) {
  auto rectangle = std::make_shared<PDFRectangle>(x, y, width, height);
  Filled(rectangle);
  DrawObject(rectangle);
}

void PDFGraphics::FillRoundRect(int x, int y, int width, int height, int cornerWidth, int cornerHeight) {
  auto rectangle = RoundRectangle(x, y, width, height, cornerWidth, cornerHeight);
  Filled(rectangle);
  DrawObject(rectangle);
}

void PDFGraphics::FillOval(int x, int y, int width, int height) {
  auto oval = std::make_shared<PDFOval>(x, y, width, height);
  Filled(oval);
  DrawObject(oval);
}

// One body serves the six public overloads below. They must stay in this file, since the template
// is defined only here. Points are passed on unchanged with their unused first entry: {0, 10, 20,
// 30, 40} means (10, 20) and (30, 40).
template <class Number>
void PDFGraphics::Polygon(const std::vector<Number>& points, bool fill) {
  auto polygon = std::make_shared<PDFPolygon>(points);
  if (fill) {
    Filled(polygon);
  } else {
    Stroked(polygon);
    polygon->SetLineCapStyle(LineCapStyle);
    polygon->SetLineJoinStyle(LineJoinStyle);
  }
  DrawObject(polygon);
}

void PDFGraphics::DrawPolygon(const std::vector<int>& points) { Polygon(points, false); }
void PDFGraphics::DrawPolygon(const std::vector<float>& points) { Polygon(points, false); }
void PDFGraphics::DrawPolygon(const std::vector<double>& points) { Polygon(points, false); }
void PDFGraphics::FillPolygon(const std::vector<int>& points) { Polygon(points, true); }
void PDFGraphics::FillPolygon(const std::vector<float>& points) { Polygon(points, true); }
void PDFGraphics::FillPolygon(const std::vector<double>& points) { Polygon(points, true); }

void PDFGraphics::DrawString(const QString& text, int x, int y, int width) {
  auto block = std::make_shared<PDFText>(text, TextFont, TextSize, x, y);
  block->Width = width;
  // Glyphs are painted as filled shapes, so ForeColor goes in as the fill colour, and with
  // stroking off the pen width and dash pattern play no part.
  block->SetFillColor(ForeColor);
  block->SetFill(true);
  block->SetStroke(false);
  block->Italic = Italic;
  block->Bold = Bold;
  block->Underline = Underline;
  block->StrikeThrough = StrikeThrough;
  DrawObject(block);
}

int PDFGraphics::MarginLeft() const { return ToInteger(Current().MarginLeft()); }
int PDFGraphics::MarginRight() const { return ToInteger(Current().MarginRight()); }
int PDFGraphics::MarginTop() const { return ToInteger(Current().MarginTop()); }
int PDFGraphics::MarginBottom() const { return ToInteger(Current().MarginBottom()); }
void PDFGraphics::SetMarginLeft(int value) { Current().SetMarginLeft(value); }
void PDFGraphics::SetMarginRight(int value) { Current().SetMarginRight(value); }
void PDFGraphics::SetMarginTop(int value) { Current().SetMarginTop(value); }
void PDFGraphics::SetMarginBottom(int value) { Current().SetMarginBottom(value); }
int PDFGraphics::VisibleWidth() const { return ToInteger(Current().VisibleWidth); }
int PDFGraphics::VisibleHeight() const { return ToInteger(Current().VisibleHeight); }
// The margins stay and the physical width follows: a visible width of 500 between margins of 36
// and 36 makes a page 572 wide.
void PDFGraphics::SetVisibleWidth(int value) { Current().VisibleWidth = value; }
void PDFGraphics::SetVisibleHeight(int value) { Current().VisibleHeight = value; }
int PDFGraphics::PhysicalWidth() const { return ToInteger(Current().PhysicalWidth()); }
int PDFGraphics::PhysicalHeight() const { return ToInteger(Current().PhysicalHeight()); }
void PDFGraphics::SetPhysicalWidth(int value) { Current().SetPhysicalWidth(value); }
void PDFGraphics::SetPhysicalHeight(int value) { Current().SetPhysicalHeight(value); }
