// The commands that create, edit and delete customers, projects and entries, and the payment
// and debug buttons. Editors open through their registered openers and keep this viewer as
// their caller; the viewer keeps no reference to them.
#include "windows/viewer/Viewer.h"

#include "app/DebugMode.h"
#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "app/VersionRecords.h"
#include "controls/EntryList.h"
#include "controls/ProjectList.h"
#include "records/Customer.h"
#include "records/Entry.h"
#include "records/Project.h"
#include "frame/App.h"
#include "frame/Openers.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <vector>

namespace {
const QString kEdit = QStringLiteral("EDIT");
const QString kNew = QStringLiteral("NEW");

// Shared by NewEntry and btnPaymentReceived_Action, which both refuse to add to the project
// numbered UnassociatedProjectID.
void CannotCreateEntry() {
  SharedLibrary::MyMsgBox(QStringLiteral("Cannot create new entry") + SharedLibrary::EndOfLine +
                          QStringLiteral("This project was created automatically can cannot be added to. It only exists to "
                                         "show unassociated entries."));
}

// Case is ignored, so "y" counts like "Y"; an empty or different flag makes it an ordinary entry.
// EditEntry chooses its window by this.
bool IsPayment(const Entry& entry) { return entry.PaymentRcvdFlg.compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0; }
}  // namespace

// Reads the selected row without testing that there is one; the callers here check the customer
// selection first.
QString Viewer::SelectedCustomerID() const { return lstCustomers_->GetCustomerID(lstCustomers_->ListIndex()); }

// Outside projects mode the number is 0, the same one lstCustomers_Change passes when it loads
// entries without a project. In projects mode the row is read unchecked, so NewEntry and
// btnPaymentReceived_Action test the project row before they call this.
int Viewer::SelectedProjectIDForNew() const {
  if (!IsCurrentMode(kEntryModeProjects)) return 0;
  return lstProjects_->GetID(lstProjects_->ListIndex()).IntegerValue();
}

// True means go ahead with the deletion. A preference can give that answer in advance, and then no
// question appears; when no preferences object exists, the question is asked.
bool Viewer::ConfirmDelete(const QString& question) {
  if (SharedLibrary::Pref && SharedLibrary::DeleteNoMatterWhat(*SharedLibrary::Pref)) return true;
  return SharedLibrary::MyMsgBox(QStringLiteral("Confirm") + SharedLibrary::EndOfLine + question, true);
}

void Viewer::btnNewCustomer_Action() {
  // The empty pointer is still typed as a Customer pointer, so NEW and EDIT hand the opener the
  // same kinds of argument in the same order.
  WindowFactory::OpenNamed(Openers::CustomerWindow, kNew, std::shared_ptr<Customer>(), Openers::Caller(this));
}

void Viewer::EditCustomer() {
  // The cascade clears CurrentCust when the load fails and when there is not exactly one selected
  // row, so either case ends in this message.
  if (!lstCustomers_->CurrentCust) {
    SharedLibrary::MyMsgBox(QStringLiteral("Customer information was not loaded correctly.") + SharedLibrary::EndOfLine +
                            QStringLiteral("Customer Edit cannot be displayed at this time."));
    return;
  }
  // The editor works on the list's own customer.
  WindowFactory::OpenNamed(Openers::CustomerWindow, kEdit, lstCustomers_->CurrentCust, Openers::Caller(this));
}

void Viewer::NewProject() {
  // Reached without a customer row (a shortcut before the next poll): nothing to do.
  if (lstCustomers_->ListIndex() < 0) return;
  WindowFactory::OpenNamed(Openers::ProjectWindow, kNew, std::shared_ptr<Project>(), SelectedCustomerID(),
                           Openers::Caller(this));
}

