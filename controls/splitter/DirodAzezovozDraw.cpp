// What the bar draws (its handle of bars or dimples, in the normal or the disabled look, and the
// outline of a drag whose controls wait for the release) and the cursor it shows.
#include "controls/splitter/DirodAzezovoz.h"
#include "controls/splitter/PositionedControl.h"

#include <QPainter>

namespace {
// Brightness to colour; the dimple table lifts a few pixels above 1, which show as white.
QColor Grey(double brightness) { return QColor::fromHsvF(0, 0, std::clamp(brightness, 0.0, 1.0)); }

// A one-pixel line that covers both of its end points.
void Line(QPainter& p, int x1, int y1, int x2, int y2, const QColor& colour) {
  // A rectangle built from two corner points includes both, so equal ends paint exactly one pixel.
  // The ends may come in any order.
  if (x1 == x2 || y1 == y2) {
    p.fillRect(QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2))), colour);
    return;
  }
  // Stepping along the longer side leaves no gaps. Both differences are nonzero here, so the
  // division is never by zero; from (4,5) to (5,4) there is one step and two pixels.
  const int steps = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
  for (int k = 0; k <= steps; ++k) {
    p.fillRect(QRect(x1 + (x2 - x1) * k / steps, y1 + (y2 - y1) * k / steps, 1, 1), colour);
  }
}
}  // namespace

bool DirodAzezovoz::DisabledLook() const {
  // Before the set-up is done the bar has its normal look, whatever the state of the window.
  return initializedDirodAzezovoz && !(isActiveWindow() && isEnabled());
}

void DirodAzezovoz::setHandleType(int type) {
  initializeDirodAzezovoz();
  switch (type) {
    case 0: {
      const int cross = isVertical ? width() : height();
      const int length = isVertical ? height() : width();
      // On a light background, a vertical bar 14 wide and 300 high gets two large bars, one 11
      // wide three small ones and one 8 wide two small ones. On a dark one, anything over 5 wide
      // and 20 long gets a single large dimple.
      handleDimple = backgroundDark;
      handleLarge = false;
      handleCount = 3;
      if (handleDimple) {
        if (cross > 5 && length > 20) {
          handleLarge = true;
          handleCount = 1;
        }
      } else if (cross > 12 && length > 120) {
        handleLarge = true;
        handleCount = 2;
      } else if (cross < 10) {
        handleCount = 2;
      }
      break;
    }
    case 1: handleDimple = false, handleLarge = false, handleCount = 3; break;
    case 2: handleDimple = false, handleLarge = true, handleCount = 2; break;
    case 3: handleDimple = true, handleLarge = false, handleCount = 3; break;
    case 4: handleDimple = true, handleLarge = true, handleCount = 1; break;
    // A count of 0 makes drawHandle return before it draws any mark, so other types leave the bar
    // plain.
    default: handleCount = 0;
  }
  update();
}

void DirodAzezovoz::setConceal(bool value) {
  initializeDirodAzezovoz();
  conceal = value;
  update();
}

void DirodAzezovoz::assignCursor() {
  if (conceal || !isEnabled()) {
    // Without a cursor of its own the bar shows the one of its parent widget.
    unsetCursor();
  } else {
    setCursor(isVertical ? Qt::SplitHCursor : Qt::SplitVCursor);
  }
}

void DirodAzezovoz::drawHandle(QPainter& p) {
  if (conceal) return;
  p.setRenderHint(QPainter::Antialiasing, false);
  const int w = width(), h = height();
  const int cx = w / 2, cy = h / 2;
  const int top = PositionedControl::WindowRect(this).top();
  const int t = top < 0 ? top : 0;
  if (DisableLiveDrag && mouseDownTriggered) {
    p.fillRect(QRect(1, t + 1, w - 2, h - t - 2), palette().color(backgroundRole()));
    Line(p, 0, t, w - 1, t, colorMedium);
    Line(p, 0, h - 1, w - 1, h - 1, colorMedium);
    Line(p, 0, t, 0, h - 1, colorMedium);
    Line(p, w - 1, t, w - 1, h - 1, colorMedium);
  }
  const int n = handleCount;
  if (n <= 0) return;
  const double step = handleDimple ? (handleLarge ? 5 : 3) : (handleLarge ? 1.5 : 1);
  // Spreads n marks around the middle, 2 * step apart. Three small bars fall at -2, 0 and 2, and
  // three small dimples at -6, 0 and 6. Two large bars fall at -1 and 2, since int() cuts -1.5 to
  // -1 and the stride is 3.
  for (int o = int(step - n * step); o <= n * step; o += int(2 * step)) {
    if (handleDimple) {
      isVertical ? drawDimple(p, cx, cy - o) : drawDimple(p, cx - o, cy);
    } else {
      isVertical ? drawBar(p, cx + o, cy) : drawBar(p, cx, cy + o);
    }
  }
}

void DirodAzezovoz::drawBar(QPainter& p, int x, int y) {
  // This is the reach to each side of the middle, so a large bar is 19 pixels long and a small one
  // 11.
  const int v = handleLarge ? 9 : 5;
  const bool disabled = DisabledLook();
  const QColor light = disabled ? colorLightDisabled : colorLight;
  const QColor medium = disabled ? colorMediumDisabled : colorMedium;
  const QColor dark = disabled ? colorDarkDisabled : colorDark;
  if (!handleLarge) {
    isVertical ? Line(p, x, y - v, x, y + v, dark) : Line(p, x - v, y, x + v, y, dark);
  } else if (isVertical) {
    // The order counts: the medium end caps are painted over the first and last pixel of the light
    // line, which leaves 17 light pixels framed on three sides.
    Line(p, x, y - v, x, y + v, light);
    Line(p, x - 1, y - v, x - 1, y + v, medium);
    Line(p, x - 1, y - v, x, y - v, medium);
    Line(p, x - 1, y + v, x, y + v, medium);
  } else {
    Line(p, x - v, y, x + v, y, light);
    Line(p, x - v, y - 1, x + v, y - 1, medium);
    Line(p, x - v, y - 1, x - v, y, medium);
    Line(p, x + v, y - 1, x + v, y, medium);
  }
}

void DirodAzezovoz::drawDimple(QPainter& p, int x, int y) {
  p.setRenderHint(QPainter::Antialiasing, false);
  if (handleLarge) {
    const auto& table = DisabledLook() ? dimplePixelValueDisabled : dimplePixelValue;
    for (int r = 1; r <= 5; ++r) {
      for (int c = 1; c <= 5; ++c) {
        const double b = table[c][r];
        // A negative entry paints nothing and lets the background show. Taking 3 from the indices
        // 1 to 5 centres the pattern on x, y, from -2 to 2.
        if (b >= 0) Line(p, x - 3 + c, y - 3 + r, x - 3 + c, y - 3 + r, Grey(b));
      }
    }
    return;
  }
  // The small dimple has its own rule: lifted in a background window and before the set-up.
  const double d = (isEnabled() && !isActiveWindow()) || !initializedDirodAzezovoz ? 0.2 : 0.0;
  // The square comes first and the rest is painted over it: two short diagonals recolour the four
  // edge pixels and the last line the middle one, so only the corners keep this grey.
  p.fillRect(QRect(x - 1, y - 1, 3, 3), Grey((backgroundDark ? 0.68 : 0.8) + d));
  Line(p, x - 1, y, x, y - 1, Grey(0.44 + d));
  Line(p, x, y + 1, x + 1, y, Grey(0.6 + d));
  Line(p, x, y, x, y, Grey(0.3 + d));
}
