/*
 * Reads, stores and deletes the worked intervals of entries, one row each in entry_time_log. Dates
 * are kept in memory as date values and in the table as text, converted on every read and write.
 * The methods that store or delete open an operation of their own, show most failures to the user
 * and answer false. A new log needs a number from GetNextSequence before it can be created.
 */
#include "records/EntryTimeLog.h"

#include "app/DateText.h"
#include "app/SharedLibrary.h"
#include "db/SequenceController.h"
#include "platform/LocalClock.h"
#include "platform/SQLiteDatabase.h"
#include "records/RecordColumns.h"
#include "records/RecordOperation.h"
#include "records/TimedRuns.h"

namespace {

// Shared by Create, CreateList and HasIdentifier, so a refused number and a failed insert open
// with the same words.
const QString kCreateFailure = QStringLiteral("Database Error: Could not create Entry Time Log record");

// A template because rows come in two types, the record set of a query and the row of a streamed
// select; both are read by column name.
template <class Row>
void ReadLog(EntryTimeLog& log, const Row& row) {
  log.EntryTimeLogID = row.Field(QStringLiteral("entry_time_log_id")).IntegerValue();
  log.EntryID = row.Field(QStringLiteral("entry_id")).IntegerValue();
  log.StartDateTime = SharedLibrary::TextToDate(row.Field(QStringLiteral("start_date_time")).StringValue());
  log.EndDateTime = SharedLibrary::TextToDate(row.Field(QStringLiteral("end_date_time")).StringValue());
  // A log just read agrees with its row, so no edit is pending.
  log.Created = log.Changed = log.Deleted = false;
}

}  // namespace

void EntryTimeLog::ReadRow(const platform::SelectRow& row) { ReadLog(*this, row); }

// Neither date is nil: total seconds 0 stands for "not recorded".
EntryTimeLog::EntryTimeLog() : EndDateTime(platform::Date()), StartDateTime(platform::Date()) {}

// A log owns the one behind it, so the rest of the list goes with it. Move NextPtr out first to
// keep the rest.
EntryTimeLog::~EntryTimeLog() { ReleaseList(NextPtr); }

// Uses nothing of the object it is called on, so a temporary log will do. Nil can mean no logs or
// a failed query; only the failure shows a message.
std::unique_ptr<EntryTimeLog> EntryTimeLog::GetAll(int entryID, const std::shared_ptr<ConnectionController>& controller) {
  RecordOperation op(QStringLiteral("EntryTimeLog.GetAll"), controller);
  op.conn.Query(QStringLiteral("SELECT * FROM entry_time_log WHERE entry_id = ? ORDER BY start_date_time, end_date_time"),
                {entryID});
  if (op.ReportFailure(QStringLiteral("Database Error: Could not load Entry Time Logs for entry")) ||
      !op.conn.HasResults()) {
    return nullptr;
  }
  return BuildList<EntryTimeLog>(*op.conn.results, ReadLog<platform::RecordSet>);
}

// The fields change only when the row is found. A missing row is shown as an error here, unlike in
// GetAll, where having no rows is normal.
bool EntryTimeLog::Load(int id) {
  RecordOperation op(QStringLiteral("EntryTimeLog.Load"));
  op.conn.Query(QStringLiteral("SELECT * FROM entry_time_log WHERE entry_time_log_id = ?"), {id});
  if (op.ReportFailure(QStringLiteral("Database Error: Could not load Entry Time Log info"))) return false;
  if (!op.conn.HasResults()) {
    SharedLibrary::MyMsgBox(QStringLiteral("Entry Time Log with ID %1 was not found").arg(id));
    return false;
  }
  ReadLog(*this, *op.conn.results);
  return true;
}

bool EntryTimeLog::Create() { return Create(GlobalVariables::ConnController); }

// Numbers start at 1. GetNextSequence gives 0 when there is no sequence source, and such a log is
// refused here before any insert.
bool EntryTimeLog::HasIdentifier() const {
  if (EntryTimeLogID > 0) return true;
  SharedLibrary::MyMsgBox(kCreateFailure + SharedLibrary::EndOfLine + QStringLiteral("The time log has no identifier."));
  return false;
}

// The edit flags have no column: they live only in memory.
platform::DatabaseRecord EntryTimeLog::CreatedRow() const {
  platform::DatabaseRecord row;
  row.IntegerColumn(QStringLiteral("entry_time_log_id"), EntryTimeLogID);
  row.IntegerColumn(QStringLiteral("entry_id"), EntryID);
  row.Column(QStringLiteral("start_date_time"), SharedLibrary::DateToText(StartDateTime));
  row.Column(QStringLiteral("end_date_time"), SharedLibrary::DateToText(EndDateTime));
  return row;
}

bool EntryTimeLog::Create(const std::shared_ptr<ConnectionController>& controller) {
  if (!HasIdentifier()) return false;
  RecordOperation op(QStringLiteral("EntryTimeLog.Create"), controller);
  op.conn.Insert(QStringLiteral("entry_time_log"), CreatedRow());
  return !op.ReportFailure(kCreateFailure);
}

