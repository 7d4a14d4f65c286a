#include "templates/TemplateImageElement.h"

#include <QFile>
#include <QFileInfo>

void TemplateImageElement::SetProperties(int width, int height, int left, int top, const QString& imageFile,
                                         const QImage& picture) {
  Image = picture;
  ImageFile = imageFile;
  fileName_ = imageFile.isEmpty() ? QString() : QFileInfo(imageFile).fileName();
  Place(width, height, left, top, picture.isNull() ? 72 : picture.width(), picture.isNull() ? 72 : picture.height());
}

void TemplateImageElement::Update() { Refresh(Image); }

OrderedDictionary<QString> TemplateImageElement::SaveAttributesForXML() const {
  OrderedDictionary<QString> attributes = TemplateElement::SaveAttributesForXML();
  if (!fileName_.isEmpty()) attributes.Value(QStringLiteral("value"), fileName_);
  return attributes;
}

bool TemplateImageElement::IsConfinedName(const QString& name) {
  return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(u'/') &&
         !name.contains(u'\\');
}

void TemplateImageElement::OnDelete() {
  // Only files the element reads are ever named here: the loader leaves ImageFile empty for a
  // name that could reach outside the template's folder.
  if (!ImageFile.isEmpty() && QFileInfo(ImageFile).isFile()) QFile::remove(ImageFile);
}
