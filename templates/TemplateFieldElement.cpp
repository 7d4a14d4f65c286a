#include "templates/TemplateFieldElement.h"

#include "platform/Graphics.h"
#include "platform/Picture.h"
#include "platform/SurfaceFont.h"
#include "platform/WholeNumber.h"
#include "templates/TemplateValues.h"

void TemplateFieldElement::SetProperties(int width, int height, int left, int top, const QColor& color,
                                         const QString& font, int fontSize, bool bold, bool italic, bool underline,
                                         const QString& align, bool oneLine, const QString& value) {
  FontSize = fontSize > 0 ? fontSize : 10;
  Font = font;
  Value = value;
  Bold = bold;
  Italic = italic;
  Underline = underline;
  Align = align;
  OneLine = oneLine;
  Place(width, height, left, top, 72, FontSize);
  FillColor = color;
}

int TemplateFieldElement::AlignOffset(double textWidth) const {
  const bool center = Align.compare(QLatin1String("center"), Qt::CaseInsensitive) == 0;
  const bool right = Align.compare(QLatin1String("right"), Qt::CaseInsensitive) == 0;
  if (!center && !right) return 0;
  const int w = platform::ToInteger(textWidth);
  if (w >= Width) return 0;
  return platform::ToInteger(center ? (Width - w) / 2 : Width - w);
}

int TemplateFieldElement::getAlignOffset() const {
  return AlignOffset(platform::DesignWidth(platform::SurfaceFont(Font, FontSize, Bold, Italic), Value));
}

void TemplateFieldElement::Update() {
  QImage picture = platform::NewPicture(platform::ToInteger(Width), platform::ToInteger(Height), 16);
  if (!picture.isNull()) {
    platform::Graphics g(picture);
    g.TextFont = Font;
    g.TextSize = FontSize;
    g.Bold = Bold;
    g.Italic = Italic;
    g.Underline = Underline;
    g.ForeColor = FillColor;
    g.DrawString(Value, AlignOffset(g.StringWidth(Value)), Height, Width, true);
  }
  Refresh(picture);
}

OrderedDictionary<QString> TemplateFieldElement::SaveAttributesForXML() const {
  OrderedDictionary<QString> attributes = TemplateElement::SaveAttributesForXML();
  attributes.Value(QStringLiteral("font"), Font);
  attributes.Value(QStringLiteral("fontsize"), QString::number(FontSize));
  attributes.Value(QStringLiteral("bold"), TemplateValues::FlagText(Bold));
  attributes.Value(QStringLiteral("italic"), TemplateValues::FlagText(Italic));
  attributes.Value(QStringLiteral("underline"), TemplateValues::FlagText(Underline));
  attributes.Value(QStringLiteral("oneline"), TemplateValues::FlagText(OneLine));
  attributes.Value(QStringLiteral("align"), Align);
  attributes.Value(QStringLiteral("value"), Value);
  return attributes;
}
