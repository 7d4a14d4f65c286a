#pragma once
// A line element: horizontal or vertical, drawn with a square pen of its thickness.
#include "templates/TemplateElement.h"

class TemplateLineElement : public TemplateElement {
public:
  void SetProperties(int width, int height, int left, int top, const QColor& color, int thickness,
                     const QString& lineType, bool fullWidth, bool fullHeight);
  void Update() override;
  QString GetName() const override { return QStringLiteral("line"); }
  OrderedDictionary<QString> SaveAttributesForXML() const override;

  // A full-width line is horizontal; otherwise a full-height line, or an element higher than
  // wide, is vertical.
  bool IsVertical() const;

  int Thickness = 1;   // pen width and height, in points
  QString Type;        // line style word, kept and written
  bool FullWidth = false;
  bool FullHeight = false;
};
