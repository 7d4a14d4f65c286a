#pragma once
// A picture from the template's folder, shown at its own size.
#include "templates/TemplateElement.h"

class TemplateImageElement : public TemplateElement {
public:
  // A width or height of 0 or less takes the picture's (72 without a picture).
  void SetProperties(int width, int height, int left, int top, const QString& imageFile, const QImage& picture);
  void Update() override;
  QString GetName() const override { return QStringLiteral("image"); }
  // "value" only when the element names a file; "color" always.
  OrderedDictionary<QString> SaveAttributesForXML() const override;
  // Deletes the image file when the element has one and it exists.
  void OnDelete() override;

  // Whether a "value" of a template file may name a file: a plain name inside the template's
  // folder, not empty, ".", "..", or holding "/" or "\".
  static bool IsConfinedName(const QString& name);
  // The name written back for a file the element does not read (a name that is not confined),
  // so saving keeps the template as it was.
  void KeepFileName(const QString& name) { fileName_ = name; }

  QString ImageFile;  // the path of the image file; "" for none
  QImage Image;       // null for none
  // Why the file gave no picture (Image is then the question mark); "" when it did.
  QString Unreadable;

private:
  QString fileName_;
};
