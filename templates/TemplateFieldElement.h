#pragma once
// A text field: its text with template words, font and styles, alignment and whether it is
// one line. The editor shows the text unreplaced, on one line cut at the field's width.
#include "templates/TemplateElement.h"

#include <QRectF>

namespace platform {
class Graphics;
}

class TemplateFieldElement : public TemplateElement {
public:
  // A font size of 0 or less becomes 10; a height of 0 or less the font size; a width 72.
  void SetProperties(int width, int height, int left, int top, const QColor& color, const QString& font,
                     int fontSize, bool bold, bool italic, bool underline, const QString& align, bool oneLine,
                     const QString& value);
  void Update() override;
  QString GetName() const override { return QStringLiteral("field"); }
  OrderedDictionary<QString> SaveAttributesForXML() const override;

  // The distance from the left edge to the start of the text: for "center" and "right" (any
  // case) when the text is narrower than the field, else 0.
  int getAlignOffset() const;
  // Where Update drew the text, relative to the element's top-left corner.
  QRectF TextArea() const { return textArea_; }

  QString Font;
  int FontSize = 0;
  bool Underline = false;
  bool Bold = false;
  bool Italic = false;
  QString Value;
  QString Align;  // as given; compared without regard to case
  bool OneLine = false;

private:
  int AlignOffset(double textWidth) const;
  void SetFont(platform::Graphics& g) const;

  QRectF textArea_;
};
