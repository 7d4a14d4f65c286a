#include "app/WholeCharacters.h"

#include <QTextBoundaryFinder>

namespace SharedLibrary {

QString LeftWhole(const QString& text, int count) {
  if (count <= 0) return {};
  // The end of the first count code points, in UTF-16 units.
  qsizetype end = 0;
  for (int taken = 0; end < text.size() && taken < count; ++taken) {
    end += text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate() ? 2 : 1;
  }
  if (end >= text.size()) return text;
  // The finder reads all the text it is given: a few characters past the cut decide the
  // boundary, so a name of megabytes is not read whole to keep a hundred characters of it.
  constexpr qsizetype kLookAhead = 64;
  const QString near = text.left(end + kLookAhead);
  QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, near);
  clusters.setPosition(end);
  if (!clusters.isAtBoundary()) end = clusters.toPreviousBoundary();
  return text.left(std::max<qsizetype>(end, 0));
}

}  // namespace SharedLibrary
