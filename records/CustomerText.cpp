#include "records/CustomerText.h"

#include <QStringList>

QString LineEndsToBlanks(const QString& text) {
  // Most texts hold no line end: they are answered as they are. Plain replacements, not a
  // shared expression, so the search's reader threads may call this at the same time.
  if (!text.contains(u'\n') && !text.contains(u'\r')) return text;
  QString oneLine = text;
  return oneLine.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
}

QString LinesJoined(const QString& text) {
  if (!text.contains(u'\n') && !text.contains(u'\r')) return text;
  QStringList lines;
  // Plain splits, as above: the search's reader threads call this at the same time.
  for (const QString& line : QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n').split(u'\n')) {
    if (!line.trimmed().isEmpty()) lines << line.trimmed();
  }
  return lines.join(QStringLiteral(", "));
}
