#pragma once
// Everything placed on a page: text, lines, shapes, pictures. The page asks each content object
// to add the objects it needs while the write builds its list, then for its content text.
// Positions, sizes and anchor points are in points with the origin at the top-left corner of the
// page's visible area and Y downwards; only the content text is in PDF space.
#include "pdf/PDFObject.h"
#include "pdf/PDFVector.h"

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
  virtual void _AddObjects(PDFObjectList& objects, PDFResourcesDictionary& resources, bool embedFonts) = 0;
  // Moves the object down (right) by the amount; negative amounts move it up (left).
  virtual void AdjustTop(double amount) = 0;
  virtual void AdjustLeft(double amount) = 0;
  // Radians; a positive angle turns counter-clockwise as seen on the page.
  virtual double Rotation() const = 0;
  virtual void SetRotation(double rotation) = 0;
  // A PDFColorSpace value.
  virtual int ColorSpace() const = 0;
  virtual void SetColorSpace(int colorSpace) = 0;
  // The vectors are held, not copied: moving one afterwards moves the centre of the transform.
  // Null means the object's own default point.
  virtual std::shared_ptr<PDFVector> PointOfRotation() const = 0;
  virtual void SetPointOfRotation(std::shared_ptr<PDFVector> point) = 0;
  // New vectors on every call, or null when the object has no extent.
  virtual std::shared_ptr<PDFVector> GetTopRightPoint() = 0;
  virtual std::shared_ptr<PDFVector> GetTopLeftPoint() = 0;
  virtual std::shared_ptr<PDFVector> GetCenterPoint() = 0;
  virtual std::shared_ptr<PDFVector> GetBottomLeftPoint() = 0;
  virtual std::shared_ptr<PDFVector> GetBottomRightPoint() = 0;
  // Horizontal and vertical factors; null means no scaling.
  virtual std::shared_ptr<PDFVector> Scale() const = 0;
  virtual void SetScale(std::shared_ptr<PDFVector> scale) = 0;
  virtual std::shared_ptr<PDFVector> PointOfScale() const = 0;
  virtual void SetPointOfScale(std::shared_ptr<PDFVector> point) = 0;
  // The letters of the object's text written left to right less those written right to left
  // (PDFTextOrder::DirectionBalance): the page's sum tells how some readers order its lines.
  virtual int _TextDirectionBalance() const { return 0; }
  // Drops the object's references after a write.
  virtual void _ClearReferences() = 0;
  virtual double GetWidth() = 0;
  virtual double GetHeight() = 0;
  virtual double GetLeft() = 0;
  virtual double GetTop() = 0;
};
