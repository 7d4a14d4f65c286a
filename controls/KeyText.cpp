#include "controls/KeyText.h"

#include <QKeyEvent>

QString KeyText(const QKeyEvent& event) {
  static const std::pair<int, char16_t> codes[] = {
      {Qt::Key_Return, 13}, {Qt::Key_Enter, 3},    {Qt::Key_Tab, 9},      {Qt::Key_Backtab, 9},
      {Qt::Key_Backspace, 8}, {Qt::Key_Escape, 27}, {Qt::Key_Left, 28},    {Qt::Key_Right, 29},
      {Qt::Key_Up, 30},     {Qt::Key_Down, 31},     {Qt::Key_Delete, 127}, {Qt::Key_Home, 1},
      {Qt::Key_End, 4},     {Qt::Key_PageUp, 11},   {Qt::Key_PageDown, 12}};
  for (const auto& [key, code] : codes) {
    if (event.key() == key) return QString(QChar(code));
  }
  QString text = event.text();
  if (!text.isEmpty() && text.at(0).isPrint()) return text;
  // With Ctrl held the event may carry a control character or nothing; the key still names
  // the character.
  if (event.key() >= 0x20 && event.key() < 0x7f) {
    const QChar c(event.key());
    return event.modifiers().testFlag(Qt::ShiftModifier) ? QString(c) : QString(c.toLower());
  }
  return text;
}
