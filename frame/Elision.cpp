#include "frame/Elision.h"

#include "app/FigureText.h"
#include "app/WholeCharacters.h"

#include <QFontMetrics>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <vector>

namespace Elision {

bool IsFigure(const QString& text) { return FigureText::IsFigure(text) || FigureText::IsDate(text); }

QString Bounded(const QString& text, int characters) {
  const QString kept = SharedLibrary::LeftWhole(text, characters);
  return kept.size() == text.size() ? text : kept.trimmed() + QStringLiteral("\u2026");
}

QString Shorten(const QFontMetrics& fm, const QString& whole, int room) {
  // Cut before anything is measured, so a name of megabytes is not laid out to show a few
  // dozen of its characters: a letter is at least a pixel wide, and twice room characters
  // leave room for the accents and joiners that take none. A figure (never cut) is shorter
  // than the few dozen characters added.
  constexpr int kLongestFigure = 64;
  const QString text = SharedLibrary::LeftWhole(whole, 2 * std::max(room, 0) + kLongestFigure);
  const bool cut = text.size() < whole.size();
  if (whole.isEmpty() || (!cut && (fm.horizontalAdvance(text) <= room || IsFigure(text)))) return whole;
  // The mark goes where the text is cut: after the kept part's last letter, in that letter's
  // direction. After a right-to-left letter it joins that run (drawn at its left), also in a
  // line that begins left to right ("Invoicing: מרכז…").
  const QString leftToRight = QStringLiteral("\u2026");
  const QString rightToLeft = QStringLiteral("\u2026\u200F");
  const auto markAfter = [&](const QString& kept) {
    for (qsizetype i = kept.size() - 1; i >= 0; --i) {
      if (kept.at(i).isSurrogate()) continue;  // emoji have no direction of their own
      const QChar::Direction d = kept.at(i).direction();
      if (d == QChar::DirR || d == QChar::DirAL) return rightToLeft;
      if (d == QChar::DirL) return leftToRight;
    }
    // No letter kept (digits, or nothing): the text's own direction.
    return text.isRightToLeft() ? rightToLeft : leftToRight;
  };
  std::vector<qsizetype> ends;  // the end of each whole character, in order
  QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
  for (qsizetype at = clusters.toNextBoundary(); at > 0; at = clusters.toNextBoundary()) ends.push_back(at);
  // The most whole characters that fit with the mark.
  qsizetype low = 0, high = qsizetype(ends.size());
  const auto with = [&](qsizetype count) {
    const QString kept = count == 0 ? QString() : text.left(ends[count - 1]).trimmed();
    return kept + markAfter(kept);
  };
  while (low < high) {
    const qsizetype mid = (low + high + 1) / 2;
    if (fm.horizontalAdvance(with(mid)) <= room) {
      low = mid;
    } else {
      high = mid - 1;
    }
  }
  return with(low);
}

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
  const int left = room - fm.horizontalAdvance(others.join(u' '));
  QStringList fitted = parts;
  fitted[longest] = Shorten(fm, parts[longest], std::max(left, 0));
  return fitted.join(u' ');
}

}  // namespace Elision
