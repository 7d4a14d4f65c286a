// Storing, reading and removing recurring schedules, and the list of the due ones.
#include "records/Recurring.h"

#include "app/DateText.h"
#include "app/SharedLibrary.h"
#include "platform/SQLiteDatabase.h"
#include "records/RecordColumns.h"
#include "records/RecordOperation.h"

namespace {

// Maps the integer columns to their members in one place: Fill reads through it, Create and Save
// write through it, so a column added here is both read and stored. The three dates are kept out
// because they need converting to and from text.
const RecordColumns<Recurring>& RuleColumns() {
  static const RecordColumns<Recurring> columns{{"entry_id", &Recurring::EntryID},
                                                {"recur_day_of_week", &Recurring::RecurDayOfWeek},
                                                {"recur_day_of_month", &Recurring::RecurDayOfMonth},
                                                {"recur_every_n_days", &Recurring::RecurEveryNDays}};
  return columns;
}

// The date columns as stored: the date text, empty for no date.
std::vector<std::pair<QString, QString>> DateColumns(const Recurring& r) {
  // A date that is not set is still written, as empty text, so saving replaces an older date in
  // the row instead of leaving it there.
  return {{QStringLiteral("start_date"), SharedLibrary::DateToText(r.StartDate)},
          {QStringLiteral("end_date"), SharedLibrary::DateToText(r.EndDate)},
          {QStringLiteral("next_entry_date"), SharedLibrary::DateToText(r.NextEntryDate)}};
}

// Fills the schedule from the current row; the edit flags are cleared.
template <class Row>
void Fill(Recurring& r, const Row& row) {
  ReadRow(r, row, RuleColumns());
  r.StartDate = SharedLibrary::TextToDate(row.Field(QStringLiteral("start_date")).StringValue());
  r.EndDate = SharedLibrary::TextToDate(row.Field(QStringLiteral("end_date")).StringValue());
  r.NextEntryDate = SharedLibrary::TextToDate(row.Field(QStringLiteral("next_entry_date")).StringValue());
  r.Changed = r.Created = r.Deleted = false;
}

QString TwoLines(const QString& first, const QString& second) { return first + SharedLibrary::EndOfLine + second; }

}  // namespace

Recurring::Recurring() = default;

void Recurring::ReadRow(const platform::SelectRow& row) { Fill(*this, row); }

// Each schedule owns the next one through NextPtr, so plain destruction would nest one destructor
// call per schedule. A list can be very long, so the chain is handed to ReleaseList first.
Recurring::~Recurring() { ReleaseList(NextPtr); }

// Uses none of this object's own fields; the answer is a new list whose head owns the rest. The
// end date is compared with today, not with dueDate: on 10 March a schedule due on 8 March that
// ended on 9 March is left out. A missing end date is stored as empty text, which sorts before any
// date, so such a schedule is not listed either; ForeverEndDate is the value for one without end.
std::unique_ptr<Recurring> Recurring::GetAllByDate(const std::optional<platform::Date>& dueDate) {
  const platform::Date today = recurring_dates::Today();
  if (!dueDate) {
    SharedLibrary::MethodEnter(QStringLiteral("Recurring.GetAllByDate"));
    return nullptr;
  }
  RecordOperation op(QStringLiteral("Recurring.GetAllByDate"));
  // The date texts have fixed widths, so comparing them as text compares the dates.
  op.conn.Query(QStringLiteral("SELECT * FROM recurring WHERE next_entry_date <= ? AND end_date >= ? "
                               "ORDER BY next_entry_date"),
                {SharedLibrary::DateToText(dueDate), SharedLibrary::DateToText(today)});
  // The failure test comes first so that a failed query shows its message, while an empty result
  // ends quietly with the same nil answer.
  if (op.ReportFailure(QStringLiteral("Database Error: Could not load recurring entries")) || !op.conn.HasResults()) {
    return nullptr;
  }
  return BuildList<Recurring>(*op.conn.results,
                              [](Recurring& schedule, const platform::RecordSet& row) { Fill(schedule, row); });
}

