// The "Recurring" page: the enabling of its controls, the change mark of a stored schedule,
// the correction of unreadable dates, the calendar buttons' date fields, a stored schedule
// shown in the controls, and the schedule that the save writes, built from them.
#include "windows/entry/EntryWindow.h"

#include "ui_EntryWindow.h"

#include "app/DateParse.h"
#include "app/LocaleText.h"
#include "app/NumberText.h"
#include "records/Entry.h"
#include "records/Recurring.h"

#include <QScopeGuard>

namespace {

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
  connect(ui->txtRecurStartDate, &MyEditField::LostFocus, this, [this] { CorrectRecurDate(ui->txtRecurStartDate); });
  connect(ui->txtRecurEndDate, &MyEditField::LostFocus, this, [this] { CorrectRecurDate(ui->txtRecurEndDate); });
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

void EntryWindow::CorrectRecurDate(DateEditField* field) {
  const QString text = field->text();
  if (text.isEmpty() || SharedLibrary::TryParseDate(text)) return;
  field->setText(SharedLibrary::ShortDateText(platform::Date::Now().ToQDateTime().date()));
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

// A new schedule from the page, never none. Dates that are empty or unreadable count as today;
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
  schedule->RecurDayOfMonth = static_cast<int>(NumberText::Read(ui->txtRecurMonth->text()));
  schedule->RecurDayOfWeek = ui->popRecurWeek->ListIndex();
  schedule->RecurEveryNDays = static_cast<int>(NumberText::Read(ui->txtRecurDays->text()));
  std::optional<platform::Date> base = *schedule->StartDate < today ? today : *schedule->StartDate;
  schedule->NextEntryDate = schedule->CalculateNextEntryDate(base);
  schedule->Changed = false;
  schedule->Created = true;
  schedule->Deleted = false;
  return schedule;
}
