#pragma once
// Dates and times in the user's locale formats, as the debug log and dumps show them.
#include <QDateTime>
#include <QString>

namespace SharedLibrary {

// The locale's short date, always with a four-digit year.
QString ShortDateText(const QDate& date);
// The locale's long time, with seconds.
QString LongTimeText(const QTime& time);
// The locale's short time, without seconds.
QString ShortTimeText(const QTime& time);

}  // namespace SharedLibrary
