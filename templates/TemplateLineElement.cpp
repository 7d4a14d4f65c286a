/*
 * Holds a template's ruled line and turns it into a picture and into XML attributes. SetProperties
 * stores the values, Update draws them along the top or left edge of a fresh picture, and the save
 * adds the line's own attributes to the base class's. Both full flags are saved as set, while the
 * direction is worked out anew at each drawing.
 */
#include "templates/TemplateLineElement.h"

#include "platform/Graphics.h"
#include "platform/Picture.h"
#include "platform/WholeNumber.h"
#include "templates/TemplateValues.h"

void TemplateLineElement::SetProperties(int width, int height, int left, int top, const QColor& color, int thickness,
                                        const QString& lineType, bool fullWidth, bool fullHeight) {
  Thickness = thickness;
  Type = lineType;
  FullWidth = fullWidth;
  FullHeight = fullHeight;
  Place(width, height, left, top, 72, 1);
  FillColor = color;
}

bool TemplateLineElement::IsVertical() const {
  if (FullWidth) return false;
  if (FullHeight) return true;
  // A square counts as horizontal: 10 by 10 gives false.
  return Width < Height;
}

void TemplateLineElement::Update() {
  QImage picture = platform::NewPicture(platform::ToInteger(Width), platform::ToInteger(Height), 32);
  if (!picture.isNull()) {
    platform::Graphics g(picture);
    g.ForeColor = FillColor;
    g.PenWidth = Thickness;
    g.PenHeight = Thickness;
    if (IsVertical()) {
      g.DrawLine(0, 0, 0, Height);
    } else {
      g.DrawLine(0, 0, Width, 0);
    }
  }
  // A null picture skips the drawing but is still handed on.
  Refresh(picture);
}

OrderedDictionary<QString> TemplateLineElement::SaveAttributesForXML() const {
  OrderedDictionary<QString> attributes = TemplateElement::SaveAttributesForXML();
  attributes.Value(QStringLiteral("thickness"), QString::number(Thickness));
  attributes.Value(QStringLiteral("type"), Type);
  attributes.Value(QStringLiteral("fullwidth"), TemplateValues::FlagText(FullWidth));
  attributes.Value(QStringLiteral("fullheight"), TemplateValues::FlagText(FullHeight));
  return attributes;
}
