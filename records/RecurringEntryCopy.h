#pragma once
// Making one due occurrence of a recurring schedule.
#include <QString>

class Recurring;

namespace recurring_copy {

enum class Outcome {
  Copied,    // the copy and the advanced schedule are stored
  Reported,  // nothing stored; the failure has been shown to the user
};

// Copies the template entry of the schedule, dated at its next date, with the template's
// taxes and time logs under new identifiers, and advances the schedule to the date after;
// the copy and the advance are one transaction. customerID receives the copy's customer.
Outcome CopyOccurrence(Recurring& schedule, QString& customerID);

}  // namespace recurring_copy
