#pragma once
// Shortening a text to the room a control has: figures (amounts, dates, times: a digit and no
// letter; a date with its month's name too) are never shortened; names give way and end in "…".
#include <QString>
#include <QStringList>

class QFontMetrics;

namespace Elision {

bool IsFigure(const QString& text);
// The one way a text is shortened on screen: a figure is never cut (the caller makes room for
// it, or draws it smaller); any other text is cut between whole characters (never inside an
// emoji or between a letter and its accent) and marked "…" at its logical end, beside the last
// letter kept: at its right when that letter is left to right, at its left when it is right to
// left, whichever way the line begins.
QString Shorten(const QFontMetrics& fm, const QString& text, int room);

// A text that no measure reads: a name where a window shows it without a room of its own (a
// title, a list's row), cut to that many characters and marked "…" when it is longer.
constexpr int kLongestShown = 500;
QString Bounded(const QString& text, int characters = kLongestShown);

// The parts joined by blanks in at most `room` pixels: the figures whole, the longest other
// part shortened with "…" as far as needed.
QString FitParts(const QFontMetrics& fm, const QStringList& parts, int room);

// A little short of the room: the drawn ink of a line can reach a pixel past its advance.
constexpr int kSlack = 2;

}  // namespace Elision
