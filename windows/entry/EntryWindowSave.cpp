// The action button: the entry, its tax links, its time logs and its recurrence are stored in
// one transaction. A failure anywhere rolls all of it back, its messages show after the roll-
// back, and the window stays open with the user's edits, so a second press can succeed.
#include "windows/entry/EntryWindow.h"

#include "ui_EntryWindow.h"

#include "controls/AmountField.h"
#include "app/DateParse.h"
#include "app/LocaleText.h"
#include "app/TypedNumber.h"
#include "app/SharedLibrary.h"
#include "records/Customer.h"
#include "records/Entry.h"
#include "records/EntryTimeLog.h"
#include "records/RecordOperation.h"
#include "records/Recurring.h"
#include "frame/App.h"
#include "frame/ViewerBase.h"

#include <cmath>

namespace {

int ChosenID(const IDHolderPopup* popup) {
  if (popup->Text().compare(QStringLiteral("None"), Qt::CaseInsensitive) == 0) return 0;
  return popup->GetID(popup->ListIndex());
}

// The time of day of a log's start or end; midnight when not set.
QTime TimeOfDay(const std::optional<platform::Date>& dateTime) {
  return dateTime ? QTime(dateTime->Hour(), dateTime->Minute(), dateTime->Second()) : QTime(0, 0);
}

// "12/03/2026, 9:00 AM to 10:30 AM": the log's date, its start and its end.
QString Span(const EntryTimeLog& log) {
  const platform::Date start = log.StartDateTime.value_or(platform::Date());
  return SharedLibrary::ShortDateText(QDate(start.Year(), start.Month(), start.Day())) + QStringLiteral(", ") +
         SharedLibrary::ShortTimeText(TimeOfDay(log.StartDateTime)) + QStringLiteral(" to ") +
         SharedLibrary::ShortTimeText(TimeOfDay(log.EndDateTime));
}

}  // namespace

void EntryWindow::btnAction_Action() {
  // A second press while a save runs (inside one of its message boxes) does nothing.
  if (!Ent || busy_ > 0) return;
  Busy busy(*this);

  const std::optional<platform::Date> date = SharedLibrary::TryParseDate(ui->txtDate->text());
  if (!date) {
    SharedLibrary::MyMsgBox(QStringLiteral("Entry date entered is invalid, please enter a valid date"));
    ui->txtDate->setFocus();
    return;
  }

  if (!CheckRecurDates()) return;

  // The row being edited is checked first, before any field of the entry is read.
  ui->lstTimeLog->CommitEdit();
  // A row refused keeps what was typed, and so does the window: nothing is stored.
  if (ui->lstTimeLog->RowCount() > 0 && ui->lstTimeLog->ListIndex() >= 0 &&
      !CheckTimeLogRow(ui->lstTimeLog->ListIndex()))
    return;
  // So does a row refused when it was left: its log still holds what it held before (for a
  // log just recorded, the moment "+" was pressed), never what was typed. Each is read again.
  {
    QPointer<EntryWindow> self(this);
    for (int row = 0; row < ui->lstTimeLog->RowCount(); ++row) {
      if (!refusedTimeLogs_.count(int(ui->lstTimeLog->GetID(row).IntegerValue()))) continue;
      if (!CheckTimeLogRow(row) || !self) return;
    }
  }
  // The totals of what the window shows now, not of the last tick: a tick may not have run
  // since the latest keystroke.
  ComputeTotals(true);

  // Money typed as people write it; what is no amount is refused before the entry is changed.
  // (The manual flat rate counts only while no preset is chosen, as the totals just decided.)
  const bool manualFlat = ui->txtFlatRate->isEnabled() && ui->txtFlatRateAmt->isEnabled();
  std::optional<double> flatAmount = 0.0;
  if (manualFlat) flatAmount = TypedNumber(ui->txtFlatRateAmt);
  if (!flatAmount || !TypedNumber(ui->txtShippingCharge)) return;
  // Every other typed number likewise: read as meant or refused, before the entry is changed.
  const std::optional<double> hours = TypedNumber(ui->txtHours);
  if (!hours) return;
  const std::optional<double> minutes = TypedNumber(ui->txtMinutes);
  if (!minutes) return;
  const std::optional<double> typedQuantity = TypedNumber(ui->txtQuantity);
  if (!typedQuantity || !RecurrenceNumbersRead()) return;
  if (!TotalsWithinBounds()) return;

  Ent->HourRateID = ChosenID(ui->popHourlyRate);
  Ent->FlatRateID = ChosenID(ui->popFlatRate);
  Ent->ProductID = ChosenID(ui->popProductList);
  Ent->DiscountID = ChosenID(ui->popDiscount);
  Ent->SalesRepID = ChosenID(ui->popSalesRep);
  Ent->Hours = *hours + *minutes / 60;
  // The manual flat rate is the entry's only while no preset flat rate is chosen.
  if (manualFlat) {
    Ent->FlatRateManualDesc = ui->txtFlatRate->text();
    Ent->FlatRateManualAmt = *flatAmount;
  }
  Ent->Quantity = *typedQuantity == 0 ? 1 : *typedQuantity;
  Ent->EntryDate = *date;
  Ent->Description = ui->txtDescription->Text();
  Ent->CreatedBy = QString();
  Ent->PaidFlg = QStringLiteral("N");

  if (!HasIdentifier()) return;
  if (!ConfirmBilledEntry()) return;
  if (!StoreEntry()) return;

  if (App* app = App::Instance()) app->RefreshViewers(Ent->Cust ? Ent->Cust->CustomerID : QString());
  if (CallingViewer) CallingViewer->SetEntryToSelect(Ent->EntryID);
  close();
}

