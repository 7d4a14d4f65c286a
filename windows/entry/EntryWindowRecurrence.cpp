// The "Recurring" page: the enabling of its controls, the change mark of a stored schedule,
// the correction of unreadable dates, the calendar buttons' date fields, a stored schedule
// shown in the controls, and the schedule that the save writes, built from them.
#include "windows/entry/EntryWindow.h"

#include "ui_EntryWindow.h"

#include "app/DateParse.h"
#include "app/LocaleText.h"
#include "app/TypedNumber.h"
#include "controls/AmountField.h"
#include "app/SharedLibrary.h"
#include "records/Entry.h"
#include "records/Recurring.h"

#include <QScopeGuard>

namespace {

// The rule fields' masks: two and three digit positions.

QString ShortDate(const std::optional<platform::Date>& date) {
  return date ? SharedLibrary::ShortDateText(date->ToQDateTime().date()) : QString();
}

}  // namespace

void EntryWindow::RecurrenceControls_Open() {
  ui->chkForever->ReverseEnabling = true;
  connect(ui->chkRecurring, &MyCheckbox::Action, this, &EntryWindow::chkRecurring_Action);
  connect(ui->chkForever, &MyCheckbox::Action, this, &EntryWindow::chkForever_Action);
  for (MyEditField* field : {static_cast<MyEditField*>(ui->txtRecurStartDate),
                             static_cast<MyEditField*>(ui->txtRecurEndDate), ui->txtRecurMonth, ui->txtRecurDays})
    connect(field, &MyEditField::TextChange, this, &EntryWindow::MarkScheduleChanged);
  connect(ui->popRecurWeek, &MyPopupMenu::Change, this, &EntryWindow::MarkScheduleChanged);
  connect(ui->btnRecurStartDate, &CalendarButton::Setup, this, &EntryWindow::btnRecurStartDate_Setup);
  connect(ui->btnRecurEndDate, &CalendarButton::Setup, this, &EntryWindow::btnRecurEndDate_Setup);
}

// The eight controls follow the box; bound on every action, as a control bound twice is only
// set twice.
void EntryWindow::chkRecurring_Action() {
  for (QWidget* control : std::initializer_list<QWidget*>{ui->txtRecurStartDate, ui->txtRecurEndDate, ui->txtRecurMonth,
                                                          ui->popRecurWeek, ui->txtRecurDays, ui->btnRecurEndDate,
                                                          ui->btnRecurStartDate, ui->chkForever})
    ui->chkRecurring->AddEnablerBinding(control);
  if (!ui->chkRecurring->isChecked()) ui->chkForever->SetValue(false);
}

// "Forever" has no end date: ticked, the end date is emptied and its controls disabled.
// Unticked it changes no field, yet the schedule's end changes: it is marked all the same.
void EntryWindow::chkForever_Action() {
  ui->chkForever->AddEnablerBinding(ui->txtRecurEndDate);
  ui->chkForever->AddEnablerBinding(ui->btnRecurEndDate);
  if (ui->chkForever->isChecked()) ui->txtRecurEndDate->setText(QString());
  MarkScheduleChanged();
}

// The window's own filling of the page is no change: a stored schedule opened and saved
// untouched keeps its next date instead of being rebuilt from today.
void EntryWindow::MarkScheduleChanged() {
  if (showingRecurrence_ || !Ent || !Ent->RecurringPtr) return;
  Ent->RecurringPtr->Changed = true;
}

// A typed recurrence date is never replaced: one that is no date keeps what the user typed and
// is refused with a message when the entry is saved.
bool EntryWindow::CheckRecurDates() {
  if (!ui->chkRecurring->isChecked()) return true;
  struct Field {
    DateEditField* field;
    const char* name;
  };
  const auto refuse = [this](QWidget* field, const QString& message) {
    SharedLibrary::MyMsgBox(message);
    for (QWidget* w = field; w; w = w->parentWidget()) {
      if (auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr)) {
        if (const int page = tabs->indexOf(w); page >= 0) tabs->setCurrentIndex(page);
      }
    }
    field->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->selectAll();
    return false;
  };
  for (const Field& f : {Field{ui->txtRecurStartDate, "Recurrence start date"},
                         Field{ui->chkForever->isChecked() ? nullptr : ui->txtRecurEndDate, "Recurrence end date"}}) {
    if (!f.field || f.field->text().trimmed().isEmpty() || SharedLibrary::TryParseDate(f.field->text())) continue;
    return refuse(f.field, QLatin1String(f.name) + QStringLiteral(" entered is invalid, please enter a valid date"));
  }
  // An empty end date is no date: the schedule would end today without a word.
  if (!ui->chkForever->isChecked() && ui->txtRecurEndDate->text().trimmed().isEmpty()) {
    return refuse(ui->txtRecurEndDate, QStringLiteral("Recurrence end date is empty") + SharedLibrary::EndOfLine +
                                           QStringLiteral("Type the last date the entry recurs on, or tick Forever; "
                                                          "nothing was stored."));
  }
  // A schedule that ends before it starts never makes an entry. Checked where a schedule is
  // built from the page: a stored one saved untouched is left as it is.
  if (!ui->chkForever->isChecked() && (!Ent->RecurringPtr || Ent->RecurringPtr->Changed)) {
    const platform::Date now = platform::Date::Now();
    const std::optional<platform::Date> typedStart = SharedLibrary::TryParseDate(ui->txtRecurStartDate->text());
    const platform::Date start = typedStart ? *typedStart : now;
    const std::optional<platform::Date> end = SharedLibrary::TryParseDate(ui->txtRecurEndDate->text());
    if (end && platform::Date(end->Year(), end->Month(), end->Day()) < platform::Date(start.Year(), start.Month(), start.Day())) {
      return refuse(ui->txtRecurEndDate,
                    QStringLiteral("Recurrence end date is before its start date") + SharedLibrary::EndOfLine +
                        QStringLiteral("Type an end date on or after ") +
                        SharedLibrary::ShortDateText(QDate(start.Year(), start.Month(), start.Day())) +
                        QStringLiteral(", or tick Forever; nothing was stored."));
    }
  }
  return true;
}

