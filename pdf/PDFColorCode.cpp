/*
 * Turns a fill and a stroke colour into PDF colour operators. GetPDFColorCode builds each operator
 * from GetColorString and passes it through the graphics state under a key of its own, so fill and
 * stroke are tracked apart and only what the state hands back reaches the result.
 */
#include "pdf/PDFColorCode.h"

#include "pdf/PDFGraphicsState.h"
#include "pdf/PDFPageContentObject.h"
#include "pdf/PDFUtil.h"
#include "platform/Failures.h"

#include <algorithm>

namespace PDFUtil {

namespace {
// Dividing by 255.0 keeps the fraction that an integer division would lose: 51 becomes 0.2.
QByteArray Component(int value) { return FStr(value / 255.0, 3); }
}  // namespace

QByteArray GetColorString(const QColor& color, int colorSpace) {
  if (colorSpace == PDFColorSpace::RGB) {
    return Component(color.red()) + ' ' + Component(color.green()) + ' ' + Component(color.blue());
  }
  if (colorSpace == PDFColorSpace::CMYK) {
    // The complements of red, green and blue, with their common part moved to black.
    const int cyan = 255 - color.red();
    const int magenta = 255 - color.green();
    const int yellow = 255 - color.blue();
    // For red 200, green 100, blue 50 the complements are 55, 155 and 205; black takes 55 and
    // leaves 0, 100 and 150.
    const int black = std::min(cyan, std::min(magenta, yellow));
    return Component(cyan - black) + ' ' + Component(magenta - black) + ' ' + Component(yellow - black) + ' ' +
           Component(black);
  }
  return {};
}

QByteArray GetPDFColorCode(bool fill, const QColor& fillColor, bool stroke, const QColor& strokeColor,
                           int colorSpace, PDFGraphicsState* state) {
  if (colorSpace != PDFColorSpace::RGB && colorSpace != PDFColorSpace::CMYK) return {};
  // A null state is accepted when neither colour is asked for, because it is then never used.
  if ((fill || stroke) && !state) throw platform::NilObjectException("Nil object: graphics state");
  const bool rgb = colorSpace == PDFColorSpace::RGB;
  QByteArray code;
  if (fill) {
    code += state->Process(GetColorString(fillColor, colorSpace) + (rgb ? " rg" : " k"), PDFStateKey::FillColor);
  }
  if (stroke) {
    code += state->Process(GetColorString(strokeColor, colorSpace) + (rgb ? " RG" : " K"), PDFStateKey::StrokeColor);
  }
  return code;
}

}  // namespace PDFUtil
