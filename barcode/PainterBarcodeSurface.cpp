#include "barcode/PainterBarcodeSurface.h"

#include <QPainter>

void PainterBarcodeSurface::FillRect(int left, int top, int width, int height) {
  // fillRect paints exactly the rectangle, with no outline from the pen widening the bar.
  painter_.fillRect(QRect(left, top, width, height), painter_.brush());
}
