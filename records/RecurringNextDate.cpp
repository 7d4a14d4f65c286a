// The date of a schedule's next copy: the earliest candidate of its rules that lies after
// the base date. A day of the month that a month lacks is passed over, never clamped.
#include "records/Recurring.h"

#include "app/SharedLibrary.h"
#include "platform/EventLoop.h"

namespace recurring_dates {

int DayOfWeek(const platform::Date& date) { return date.DayOfWeek(); }

platform::Date Today() {
  platform::Date today = platform::Date::Now();
  today.SetHour(0);
  today.SetMinute(0);
  today.SetSecond(0);
  return today;
}

}  // namespace recurring_dates

namespace {

// The first day after base for which matches holds.
template <class Test>
platform::Date StepUntil(const platform::Date& base, Test matches) {
  platform::Date day = base;
  do {
    day.SetDay(day.Day() + 1);
    platform::YieldToEventLoop();
  } while (!matches(day));
  return day;
}

}  // namespace

std::optional<platform::Date> Recurring::CalculateNextEntryDate(std::optional<platform::Date>& baseDate) {
  platform::Date base;
  if (baseDate) {
    baseDate->SetSecond(0);
    baseDate->SetMinute(0);
    baseDate->SetHour(0);
    base = *baseDate;
  } else {
    SharedLibrary::MyMsgBox(
        QStringLiteral("An invalid date was used to calculate the next recurring entry date, today's date was used "
                       "instead.") +
        SharedLibrary::EndOfLine + QStringLiteral("Please report this error to Orlam Support"));
    base = recurring_dates::Today();
  }

  std::optional<platform::Date> candidates[3];
  if (RecurDayOfMonth >= 1 && RecurDayOfMonth <= 31) {
    candidates[0] = StepUntil(base, [&](const platform::Date& d) { return d.Day() == RecurDayOfMonth; });
  }
  if (RecurDayOfWeek >= 1 && RecurDayOfWeek <= 7) {
    candidates[1] =
        StepUntil(base, [&](const platform::Date& d) { return recurring_dates::DayOfWeek(d) == RecurDayOfWeek; });
  }
  if (RecurEveryNDays > 0) {
    platform::Date later = base;
    later.SetDay(later.Day() + RecurEveryNDays);
    candidates[2] = later;
  }
  // The earliest wins; of equal candidates the first in this order.
  std::optional<platform::Date> next;
  for (const auto& candidate : candidates) {
    if (candidate && candidate->TotalSeconds() > base.TotalSeconds() &&
        (!next || candidate->TotalSeconds() < next->TotalSeconds())) {
      next = candidate;
    }
  }
  return next;
}
