#include "records/CustomerText.h"

QString LineEndsToBlanks(const QString& text) {
  // Most texts hold no line end: they are answered as they are. Plain replacements, not a
  // shared expression, so the search's reader threads may call this at the same time.
  if (!text.contains(u'\n') && !text.contains(u'\r')) return text;
  QString oneLine = text;
  return oneLine.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
}