// Each field within its bound can still give a total beyond the money bound (99,999 hours at a
// rate of millions): such a total would lose the cents of every balance it reaches.
bool EntryWindow::TotalsWithinBounds() {
  const NumberText::FieldRules money = NumberText::Money();
  for (const double total : {Ent->EntryTotal, Ent->DiscountTotal, Ent->TaxTotal, Ent->FinalTotal}) {
    if (std::isfinite(total) && total >= money.lowest && total <= money.highest) continue;
    SharedLibrary::MyMsgBox(QStringLiteral("The entry's total is beyond ") + NumberText::BoundText(money.highest) +
                            SharedLibrary::EndOfLine + QStringLiteral("Check the hours, quantity and rates; nothing was stored."));
    return false;
  }
  return true;
}

// A new entry whose identifier could not be drawn as the window opened (a full disk, a locked
// file) draws it now: the press that finds room stores what was typed. Its logs follow it.
bool EntryWindow::HasIdentifier() {
  if (EditMode || Ent->EntryID > 0) return true;
  const int id = Ent->GetNextSequence();  // a failure is reported by the counter
  if (id <= 0) return false;
  Ent->EntryID = id;
  for (EntryTimeLog* log = Ent->TimeLogPtr.get(); log; log = log->NextPtr.get()) log->EntryID = id;
  return true;
}

// The question about an entry already on an invoice is asked here, before the transaction
// begins: no question may wait for an answer while one is pending.
bool EntryWindow::ConfirmBilledEntry() {
  if (Ent->Importing) return true;
  qint64 printed = 0;
  {
    RecordOperation op(QStringLiteral("EntryWindow.Check"));
    printed = op.conn.QuerySingle(QStringLiteral("SELECT count(entry_id) FROM entry_invoice WHERE entry_id = ?"),
                                  {Ent->EntryID})
                  .Int64Value();
    if (op.ReportFailure(QStringLiteral("Database Error: Could not check the entry's invoices"))) return false;
  }
  return printed < 1 ||
         SharedLibrary::MyMsgBox(
             QStringLiteral("This entry was previously printed on an invoice, are you sure you want to save?"), false);
}

bool EntryWindow::StoreEntry() {
  RecordOperation op(QStringLiteral("EntryWindow.Save"));
  op.conn.Begin();
  bool stored = false;
  {
    // Asked already (ConfirmBilledEntry): the record must not ask again inside the transaction.
    const bool importing = Ent->Importing;
    Ent->Importing = true;
    stored = EditMode ? Ent->Save() : Ent->Create();
    Ent->Importing = importing;
  }
  std::shared_ptr<Recurring> schedule = Ent->RecurringPtr;
  // The project's figures were taken with the entry, before its logs were written: taken
  // again, its hours count the logs just stored.
  const bool ok = stored && WriteTimeLogs() && Ent->UpdateProjectInfo() && WriteRecurrence(schedule);
  if (ok) op.conn.Commit();
  if (!ok || op.Failed()) {
    const QString message = op.Failed() ? op.conn.GetErrorMessage() : QString();
    op.conn.RollBack();
    if (!message.isEmpty())
      SharedLibrary::MyMsgBox(QStringLiteral("Database Error: Could not save Entry") + SharedLibrary::EndOfLine + message);
    return false;
  }
  // Only a stored schedule becomes the entry's: after a roll-back the next press starts over.
  Ent->RecurringPtr = schedule;
  return true;
}

bool EntryWindow::WriteTimeLogs() {
  bool ok = true;
  for (EntryTimeLog* log = Ent->TimeLogPtr.get(); log; log = log->NextPtr.get()) {
    if (log->Deleted) {
      // A log added in this window and removed again has no row: nothing to report. A stored
      // log whose row has gone is reported but does not stop the save: its row is gone either
      // way, and a save that rolls back for it could never succeed.
      if (!log->Delete() && !log->Created)
        SharedLibrary::MyMsgBox(QStringLiteral("Could not delete time log: ") + Span(*log));
    } else if (log->Created) {
      if (!log->Create()) {
        SharedLibrary::MyMsgBox(QStringLiteral("Could not create time log: ") + Span(*log));
        ok = false;
      }
    } else if (log->Changed) {
      if (!log->Save()) {
        SharedLibrary::MyMsgBox(QStringLiteral("Could not save time log: ") + Span(*log));
        ok = false;
      }
    }
  }
  return ok;
}

// schedule: the entry's schedule, replaced here by a new one where the controls make one.
bool EntryWindow::WriteRecurrence(std::shared_ptr<Recurring>& schedule) {
  const bool ticked = ui->chkRecurring->isChecked();
  if (ticked && !schedule) {
    std::shared_ptr<Recurring> created = CreateRecurring();
    if (created) {
      if (!created->Create()) {
        SharedLibrary::MyMsgBox(QStringLiteral("Could not create the recurring entry"));
        return false;
      }
      schedule = created;
    }
    return true;
  }
  if (!ui->chkRecurring->isChecked() && schedule) {
    if (!schedule->Delete()) {
      SharedLibrary::MyMsgBox(QStringLiteral("Could not remove the recurring entry"));
      return false;
    }
    return true;
  }
  if (ui->chkRecurring->isChecked() && schedule && schedule->Changed) {
    std::shared_ptr<Recurring> replacement = CreateRecurring();
    if (!replacement) return true;
    if (!replacement->Save()) {
      SharedLibrary::MyMsgBox(QStringLiteral("Could not save the recurring entry"));
      return false;
    }
    schedule = replacement;
  }
  return true;
}
