#include "records/CustomerText.h"

#include <QRegularExpression>

QString LineEndsToBlanks(const QString& text) {
  // Most texts hold no line end: they are answered without running the expression.
  if (!text.contains(u'\n') && !text.contains(u'\r')) return text;
  static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
  QString oneLine = text;
  return oneLine.replace(lineEnd, QStringLiteral(" "));
}