// A single insert that fails stores nothing, so the list needs no savepoint per log.
bool EntryTimeLog::CreateList(EntryTimeLog* head, const std::shared_ptr<ConnectionController>& controller,
                              EntryTimeLog** refused) {
  RecordOperation op(QStringLiteral("EntryTimeLog.CreateList"), controller);
  TimedRuns runs(op.conn);
  for (EntryTimeLog* log = head; log; log = log->NextPtr.get()) {
    // On this path refused is not set, so a caller that wants to tell a stop from a refusal must
    // set its pointer to nil beforehand.
    if (!runs.Next()) return false;  // stopped: no log refused
    bool stored = log->HasIdentifier();
    if (stored) {
      op.conn.Insert(QStringLiteral("entry_time_log"), log->CreatedRow());
      stored = !op.ReportFailure(kCreateFailure);
    }
    if (!stored) {
      // With three logs of which the second is refused, the first stays stored, refused points to
      // the second, and the third is not tried.
      if (refused) *refused = log;
      return false;
    }
  }
  return true;
}

// Looks the row up before changing it, so that a log deleted in the meantime is reported and not
// created again.
bool EntryTimeLog::Save() {
  RecordOperation op(QStringLiteral("EntryTimeLog.Save"));
  const QString failure = QStringLiteral("Database Error: Could not save Entry Time Log");
  op.conn.Query(QStringLiteral("SELECT * FROM entry_time_log WHERE entry_time_log_id = ?"), {EntryTimeLogID});
  if (op.ReportFailure(failure)) return false;
  if (!op.conn.HasResults()) {
    SharedLibrary::MyMsgBox(QStringLiteral("Entry Time Log not found in database.") + SharedLibrary::EndOfLine +
                            QStringLiteral("It may have been changed in another Window."));
    return false;
  }
  platform::RecordSet& row = *op.conn.results;
  // The new values are set on the row between Edit and Update; Update is the step that writes them
  // and tells whether it worked.
  row.Edit();
  row.SetField(QStringLiteral("entry_time_log_id"), EntryTimeLogID);
  row.SetField(QStringLiteral("entry_id"), EntryID);
  row.SetField(QStringLiteral("start_date_time"), SharedLibrary::DateToText(StartDateTime));
  row.SetField(QStringLiteral("end_date_time"), SharedLibrary::DateToText(EndDateTime));
  if (!row.Update()) {
    op.Report(failure);
    return false;
  }
  return true;
}

// Looks for the row first because a DELETE that matches nothing is no error in SQL. This way a
// missing row answers false, though without a message.
bool EntryTimeLog::Delete(int id) {
  RecordOperation op(QStringLiteral("EntryTimeLog.Delete"));
  bool ok = true;
  op.conn.Query(QStringLiteral("SELECT entry_time_log_id FROM entry_time_log WHERE entry_time_log_id = ?"), {id});
  if (op.ReportFailure(QStringLiteral("Database Error: Could not delete entry_time_log"))) {
    ok = false;
  } else if (op.conn.HasResults()) {
    op.conn.Execute(QStringLiteral("DELETE FROM entry_time_log WHERE entry_time_log_id = ?"), {id});
    ok = !op.Failed();
  } else {
    ok = false;
  }
  // Reached for a missing row too, not only after a failed statement.
  if (!ok) op.conn.RollBack();
  return ok;
}

// A log that was never numbered has identifier 0 and stops at the first test.
bool EntryTimeLog::Delete() { return EntryTimeLogID >= 1 && Delete(EntryTimeLogID); }

int EntryTimeLog::GetNextSequence() {
  if (!GlobalVariables::Sequences) return 0;
  return static_cast<int>(GlobalVariables::Sequences->GetNextSequence(QStringLiteral("entry_time_log")));
}

bool EntryTimeLog::FKDelete(int entryID) {
  // The identifiers are gathered and the query's operation is closed before the first row is
  // deleted, so no result set is open on the table while its rows go.
  std::vector<int> ids;
  {
    RecordOperation op(QStringLiteral("EntryTimeLog.FKDelete"));
    op.conn.Query(QStringLiteral("SELECT entry_time_log_id FROM entry_time_log WHERE entry_time_log.entry_id = ?"),
                  {entryID});
    if (op.ReportFailure(QStringLiteral("Could not delete the time logs for the entry"))) return false;
    if (op.conn.HasResults()) {
      platform::RecordSet& rows = *op.conn.results;
      for (rows.MoveFirst(); !rows.AtEnd(); rows.MoveNext()) {
        ids.push_back(rows.Field(QStringLiteral("entry_time_log_id")).IntegerValue());
      }
    }
  }
  for (int id : ids) {
    // A log that vanished since the query also counts as a failure and ends the loop. An entry
    // without logs never enters it and answers true.
    if (!Delete(id)) return false;
  }
  return true;
}

// Takes plain dates, so the caller must first check that both are present and set. An end that was
// not recorded has total seconds 0 and would be counted here like a real time.
double EntryTimeLog::Seconds(const platform::Date& start, const platform::Date& end) {
  return double(platform::ElapsedSeconds(start, end));
}
