#pragma once
// One element of a template (line, field, image or barcode) as a shape: a rectangle centred on
// (X, Y) whose fill colour is the element's colour and which shows its own picture over its
// rectangle. The editor moves, resizes and recolours it and asks it to redraw (Update); the
// writer saves it by GetName and SaveAttributesForXML; the page drawing only reads it.
#include "platform/Object2D.h"
#include "templates/OrderedDictionary.h"

#include <QImage>
#include <QString>
#include <optional>

class TemplateElement : public platform::RectShape {
public:
  // Black, with no size and no picture.
  TemplateElement();

  // Redraws the element's picture from its properties.
  virtual void Update() {}
  // The element's name in a template file.
  virtual QString GetName() const { return QStringLiteral("unknown"); }
  // The attributes written for the element, in file order.
  virtual OrderedDictionary<QString> SaveAttributesForXML() const;
  // The editor deleted the element.
  virtual void OnDelete() {}

  // The picture last drawn by Update.
  const QImage& Picture() const { return picture_; }
  // Where the picture is drawn, relative to the element's top-left corner: its rectangle,
  // unless the picture reaches beyond it (a field's letters below its bottom edge).
  QRectF PictureArea() const;
  bool HitTest(double x, double y) const { return Bounds().contains(x, y); }

protected:
  // The shape shows the picture from now on.
  virtual void Refresh(const QImage& picture) {
    picture_ = picture;
    pictureOffset_.reset();
  }
  // The shape shows the picture at its own size, its top-left corner that far from its own.
  void RefreshAt(const QImage& picture, QPointF offset) {
    picture_ = picture;
    pictureOffset_ = offset;
  }
  void Paint(QPainter& painter, double x, double y) const override;
  // Sets the size, a width or height of 0 or less taking the fallback, and then places the
  // element by its left and top edges, so the edges stay where given.
  void Place(int width, int height, int left, int top, double fallbackWidth, double fallbackHeight);

private:
  QImage picture_;
  std::optional<QPointF> pictureOffset_;  // none: the picture is fitted to the rectangle
};
