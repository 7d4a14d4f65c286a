#pragma once
// A barcode: Interleaved 2 of 5, Code 39 or Code 128 set B of its text, fitted into its box.
#include "templates/TemplateElement.h"

class TemplateBarcodeElement : public TemplateElement {
public:
  // A height of 0 or less becomes 36, a width 144; the alignment is held in lower case.
  void SetProperties(int width, int height, int left, int top, const QColor& color, const QString& barcodeType,
                     const QString& align, const QString& value);
  void Update() override;
  QString GetName() const override { return QStringLiteral("barcode"); }
  OrderedDictionary<QString> SaveAttributesForXML() const override;

  QString Type;  // "2of5", "code39" or "code128b" in any case; any other draws Code 128 set B
  QString Value;
  QString Align;
};
