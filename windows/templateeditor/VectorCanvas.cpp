/*
 * Draws one page with its shapes and inch ticks, and lets the mouse select and drag a shape.
 * Shapes are kept in page coordinates with X and Y at their centre; PageLeft and PageTop place the
 * page in the widget and link the two systems. A press runs through Event_MouseDown to
 * SelectObject and SelectionChanged, a move through Event_MouseDrag, which confines the shape and
 * emits SelectionMoved. The constructor's SetPageDimensions creates the shape group, which the
 * other methods use without testing for it.
 */
#include "windows/templateeditor/VectorCanvas.h"

#include "platform/WholeNumber.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// step is the distance between ticks and length how far they reach outward from the page edge. At
// offset 72 all three kinds fall on one spot, so the array's order decides that the whole-inch
// tick stays visible.
struct TickKind {
  int step;
  int length;
  QColor color;
};
// Quarter, half and whole inches; the longer ticks are drawn over the shorter.
const TickKind kTicks[] = {{18, 8, QColor(0xCC, 0xCC, 0xCC)}, {36, 16, QColor(0xB2, 0xB2, 0xB2)}, {72, 24, QColor(0x80, 0x80, 0x80)}};
const QColor kPageFrame(0x80, 0x80, 0x80);

// Null for a shape of another kind and for a null pointer, so callers test the result only once.
const platform::RectShape* AsRect(const platform::Object2D* shape) { return dynamic_cast<const platform::RectShape*>(shape); }

}  // namespace

VectorCanvas::VectorCanvas(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  // Qt then no longer clears the widget before painting, so paintEvent has to cover all of it,
  // which its first fill does.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The open state: it holds while the canvas lies on a tab page not shown yet.
  SetPageDimensions(1, 1);
  backgroundColor = QColor(255, 255, 255);
  selectionColor = palette().color(QPalette::Highlight);
  selectionWidth = 3;
  selection.Fill = 0;
  UpdateSelection();
}

void VectorCanvas::SetPageDimensions(int width, int height) {
  // Only the first call creates the group; later ones change the size and keep the shapes.
  if (!objects_) objects_ = std::make_shared<platform::Group2D>();
  pageWidth_ = width;
  pageHeight_ = height;
}

// A new shape lies on top: painting runs from the first to the last, hit testing from the last to
// the first.
void VectorCanvas::AppendShape(std::shared_ptr<platform::Object2D> shape) { objects_->Append(std::move(shape)); }

void VectorCanvas::RemoveShape(const std::shared_ptr<platform::Object2D>& shape) {
  for (int i = 0; i < objects_->Count(); ++i) {
    // Compares identity, not content. The loop stops after the removal, because the indices behind
    // it have shifted.
    if (objects_->Item(i) == shape) {
      objects_->Remove(i);
      break;
    }
  }
  UpdateSelection();
}

void VectorCanvas::RemoveAllShapes() {
  while (ShapeCount() > 0) RemoveShape(Shape(0));
}

int VectorCanvas::PageLeft() const {
  // A page 612 wide in a widget of 800 starts at 400 - 306 = 94. A page at least as wide as the
  // widget follows the scroll position instead; PageTop decides the same for the height on its
  // own.
  return pageWidth_ < width() ? platform::ToInteger(width() / 2.0 - pageWidth_ / 2.0) : -scrollX;
}

int VectorCanvas::PageTop() const {
  return pageHeight_ < height() ? platform::ToInteger(height() / 2.0 - pageHeight_ / 2.0) : -scrollY;
}

// Null clears the selection. The outline is fitted before the signal, so listeners find the new
// state in place.
void VectorCanvas::SelectObject(std::shared_ptr<platform::Object2D> shape) {
  selectedObject = std::move(shape);
  FitSelectionToObject(selectedObject.get());
  emit SelectionChanged();
  setFocus(Qt::MouseFocusReason);
}

void VectorCanvas::SetObjectPosition(platform::Object2D& shape, double x, double y) {
  shape.X = x;
  shape.Y = y;
}

bool VectorCanvas::TestPointToLine(const platform::CurveShape& curve, int x, int y, int) {
  // Half the border on each side gives a level line some height to hit: at Y 50 with a border of
  // 4, y from 48 to 52 counts. min and max allow the ends in either order.
  const double half = curve.BorderWidth / 2;
  return x >= std::min(curve.X, curve.X2) - half && x <= std::max(curve.X, curve.X2) + half &&
         y >= std::min(curve.Y, curve.Y2) - half && y <= std::max(curve.Y, curve.Y2) + half;
}

