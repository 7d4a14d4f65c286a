#include "app/DateParse.h"

#include "app/NumberText.h"

#include <QLocale>
#include <QRegularExpression>

namespace SharedLibrary {

namespace {

std::optional<platform::Date> Midnight(const QDate& d) {
  if (!d.isValid()) return std::nullopt;
  return platform::Date::FromQDateTime(QDateTime(d, QTime(0, 0)));
}

// A year written with two digits: Qt reads it as 19xx, which is never what a person typing
// "1/15/26" means. It is the year ending in those digits within 50 years of today.
std::optional<platform::Date> TwoDigitYear(const QDate& read) {
  if (!read.isValid()) return std::nullopt;
  const int digits = read.year() % 100;
  const int thisYear = platform::Date::Now().Year();
  int year = thisYear - thisYear % 100 + digits;
  if (year > thisYear + 50) year -= 100;
  if (year <= thisYear - 50) year += 100;
  return Midnight(QDate(year, read.month(), read.day()));
}

bool HasTwoDigitYear(const QString& format) {
  static const QRegularExpression twoDigitYear(QStringLiteral("(?<!y)yy(?!y)"));
  return format.contains(twoDigitYear);
}

// The numeric forms people type besides the locale's own: the year first ("2026-10-16",
// "2026/10/16"), or last with day and month in the locale's order and, when that gives no
// date, in the other ("10/16/2026" in a day-first locale: there is no 16th month).
QStringList NumericFormats(bool dayFirst, const QString& year) {
  QStringList formats;
  for (const QString& separator : {QStringLiteral("-"), QStringLiteral("/"), QStringLiteral(".")}) {
    if (year.size() == 4) formats << year + separator + QStringLiteral("M") + separator + QStringLiteral("d");
  }
  for (bool day : {dayFirst, !dayFirst}) {
    for (const QString& separator : {QStringLiteral("/"), QStringLiteral("-"), QStringLiteral(".")}) {
      formats << (day ? QStringLiteral("d") + separator + QStringLiteral("M") : QStringLiteral("M") + separator + QStringLiteral("d")) +
                     separator + year;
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
  // The invisible marks a locale writes between the fields ("٢٨‏/١٢‏/٢٠٢٦") are neither needed
  // nor in the way: they are read in neither the text nor the locale's formats.
  const QString typed = NumberText::Unmarked(text).simplified();
  if (typed.isEmpty()) return std::nullopt;
  // The numeric forms in ASCII digits, whichever digits were typed.
  const QString digits = NumberText::Readable(typed, locale);
  // The four-digit form of the short date first, so "1/2/2026" is not read as year 20.
  const QString shortFormat = NumberText::Unmarked(locale.dateFormat(QLocale::ShortFormat));
  static const QRegularExpression twoDigitYear(QStringLiteral("(?<!y)yy(?!y)"));
  QString wideFormat = shortFormat;
  wideFormat.replace(twoDigitYear, QStringLiteral("yyyy"));
  for (const QString& format : {wideFormat, shortFormat, NumberText::Unmarked(locale.dateFormat(QLocale::LongFormat))}) {
    const QDate read = locale.toDate(typed, format);
    if (auto date = HasTwoDigitYear(format) ? TwoDigitYear(read) : Midnight(read)) return date;
  }
  const bool dayFirst = shortFormat.indexOf(u'd') < shortFormat.indexOf(u'M');
  for (const QString& format : NumericFormats(dayFirst, QStringLiteral("yyyy"))) {
    if (auto date = Midnight(QLocale::c().toDate(digits, format))) return date;
  }
  for (const QString& format : NumericFormats(dayFirst, QStringLiteral("yy"))) {
    if (auto date = TwoDigitYear(QLocale::c().toDate(digits, format))) return date;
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
