#pragma once
// Everything placed on a page: text, lines, shapes, pictures. The page asks each content object
// to add the objects it needs while the write builds its list, then for its content text.
#include "pdf/PDFObject.h"

#include <QByteArray>
#include <memory>
#include <vector>

class PDFGraphicsState;
class PDFResourcesDictionary;
class PDFXObject;

namespace PDFColorSpace {
constexpr int RGB = 0;
constexpr int CMYK = 1;
}  // namespace PDFColorSpace

class PDFPageContentObject {
public:
  virtual ~PDFPageContentObject() = default;

  // The object's text for the page's content stream, every line ended by a line feed, or empty.
  // `visibleHeight` turns the object's top-down coordinates into the page's bottom-up ones; the
  // one state of the page is shared by its content objects in drawing order.
  virtual QByteArray _GetPDFCode(const std::vector<std::shared_ptr<PDFXObject>>& xobjects,
                                 double visibleHeight, PDFGraphicsState& state) = 0;
  // Appends the objects it needs (fonts, image XObjects) and registers them in the resources.
  virtual void _AddObjects(PDFObjectList& objects, PDFResourcesDictionary& resources, bool embedFonts) {
    (void)objects, (void)resources, (void)embedFonts;
  }
  virtual int ColorSpace() const { return PDFColorSpace::RGB; }
  // Drops the object's references after a write.
  virtual void _ClearReferences() {}
};
