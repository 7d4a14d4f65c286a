#pragma once
#include "barcode/BarcodeSurface.h"

class QPainter;

// Draws barcode bars with a QPainter (printer pages, previews, pictures). The bars take the
// painter's current brush, so the caller chooses the colour with QPainter::setBrush.
class PainterBarcodeSurface : public BarcodeSurface {
public:
  explicit PainterBarcodeSurface(QPainter& painter) : painter_(painter) {}
  void FillRect(int left, int top, int width, int height) override;

private:
  QPainter& painter_;
};
