/*
 * Draws a barcode element's text into a picture the size of its box. SetProperties stores the
 * values and Update draws from them at each call. SaveAttributesForXML adds them to the base
 * class's attributes.
 */
#include "templates/TemplateBarcodeElement.h"

#include "barcode/BarcodeLib.h"
#include "barcode/PainterBarcodeSurface.h"
#include "platform/Graphics.h"
#include "platform/Picture.h"
#include "platform/WholeNumber.h"

void TemplateBarcodeElement::SetProperties(int width, int height, int left, int top, const QColor& color,
                                           const QString& barcodeType, const QString& align, const QString& value) {
  Type = barcodeType;
  Align = align.toLower();
  Value = value;
  Place(width, height, left, top, 144, 36);
  FillColor = color;
}

void TemplateBarcodeElement::Update() {
  const int w = platform::ToInteger(Width);
  const int h = platform::ToInteger(Height);
  QImage picture = platform::NewPicture(w, h, 1);
  if (!picture.isNull()) {
    platform::Graphics g(picture);
    g.ForeColor = FillColor;
    PainterBarcodeSurface surface(g.Painter());
    // Only lower case matches here, so code that assigns Align without SetProperties must lower it
    // first; other text gives 0.
    const int align = Align == QLatin1String("center") ? 1 : Align == QLatin1String("right") ? 2 : 0;
    // Lowered only for the comparison, so a Type of "Code39" is saved with its spelling kept.
    const QString type = Type.toLower();
    if (type == QLatin1String("2of5")) {
      bool numeric = false;
      // The digits travel as a number, so " 0012 " is passed on as 12.
      const double number = Value.trimmed().toDouble(&numeric);
      // A text that is no number encodes the placeholder "000000000000", whose number is 0.
      BarcodeLib::DrawBarcode2of5(surface, numeric ? number : 0, 0, 0, w, h, align, false);
    } else if (type == QLatin1String("code39")) {
      // Code 39's basic set has no lower-case letters: "ab1" is encoded as "AB1".
      BarcodeLib::DrawBarcodeC39(surface, Value.toUpper(), 0, 0, w, h, align, false);
    } else {
      BarcodeLib::DrawBarcodeC128b(surface, Value, 0, 0, w, h, align, false);
    }
  }
  // Reached with a null picture too, then with nothing drawn.
  Refresh(picture);
}

OrderedDictionary<QString> TemplateBarcodeElement::SaveAttributesForXML() const {
  OrderedDictionary<QString> attributes = TemplateElement::SaveAttributesForXML();
  attributes.Value(QStringLiteral("type"), Type);
  attributes.Value(QStringLiteral("align"), Align);
  attributes.Value(QStringLiteral("value"), Value);
  return attributes;
}
