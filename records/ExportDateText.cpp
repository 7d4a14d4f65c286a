#include "records/ExportDateText.h"

#include "app/LocaleText.h"

#include <QHash>
#include <QLocale>

QString ExportDateText(const platform::Date& date) {
  static QLocale locale;
  static QHash<qint64, QString> texts;
  const QDate day = date.ToQDateTime().date();
  // A changed default locale formats days differently; a bound keeps the memory small.
  if (QLocale() != locale || texts.size() > 20000) {
    locale = QLocale();
    texts.clear();
  }
  const auto hit = texts.constFind(day.toJulianDay());
  if (hit != texts.cend()) return *hit;
  return *texts.insert(day.toJulianDay(), SharedLibrary::ShortDateText(day));
}
