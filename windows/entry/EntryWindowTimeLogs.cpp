// The time-log list of the "Time" page: its columns, the rows of the entry's logs, recording,
// checking and deleting logs, and the sum of the complete logs into the hours fields. Nothing
// here touches the database: each log is marked added, edited or deleted, and the save writes
// it by its mark.
#include "windows/entry/EntryWindow.h"

#include "ui_EntryWindow.h"

#include "app/DateParse.h"
#include "app/DateText.h"
#include "app/LocaleText.h"
#include "app/SharedLibrary.h"
#include "platform/EventLoop.h"
#include "platform/LocalClock.h"
#include "records/Entry.h"
#include "records/EntryTimeLog.h"
#include "windows/entry/EntryTimer.h"

#include <QLineEdit>
#include <QLocale>
#include <cmath>

namespace {

// A date-time that counts as set: one past the zero point.
bool IsSet(const std::optional<platform::Date>& dateTime) { return dateTime && dateTime->TotalSeconds() > 0; }

QString ShortDate(const std::optional<platform::Date>& dateTime) {
  return SharedLibrary::ShortDateText(dateTime ? dateTime->ToQDateTime().date() : QDate());
}

QString ShortTime(const platform::Date& dateTime) { return SharedLibrary::ShortTimeText(dateTime.ToQDateTime().time()); }

// The "Date" cell of a log: its start's date. A log whose start was cleared keeps its end's own
// date, so that checking its row again does not move the end to the zero date.
QString DateCell(const EntryTimeLog& log) {
  if (!IsSet(log.StartDateTime) && IsSet(log.EndDateTime)) return ShortDate(log.EndDateTime);
  return ShortDate(log.StartDateTime);
}

// Writes a log's cells into its row; the cell of a time that is not set is left as it is.
void WriteRow(IDHolderListBox* list, int row, const EntryTimeLog& log) {
  list->SetCell(row, 0, DateCell(log));
  if (IsSet(log.StartDateTime)) list->SetCell(row, 1, ShortTime(*log.StartDateTime));
  if (IsSet(log.EndDateTime)) list->SetCell(row, 2, ShortTime(*log.EndDateTime));
}

enum class TimeCell { Empty, Read, Failed };

// Reads a time cell onto the row's date. The exact short form the list writes is read first,
// then a time as people type it on the 24-hour clock the list shows (ReadTimeOfDay): what is
// neither is refused, never guessed.
TimeCell ReadTimeCell(const QString& text, const platform::Date& day, platform::Date& time) {
  time = platform::Date();
  if (text.trimmed().isEmpty()) return TimeCell::Empty;
  QTime read = QLocale().toTime(text, QLocale::ShortFormat);
  if (!read.isValid()) read = SharedLibrary::ReadTimeOfDay(text).value_or(QTime());
  if (!read.isValid()) return TimeCell::Failed;
  time = platform::Date(day.Year(), day.Month(), day.Day(), read.hour(), read.minute(), read.second());
  return TimeCell::Read;
}

QString TimeRefused(const QString& which, const QString& typed) {
  return QStringLiteral("Invalid %1 Time Entered").arg(which) + SharedLibrary::EndOfLine + u'"' + typed +
         QStringLiteral("\" is not a time of day. Type it on the 24-hour clock, such as 13:30, or with am or pm; "
                        "nothing was changed.");
}

// A reading's own time and day, also for a time the local clock never shows.
QString ClockText(const platform::Date& reading) {
  return SharedLibrary::ShortTimeText(QTime(reading.Hour(), reading.Minute(), reading.Second()));
}
QString DayText(const platform::Date& reading) {
  return SharedLibrary::ShortDateText(QDate(reading.Year(), reading.Month(), reading.Day()));
}

// A time the local clock skips (the hour it goes forward) was never worked: refused as an
// unreadable time is, nothing changed.
bool Skipped(const platform::Date& reading) {
  return reading.TotalSeconds() > 0 && platform::LocalInstants(reading).empty();
}

QString SkippedRefused(const QString& which, const platform::Date& reading) {
  return QStringLiteral("Invalid %1 Time Entered").arg(which) + SharedLibrary::EndOfLine + ClockText(reading) +
         QStringLiteral(" is not on the clock on ") + DayText(reading) +
         QStringLiteral(": the clock goes forward over that hour. Nothing was changed.");
}

// A time the clock shows twice (the hour it goes back) is counted at one of its showings; the
// person is told which.
bool ShownTwice(const platform::Date& reading) {
  return reading.TotalSeconds() > 0 && platform::LocalInstants(reading).size() > 1;
}

QString TwiceNote(const QString& which, const platform::Date& reading, bool second) {
  return ClockText(reading) + QStringLiteral(" comes twice on ") + DayText(reading) +
         QStringLiteral(": the clock goes back an hour that night") + SharedLibrary::EndOfLine + QStringLiteral("The ") +
         which + QStringLiteral(" is counted at the ") + (second ? QStringLiteral("second ") : QStringLiteral("first ")) +
         ClockText(reading) + (second ? QStringLiteral(", after the clock went back.") : QStringLiteral(", before the clock goes back."));
}

bool SameReading(const std::optional<platform::Date>& stored, const platform::Date& reading) {
  return stored && stored->TotalSeconds() == reading.TotalSeconds();
}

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
  for (int column = 0; column < 3; ++column) {
    list->SetColumnType(column, ListModel::TypeTextField);
    list->SetColumnAlignment(column, ListModel::AlignCenter);
  }
  list->SetColumnAlignmentOffset(2, -15);
  list->CellKeyDown = [this](int row, int column, const QString& key) {
    return lstTimeLog_CellKeyDown(row, column, key);
  };

