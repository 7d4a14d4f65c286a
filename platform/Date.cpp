/*
 * Keeps a date and time as one count of seconds from 1 January 1904. Reading a field splits the
 * count into calendar fields; setting one splits it, replaces the field and assembles the count
 * again, which is where out-of-range values carry. The calendar arithmetic runs on days counted
 * from 1 March of year 0, and kEpochDays shifts between the two zero points.
 */
#include "platform/Date.h"

#include "platform/Clock.h"

namespace platform {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// Rounds down where C++ division rounds towards zero: one second before the zero point lies in day
// FloorDiv(-1, 86400) = -1, not day 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Days from 1 March of year 0 based civil arithmetic, valid for every year including 0 and
// negative years (proleptic Gregorian calendar).
std::int64_t DaysFromCivil(std::int64_t y, std::int64_t m, std::int64_t d) {
  // Years start in March here, so January and February belong to the year before and a leap day
  // comes last, where it shifts no other month.
  y -= m <= 2 ? 1 : 0;
  const std::int64_t era = FloorDiv(y, 400);
  const std::int64_t yoe = y - era * 400;
  // With March as month 0, (153 * month + 2) / 5 is the number of days before a month: 31 for
  // April, 61 for May.
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe;
}

void CivilFromDays(std::int64_t z, std::int64_t& y, std::int64_t& m, std::int64_t& d) {
  const std::int64_t era = FloorDiv(z, 146097);
  const std::int64_t doe = z - era * 146097;
  // Takes out the leap days before dividing by 365. On day 1460, a 29 February, (1460 - 1) / 365
  // gives year 3, where a bare 1460 / 365 would give 4.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = yoe + era * 400 + (m <= 2 ? 1 : 0);
}

const std::int64_t kEpochDays = DaysFromCivil(1904, 1, 1);

}  // namespace

Date::Date(std::int64_t year, std::int64_t month, std::int64_t day, std::int64_t hour, std::int64_t minute,
           std::int64_t second) {
  Assign({year, month, day, hour, minute, second});
}

Date Date::FromQDateTime(const QDateTime& dateTime) {
  const QDate d = dateTime.date();
  const QTime t = dateTime.time();
  // Qt's calendar has no year 0: its year -1 is our year 0.
  const int year = d.year() < 0 ? d.year() + 1 : d.year();
  return Date(year, d.month(), d.day(), t.hour(), t.minute(), t.second());
}

Date Date::Now() { return FromQDateTime(Clock::Current().Now().toLocalTime()); }

Date::Fields Date::Split() const {
  // Rounding down leaves rest between 0 and 86399 even before 1904: a total of -1 is 31 December
  // 1903, 23:59:59.
  const std::int64_t days = FloorDiv(total_, kSecondsPerDay);
  std::int64_t rest = total_ - days * kSecondsPerDay;
  Fields f{};
  CivilFromDays(days + kEpochDays, f.year, f.month, f.day);
  f.hour = rest / 3600;
  rest -= f.hour * 3600;
  f.minute = rest / 60;
  f.second = rest - f.minute * 60;
  return f;
}

void Date::Assign(const Fields& f) {
  // Months carry into years first; every other field carries through the day count.
  const std::int64_t year = f.year + FloorDiv(f.month - 1, 12);
  // Month 14 of 2023 becomes February 2024, and month 0 becomes December of the year before.
  const std::int64_t month = f.month - 1 - FloorDiv(f.month - 1, 12) * 12 + 1;
  const std::int64_t days = DaysFromCivil(year, month, 1) - kEpochDays + (f.day - 1);
  total_ = days * kSecondsPerDay + f.hour * 3600 + f.minute * 60 + f.second;
}

int Date::Year() const { return static_cast<int>(Split().year); }
int Date::Month() const { return static_cast<int>(Split().month); }
int Date::Day() const { return static_cast<int>(Split().day); }
int Date::Hour() const { return static_cast<int>(Split().hour); }
int Date::Minute() const { return static_cast<int>(Split().minute); }
int Date::Second() const { return static_cast<int>(Split().second); }

int Date::DayOfWeek() const {
  // The zero point, 1 January 1904, was a Friday (6).
  return static_cast<int>(((FloorDiv(total_, kSecondsPerDay) + 5) % 7 + 7) % 7) + 1;
}

// The other fields keep their values, so a day the new month lacks carries on: SetMonth(2) on 31
// January 2023 gives 3 March.
void Date::SetField(std::int64_t Fields::*field, std::int64_t value) {
  Fields f = Split();
  f.*field = value;
  Assign(f);
}

void Date::SetYear(std::int64_t year) { SetField(&Fields::year, year); }
void Date::SetMonth(std::int64_t month) { SetField(&Fields::month, month); }
void Date::SetDay(std::int64_t day) { SetField(&Fields::day, day); }
void Date::SetHour(std::int64_t hour) { SetField(&Fields::hour, hour); }
void Date::SetMinute(std::int64_t minute) { SetField(&Fields::minute, minute); }
void Date::SetSecond(std::int64_t second) { SetField(&Fields::second, second); }

// One Assign for all three fields avoids a carry in between: from 31 January 2023, SetMonth(2) and
// then SetDay(15) would end on 15 March.
void Date::SetDate(std::int64_t year, std::int64_t month, std::int64_t day) {
  Fields f = Split();
  f.year = year;
  f.month = month;
  f.day = day;
  Assign(f);
}

QDateTime Date::ToQDateTime() const {
  const Fields f = Split();
  if (f.year < 1) return QDateTime();
  return QDateTime(QDate(static_cast<int>(f.year), static_cast<int>(f.month), static_cast<int>(f.day)),
                   QTime(static_cast<int>(f.hour), static_cast<int>(f.minute), static_cast<int>(f.second)));
}

}  // namespace platform
