#include "records/CustomerText.h"

#include <QRegularExpression>

QString LineEndsToBlanks(const QString& text) {
  static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
  QString oneLine = text;
  return oneLine.replace(lineEnd, QStringLiteral(" "));
}
