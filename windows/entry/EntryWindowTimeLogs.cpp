// The time-log list of the "Time" page: its columns, the rows of a stored entry's logs, the
// check of a row's cells and the sum of the logs into the hours fields. Adding, editing and
// deleting logs, the row check and the time sum are still to be built here; until then a
// window shows its entry's logs and leaves them and the hours fields as they are.
#include "windows/entry/EntryWindow.h"

#include "ui_EntryWindow.h"

#include "app/LocaleText.h"
#include "records/Entry.h"
#include "records/EntryTimeLog.h"

namespace {

// A date-time that counts as set: one past the zero point.
bool IsSet(const std::optional<platform::Date>& dateTime) { return dateTime && dateTime->TotalSeconds() > 0; }

}  // namespace

void EntryWindow::lstTimeLog_Open() {
  IDHolderListBox* list = ui->lstTimeLog;
  list->SetColumnCount(3);
  list->SetHasHeading(true);
  list->SetHeading(0, QStringLiteral("Date"));
  list->SetHeading(1, QStringLiteral("Start"));
  list->SetHeading(2, QStringLiteral("End"));
  list->SetColumnWidths(QStringLiteral("1.5*,1*,1*"));
  list->SetSingleSelection(true);
  list->SetColumnsResizable(false);
}

// One row per log of the entry, in the entry's order, keyed by the log's identifier.
void EntryWindow::AddTimeLogRows() {
  for (const EntryTimeLog* log = Ent->TimeLogPtr.get(); log; log = log->NextPtr.get()) {
    const QDateTime start = log->StartDateTime ? log->StartDateTime->ToQDateTime() : QDateTime();
    ui->lstTimeLog->Add(SharedLibrary::ShortDateText(start.date()), log->EntryTimeLogID);
    const int row = ui->lstTimeLog->LastIndex();
    if (IsSet(log->StartDateTime)) ui->lstTimeLog->SetCell(row, 1, SharedLibrary::ShortTimeText(start.time()));
    if (IsSet(log->EndDateTime))
      ui->lstTimeLog->SetCell(row, 2, SharedLibrary::ShortTimeText(log->EndDateTime->ToQDateTime().time()));
  }
}

// Leaving a row checks the row left.
void EntryWindow::lstTimeLog_Change() {}

void EntryWindow::CheckTimeLogRow(int row) { Q_UNUSED(row); }

void EntryWindow::SumTimeLogInfo() {}