bool Recurring::Create() { return Create(GlobalVariables::ConnController); }

// EntryID must already hold the template entry's identifier, since it is written as the key and
// none is drawn here.
bool Recurring::Create(const std::shared_ptr<ConnectionController>& controller) {
  RecordOperation op(QStringLiteral("Recurring.Create"), controller);
  platform::DatabaseRecord row = InsertRecord(*this, RuleColumns());
  for (const auto& [name, text] : DateColumns(*this)) row.Column(name, text);
  op.conn.Insert(QStringLiteral("recurring"), row);
  return !op.ReportFailure(QStringLiteral("Database Error: Could not create recurring entry record"));
}

bool Recurring::Save() {
  RecordOperation op(QStringLiteral("Recurring.Save"));
  // The row is written on the operation's own connection, whose closing commits it. The overload
  // leaves that to its caller, which is how CopyOccurrence joins the copy and the advanced date in
  // one transaction.
  return Save(op.conn);
}

bool Recurring::Save(Connection& conn) {
  const QString failure = QStringLiteral("Database Error: Could not save recurring entry");
  conn.Query(QStringLiteral("SELECT * FROM recurring WHERE entry_id = ?"), {EntryID});
  // The same test as RecordOperation::Failed, written out because only a connection is at hand
  // here.
  if (!conn.Controller() || conn.Error()) {
    SharedLibrary::MyMsgBox(TwoLines(failure, conn.GetErrorMessage()));
    return false;
  }
  // A missing row is reported, not inserted: the schedule may have been deleted since it was
  // loaded.
  if (!conn.HasResults()) {
    SharedLibrary::MyMsgBox(TwoLines(QStringLiteral("Recurring entry not found in database."),
                                     QStringLiteral("It may have been changed in another Window.")));
    return false;
  }
  platform::RecordSet& row = *conn.results;
  row.Edit();
  SetRowFields(row, *this, RuleColumns());
  for (const auto& [name, text] : DateColumns(*this)) row.SetField(name, text);
  // A refused write must not pass for a stored schedule: the check timer relies on it.
  if (!row.Update()) {
    SharedLibrary::MyMsgBox(TwoLines(failure, conn.GetErrorMessage()));
    return false;
  }
  return true;
}

// The fields change only once a row has been found, so after a false answer they hold what they
// held before. A missing row gives false without a message.
bool Recurring::Load(int entryID, const std::shared_ptr<ConnectionController>& controller) {
  RecordOperation op(QStringLiteral("Recurring.Load"), controller);
  op.conn.Query(QStringLiteral("SELECT * FROM recurring WHERE entry_id = ?"), {entryID});
  if (op.ReportFailure(QStringLiteral("Database Error: Could not load recurring entry info")) ||
      !op.conn.HasResults()) {
    return false;
  }
  op.conn.results->MoveFirst();
  Fill(*this, *op.conn.results);
  return true;
}

bool Recurring::Delete() { return EntryID >= 1 && Delete(EntryID); }

bool Recurring::Delete(int entryID) {
  RecordOperation op(QStringLiteral("Recurring.Delete"));
  op.conn.Query(QStringLiteral("SELECT * FROM recurring WHERE entry_id = ?"), {entryID});
  bool ok = !op.ReportFailure(QStringLiteral("Database Error: Could not delete the recurring entry"));
  if (ok && op.conn.HasResults()) {
    op.conn.Execute(QStringLiteral("DELETE FROM recurring WHERE entry_id = ?"), {entryID});
    // Failed shows nothing, so a refused DELETE is told only by the false answer, unlike a refused
    // SELECT above.
    ok = !op.Failed();
  }
  // Must come before op ends, because closing the connection commits.
  if (!ok) op.conn.RollBack();
  return ok;
}
