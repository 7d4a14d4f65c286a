#include "platform/LocalClock.h"

#include <QTimeZone>
#include <algorithm>

namespace platform {

namespace {

constexpr std::int64_t kDay = 86400;

// The reading's fields counted as if they were UTC.
std::int64_t AsUtc(const Date& reading) {
  static const std::int64_t unixEpoch = Date(1970, 1, 1).TotalSeconds();
  return reading.TotalSeconds() - unixEpoch;
}

int OffsetAt(const QTimeZone& zone, std::int64_t instant) {
  return zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(instant, QTimeZone::utc()));
}

std::vector<std::int64_t> InstantsIn(const QTimeZone& zone, const Date& reading) {
  const std::int64_t naive = AsUtc(reading);
  if (!zone.isValid()) return {naive};
  // A zone changes its offset at most once in a day: the offsets a day before and a day after
  // are the only ones that can show this reading, and each shows it when the instant it gives
  // is in effect under that offset.
  std::vector<std::int64_t> instants;
  for (const int offset : {OffsetAt(zone, naive - kDay), OffsetAt(zone, naive + kDay)}) {
    const std::int64_t instant = naive - offset;
    if (OffsetAt(zone, instant) == offset && std::find(instants.begin(), instants.end(), instant) == instants.end())
      instants.push_back(instant);
  }
  std::sort(instants.begin(), instants.end());
  return instants;
}

std::int64_t InstantIn(const QTimeZone& zone, const Date& reading) {
  const std::vector<std::int64_t> instants = InstantsIn(zone, reading);
  if (!instants.empty()) return instants.front();
  const std::int64_t naive = AsUtc(reading);
  return naive - OffsetAt(zone, naive - kDay);
}

}  // namespace

std::vector<std::int64_t> LocalInstants(const Date& reading) {
  return InstantsIn(QTimeZone::systemTimeZone(), reading);
}

std::int64_t LocalInstant(const Date& reading) { return InstantIn(QTimeZone::systemTimeZone(), reading); }

std::int64_t ElapsedSeconds(const Date& start, const Date& end) {
  const QTimeZone zone = QTimeZone::systemTimeZone();
  const std::int64_t from = InstantIn(zone, start);
  // From the end's own day, or the day before the first that reads after the start, on.
  Date day = end;
  if (end < start) day.SetTotalSeconds(end.TotalSeconds() + kDay * ((start.TotalSeconds() - end.TotalSeconds() - 1) / kDay));
  for (int tries = 0; tries < 3; ++tries, day.SetTotalSeconds(day.TotalSeconds() + kDay)) {
    std::vector<std::int64_t> instants = InstantsIn(zone, day);
    if (instants.empty()) instants.push_back(InstantIn(zone, day));
    for (const std::int64_t instant : instants)
      if (instant >= from) return instant - from;
  }
  return end.TotalSeconds() - start.TotalSeconds();
}

}  // namespace platform
