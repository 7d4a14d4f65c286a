#pragma once
// The page canvas of the template editor: one page (a template section) drawn at one unit per
// pixel with rulers along its top and left edges, the shapes put on it, and an outline around
// the selected shape. A press picks the topmost rectangle shape under the mouse; dragging moves
// it and keeps it on the page. The canvas holds its shapes by shared reference, so moving a
// shape here moves the template's own element.
#include "platform/Object2D.h"

#include <QColor>
#include <QWidget>
#include <memory>

class VectorCanvas : public QWidget {
  Q_OBJECT
public:
  explicit VectorCanvas(QWidget* parent = nullptr);

  // Page size in units. Another size keeps the same shapes at the same coordinates; nothing
  // is confined, selected or repainted.
  void SetPageDimensions(int width, int height);
  int PageWidth() const { return pageWidth_; }
  int PageHeight() const { return pageHeight_; }

  // The shapes in drawing order (0 at the bottom).
  void AppendShape(std::shared_ptr<platform::Object2D> shape);
  int ShapeCount() const { return objects_->Count(); }
  std::shared_ptr<platform::Object2D> Shape(int index) const { return objects_->Item(index); }
  // Removes the shape; the selection stays as it was, even when it was this shape.
  void RemoveShape(const std::shared_ptr<platform::Object2D>& shape);
  void RemoveAllShapes();
  // The page's group itself.
  platform::Group2D& Objects() { return *objects_; }

  std::shared_ptr<platform::Object2D> Selection() const { return selectedObject; }
  // Selects the shape (or nothing), raising SelectionChanged.
  void SetSelection(std::shared_ptr<platform::Object2D> shape) { SelectObject(std::move(shape)); }
  // Fits the outline to the selected shape as it is now.
  void UpdateSelection() { FitSelectionToObject(selectedObject.get()); }

  // The outline as it stands (for the window and tests: hidden while its Border is 0).
  const platform::RectShape& Outline() const { return selection; }

  int scrollX = 0;
  int scrollY = 0;
  QColor backgroundColor{255, 255, 255};
  QColor selectionColor;
  int selectionWidth = 3;

signals:
  void SelectionChanged();
  void SelectionMoved();

protected:
  // The page origin in control coordinates: centred on an axis where the page is smaller than
  // the control, else at minus the scroll value.
  int PageLeft() const;
  int PageTop() const;

  bool Event_MouseDown(int x, int y);
  void Event_MouseDrag(int x, int y);
  void ConfineToBounds(platform::Object2D& shape) const;
  void SelectObject(std::shared_ptr<platform::Object2D> shape);
  static void SetObjectPosition(platform::Object2D& shape, double x, double y);
  static bool TestPointToLine(const platform::CurveShape& curve, int x, int y, int unused);
  void FitSelectionToObject(const platform::Object2D* shape);

  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

  std::shared_ptr<platform::Group2D> objects_;
  int pageWidth_ = 0;
  int pageHeight_ = 0;
  std::shared_ptr<platform::Object2D> selectedObject;
  // Grab offset of the last press that hit a shape: press position minus the shape's centre.
  // Kept with its fraction, so a shape of odd size does not jump half a unit on the first step.
  double relativeX = 0;
  double relativeY = 0;
  platform::RectShape selection;

private:
  bool dragging_ = false;
};
