#include "records/RecurringEntryCopy.h"

#include "app/SharedLibrary.h"
#include "records/Customer.h"
#include "records/Entry.h"
#include "records/EntryColumns.h"
#include "records/EntryTimeLog.h"
#include "records/RecordOperation.h"
#include "records/Recurring.h"

#include <utility>
#include <vector>

namespace recurring_copy {

namespace {

// The loaded template, whose applied taxes the copy takes over.
struct TemplateEntry : Entry {
  using Entry::TaxAppliedArray;
};

bool Refused(const Connection& conn) { return !conn.Controller() || conn.Error(); }

QString Failure(const Entry& entry) {
  return entry.Cust ? QStringLiteral("Could not create the recurring entry for ") + entry.Cust->CustomerName
                    : QStringLiteral("Could not create the recurring entry");
}

// Writes the copy's row, tax links and time logs (new identifier first, template's second)
// on conn without committing; at the first refusal shows what failed and answers false.
bool WriteCopy(Connection& conn, const TemplateEntry& copy, const std::vector<std::pair<int, int>>& logs) {
  platform::DatabaseRecord row;
  row.IntegerColumn(QStringLiteral("entry_id"), copy.EntryID);
  for (const auto& [name, value] : entry_columns::Written(copy)) row.Set(name, value);
  row.Column(QStringLiteral("created_by"), copy.CreatedBy);
  conn.Insert(QStringLiteral("entry"), row);
  if (Refused(conn)) {
    SharedLibrary::MyMsgBox(QStringLiteral("Database Error: Could not create Entry") + SharedLibrary::EndOfLine +
                            conn.GetErrorMessage());
    return false;
  }
  for (int taxID : copy.TaxAppliedArray) {
    conn.Execute(QStringLiteral("INSERT INTO tax_relation (entry_id, tax_id) VALUES (?, ?)"), {copy.EntryID, taxID});
    if (Refused(conn)) {
      SharedLibrary::MyMsgBox(QStringLiteral("Could not create the entry tax assocation"));
      return false;
    }
  }
  for (const auto& [to, from] : logs) {
    conn.Execute(QStringLiteral("INSERT INTO entry_time_log (entry_time_log_id, entry_id, start_date_time, "
                                "end_date_time) SELECT ?, ?, start_date_time, end_date_time FROM entry_time_log "
                                "WHERE entry_time_log_id = ?"),
                 {to, copy.EntryID, from});
    if (Refused(conn)) {
      SharedLibrary::MyMsgBox(QStringLiteral("Could not copy over the time logs for the recurring entry"));
      return false;
    }
  }
  return true;
}

}  // namespace

Outcome CopyOccurrence(Recurring& schedule, QString& customerID) {
  TemplateEntry copy;
  if (!copy.Load(schedule.EntryID)) return Outcome::Reported;  // the loader has said why

  // The next date is known before any identifier is drawn: a schedule without a rule uses none.
  std::optional<platform::Date> occurrence = schedule.NextEntryDate;
  const std::optional<platform::Date> next = schedule.CalculateNextEntryDate(occurrence);
  if (!next || !copy.Cust) {
    SharedLibrary::MyMsgBox(Failure(copy));
    return Outcome::Reported;
  }
  copy.EntryID = copy.GetNextSequence();
  std::vector<std::pair<int, int>> logs;
  bool identified = copy.EntryID > 0;
  for (EntryTimeLog* log = copy.TimeLogPtr.get(); identified && log; log = log->NextPtr.get()) {
    const int from = log->EntryTimeLogID;
    log->EntryTimeLogID = log->GetNextSequence();
    log->EntryID = copy.EntryID;
    logs.emplace_back(log->EntryTimeLogID, from);
    identified = log->EntryTimeLogID > 0;
  }
  if (!identified) {
    SharedLibrary::MyMsgBox(Failure(copy));
    return Outcome::Reported;
  }
  copy.EntryDate = occurrence;
  copy.RecurringPtr.reset();

  const std::optional<platform::Date> previous = schedule.NextEntryDate;
  schedule.NextEntryDate = next;
  bool stored = false;
  {
    // One transaction: a copy that fails leaves the schedule where it was, so that no
    // occurrence is lost, and an advanced schedule always has its copy.
    RecordOperation op(QStringLiteral("RecurringCheckTimer.CopyOccurrence"));
    stored = WriteCopy(op.conn, copy, logs) && schedule.Save(op.conn);
    if (stored) {
      op.conn.Commit();
    } else {
      op.conn.RollBack();
    }
  }
  if (!stored) {
    schedule.NextEntryDate = previous;
    SharedLibrary::MyMsgBox(Failure(copy));
    return Outcome::Reported;
  }
  customerID = copy.Cust->CustomerID;
  // The balances are sums of the stored entries: brought up to date once the copy is there.
  copy.UpdateCustomerBalance(customerID);
  return Outcome::Copied;
}

}  // namespace recurring_copy
