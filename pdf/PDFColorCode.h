#pragma once
// The fill and stroke colour operators of content objects, in RGB or CMYK.
#include <QByteArray>
#include <QColor>

class PDFGraphicsState;

namespace PDFUtil {

// The fill colour ("rg"/"k", when filling) and then the stroke colour ("RG"/"K", when
// stroking), each only when the page's state does not hold it yet. A colour space other than
// RGB and CMYK writes no colour and leaves the state alone.
QByteArray GetPDFColorCode(bool fill, const QColor& fillColor, bool stroke, const QColor& strokeColor,
                           int colorSpace, PDFGraphicsState* state);
// The operands of a colour operator, each component from 0 to 1: three for RGB, four for CMYK,
// none for any other colour space.
QByteArray GetColorString(const QColor& color, int colorSpace);

}  // namespace PDFUtil
