#include "templates/TemplateFieldElement.h"

#include "platform/Graphics.h"
#include "platform/Picture.h"
#include "platform/SurfaceFont.h"
#include "platform/WholeNumber.h"
#include "templates/TemplateValues.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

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
  // A left-aligned text needs no measuring: one of thousands of lines was measured whole for
  // every page it goes on over.
  if (Align.compare(QLatin1String("center"), Qt::CaseInsensitive) != 0 &&
      Align.compare(QLatin1String("right"), Qt::CaseInsensitive) != 0) {
    return 0;
  }
  return AlignOffset(platform::DesignWidth(platform::SurfaceFont(Font, FontSize, Bold, Italic), Value));
}

void TemplateFieldElement::SetFont(platform::Graphics& g) const {
  g.TextFont = Font;
  g.TextSize = FontSize;
  g.Bold = Bold;
  g.Italic = Italic;
  g.Underline = Underline;
  g.ForeColor = FillColor;
}

// The baseline lies on the bottom edge of the element's box, as on the printed page. The
// picture is the box, white, plus transparent room above, below and at the right of it for
// the letters that reach out of it (a right-aligned text whose width rounds down ends a
// fraction past the box), so that no letter is cut where the page would show it whole.
void TemplateFieldElement::Update() {
  const int width = platform::ToInteger(Width);
  const int height = platform::ToInteger(Height);
  QImage probe = platform::NewPicture(1, 1, 32);
  if (probe.isNull()) return Refresh(QImage());
  double ascent = 0;
  double descent = 0;
  double textWidth = 0;
  {
    platform::Graphics g(probe);
    SetFont(g);
    ascent = g.TextAscent();
    descent = g.TextHeight() - ascent;
    textWidth = g.StringWidth(Value);
  }
  const int offset = AlignOffset(textWidth);
  // The surface keeps one pixel about a condensed line.
  const int above = std::max(0, int(std::ceil(ascent)) + 1 - height);
  const int below = int(std::ceil(descent)) + 1;
  // Only a text that fits the box gets the room; a longer one is cut to the box on purpose.
  const bool fits = textWidth <= Width;
  const int right = fits && offset + textWidth > width ? int(std::ceil(offset + textWidth)) + 1 - width : 0;
  QImage picture = platform::NewPicture(width + right, above + height + below, 32);
  if (picture.isNull()) return Refresh(QImage());
  picture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  {
    QPainter box(&picture);
    box.fillRect(0, above, width, height, Qt::white);
  }
  {
    platform::Graphics g(picture);
    SetFont(g);
    g.DrawString(Value, offset, above + Height, Width + right, true);
    textArea_ = QRectF(offset, Height - ascent, fits ? textWidth : Width - offset, ascent + descent);
  }
  RefreshAt(picture, QPointF(0, -above));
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
