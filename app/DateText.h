#pragma once
// Conversions between dates and text: the stored date text of every date column
// ("2007 03 05 14 07 09", which sorts as text in time order), the time stamp of record rows,
// typed dates and times of day, and the hours-and-minutes text of a duration.
#include "platform/Date.h"

#include <QHash>
#include <QString>
#include <QTime>
#include <optional>

namespace SharedLibrary {

// The stored date text; the empty text for no date.
QString DateToText(const std::optional<platform::Date>& date);
// Reads a stored date text; missing or non-numeric fields read as 0.
platform::Date TextToDate(const QString& text);

// TextToDate for the many rows of a list or a run, which share few date texts: each text is
// read once (a bound keeps the texts kept few).
class DateTextReader {
public:
  platform::Date Of(const QString& text);

private:
  QHash<QString, platform::Date> dates_;
};
// Now, as the locale's short date and short time.
QString GetTimeStamp();
// A date typed in the user's locale format; now when the text holds no date.
platform::Date ParseDate(const QString& text);
// Sets the time of day of the date (today when it holds none) from a typed time such as
// "9:30", "9.30p" or "15:00"; false when the result is exactly midnight.
bool ParseTime(const QString& text, std::optional<platform::Date>& date);
// A time of day as a person types it into a list that shows a 24-hour clock: "13:30", "9",
// "9.45", "7:05:30", or on the 12-hour clock with its marker ("1:30 pm", "9a"). Without a
// marker the hour is read as written, never guessed from the time of day. None for anything
// else: an hour beyond 23 (12 with a marker), minutes or seconds beyond 59 or not of two
// digits ("1,5"), a sign, other characters.
std::optional<QTime> ReadTimeOfDay(const QString& text);
// Hours and minutes of a number of seconds, rounded to the nearest minute: "01:30".
QString SecondsToHHMM(double seconds);

}  // namespace SharedLibrary
