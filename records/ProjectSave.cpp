// Writing a project's row, and the balance, worked hours and status that follow from its
// entries.
#include "records/EntryCents.h"
#include "records/Project.h"
#include "records/EntryTimeLog.h"

#include "app/DateText.h"
#include "app/SharedLibrary.h"
#include "db/SequenceController.h"
#include "records/RecordColumns.h"
#include "records/RecordOperation.h"

namespace {

// Shared by CalcCurrentHours and SaveTotalsOn so that both count the same intervals. HoursOf reads
// the two columns by these names.
const char* const kIntervalsStatement =
    "SELECT start_date_time, end_date_time FROM entry, entry_time_log "
    "WHERE entry.entry_id = entry_time_log.entry_id AND entry.project_id = ?";

// Strictly before: a project that starts and ends at the same moment passes. A missing date, or
// one whose seconds are not above 0, counts as not set and is never refused.
bool Before(const std::optional<platform::Date>& date, const std::optional<platform::Date>& start) {
  // Without a start date there is nothing to compare with.
  return date && date->TotalSeconds() > 0 && start && date->TotalSeconds() < start->TotalSeconds();
}

// An absent date becomes an empty Variant, which lets Save overwrite a date stored earlier.
platform::Variant DateValue(const std::optional<platform::Date>& date) {
  return date ? platform::Variant(SharedLibrary::DateToText(date)) : platform::Variant();
}

}  // namespace

Project::Project() = default;

// Empties the chain in a loop, so NextPtr is already nil when the member itself is destroyed and
// no destructor calls nest along the list.
Project::~Project() { ReleaseList(NextPtr); }

int Project::GetNextSequence() {
  // Create refuses this 0, since it accepts only positive identifiers.
  if (!GlobalVariables::Sequences) return 0;
  return static_cast<int>(GlobalVariables::Sequences->GetNextSequence(QStringLiteral("project")));
}

// Stops at the first problem, so a project with both dates wrong shows only the message about the
// ending date.
bool Project::Check() {
  if (Before(EndDate, StartDate)) {
    SharedLibrary::MyMsgBox(QStringLiteral("Starting date should not be after ending date"));
    return false;
  }
  if (Before(DueDate, StartDate)) {
    SharedLibrary::MyMsgBox(QStringLiteral("Starting date should not be after due date"));
    return false;
  }
  return true;
}

// Unlike Save, recomputes nothing: status, balance and hours go into the row as the fields hold
// them.
bool Project::Create() {
  if (!Check()) return false;
  const QString failure = QStringLiteral("Database Error: Could not create Project");
  // This also refuses UnassociatedProjectID, -1978, which keeps the automatic project from ever
  // getting a row through here.
  if (ProjectID <= 0) {
    // An identifier that was never issued would make a row no one can tell apart.
    SharedLibrary::MyMsgBox(failure + SharedLibrary::EndOfLine + QStringLiteral("The project has no identifier."));
    return false;
  }
  RecordOperation op(QStringLiteral("Project.Create"));
  platform::DatabaseRecord row;
  row.IntegerColumn(QStringLiteral("project_id"), ProjectID);
  row.Column(QStringLiteral("status"), Status);
  row.Column(QStringLiteral("customer_id"), CustomerID);
  row.Column(QStringLiteral("active_flg"), ActiveFlg);
  row.Column(QStringLiteral("attached_file"), AttachedFile);
  row.Column(QStringLiteral("created_by"), CreatedBy);
  row.Column(QStringLiteral("po_nbr"), PONumber);
  row.Column(QStringLiteral("project_desc"), ProjectDesc);
  row.Column(QStringLiteral("project_name"), ProjectName);
  row.Column(QStringLiteral("hours_current"), HoursCurrent);
  row.Column(QStringLiteral("time_stamp"), SharedLibrary::GetTimeStamp());
  row.IntegerColumn(QStringLiteral("curr_invoice_id"), CurrInvoiceID);
  // A new row starts with no child selected, whatever LastChildIDSelected holds.
  row.IntegerColumn(QStringLiteral("last_child_id_selected"), -1);
  row.DoubleColumn(QStringLiteral("hours_estimated"), HoursEstimated);
  row.DoubleColumn(QStringLiteral("current_balance"), CurrentBalance);
  // An absent date leaves its column out of the insert, whereas Save writes an empty value over
  // it.
  if (StartDate) row.Column(QStringLiteral("start_date"), SharedLibrary::DateToText(StartDate));
  if (EndDate) row.Column(QStringLiteral("end_date"), SharedLibrary::DateToText(EndDate));
  if (DueDate) row.Column(QStringLiteral("due_date"), SharedLibrary::DateToText(DueDate));
  op.conn.Insert(QStringLiteral("project"), row);
  return !op.ReportFailure(failure);
}