void VectorCanvas::FitSelectionToObject(const platform::Object2D* shape) {
  if (!shape) {
    selection.Border = 0;
    return;
  }
  selection.Border = 100;
  selection.BorderWidth = selectionWidth;
  selection.BorderColor = selectionColor;
  if (const auto* rect = AsRect(shape)) {
    selection.X = rect->X;
    selection.Y = rect->Y;
    // The outline's border is centred on its edge, so it just encloses the shape: width 100,
    // border 2 and outline 3 give 105, whose inner edge spans 102.
    selection.Width = rect->Width + rect->BorderWidth + selectionWidth;
    selection.Height = rect->Height + rect->BorderWidth + selectionWidth;
  }
}

bool VectorCanvas::Event_MouseDown(int x, int y) {
  const double px = x - PageLeft();
  const double py = y - PageTop();
  // Backwards, so that of overlapping shapes the one drawn on top is taken.
  for (int i = ShapeCount() - 1; i >= 0; --i) {
    std::shared_ptr<platform::Object2D> shape = Shape(i);
    const auto* rect = AsRect(shape.get());
    if (!rect) continue;
    const double halfW = rect->Width / 2 + rect->BorderWidth / 2;
    const double halfH = rect->Height / 2 + rect->BorderWidth / 2;
    if (px >= rect->X - halfW && px <= rect->X + halfW && py >= rect->Y - halfH && py <= rect->Y + halfH) {
      // Widget minus page coordinate, so the page offset is already included: with the page at 94,
      // X 200 and a press at 300 this is 100, and dragging to 310 gives X 210 directly.
      relativeX = x - rect->X;
      relativeY = y - rect->Y;
      SelectObject(std::move(shape));
      // A press without movement brings no drag step, which would show the outline.
      update();
      return true;
    }
  }
  SelectObject(nullptr);
  update();
  return false;
}

void VectorCanvas::Event_MouseDrag(int x, int y) {
  // Needs a selected object, which mouseMoveEvent has checked. Confining comes before the outline
  // and the signal, so both see the final position.
  SetObjectPosition(*selectedObject, x - relativeX, y - relativeY);
  ConfineToBounds(*selectedObject);
  FitSelectionToObject(selectedObject.get());
  emit SelectionMoved();
  update();
}

void VectorCanvas::ConfineToBounds(platform::Object2D& shape) const {
  auto* rect = dynamic_cast<platform::RectShape*>(&shape);
  if (!rect) return;
  // X is the centre, so on a page 612 wide a shape of width 100 is held between 50 and 562. The
  // border is not counted.
  if (rect->X - rect->Width / 2 < 0) {
    rect->X = rect->Width / 2;
  } else if (rect->X + rect->Width / 2 > pageWidth_) {
    rect->X = pageWidth_ - rect->Width / 2;
  }
  if (rect->Y - rect->Height / 2 < 0) {
    rect->Y = rect->Height / 2;
  } else if (rect->Y + rect->Height / 2 > pageHeight_) {
    rect->Y = pageHeight_ - rect->Height / 2;
  }
}

void VectorCanvas::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int pl = PageLeft();
  const int pt = PageTop();
  painter.fillRect(rect(), backgroundColor);
  // Shapes are not clipped to the page: whatever lies outside it shows where it falls.
  for (int i = 0; i < objects_->Count(); ++i) objects_->Item(i)->Draw(painter, pl, pt);

  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(kPageFrame, 1));
  // A one-pixel pen draws one pixel more than the given size, hence the - 1.
  painter.drawRect(pl, pt, pageWidth_ - 1, pageHeight_ - 1);

  for (const TickKind& kind : kTicks) {
    painter.setPen(QPen(kind.color, 1));
    // The <= includes the far edge: 612 / 18 = 34 puts the last quarter tick exactly at 612.
    for (int i = 0; i <= pageWidth_ / kind.step; ++i) {
      const int x = pl + i * kind.step;
      painter.drawLine(x, pt - kind.length, x, pt);
    }
  }
  for (const TickKind& kind : kTicks) {
    painter.setPen(QPen(kind.color, 1));
    for (int i = 0; i <= pageHeight_ / kind.step; ++i) {
      const int y = pt + i * kind.step;
      painter.drawLine(pl - kind.length, y, pl, y);
    }
  }

  UpdateSelection();
  // Drawn last, so the outline lies over shapes and ticks.
  selection.Draw(painter, pl, pt);
}

void VectorCanvas::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  const QPoint at = event->position().toPoint();
  // A press on empty page gives false, so moving the mouse afterwards drags nothing.
  dragging_ = Event_MouseDown(at.x(), at.y());
}

void VectorCanvas::mouseMoveEvent(QMouseEvent* event) {
  // The selection can be cleared while the button is still down, and Event_MouseDrag would
  // dereference it.
  if (!dragging_ || !(event->buttons() & Qt::LeftButton) || !selectedObject) return;
  const QPoint at = event->position().toPoint();
  Event_MouseDrag(at.x(), at.y());
}

void VectorCanvas::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) dragging_ = false;
  QWidget::mouseReleaseEvent(event);
}
