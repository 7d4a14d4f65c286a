#include "app/DateParse.h"

#include <QLocale>
#include <QRegularExpression>

namespace SharedLibrary {

std::optional<platform::Date> TryParseDate(const QString& text) {
  const QLocale locale;
  const QString typed = text.trimmed();
  // The four-digit form of the short date first, so "1/2/2026" is not read as year 20.
  const QString shortFormat = locale.dateFormat(QLocale::ShortFormat);
  static const QRegularExpression twoDigitYear(QStringLiteral("(?<!y)yy(?!y)"));
  QString wideFormat = shortFormat;
  wideFormat.replace(twoDigitYear, QStringLiteral("yyyy"));
  for (const QString& format : {wideFormat, shortFormat, locale.dateFormat(QLocale::LongFormat)}) {
    const QDate d = locale.toDate(typed, format);
    if (d.isValid()) return platform::Date::FromQDateTime(QDateTime(d, QTime(0, 0)));
  }
  return std::nullopt;
}

}  // namespace SharedLibrary
