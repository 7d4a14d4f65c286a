// The "Recurring" page: a stored schedule shown in its controls, and the schedule that the
// save writes, built from them. The controls' enabling, their change marks and the building
// of a schedule are still to be built here; until then the save writes no new schedule.
#include "windows/entry/EntryWindow.h"

#include "ui_EntryWindow.h"

#include "app/LocaleText.h"
#include "records/Entry.h"
#include "records/Recurring.h"

namespace {

QString ShortDate(const std::optional<platform::Date>& date) {
  return date ? SharedLibrary::ShortDateText(date->ToQDateTime().date()) : QString();
}

}  // namespace

void EntryWindow::RecurrenceControls_Open() {}

void EntryWindow::btnEntryDate_Setup() { ui->btnEntryDate->SetAssociatedTextField(ui->txtDate); }

// A stored schedule fills the page; each setting raises its control's change, as the user's would.
void EntryWindow::ShowRecurrence() {
  const std::shared_ptr<Recurring> schedule = Ent->RecurringPtr;
  if (!schedule) return;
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

std::shared_ptr<Recurring> EntryWindow::CreateRecurring() { return nullptr; }
