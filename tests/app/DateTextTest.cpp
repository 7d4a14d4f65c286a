/*
 * Checks the date type's field arithmetic and the helpers that turn dates and times into text and
 * back. Many expectations go through one stored text of six space-separated fields, so a setter or
 * parser is judged by everything it leaves behind. Forgiving readers, which carry an out-of-range
 * field or fall back to the current time, are set against a strict one that returns nothing. Where
 * a result depends on the time of day or the locale, the test sets the clock or the default locale
 * before the call.
 */
#include "app/DateText.h"
#include "tests/support/TestSupport.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace testsupport;
using platform::Date;

namespace {

QString Fields(const Date& d) { return SharedLibrary::DateToText(d); }

TEST(DateType, FieldsCarryAndYearZeroExists) {
  // A default date is a real one, the start of 1904; having no date is expressed by an empty
  // optional instead.
  EXPECT_EQ(Fields(Date()), "1904 01 01 00 00 00");
  struct Case {
    Date start;
    void (Date::*set)(std::int64_t);
    std::int64_t value;
    QString expected;
  };
  // An overflowing field carries onward. 31 January 2024 with month 2 would be 31 February; that
  // month has 29 days, so the 2 left over give 2 March, and 3 March in 2023 with its 28 days. Zero
  // steps back: month 0 is December of the year before, day 0 the last day of the month before.
  // Year 0 is a leap year and keeps 29 February, while 1900 is not and moves on to 1 March.
  const std::vector<Case> cases = {
      {Date(2024, 1, 31), &Date::SetMonth, 2, "2024 03 02 00 00 00"},
      {Date(2023, 1, 31), &Date::SetMonth, 2, "2023 03 03 00 00 00"},
      {Date(2024, 5, 10), &Date::SetMonth, 13, "2025 01 10 00 00 00"},
      {Date(2024, 5, 10), &Date::SetMonth, 0, "2023 12 10 00 00 00"},
      {Date(2024, 3, 10), &Date::SetDay, 0, "2024 02 29 00 00 00"},
      {Date(2024, 12, 10), &Date::SetDay, 32, "2025 01 01 00 00 00"},
      {Date(2024, 3, 10, 9), &Date::SetMinute, 90, "2024 03 10 10 30 00"},
      {Date(2024, 3, 10, 23), &Date::SetHour, 25, "2024 03 11 01 00 00"},
      {Date(2024, 3, 1), &Date::SetSecond, -1, "2024 02 29 23 59 59"},
      {Date(2024, 2, 29), &Date::SetYear, 0, "0000 02 29 00 00 00"},
      {Date(2024, 2, 29), &Date::SetYear, 1900, "1900 03 01 00 00 00"},
      {Date(2024, 1, 1), &Date::SetYear, 0, "0000 01 01 00 00 00"},
  };
  for (const Case& c : cases) {
    Date d = c.start;
    (d.*c.set)(c.value);
    EXPECT_EQ(Fields(d), c.expected) << Fields(c.start).toStdString() << " <- " << c.value;
  }
  // The day before 1 January of year 0 is 31 December of year -1. The type holds such a date, but
  // it has no valid QDateTime.
  Date zero(0, 1, 1);
  zero.SetDay(0);
  EXPECT_EQ(zero.Year(), -1);
  EXPECT_EQ(zero.Month(), 12);
  EXPECT_EQ(zero.Day(), 31);
  EXPECT_FALSE(zero.ToQDateTime().isValid());

  const QDateTime qt(QDate(2007, 3, 5), QTime(14, 7, 9));
  EXPECT_EQ(Date::FromQDateTime(qt).ToQDateTime(), qt);
  EXPECT_LT(Date(2007, 3, 5), Date(2007, 3, 5, 0, 0, 1));
}

TEST(DateText, StoredTextBothWaysAndSortsInTimeOrder) {
  EXPECT_EQ(SharedLibrary::DateToText(Date(2008, 1, 1)), "2008 01 01 00 00 00");
  EXPECT_EQ(SharedLibrary::DateToText(std::nullopt), "");
  // Each field padded to its width; a negative or wider year is written whole.
  for (const auto& [year, text] : std::vector<std::pair<int, QString>>{{9999, "9999 12 31 23 59 59"},
                                                                      {999, "0999 12 31 23 59 59"},
                                                                      {10000, "10000 12 31 23 59 59"},
                                                                      {-1, "-0001 12 31 23 59 59"}}) {
    EXPECT_EQ(Fields(Date(year, 12, 31, 23, 59, 59)), text) << year;
  }
  const Date d = SharedLibrary::TextToDate("2007 03 05 14 07 09");
  EXPECT_EQ(d, Date(2007, 3, 5, 14, 7, 9));
  EXPECT_EQ(SharedLibrary::DateToText(d), "2007 03 05 14 07 09");
  // Fields carry as the date type does; missing or non-numeric fields read as 0.
  EXPECT_EQ(Fields(SharedLibrary::TextToDate("2007 13 01 24 00 00")), "2008 01 02 00 00 00");
  EXPECT_EQ(Fields(SharedLibrary::TextToDate("2007 03 05")), "2007 03 05 00 00 00");
  // A field that starts with a letter reads as 0 but still takes its place, so the 15 after it
  // lands in the minutes.
  EXPECT_EQ(Fields(SharedLibrary::TextToDate("2007 03 05 x7 15")), "2007 03 05 00 15 00");
  // Only leading digits count: no decimals, no exponents.
  EXPECT_EQ(Fields(SharedLibrary::TextToDate("2007 03 05 1e3 7.9 5x")), "2007 03 05 01 07 05");

  // Padding makes text order equal time order: unpadded, "999" would sort after "1999". It holds
  // for years of up to four digits, as "10000" sorts before "9999".
  const std::vector<Date> ascending = {Date(999, 12, 31, 23, 59, 59), Date(1999, 12, 31, 23, 59, 59),
                                       Date(2000, 1, 1), Date(2000, 1, 1, 0, 0, 1), Date(2000, 1, 10),
                                       Date(2000, 10, 1), Date(2010, 2, 3, 9, 5, 7)};
  for (size_t i = 1; i < ascending.size(); ++i) {
    EXPECT_LT(Fields(ascending[i - 1]), Fields(ascending[i])) << i;
  }
  EXPECT_EQ(Fields(ascending[0]), "0999 12 31 23 59 59");
}

TEST(DateText, ParseTime) {
  struct Case {
    QString typed;
    int clockHour;  // the time of day when it is typed
    QString expected;
    bool answer;
  };
  // Without a or p the clock decides the half of the day: "9:30" stays in the morning at 10 but
  // becomes 21:30 at 16, while "15:00" is kept as it is. With both letters p wins. Excess carries,
  // so 10:75 is 11:15 and hour 25 is 01:00. In these rows the answer is false just where the
  // result is midnight.
  const std::vector<Case> cases = {
      {"9:30", 10, "09:30:00", true},   {"9:30", 16, "21:30:00", true},   {"9:30a", 16, "09:30:00", true},
      {"9:30 AM", 16, "09:30:00", true}, {"3p", 9, "15:00:00", true},      {"3 PM", 9, "15:00:00", true},
      {"12a", 15, "00:00:00", false},   {"12p", 9, "12:00:00", true},     {"15:00", 9, "15:00:00", true},
      {"15:00p", 9, "15:00:00", true},  {"15:00", 16, "15:00:00", true},  {"9.45", 10, "09:45:00", true},
      {"10:75", 10, "11:15:00", true},  {"", 10, "00:00:00", false},      {"", 16, "12:00:00", true},
      {"9:30:15", 10, "09:30:15", true}, {"9", 10, "09:00:00", true},     {"9ap", 10, "21:00:00", true},
      {"25", 10, "01:00:00", true},
      // Fields read their leading digits only.
      {"1e3", 10, "01:00:00", true},    {" 7", 10, "07:00:00", true},     {"07:5x", 10, "07:05:00", true},
      {"7.5e1", 10, "07:05:00", true},
  };
  for (const Case& c : cases) {
    ScopedClock clock(QDateTime(QDate(2026, 1, 31), QTime(c.clockHour, 0)));
    // The odd starting time shows that the old hour, minute and second are all replaced, and the
    // year differs from the clock's so a date taken from the clock would be noticed.
    std::optional<Date> d = Date(2024, 1, 31, 17, 45, 12);
    EXPECT_EQ(SharedLibrary::ParseTime(c.typed, d), c.answer) << c.typed.toStdString();
    EXPECT_EQ(d->ToQDateTime().toString("HH:mm:ss"), c.expected) << c.typed.toStdString() << " at " << c.clockHour;
    // The calendar date never moves, not even when the hour carries past midnight.
    EXPECT_EQ(d->ToQDateTime().date(), QDate(2024, 1, 31)) << c.typed.toStdString();
  }

  ScopedClock clock(QDateTime(QDate(2026, 3, 8), QTime(10, 0)));
  // With no date to keep, the day comes from the clock.
  std::optional<Date> none;
  EXPECT_TRUE(SharedLibrary::ParseTime("7:05", none));
  ASSERT_TRUE(none.has_value());
  EXPECT_EQ(Fields(*none), "2026 03 08 07 05 00");

  // A carry of many days still lands on the same calendar date.
  std::optional<Date> far = Date(2024, 1, 31);
  // 2000 hours are 83 days and 8 hours; the days are dropped and 08:00 remains.
  SharedLibrary::ParseTime("2000", far);
  EXPECT_EQ(Fields(*far), "2024 01 31 08 00 00");
}

// A time typed into a list that shows a 24-hour clock: read as written, or none.
TEST(DateText, ReadTimeOfDay) {
  // Unlike ParseTime, nothing carries here. Minutes and seconds need two digits, one separator
  // must be used throughout, and an hour with am or pm must lie between 1 and 12. Outer spaces are
  // accepted; full-width digits are not.
  const std::vector<std::pair<QString, QString>> cases = {
      {"12:45", "12:45:00"}, {"9", "09:00:00"},      {"09:05", "09:05:00"},   {"9.45", "09:45:00"},
      {"23:59:59", "23:59:59"}, {"0:00", "00:00:00"}, {" 7:30 ", "07:30:00"}, {"1:30 pm", "13:30:00"},
      {"12a", "00:00:00"},   {"12:15 PM", "12:15:00"}, {"9A.M.", "09:00:00"}, {"11.15a", "11:15:00"},
      {"-1:00", ""},         {"25:00", ""},           {"24:00", ""},          {"12:60", ""},
      {"1,5", ""},           {"9:5", ""},             {"abc", ""},            {"", ""},
      {"１２", ""},          {"13pm", ""},            {"0am", ""},            {"1e3", ""},
      {"9:30:5", ""},        {"9:30.15", ""},
  };
  for (const auto& [typed, expected] : cases) {
    const std::optional<QTime> read = SharedLibrary::ReadTimeOfDay(typed);
    EXPECT_EQ(read ? read->toString("HH:mm:ss") : QString(), expected) << typed.toStdString();
  }
}

TEST(DateText, SecondsToHHMM) {
  // Half a minute rounds up, and the seconds are not rounded beforehand: 3569.9 is 59.498 minutes
  // and gives 00:59, whereas 3570 would be 59.5 and give 01:00. Hours run past 24 and may take
  // three digits.
  const std::vector<std::pair<double, QString>> cases = {
      {0, "00:00"},      {29, "00:00"},     {30, "00:01"},      {89, "00:01"},       {90, "00:02"},
      {3599, "01:00"},   {3600, "01:00"},   {5400, "01:30"},    {36000, "10:00"},    {360000, "100:00"},
      {7199.5, "02:00"}, {3569.9, "00:59"},
  };
  for (const auto& [seconds, text] : cases) EXPECT_EQ(SharedLibrary::SecondsToHHMM(seconds), text) << seconds;
}

TEST(DateText, LocaleDatesAndTimeStamp) {
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  ScopedClock clock(QDateTime(QDate(2026, 12, 14), QTime(9, 5, 3)));
  EXPECT_EQ(SharedLibrary::GetTimeStamp(), "12/14/2026 9:05 AM");
  EXPECT_EQ(Fields(SharedLibrary::ParseDate("3/5/2007")), "2007 03 05 00 00 00");
  EXPECT_EQ(Fields(SharedLibrary::ParseDate(" 12/31/1999 ")), "1999 12 31 00 00 00");
  // Text that is no date gives the current date and time. The same goes for 30 February, which is
  // not carried into March as TextToDate would do.
  EXPECT_EQ(Fields(SharedLibrary::ParseDate("no date")), "2026 12 14 09 05 03");
  EXPECT_EQ(Fields(SharedLibrary::ParseDate("2/30/2007")), "2026 12 14 09 05 03");

  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(Fields(SharedLibrary::ParseDate("05.03.2007")), "2007 03 05 00 00 00");
  EXPECT_EQ(SharedLibrary::GetTimeStamp(), "14.12.2026 09:05");
  // The default locale is global to the process, so it is put back for the tests that follow.
  QLocale::setDefault(QLocale::c());
}

}  // namespace
