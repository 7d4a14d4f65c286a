// The project window's action button: the dates checked, the fields written into the project,
// the project stored, the viewers showing its customer refreshed, the window closed.
#include "windows/project/ProjectWindow.h"

#include "ui_ProjectWindow.h"

#include "app/DateParse.h"
#include "app/TypedNumber.h"
#include "controls/AmountField.h"
#include "app/SharedLibrary.h"
#include "controls/ProjectList.h"
#include "db/Connection.h"
#include "records/Customer.h"
#include "records/Project.h"
#include "frame/ViewerBase.h"
#include "frame/WindowList.h"
#include "windows/project/ViewerLists.h"

#include <QPointer>

// An empty field (blanks only) gives no date; false after the message when the text is no date.
bool ProjectWindow::ReadDate(DateEditField* field, const QString& message, std::optional<platform::Date>& date,
                             bool isStart) {
  const QString text = field->text();
  if (text.trimmed().isEmpty()) {
    date.reset();
    if (isStart) {
      // Today at midnight, as a typed date would be: the moment of the save would make an end or
      // due date of today come before the start.
      const platform::Date now = platform::Date::Now();
      date = platform::Date(now.Year(), now.Month(), now.Day());
    }
    return true;
  }
  const std::optional<platform::Date> parsed = SharedLibrary::TryParseDate(text);
  if (!parsed) {
    SharedLibrary::MyMsgBox(message);
    field->setFocus();
    return false;
  }
  date = parsed;
  return true;
}

void ProjectWindow::btnAction_Action() {
  // The estimated hours are read before anything of the project changes.
  const std::optional<double> hoursEstimated = TypedNumber(ui->txtHoursEstimated);
  if (!hoursEstimated) return;
  if (!ReadDate(ui->txtStartDate, QStringLiteral("Project start date entered is invalid, please enter a valid date"),
                Proj->StartDate, true))
    return;
  if (!ReadDate(ui->txtEndDate, QStringLiteral("Project end date entered is invalid, please enter a valid date"),
                Proj->EndDate, false))
    return;
  if (!ReadDate(ui->txtDueDate, QStringLiteral("Project due date entered is invalid, please enter a valid date"),
                Proj->DueDate, false))
    return;
  Proj->CustomerID = Proj->Cust->CustomerID;
  Proj->ProjectName = ui->txtProjectName->text();
  Proj->AttachedFile = ui->canAttachedFile->LinkValue;
  Proj->ProjectDesc = ui->txtDescription->toPlainText();
  Proj->PONumber = ui->txtPONumber->text();
  Proj->Status = ui->popStatus->Text().toUpper();
  Proj->HoursEstimated = *hoursEstimated;

  // A new project whose identifier could not be drawn as the window opened (a full disk)
  // draws it now: the press that finds room stores what was typed.
  if (!EditMode && Proj->ProjectID <= 0) {
    const int id = Proj->GetNextSequence();  // a failure is reported by the counter
    if (id <= 0) return;
    Proj->ProjectID = id;
  }

  bool stored = false;
  {
    // One transaction: the record's own connections nest inside it.
    Connection conn(QStringLiteral("ProjectWindow.btnAction_Action"));
    if (!conn.Open() || !conn.Begin()) {
      SharedLibrary::MyMsgBox(QStringLiteral("Database Open failed"));
      return;
    }
    if (EditMode) {
      // The chosen status decides at every save, so a refused "Invoiced" leaves nothing behind.
      Proj->SetToInvoiced = Proj->Status == QLatin1String(kProjectInvoiced);
      stored = Proj->Save();
    } else {
      stored = Proj->Create();
    }
    if (!stored) {
      conn.RollBack();
      return;
    }
    conn.Commit();
    if (conn.Error()) {
      SharedLibrary::MyMsgBox((EditMode ? QStringLiteral("Database Error: Could not save Project")
                                        : QStringLiteral("Database Error: Could not create Project")) +
                              QLatin1Char('\n') + conn.GetErrorMessage());
      return;
    }
  }
  RefreshViewers();
  if (auto* viewer = qobject_cast<ViewerBase*>(CallingViewer.data())) viewer->SetProjectToSelect(Proj->ProjectID);
  close();
}

void ProjectWindow::RefreshViewers() {
  const QString customerID = Proj->Cust->CustomerID;
  for (int i = 0; i < WindowList::WindowCount(); ++i) {
    const ViewerLists::Lists lists = ViewerLists::Of(WindowList::Window(i));
    if (!lists.customers || !lists.projects || lists.customers->SelCount() < 1) continue;
    if (lists.customers->CurrentCustomerID().compare(customerID, Qt::CaseInsensitive) != 0) continue;
    ShowProjectInList(lists.projects, customerID, Proj->ProjectID);
  }
}

void ProjectWindow::ShowProjectInList(ProjectList* list, const QString& customerID, int projectID) {
  // The load yields; its viewer may close meanwhile.
  QPointer<ProjectList> alive(list);
  list->LoadProjects(customerID);
  if (!alive) return;
  for (int row = 0; row < list->RowCount(); ++row)
    if (list->GetID(row).IntegerValue() == projectID) list->SetListIndex(row);
}
