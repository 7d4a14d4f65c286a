/*
 * Starts from the application's font, so its other traits carry over.
 */
#include "controls/ControlFont.h"

#include <QApplication>

QFont ControlFont(const QString& name, int pixelSize) {
  QFont font = QApplication::font();
  if (!name.isEmpty() && name != QStringLiteral("System")) font.setFamily(name);
  // QFont ignores pixel sizes of zero or less.
  font.setPixelSize(std::max(pixelSize, 1));
  return font;
}
