/*
 * Converts between an edge and the stored X and Y. A cast to RectShape decides each time: such a
 * shape has its edge half its size before the centre, others have it at X or Y itself. Resizing
 * and recolouring end in Redraw; moving an edge does not.
 */
#include "templates/Object2DExtensions.h"

#include "platform/Object2D.h"
#include "platform/WholeNumber.h"
#include "templates/TemplateElement.h"

namespace Object2DExtensions {

namespace {

void Redraw(platform::Object2D& shape) {
  if (auto* element = dynamic_cast<TemplateElement*>(&shape)) element->Update();
}

}  // namespace

int Left(const platform::Object2D& shape) {
  if (const auto* rect = dynamic_cast<const platform::RectShape*>(&shape)) {
    // X 100 with width 40 gives a left edge of 80.
    return platform::ToInteger(rect->X - rect->Width / 2);
  }
  return platform::ToInteger(shape.X);
}

int Top(const platform::Object2D& shape) {
  if (const auto* rect = dynamic_cast<const platform::RectShape*>(&shape)) {
    return platform::ToInteger(rect->Y - rect->Height / 2);
  }
  return platform::ToInteger(shape.Y);
}

void SetLeft(platform::Object2D& shape, int left) {
  const auto* rect = dynamic_cast<const platform::RectShape*>(&shape);
  shape.X = rect ? left + rect->Width / 2 : left;
}

void SetTop(platform::Object2D& shape, int top) {
  const auto* rect = dynamic_cast<const platform::RectShape*>(&shape);
  shape.Y = rect ? top + rect->Height / 2 : top;
}

void SetObjectWidth(platform::Object2D& shape, int width) {
  auto* rect = dynamic_cast<platform::RectShape*>(&shape);
  if (!rect) return;
  // Half the growth goes to the centre: from X 100 and width 40 to width 60, X becomes 110 and the
  // left edge stays 80. This must come before the new width is stored.
  rect->X += (width - rect->Width) / 2;
  rect->Width = width;
  Redraw(shape);
}

void SetObjectHeight(platform::Object2D& shape, int height) {
  auto* rect = dynamic_cast<platform::RectShape*>(&shape);
  if (!rect) return;
  rect->Y += (height - rect->Height) / 2;
  rect->Height = height;
  Redraw(shape);
}

void SetObjectColor(platform::Object2D& shape, const QColor& color) {
  auto* rect = dynamic_cast<platform::RectShape*>(&shape);
  if (!rect) return;
  rect->FillColor = color;
  Redraw(shape);
}

}  // namespace Object2DExtensions