void Viewer::EditProject() {
  const auto& project = lstProjects_->CurrentProj;
  // Tested before the row checks below, so that the person gets the explanation and not a silent
  // return.
  if (project && project->ProjectID == UnassociatedProjectID) {
    SharedLibrary::MyMsgBox(
        QStringLiteral("Cannot edit this project") + SharedLibrary::EndOfLine +
        QStringLiteral("This project was created automatically since entries were found which were not associated with a "
                       "project.") +
        SharedLibrary::EndOfLine +
        QStringLiteral("You may move these entries into a new or existing project by using the 'Move Entry...' option."));
    return;
  }
  // An empty project means its load failed or no single row is chosen. The customer row is needed
  // too, because SelectedCustomerID reads it for the editor.
  if (!project || lstProjects_->SelCount() != 1 || lstCustomers_->SelCount() < 1) return;
  WindowFactory::OpenNamed(Openers::ProjectWindow, kEdit, project, SelectedCustomerID(), Openers::Caller(this));
}

void Viewer::NewEntry() {
  // Both tests matter: the row can be selected while its customer failed to load, and
  // SelectedCustomerID needs the row.
  if (!lstCustomers_->CurrentCust || lstCustomers_->ListIndex() < 0) return;
  if (IsCurrentMode(kEntryModeProjects)) {
    const auto& project = lstProjects_->CurrentProj;
    if (project && project->ProjectID == UnassociatedProjectID) {
      CannotCreateEntry();
      return;
    }
    // Without a project row SelectedProjectIDForNew would have nothing to read. The other modes
    // skip this, as their entries go in with project 0.
    if (lstProjects_->ListIndex() < 0) return;
  }
  WindowFactory::OpenNamed(Openers::EntryWindow, kNew, std::shared_ptr<Entry>(), SelectedCustomerID(),
                           SelectedProjectIDForNew(), Openers::Caller(this));
}

void Viewer::EditEntry() {
  // The entry list allows several selected rows, but the editor takes one entry, so two selected
  // rows do nothing here.
  if (lstEntries_->SelCount() != 1 || lstCustomers_->SelCount() < 1) return;
  auto entry = std::make_shared<Entry>();
  // A failed load ends the command without a message and opens no window.
  if (!entry->Load(lstEntries_->GetID(lstEntries_->ListIndex()).IntegerValue())) return;
  const QString customerID = lstCustomers_->Cell(lstCustomers_->ListIndex(), 1);
  const int projectID = SelectedProjectIDForNew();
  // The editor gets an entry of its own, not a row of the list.
  if (IsPayment(*entry)) {
    WindowFactory::OpenNamed(Openers::PaymentRcvdWindow, kEdit, entry, customerID, projectID, Openers::Caller(this));
  } else {
    WindowFactory::OpenNamed(Openers::EntryWindow, kEdit, entry, customerID, projectID, Openers::Caller(this));
  }
}

void Viewer::btnDeleteCustomer_Action() {
  const int row = lstCustomers_->ListIndex();
  if (row < 0) return;
  if (!ConfirmDelete(QStringLiteral("Delete this customer?"))) return;
  // A blank Customer serves just to reach Delete, which is given the number from the row. If it
  // fails, the list keeps the row and its selection.
  Customer customer;
  if (!customer.Delete(lstCustomers_->Cell(row, 1))) return;
  lstCustomers_->RemoveCust(row);
  // After the removal the same index belongs to the next customer. Deleting row 2 of 5 selects the
  // new row 2, formerly row 3; deleting row 4 of 5 leaves 4 rows, so 4 < 4 fails and row 0 is
  // chosen. An emptied list selects nothing.
  if (row < lstCustomers_->RowCount()) {
    lstCustomers_->SetListIndex(row);
  } else if (lstCustomers_->RowCount() > 0) {
    lstCustomers_->SetListIndex(0);
  }
}

