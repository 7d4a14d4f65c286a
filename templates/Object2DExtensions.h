#pragma once
// Left and top edges of the centre-based shapes, as templates and the editor think of them,
// and resizing and recolouring that keep those edges. Rectangle-type shapes (rectangles and
// their kinds, template elements) are placed by their centre; a curve by its start point;
// any other shape by X and Y as they are.
#include <QColor>

namespace platform {
class Object2D;
}

namespace Object2DExtensions {

int Left(const platform::Object2D& shape);
int Top(const platform::Object2D& shape);
// Uses the shape's size at this moment: set the size first and the edges after.
void SetLeft(platform::Object2D& shape, int left);
void SetTop(platform::Object2D& shape, int top);
// Keep the left (top) edge; nothing for a shape that is not rectangle-type. A template
// element is redrawn afterwards.
void SetObjectWidth(platform::Object2D& shape, int width);
void SetObjectHeight(platform::Object2D& shape, int height);
// The fill colour of a rectangle-type shape; a template element is redrawn afterwards.
void SetObjectColor(platform::Object2D& shape, const QColor& color);

}  // namespace Object2DExtensions
