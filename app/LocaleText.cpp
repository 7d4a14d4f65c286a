#include "app/LocaleText.h"

#include <QLocale>
#include <QRegularExpression>

namespace SharedLibrary {

QString ShortDateText(const QDate& date) {
  QString format = QLocale().dateFormat(QLocale::ShortFormat);
  // Widen a two-digit year so that no date is ambiguous.
  static const QRegularExpression twoDigitYear(QStringLiteral("(?<!y)yy(?!y)"));
  format.replace(twoDigitYear, QStringLiteral("yyyy"));
  return QLocale().toString(date, format);
}

QString LongTimeText(const QTime& time) {
  QString format = QLocale().timeFormat(QLocale::LongFormat);
  // The zone name belongs to a date-time, not to a bare time.
  format.remove(QRegularExpression(QStringLiteral("\\s*t+")));
  return QLocale().toString(time, format.trimmed());
}

QString ShortTimeText(const QTime& time) { return QLocale().toString(time, QLocale::ShortFormat); }

}  // namespace SharedLibrary
