/*
 * Joins parts with spaces and, when they exceed the room, shortens the longest part that is not a
 * figure.
 */
#include "controls/Elision.h"

#include "app/FigureText.h"

#include <QFontMetrics>
#include <algorithm>

namespace Elision {

bool IsFigure(const QString& text) { return FigureText::IsFigure(text); }

QString FitParts(const QFontMetrics& fm, const QStringList& parts, int room) {
  const QString whole = parts.join(u' ');
  if (fm.horizontalAdvance(whole) <= room) return whole;
  int longest = -1;
  for (int i = 0; i < parts.size(); ++i) {
    if (IsFigure(parts[i])) continue;
    if (longest < 0 || parts[i].size() > parts[longest].size()) longest = i;
  }
  if (longest < 0) return whole;  // figures alone: nothing may give way
  QStringList others = parts;
  others[longest].clear();
  // The emptied part still leaves its separating space in the measure: with room 200 and the rest
  // 140 wide, 60 remains for it.
  const int left = room - fm.horizontalAdvance(others.join(u' '));
  QStringList fitted = parts;
  fitted[longest] = fm.elidedText(parts[longest], Qt::ElideRight, std::max(left, 0));
  return fitted.join(u' ');
}

}  // namespace Elision
