#include "app/FigureText.h"

namespace FigureText {

bool IsFigure(const QString& text) {
  bool digit = false;
  for (const QChar c : text) {
    if (c.isLetter()) return false;
    digit = digit || c.isDigit();
  }
  return digit;
}

}  // namespace FigureText