void Viewer::btnDeleteProject_Action() {
  const int row = lstProjects_->ListIndex();
  const auto& current = lstProjects_->CurrentProj;
  if (current && current->ProjectID == UnassociatedProjectID) {
    SharedLibrary::MyMsgBox(QStringLiteral("Cannot delete default project") + SharedLibrary::EndOfLine +
                            QStringLiteral("This project was created automatically and cannot be deleted. To remove this "
                                           "project, move or delete the entries below"));
    return;
  }
  if (row < 0) return;
  if (!ConfirmDelete(QStringLiteral("Delete this project?"))) return;
  Project project;
  if (!project.Delete(lstProjects_->GetID(row).IntegerValue())) return;
  lstProjects_->Remove(row);
  // The project that moved up into the gap is selected; after deleting the last row no other row
  // is chosen here.
  if (row < lstProjects_->RowCount()) lstProjects_->SetSelected(row, true);
  // Reads the customer again into the same object. The local pointer is a copy, so the object
  // outlives the call even if CurrentCust is reset meanwhile.
  if (auto cust = lstCustomers_->CurrentCust) cust->Load(cust->CustomerID, false);
}

void Viewer::btnDeleteEntry_Action() {
  QPointer<Viewer> self(this);
  const QString question =
      lstEntries_->SelCount() > 1 ? QStringLiteral("Delete these entries?") : QStringLiteral("Delete this entry?");
  // The ids are gathered before the question; later changes of the list do not change them.
  std::vector<int> ids;
  for (int row = 0; row < lstEntries_->RowCount(); ++row) {
    if (lstEntries_->Selected(row)) ids.push_back(lstEntries_->GetID(row).IntegerValue());
  }
  if (ids.empty()) return;
  // The current row before any deletion; the selection returns to this position after each
  // removal.
  const int u = lstEntries_->ListIndex();
  if (!ConfirmDelete(question)) return;
  {
    Entry entry;
    for (int id : ids) {
      if (entry.Delete(id)) {
        // The row is looked up by id each time, because every removal shifts the rows below it. An
        // entry whose deletion fails stays in the list and the loop goes on to the next id.
        for (int row = 0; row < lstEntries_->RowCount(); ++row) {
          if (lstEntries_->GetID(row).IntegerValue() == id) {
            lstEntries_->Remove(row);
            break;
          }
        }
        // This can select a row that was not chosen for deletion. It does not widen the deletion,
        // since the loop runs over the ids gathered earlier.
        if (u < lstEntries_->RowCount()) {
          lstEntries_->SetSelected(u, true);
        } else if (lstEntries_->RowCount() > 0) {
          lstEntries_->SetSelected(0, true);
        }
      }
      // False means the viewer was destroyed while events ran, so no member may be touched after
      // it. A customer refresh arriving during the yield is only noted, and ApplyPendingRefresh at
      // the end carries it out.
      if (!YieldScan()) return;
    }
  }
  QString customerID;
  if (auto cust = lstCustomers_->CurrentCust) {
    cust->Load(cust->CustomerID, false);
    // The number is copied out, so the refresh below does not depend on the customer object. With
    // no current customer it stays empty and no viewers are refreshed.
    customerID = cust->CustomerID;
  }
  if (App* app = App::Instance(); app && self && !customerID.isEmpty()) app->RefreshViewers(customerID);
  // Tested again because RefreshViewers runs between the two uses of the viewer.
  if (self) ApplyPendingRefresh();
}

void Viewer::btnPaymentReceived_Action() {
  if (!lstCustomers_->CurrentCust || lstCustomers_->ListIndex() < 0) return;
  // Must come before the project number is read, for the same reason as in NewEntry.
  if (IsCurrentMode(kEntryModeProjects) && lstProjects_->ListIndex() < 0) return;
  const int projectID = SelectedProjectIDForNew();
  if (projectID == UnassociatedProjectID) {
    CannotCreateEntry();
    return;
  }
  // The same window that EditEntry opens for an existing payment, here with an empty entry.
  WindowFactory::OpenNamed(Openers::PaymentRcvdWindow, kNew, std::shared_ptr<Entry>(), SelectedCustomerID(), projectID,
                           Openers::Caller(this));
}

// The button behind this is created hidden in CreateControls.
void Viewer::btnDebug_Action() {
  DebugMode::CheckForTestMode(true, {QStringLiteral("Linux ") + QGuiApplication::platformName(),
                                     VersionRecords::AppVersionStage(VersionRecords::BuildVersion()),
                                     QCoreApplication::applicationDirPath()});
  if (SharedLibrary::Pref) SharedLibrary::Pref->WritePrefsToDebug();
}