  // Bound and connected once, however often the list opens.
  if (timeLogControlsBound_) return;
  timeLogControlsBound_ = true;
  list->AddEnablerBinding(ui->btnDeleteTime);
  connect(list, &MyListbox::CellLostFocus, this, &EntryWindow::lstTimeLog_CellLostFocus);
  connect(ui->btnRecordTime, &QPushButton::clicked, this, &EntryWindow::btnRecordTime_Action);
  connect(ui->btnDeleteTime, &QPushButton::clicked, this, &EntryWindow::btnDeleteTime_Action);
  connect(ui->btnLaunchTimer, &QPushButton::clicked, this, &EntryWindow::btnLaunchTimer_Action);
}

// One row per log of the entry, in the entry's order, keyed by the log's identifier.
void EntryWindow::AddTimeLogRows() {
  for (const EntryTimeLog* log = Ent->TimeLogPtr.get(); log; log = log->NextPtr.get()) {
    if (log->Deleted) continue;
    ui->lstTimeLog->Add(DateCell(*log), log->EntryTimeLogID);
    WriteRow(ui->lstTimeLog, ui->lstTimeLog->LastIndex(), *log);
  }
}

EntryTimeLog* EntryWindow::FindTimeLog(int id, bool& gone) {
  gone = false;
  QPointer<EntryWindow> self(this);
  for (EntryTimeLog* log = Ent->TimeLogPtr.get(); log; log = log->NextPtr.get()) {
    platform::YieldToEventLoop();
    if (!self) {
      gone = true;
      return nullptr;
    }
    if (log->EntryTimeLogID == id) return log;
  }
  return nullptr;
}

// Leaving a row checks the row left; a delete's own selection changes and a sort that only
// moved the selected row check nothing.
void EntryWindow::lstTimeLog_Change() {
  IDHolderListBox* list = ui->lstTimeLog;
  const int selected = list->ListIndex();
  const int selectedID = selected >= 0 ? int(list->GetID(selected).IntegerValue()) : -1;
  const bool sorted = selected >= 0 && selectedID == timeLogSelectedID_ && selected != list->PrevListIndex;
  timeLogSelectedID_ = selectedID;
  if (DeletingTimeLog || sorted) return;
  CheckTimeLogRow(list->PrevListIndex);
}

bool EntryWindow::CheckTimeLogRow(int row) {
  if (DeletingTimeLog || !Ent) return true;
  IDHolderListBox* list = ui->lstTimeLog;
  if (row < 0 || row >= list->RowCount()) return true;
  const int id = int(list->GetID(row).IntegerValue());
  QPointer<EntryWindow> self(this);
  const bool read = ReadTimeLogRow(row);
  if (!self) return false;
  if (read) {
    refusedTimeLogs_.erase(id);
  } else {
    refusedTimeLogs_.insert(id);
  }
  return read;
}