void EntryWindow::btnRecurStartDate_Setup() { ui->btnRecurStartDate->SetAssociatedTextField(ui->txtRecurStartDate); }

void EntryWindow::btnRecurEndDate_Setup() { ui->btnRecurEndDate->SetAssociatedTextField(ui->txtRecurEndDate); }

void EntryWindow::btnEntryDate_Setup() { ui->btnEntryDate->SetAssociatedTextField(ui->txtDate); }

// A stored schedule fills the page; each setting raises its control's change, as the user's would.
void EntryWindow::ShowRecurrence() {
  const std::shared_ptr<Recurring> schedule = Ent->RecurringPtr;
  if (!schedule) return;
  showingRecurrence_ = true;
  const auto filled = qScopeGuard([this] { showingRecurrence_ = false; });
  ui->chkRecurring->SetValue(true);
  ui->txtRecurStartDate->setText(ShortDate(schedule->StartDate));
  if (schedule->EndDate && schedule->EndDate->Year() == Recurring::ForeverEndDate().Year()) {
    ui->chkForever->SetValue(true);
  } else {
    ui->chkForever->SetValue(false);
    ui->txtRecurEndDate->setText(ShortDate(schedule->EndDate));
  }
  if (schedule->RecurDayOfMonth > 0) ui->txtRecurMonth->setText(QString::number(schedule->RecurDayOfMonth));
  if (schedule->RecurDayOfWeek > 0) ui->popRecurWeek->SetListIndex(schedule->RecurDayOfWeek);
  if (schedule->RecurEveryNDays > 0) ui->txtRecurDays->setText(QString::number(schedule->RecurEveryNDays));
}

bool EntryWindow::RecurrenceNumbersRead() {
  if (!ui->chkRecurring->isChecked()) return true;
  const std::optional<double> dayOfMonth = TypedNumber(ui->txtRecurMonth);
  if (!dayOfMonth) return false;
  const std::optional<double> everyDays = TypedNumber(ui->txtRecurDays);
  if (!everyDays) return false;
  // A schedule without a rule has no next date: it would never make an entry, and the check
  // would fail on it every minute.
  if (*dayOfMonth < 1 && *everyDays < 1 && ui->popRecurWeek->ListIndex() < 1) {
    SharedLibrary::MyMsgBox(QStringLiteral("The recurring entry has no day to recur on") + SharedLibrary::EndOfLine +
                            QStringLiteral("Type a Day of Month, choose a day of the week or type Every X Days; "
                                           "nothing was stored."));
    ui->txtRecurMonth->setFocus();
    return false;
  }
  return true;
}

// A new schedule from the page, never none. Empty dates count as today (the save refuses
// unreadable ones first);
// the next date is counted from today when the start lies in the past.
std::shared_ptr<Recurring> EntryWindow::CreateRecurring() {
  auto schedule = std::make_shared<Recurring>();
  const platform::Date now = platform::Date::Now();
  const platform::Date today(now.Year(), now.Month(), now.Day());
  auto dayOf = [&today](const QString& text) {
    const std::optional<platform::Date> parsed = SharedLibrary::TryParseDate(text);
    return parsed ? platform::Date(parsed->Year(), parsed->Month(), parsed->Day()) : today;
  };
  schedule->StartDate = dayOf(ui->txtRecurStartDate->text());
  schedule->EndDate = ui->chkForever->isChecked() ? Recurring::ForeverEndDate() : dayOf(ui->txtRecurEndDate->text());
  schedule->EntryID = Ent->EntryID;
  // Read and checked by the save first (RecurrenceNumbersRead).
  schedule->RecurDayOfMonth = static_cast<int>(LiveNumber(ui->txtRecurMonth));
  schedule->RecurDayOfWeek = ui->popRecurWeek->ListIndex();
  schedule->RecurEveryNDays = static_cast<int>(LiveNumber(ui->txtRecurDays));
  std::optional<platform::Date> base = *schedule->StartDate < today ? today : *schedule->StartDate;
  schedule->NextEntryDate = schedule->CalculateNextEntryDate(base);
  schedule->Changed = false;
  schedule->Created = true;
  schedule->Deleted = false;
  return schedule;
}
