/*
 * Shared base of the template elements: sizes and places the rectangle, paints the stored picture
 * over it, and writes the attributes common to the element kinds.
 */
#include "templates/TemplateElement.h"

#include "platform/WholeNumber.h"
#include "templates/Object2DExtensions.h"
#include "templates/TemplateValues.h"

#include <QPainter>

TemplateElement::TemplateElement() { FillColor = QColor(0, 0, 0); }

// A subclass such as the field calls this first and appends its own attributes, so these five lead
// the element in the file.
OrderedDictionary<QString> TemplateElement::SaveAttributesForXML() const {
  OrderedDictionary<QString> attributes;
  attributes.Value(QStringLiteral("top"), QString::number(Object2DExtensions::Top(*this)));
  attributes.Value(QStringLiteral("left"), QString::number(Object2DExtensions::Left(*this)));
  attributes.Value(QStringLiteral("width"), QString::number(platform::ToInteger(Width)));
  attributes.Value(QStringLiteral("height"), QString::number(platform::ToInteger(Height)));
  attributes.Value(QStringLiteral("color"), TemplateValues::ColorText(FillColor));
  return attributes;
}

void TemplateElement::Paint(QPainter& painter, double x, double y) const {
  if (picture_.isNull()) return;
  const QRectF area = PictureArea().translated(Bounds().topLeft());
  // The whole picture is stretched to the area; with an offset set, the area has the picture's own
  // size, so nothing is scaled.
  painter.drawImage(area.translated(x, y), picture_, QRectF(picture_.rect()));
}

QRectF TemplateElement::PictureArea() const {
  // A field 10 high whose ascent is 12 stores offset (0, -3), so its picture starts 3 above the
  // box.
  if (pictureOffset_) return {*pictureOffset_, QSizeF(picture_.size())};
  return {0, 0, Width, Height};
}

void TemplateElement::Place(int width, int height, int left, int top, double fallbackWidth, double fallbackHeight) {
  Width = width > 0 ? width : fallbackWidth;
  Height = height > 0 ? height : fallbackHeight;
  // The size must be set already: the shape is held by its centre, so left 10 with width 72 means
  // X 46.
  Object2DExtensions::SetLeft(*this, left);
  Object2DExtensions::SetTop(*this, top);
}
