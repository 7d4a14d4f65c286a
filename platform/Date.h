#pragma once
// A calendar date and time of day on the local wall clock, without a time zone.
// Any field may be set to any value: out-of-range values carry into the neighbouring
// fields (minute 90 is one hour and 30 minutes, month 13 is January of the next year,
// day 0 is the last day of the previous month), and year 0 exists (proleptic Gregorian).
#include <QDateTime>
#include <compare>
#include <cstdint>

namespace platform {

class Date {
public:
  // The zero point: 1 January 1904, 00:00:00.
  Date() = default;
  Date(std::int64_t year, std::int64_t month, std::int64_t day, std::int64_t hour = 0, std::int64_t minute = 0,
       std::int64_t second = 0);
  // The wall-clock fields of a date-time, as shown in its own time zone.
  static Date FromQDateTime(const QDateTime& dateTime);
  // Now, in local time, from the installed clock.
  static Date Now();

  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const;
  int Minute() const;
  int Second() const;
  // 1 = Sunday to 7 = Saturday.
  int DayOfWeek() const;

  void SetYear(std::int64_t year);
  void SetMonth(std::int64_t month);
  void SetDay(std::int64_t day);
  void SetHour(std::int64_t hour);
  void SetMinute(std::int64_t minute);
  void SetSecond(std::int64_t second);
  // Sets the calendar date at once, keeping the time of day.
  void SetDate(std::int64_t year, std::int64_t month, std::int64_t day);

  // Seconds since the zero point.
  std::int64_t TotalSeconds() const { return total_; }
  void SetTotalSeconds(std::int64_t seconds) { total_ = seconds; }

  // Local date-time; invalid for dates before year 1, which Qt's calendar does not hold.
  QDateTime ToQDateTime() const;

  auto operator<=>(const Date&) const = default;

private:
  struct Fields {
    std::int64_t year, month, day, hour, minute, second;
  };
  Fields Split() const;
  void Assign(const Fields& f);
  void SetField(std::int64_t Fields::*field, std::int64_t value);

  std::int64_t total_ = 0;
};

}  // namespace platform