bool EntryWindow::ReadTimeLogRow(int row) {
  IDHolderListBox* list = ui->lstTimeLog;
  Busy busy(*this);
  QPointer<EntryWindow> self(this);
  const int id = int(list->GetID(row).IntegerValue());

  const std::optional<platform::Date> day = SharedLibrary::TryParseDate(list->Cell(row, 0));
  if (!day) {
    SharedLibrary::MyMsgBox(QStringLiteral("Invalid Date entered. Please correct and try again"));
    return false;
  }
  // A time that cannot be read is refused as the date is: the log and the typed cells stay as
  // they are, so nothing typed is replaced by a guess.
  const QString startText = list->Cell(row, 1);
  const QString endText = list->Cell(row, 2);
  platform::Date start;
  const TimeCell startCell = ReadTimeCell(startText, *day, start);
  if (startCell == TimeCell::Failed) {
    SharedLibrary::MyMsgBox(TimeRefused(QStringLiteral("Start"), startText));
    return false;
  }
  platform::Date end;
  const TimeCell endCell = ReadTimeCell(endText, *day, end);
  if (endCell == TimeCell::Failed) {
    SharedLibrary::MyMsgBox(TimeRefused(QStringLiteral("End"), endText));
    return false;
  }
  // A time at or before the zero point would be taken for a time not set, and its log would
  // count nothing: refused as a date that cannot be a log's.
  if ((startCell == TimeCell::Read && start.TotalSeconds() <= 0) ||
      (endCell == TimeCell::Read && end.TotalSeconds() <= 0)) {
    SharedLibrary::MyMsgBox(QStringLiteral("Invalid Date entered. Please correct and try again") +
                            SharedLibrary::EndOfLine + QStringLiteral("A time log can be dated from ") +
                            SharedLibrary::ShortDateText(QDate(1904, 1, 1)) +
                            QStringLiteral(" on; nothing was changed."));
    return false;
  }
  // An end before the start is work past midnight: the end is on the next day; unless the
  // clock shows the end twice that night and its second showing comes after the start.
  bool pastMidnight = false;
  bool endSecond = false;
  if (start.TotalSeconds() > 0 && end.TotalSeconds() > 0 && end < start) {
    const std::vector<std::int64_t> showings = platform::LocalInstants(end);
    endSecond = showings.size() > 1 && showings.back() >= platform::LocalInstant(start);
    if (!endSecond) {
      end.SetDay(end.Day() + 1);
      pastMidnight = true;
    }
  }
  for (const auto& [which, reading] : {std::pair{QStringLiteral("Start"), start}, std::pair{QStringLiteral("End"), end}}) {
    if (!Skipped(reading)) continue;
    SharedLibrary::MyMsgBox(SkippedRefused(which, reading));
    return false;
  }
  bool gone = false;
  EntryTimeLog* found = FindTimeLog(id, gone);
  if (gone) return false;
  // Each reading is said once, when the log first runs that way.
  if (pastMidnight && !(found && SameReading(found->EndDateTime, end))) {
    SharedLibrary::MyMsgBox(QStringLiteral("The end time is before the start time") + SharedLibrary::EndOfLine +
                            QStringLiteral("The time is counted as running past midnight, to ") +
                            SharedLibrary::ShortTimeText(QTime(end.Hour(), end.Minute(), end.Second())) +
                            QStringLiteral(" on ") + ShortDate(end) + QStringLiteral("."));
    if (!self) return false;
  }
  if (ShownTwice(start) && !(found && SameReading(found->StartDateTime, start))) {
    SharedLibrary::MyMsgBox(TwiceNote(QStringLiteral("start"), start, false));
    if (!self) return false;
  }
  if (ShownTwice(end) && !(found && SameReading(found->EndDateTime, end))) {
    SharedLibrary::MyMsgBox(TwiceNote(QStringLiteral("end"), end, endSecond));
  }
  if (!self) return false;
  EntryTimeLog* log = FindTimeLog(id, gone);
  if (gone) return false;
  if (log) {
    log->StartDateTime = start;
    log->EndDateTime = end;
    log->Changed = true;
    // The row may have moved while a message was up: it is found again by its log.
    for (int r = 0; r < list->RowCount(); ++r) {
      if (int(list->GetID(r).IntegerValue()) == id) {
        WriteRow(list, r, *log);
        break;
      }
    }
  } else {
    SharedLibrary::MyMsgBox(QStringLiteral("Could not locate record to modify"));
    if (!self) return false;
  }
  SumTimeLogInfo();
  return true;
}

