#include "records/ExportDateText.h"

#include "app/LocaleText.h"

#include <QHash>
#include <QLocale>

QString ExportDateText(const platform::Date& date) {
  static QLocale locale;
  static QHash<qint64, QString> texts;
  // A changed default locale formats days differently; a bound keeps the memory small.
  if (QLocale() != locale || texts.size() > 20000) {
    locale = QLocale();
    texts.clear();
  }
  // The day number alone names the calendar day: days are whole runs of seconds from the
  // zero point, so the date-time is built only for a day not seen yet.
  constexpr qint64 kSecondsPerDay = 86400;
  const qint64 seconds = date.TotalSeconds();
  const qint64 dayNumber = seconds / kSecondsPerDay - (seconds % kSecondsPerDay < 0 ? 1 : 0);
  const auto hit = texts.constFind(dayNumber);
  if (hit != texts.cend()) return *hit;
  return *texts.insert(dayNumber, SharedLibrary::ShortDateText(date.ToQDateTime().date()));
}
