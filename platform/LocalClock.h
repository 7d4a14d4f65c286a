#pragma once
// Readings of the local wall clock as instants. Where the clock goes forward it skips an hour
// and where it goes back it shows an hour twice, so the time between two readings is not their
// difference: an hour worked across such a night must bill an hour.
#include "platform/Date.h"

#include <cstdint>
#include <vector>

namespace platform {

// The instants (seconds since 1970-01-01 UTC, ascending) at which the local clock shows a
// reading: one as a rule, none in a skipped hour, two in an hour shown twice.
std::vector<std::int64_t> LocalInstants(const Date& reading);

// The instant of a reading: its first showing; a reading the clock skips counts on the clock
// not yet moved (02:30 in a skip from 02:00 to 03:00 is the instant shown as 03:30).
std::int64_t LocalInstant(const Date& reading);

// The seconds that pass from start to end. An end that reads before its start ends at its next
// showing after the start: later the same night where the clock shows it twice, else the next
// day (work past midnight).
std::int64_t ElapsedSeconds(const Date& start, const Date& end);

}  // namespace platform