// "t" fills in the current date (first column) or time; every other key is typed.
bool EntryWindow::lstTimeLog_CellKeyDown(int row, int column, const QString& key) {
  if (key.toLower() != QStringLiteral("t")) return false;
  const QDateTime now = platform::Date::Now().ToQDateTime();
  const QString text = column == 0 ? SharedLibrary::ShortDateText(now.date()) : SharedLibrary::ShortTimeText(now.time());
  IDHolderListBox* list = ui->lstTimeLog;
  if (auto* editor = qobject_cast<QLineEdit*>(list->indexWidget(list->Model().index(row, column)))) {
    editor->setText(text);
  } else {
    list->SetCell(row, column, text);
  }
  return true;
}

// Ending a cell's editing checks nothing: the row is checked when it is left.
void EntryWindow::lstTimeLog_CellLostFocus(int row, int column) {
  Q_UNUSED(row);
  Q_UNUSED(column);
}

// "+": a log that starts now, at the head of the entry's logs, its row added and selected.
void EntryWindow::btnRecordTime_Action() {
  if (!Ent) return;
  Busy busy(*this);
  IDHolderListBox* list = ui->lstTimeLog;
  list->CommitEdit();
  auto log = std::make_unique<EntryTimeLog>();
  // An identifier of 0 means the counter could not be read (already reported): such logs
  // would share one row key, so nothing is recorded.
  const int id = log->GetNextSequence();
  if (id <= 0) return;
  log->Created = true;
  log->EntryTimeLogID = id;
  log->StartDateTime = platform::Date::Now();
  log->EntryID = Ent->EntryID;
  const platform::Date start = *log->StartDateTime;
  log->NextPtr = std::move(Ent->TimeLogPtr);
  Ent->TimeLogPtr = std::move(log);

  list->Add(ShortDate(start), id);
  const int row = list->LastIndex();
  list->SetCell(row, 1, ShortTime(start));
  list->SetListIndex(row);
}

// "-": the selected log is marked deleted and its row removed; no row is checked meanwhile.
void EntryWindow::btnDeleteTime_Action() {
  if (!Ent) return;
  Busy busy(*this);
  IDHolderListBox* list = ui->lstTimeLog;
  list->CommitEdit();
  const int row = list->ListIndex();
  if (row < 0) return;
  const int id = int(list->GetID(row).IntegerValue());
  bool gone = false;
  EntryTimeLog* log = FindTimeLog(id, gone);
  if (gone) return;
  if (log) log->Deleted = true;
  refusedTimeLogs_.erase(id);  // what was typed into it goes with it

  DeletingTimeLog = true;
  list->Remove(row);
  const int count = list->RowCount();
  list->SetListIndex(count == 0 ? -1 : std::min(row, count - 1));
  DeletingTimeLog = false;
  SumTimeLogInfo();
}

// The complete, undeleted logs' total, when above nothing, replaces the hours and minutes.
void EntryWindow::SumTimeLogInfo() {
  if (!Ent) return;
  Busy busy(*this);
  QPointer<EntryWindow> self(this);
  double total = 0;
  bool any = false;
  for (const EntryTimeLog* log = Ent->TimeLogPtr.get(); log; log = log->NextPtr.get()) {
    platform::YieldToEventLoop();
    if (!self) return;
    any = true;
    if (log->Deleted || !IsSet(log->StartDateTime) || !IsSet(log->EndDateTime)) continue;
    total += EntryTimeLog::Seconds(*log->StartDateTime, *log->EndDateTime);
  }
  if (any && total > 0) {
    ui->txtHours->setEnabled(false);
    ui->txtMinutes->setEnabled(false);
    const QString text = SharedLibrary::SecondsToHHMM(total);
    const QStringList parts = text.split(u':');
    ui->txtHours->setText(QString::number(parts.value(0).toLongLong()));
    ui->txtMinutes->setText(QString::number(parts.value(1).toLongLong()));
    ui->lblTotalTime->setText(text);
  } else {
    ui->txtHours->setEnabled(true);
    ui->txtMinutes->setEnabled(true);
  }
}

void EntryWindow::btnLaunchTimer_Action() {
  if (!Ent) return;
  new EntryTimer(Ent->EntryID, this);
}
