// What the viewer selects when it becomes the active window: the customer it showed when the
// business was last open (first activation only), then the customer, project and entry an
// editor asked for; and showing a given entry at once.
#include "windows/viewer/Viewer.h"

#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "controls/EntryList.h"
#include "controls/ProjectList.h"
#include "records/Customer.h"
#include "records/Entry.h"
#include "records/Project.h"

#include <QPushButton>

// Brings the three lists in line with pending selection requests, working from customer to project
// to entry because choosing a row loads the rows below it. The row scans yield to the event loop,
// so another activation can arrive midway, and activating_ turns it away. The window can also be
// destroyed during a yield, so a QPointer or the result of YieldScan() is checked before members
// are used again. A customer change held back by a yield is applied once the selection is
// finished.
void Viewer::Event_Activate() {
  if (activating_) return;
  QPointer<Viewer> self(this);
  activating_ = true;
  EnableToolbar();
  ApplyPendingSelection();
  if (!self) return;
  activating_ = false;
  ApplyPendingRefresh();
}

void Viewer::ApplyPendingSelection() {
  QPointer<Viewer> self(this);
  lstCustomers_->LoadCustomers();
  // The customers are read beside the event loop, where a quit may close the window.
  if (!self) return;
  if (FirstOpen) {
    const int stored =
        SharedLibrary::Pref ? SharedLibrary::Pref->GetPreferenceInteger(QStringLiteral("selected customer")) : -1;
    // A stored row past the end is skipped: with 5 customers, a stored 7 selects nothing here, and
    // the fallback further down picks row 0.
    if (stored < lstCustomers_->RowCount()) lstCustomers_->SetListIndex(stored);
    FirstOpen = false;
  } else if (auto cust = lstCustomers_->CurrentCust) {
    cust->Load(cust->CustomerID, false);
  }
  if (!self) return;
  if (!selectCustomerId.isEmpty()) {
    const QString wanted = selectCustomerId;
    // The scan does not stop at a match, so if several rows matched, the last would stay selected.
    // RowCount() is read again on each pass because the list may change during a yield.
    for (int row = 0; row < lstCustomers_->RowCount(); ++row) {
      if (lstCustomers_->GetCustomerID(row).compare(wanted, Qt::CaseInsensitive) == 0) lstCustomers_->SetListIndex(row);
      if (!YieldScan()) return;
    }
    // Cleared even when no row matched, so a request for a missing customer is not repeated at the
    // next activation.
    selectCustomerId.clear();
  }
  // Zero means no request. This must follow the customer scan, which determines the projects
  // listed.
  if (selectProjectId > 0) {
    const int wanted = selectProjectId;
    for (int row = 0; row < lstProjects_->RowCount(); ++row) {
      if (lstProjects_->GetID(row).IntegerValue() == wanted) lstProjects_->SetListIndex(row);
      if (!YieldScan()) return;
    }
    selectProjectId = 0;
  }
  if (selectEntryId > 0) {
    const int wanted = selectEntryId;
    for (int row = 0; row < lstEntries_->RowCount(); ++row) {
      if (lstEntries_->GetID(row).IntegerValue() == wanted) lstEntries_->SetListIndex(row);
      if (!YieldScan()) return;
    }
    selectEntryId = 0;
  }
  if (lstCustomers_->RowCount() > 0 && lstCustomers_->ListIndex() < 0) lstCustomers_->SetListIndex(0);
  if (!self) return;
  SetTitle();
  const QString currency =
      SharedLibrary::Pref ? SharedLibrary::Pref->GetPreferenceString(QStringLiteral("currency")) : QString();
  QString caption = currency.left(1);
  // The button shows one character: "USD" gives "U", while an empty preference or one starting
  // with a space gives "*".
  if (caption.trimmed().isEmpty()) caption = QStringLiteral("*");
  btnPaymentReceived_->setText(caption);
  update();
}

void Viewer::setSelectedEntry(const std::shared_ptr<Entry>& entry) {
  if (!entry || !entry->Cust) return;
  const bool projects = entry->Cust->EntryMode.compare(QLatin1String(kEntryModeProjects), Qt::CaseInsensitive) == 0;
  if (projects && !entry->Proj) return;
  QPointer<Viewer> self(this);
  // With the selection cleared first, a negative ListIndex() after the scan means the customer was
  // not found, and the lists below are then left alone.
  lstCustomers_->SetListIndex(-1);
  for (int row = 0; self && row < lstCustomers_->RowCount(); ++row) {
    if (lstCustomers_->GetCustomerID(row).compare(entry->Cust->CustomerID, Qt::CaseInsensitive) == 0) {
      lstCustomers_->SetSelected(row, true);
    }
    if (!YieldScan()) return;
  }
  if (lstCustomers_->ListIndex() < 0) return;
  if (projects) {
    lstProjects_->SetListIndex(-1);
    const QString wanted = QString::number(entry->Proj->ProjectID);
    for (int row = 0; row < lstProjects_->RowCount(); ++row) {
      if (lstProjects_->GetID(row).StringValue() == wanted) lstProjects_->SetSelected(row, true);
      if (!YieldScan()) return;
    }
    if (lstProjects_->ListIndex() < 0) return;
  }
  // Entries come last, since the choices above decide which ones are listed.
  lstEntries_->SetListIndex(-1);
  const QString wanted = QString::number(entry->EntryID);
  for (int row = 0; row < lstEntries_->RowCount(); ++row) {
    if (lstEntries_->GetID(row).StringValue() == wanted) lstEntries_->SetSelected(row, true);
    if (!YieldScan()) return;
  }
  ApplyPendingRefresh();
}
