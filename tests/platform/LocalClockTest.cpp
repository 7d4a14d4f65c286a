// The time that passes between two readings of the local clock, in zones whose clock goes
// forward and back, across those nights and on ordinary days.
#include "platform/LocalClock.h"
#include "tests/support/TestSupport.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

using platform::Date;

struct Worked {
  const char* zone;
  Date start, end;
  std::int64_t seconds;
};

TEST(LocalClock, ElapsedTimeAcrossTheNightsTheClockMoves) {
  const Worked cases[] = {
      // Berlin goes forward at 02:00 on 29 March 2026, back at 03:00 on 25 October 2026.
      {"Europe/Berlin", Date(2026, 3, 29, 1, 30), Date(2026, 3, 29, 3, 30), 3600},
      {"Europe/Berlin", Date(2026, 3, 28, 1, 30), Date(2026, 3, 28, 3, 30), 7200},
      {"Europe/Berlin", Date(2026, 10, 25, 1, 30), Date(2026, 10, 25, 3, 30), 3 * 3600},
      {"Europe/Berlin", Date(2026, 3, 28, 23, 0), Date(2026, 3, 28, 4, 0), 4 * 3600},  // past midnight
      // New York goes forward at 02:00 on 8 March 2026, back at 02:00 on 1 November 2026.
      {"America/New_York", Date(2026, 11, 1, 0, 30), Date(2026, 11, 1, 2, 30), 3 * 3600},
      {"America/New_York", Date(2026, 3, 8, 0, 30), Date(2026, 3, 8, 2, 30) /* skipped: as 03:30 */, 7200},
      {"America/New_York", Date(2026, 3, 8, 1, 30), Date(2026, 3, 8, 3, 30), 3600},
      {"America/New_York", Date(2026, 10, 31, 22, 0), Date(2026, 10, 31, 2, 0), 5 * 3600},  // past midnight
      // 01:50 then 01:10: the second 01:10, twenty minutes on, not a day.
      {"America/New_York", Date(2026, 11, 1, 1, 50), Date(2026, 11, 1, 1, 10), 20 * 60},
      {"America/New_York", Date(2026, 11, 1, 1, 10), Date(2026, 11, 1, 1, 50), 40 * 60},
      {"UTC", Date(2026, 3, 29, 1, 30), Date(2026, 3, 29, 3, 30), 7200},
      {"UTC", Date(2026, 3, 29, 10, 0), Date(2026, 3, 29, 9, 0), 23 * 3600},
  };
  for (const Worked& c : cases) {
    testsupport::ScopedTimeZone zone(c.zone);
    SCOPED_TRACE(std::string(c.zone) + " " + c.start.ToQDateTime().toString().toStdString() + " to " +
                 std::to_string(c.end.Hour()) + ":" + std::to_string(c.end.Minute()));
    EXPECT_EQ(platform::ElapsedSeconds(c.start, c.end), c.seconds);
  }
}

TEST(LocalClock, ReadingsSkippedOrShownTwice) {
  struct Shown {
    const char* zone;
    Date reading;
    std::size_t showings;
  };
  const Shown cases[] = {{"Europe/Berlin", Date(2026, 3, 29, 2, 30), 0},
                         {"Europe/Berlin", Date(2026, 3, 29, 3, 0), 1},
                         {"Europe/Berlin", Date(2026, 10, 25, 2, 30), 2},
                         {"America/New_York", Date(2026, 11, 1, 1, 30), 2},
                         {"America/New_York", Date(2026, 11, 1, 2, 30), 1},
                         {"UTC", Date(2026, 11, 1, 1, 30), 1}};
  for (const Shown& c : cases) {
    testsupport::ScopedTimeZone zone(c.zone);
    SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.reading.Hour()) + ":" + std::to_string(c.reading.Minute()));
    EXPECT_EQ(platform::LocalInstants(c.reading).size(), c.showings);
  }
  testsupport::ScopedTimeZone zone("America/New_York");
  const std::vector<std::int64_t> twice = platform::LocalInstants(Date(2026, 11, 1, 1, 30));
  ASSERT_EQ(twice.size(), 2u);
  EXPECT_EQ(twice[1] - twice[0], 3600);
  EXPECT_EQ(twice[0], QDateTime(QDate(2026, 11, 1), QTime(5, 30), QTimeZone::utc()).toSecsSinceEpoch());
}

}  // namespace