// Goes through the virtual overload, so a class that overrides that one changes both ways of
// saving.
bool Project::Save() { return Save(GlobalVariables::ConnController); }

// Checks the dates, fetches the row, recomputes the totals from the entries and then edits the
// fetched row. The controller is passed on to both calculations, so the totals come from the same
// database as the row.
bool Project::Save(const std::shared_ptr<ConnectionController>& controller) {
  if (!Check()) return false;
  RecordOperation op(QStringLiteral("Project.Save"), controller);
  const QString failure = QStringLiteral("Database Error: Could not save Project");
  op.conn.Query(QStringLiteral("SELECT * FROM project WHERE project_id = ?"), {ProjectID});
  if (op.ReportFailure(failure)) return false;
  // Save does not fall back to inserting: a row deleted in the meantime ends here, before the
  // fields are recomputed.
  if (!op.conn.HasResults()) {
    SharedLibrary::MyMsgBox(QStringLiteral("Project not found in database.") + SharedLibrary::EndOfLine +
                            QStringLiteral("It may have been changed by another Window."));
    return false;
  }
  // Balance and hours are read before the row is edited, each on its own connection.
  CurrentBalance = CalcCurrentBalance(ProjectID, controller);
  HoursCurrent = CalcCurrentHours(ProjectID, controller);
  platform::RecordSet& row = *op.conn.results;
  row.Edit();
  // GetCurrentStatus is evaluated while this table is built, so CurrentBalance must already be the
  // new one; otherwise the status would follow the old balance. The status and time stamp go to
  // the row only, and the fields Status and TimeStamp keep their values.
  const std::pair<const char*, platform::Variant> values[] = {
      {"customer_id", CustomerID},
      {"curr_invoice_id", CurrInvoiceID},
      {"active_flg", ActiveFlg},
      {"attached_file", AttachedFile},
      {"created_by", CreatedBy},
      {"po_nbr", PONumber},
      {"project_desc", ProjectDesc},
      {"project_name", ProjectName},
      {"time_stamp", SharedLibrary::GetTimeStamp()},
      {"hours_estimated", HoursEstimated},
      {"last_child_id_selected", LastChildIDSelected},
      // A cleared date is stored cleared.
      {"start_date", DateValue(StartDate)},
      {"end_date", DateValue(EndDate)},
      {"due_date", DateValue(DueDate)},
      {"current_balance", CurrentBalance},
      {"hours_current", HoursCurrent},
      {"status", GetCurrentStatus()}};
  for (const auto& [name, value] : values) row.SetField(QLatin1String(name), value);
  if (!row.Update()) {
    op.Report(failure);
    return false;
  }
  return true;
}

// SaveTotalsOn repeats this statement and the BalanceOf step on its own connection. Change both
// together, or a save and a move would store different balances for the same entries.
double Project::CalcCurrentBalance(int id, const std::shared_ptr<ConnectionController>& controller) {
  RecordOperation op(QStringLiteral("Project.CalcCurrentBalance"), controller);
  const double sum =
      op.conn
          .QuerySingle(QStringLiteral("SELECT SUM(%1) FROM entry WHERE project_id = ?").arg(entry_cents::PrintedFinalTotal()),
                       {id})
          .DoubleValue();
  return SharedLibrary::BalanceOf(sum);
}

