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
  QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
  clusters.setPosition(end);
  if (!clusters.isAtBoundary()) end = clusters.toPreviousBoundary();
  return text.left(std::max<qsizetype>(end, 0));
}

}  // namespace SharedLibrary
