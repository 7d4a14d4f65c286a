#include "app/DateParse.h"

#include <QLocale>
#include <QRegularExpression>

namespace SharedLibrary {

namespace {

std::optional<platform::Date> Midnight(const QDate& d) {
  if (!d.isValid()) return std::nullopt;
  return platform::Date::FromQDateTime(QDateTime(d, QTime(0, 0)));
}

// The numeric forms people type besides the locale's own: the year first ("2026-10-16",
// "2026/10/16"), or last with day and month in the locale's order and, when that gives no
// date, in the other ("10/16/2026" in a day-first locale: there is no 16th month).
QStringList NumericFormats(bool dayFirst) {
  QStringList formats;
  for (const QString& separator : {QStringLiteral("-"), QStringLiteral("/"), QStringLiteral(".")}) {
    formats << QStringLiteral("yyyy") + separator + QStringLiteral("M") + separator + QStringLiteral("d");
  }
  for (bool day : {dayFirst, !dayFirst}) {
    for (const QString& separator : {QStringLiteral("/"), QStringLiteral("-"), QStringLiteral(".")}) {
      formats << (day ? QStringLiteral("d") + separator + QStringLiteral("M") : QStringLiteral("M") + separator + QStringLiteral("d")) +
                     separator + QStringLiteral("yyyy");
    }
  }
  return formats;
}

// Month names written out, day before or after them: "16 Oct 2026", "October 16, 2026".
const QStringList kNamedFormats = {QStringLiteral("d MMM yyyy"),   QStringLiteral("d MMMM yyyy"),
                                   QStringLiteral("MMM d yyyy"),   QStringLiteral("MMMM d yyyy"),
                                   QStringLiteral("MMM d, yyyy"),  QStringLiteral("MMMM d, yyyy"),
                                   QStringLiteral("d-MMM-yyyy"),   QStringLiteral("d. MMMM yyyy")};

}  // namespace

std::optional<platform::Date> TryParseDate(const QString& text) {
  const QLocale locale;
  const QString typed = text.simplified();
  if (typed.isEmpty()) return std::nullopt;
  // The four-digit form of the short date first, so "1/2/2026" is not read as year 20.
  const QString shortFormat = locale.dateFormat(QLocale::ShortFormat);
  static const QRegularExpression twoDigitYear(QStringLiteral("(?<!y)yy(?!y)"));
  QString wideFormat = shortFormat;
  wideFormat.replace(twoDigitYear, QStringLiteral("yyyy"));
  for (const QString& format : {wideFormat, shortFormat, locale.dateFormat(QLocale::LongFormat)}) {
    if (auto date = Midnight(locale.toDate(typed, format))) return date;
  }
  const bool dayFirst = shortFormat.indexOf(u'd') < shortFormat.indexOf(u'M');
  for (const QString& format : NumericFormats(dayFirst)) {
    if (auto date = Midnight(QLocale::c().toDate(typed, format))) return date;
  }
  // Month names in the user's language, then in English.
  for (const QLocale& names : {locale, QLocale::c()}) {
    for (const QString& format : kNamedFormats) {
      if (auto date = Midnight(names.toDate(typed, format))) return date;
    }
  }
  return std::nullopt;
}

}  // namespace SharedLibrary