// Having no intervals gives the text for zero seconds, and so does a failed query once its message
// has been shown.
QString Project::CalcCurrentHours(int id, const std::shared_ptr<ConnectionController>& controller) {
  RecordOperation op(QStringLiteral("Project.CalcCurrentHours"), controller);
  op.conn.Query(QLatin1String(kIntervalsStatement), {id});
  if (!op.ReportFailure(QStringLiteral("Database Error: Could not get current hours")) && op.conn.HasResults()) {
    return HoursOf(*op.conn.results);
  }
  return SharedLibrary::SecondsToHHMM(0);
}

// Adds up seconds and formats once at the end, so minutes carry over into hours: two intervals of
// 2400 seconds total 4800, one hour and twenty minutes.
QString Project::HoursOf(platform::RecordSet& rows) {
  double total = 0;
  for (rows.MoveFirst(); !rows.AtEnd(); rows.MoveNext()) {
    const platform::Date end = SharedLibrary::TextToDate(rows.Field(QStringLiteral("end_date_time")).StringValue());
    const platform::Date start = SharedLibrary::TextToDate(rows.Field(QStringLiteral("start_date_time")).StringValue());
    // An interval whose timer still runs has no end yet and counts nothing.
    if (end.TotalSeconds() > 0 && start.TotalSeconds() > 0) {
      total += EntryTimeLog::Seconds(start, end);
    }
  }
  return SharedLibrary::SecondsToHHMM(total);
}

// Every statement runs on conn, so the totals include entry changes made on it that are not yet
// committed, and committing is left to the caller. The dates are not checked, since Check would
// show a message.
QString Project::SaveTotalsOn(Connection& conn) {
  const platform::Variant sum =
      conn.QuerySingle(QStringLiteral("SELECT SUM(%1) FROM entry WHERE project_id = ?").arg(entry_cents::PrintedFinalTotal()),
                       {ProjectID});
  // Checked before the assignment, so a failed sum leaves CurrentBalance as it was.
  if (conn.Error()) return conn.GetErrorMessage();
  CurrentBalance = SharedLibrary::BalanceOf(sum.DoubleValue());
  conn.Query(QLatin1String(kIntervalsStatement), {ProjectID});
  if (conn.Error()) return conn.GetErrorMessage();
  // No result set means no intervals, which is stored as zero hours.
  HoursCurrent = conn.results ? HoursOf(*conn.results) : SharedLibrary::SecondsToHHMM(0);
  // Writes just these four columns; other fields changed in memory stay unsaved. The balance was
  // set above, so the status follows the new one.
  conn.Execute(QStringLiteral("UPDATE project SET current_balance = ?, hours_current = ?, status = ?, time_stamp = ? "
                              "WHERE project_id = ?"),
               {CurrentBalance, HoursCurrent, GetCurrentStatus(), SharedLibrary::GetTimeStamp(), ProjectID});
  return conn.Error() ? conn.GetErrorMessage() : QString();
}

// The order of the tests decides. A cancelled project stays cancelled whatever its balance, and a
// spelling such as "Cancelled" is turned into the upper-case code. Next, SetToInvoiced wins over
// the balance, so 0 still gives "INVOICED". Otherwise 0 gives "CLOSED", while 120 or an overpaid
// -20 gives "OPEN".
QString Project::GetCurrentStatus() const {
  if (Status.compare(QLatin1String(kProjectCancelled), Qt::CaseInsensitive) == 0) {
    return QLatin1String(kProjectCancelled);
  }
  // The flag is only read here, so saving the same object again gives "INVOICED" for as long as it
  // stays set.
  if (SetToInvoiced) return QLatin1String(kProjectInvoiced);
  if (CurrentBalance == 0) return QLatin1String(kProjectClosed);
  return QLatin1String(kProjectOpen);
}
