#pragma once
// The schedule that makes an entry a template, copied on due dates: one row of table
// "recurring" keyed by the template's entry_id. Lists of due schedules link through NextPtr.
#include "platform/Date.h"

#include <QString>
#include <memory>
#include <optional>

class Connection;
class ConnectionController;
namespace platform {
class SelectRow;
}

class Recurring {
public:
  Recurring();
  ~Recurring();
  Recurring(const Recurring&) = delete;
  Recurring& operator=(const Recurring&) = delete;

  // The end date of a schedule without end: later than any date in use.
  static platform::Date ForeverEndDate() { return platform::Date(9999, 12, 30); }

  // The schedules whose next date is at most dueDate and whose end date is today or later,
  // by next date; nil when none is due, when dueDate is nil or when the query fails.
  std::unique_ptr<Recurring> GetAllByDate(const std::optional<platform::Date>& dueDate);
  bool Create();
  bool Create(const std::shared_ptr<ConnectionController>& controller);
  // Rewrites the row of EntryID; false (with a message) when it is missing or not written.
  bool Save();
  // The same as a step of a larger change: on conn, neither committing nor rolling back.
  bool Save(Connection& conn);
  bool Load(int entryID, const std::shared_ptr<ConnectionController>& controller);
  // The date of the next copy after baseDate by the rule, at 00:00:00; nil when no rule is
  // set. baseDate itself is set to 00:00:00; a nil baseDate is reported and today used.
  std::optional<platform::Date> CalculateNextEntryDate(std::optional<platform::Date>& baseDate);
  // Deletes the row of EntryID; false without touching the database when EntryID is below 1.
  bool Delete();
  // Deletes that entry's row; true also when it has none.
  bool Delete(int entryID);
  // Sets the fields from a row of a select of recurring; the edit flags are cleared.
  void ReadRow(const platform::SelectRow& row);

  std::unique_ptr<Recurring> NextPtr;
  std::optional<platform::Date> StartDate;
  std::optional<platform::Date> EndDate;
  int EntryID = 0;
  std::optional<platform::Date> NextEntryDate;
  int RecurDayOfWeek = 0;   // 1 Sunday to 7 Saturday; anything else: not set
  int RecurDayOfMonth = 0;  // 1 to 31; anything else: not set
  int RecurEveryNDays = 0;  // above 0; anything else: not set
  bool Changed = false;
  bool Created = false;
  bool Deleted = false;
};

namespace recurring_dates {

// 1 Sunday to 7 Saturday.
int DayOfWeek(const platform::Date& date);
// Today at 00:00:00 on the local wall clock.
platform::Date Today();

}  // namespace recurring_dates
