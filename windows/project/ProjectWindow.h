#pragma once
// The editor of one project of a customer: its name, status, dates, PO number, estimated hours,
// description and attached file; for a stored project also its balance, worked hours and the
// invoices printed for it, one of which can be regenerated. "EDIT" (any letter case) edits the
// given project, any other mode creates one for the customer. Cancel and every other way of
// closing store nothing; the action button stores the project and closes the window.
#include "frame/Openers.h"
#include "frame/MyWindow.h"
#include "platform/Date.h"

#include <memory>
#include <optional>

class CalendarButton;
class DateEditField;
class FileLink;
class IDHolderPopup;
class InvoiceDetailList;
class MyEditField;
class MyEditFieldMultiline;
class MyListbox;
class Project;
class ProjectList;
class QFrame;
class QLabel;
namespace Ui {
class ProjectWindow;
}

class ProjectWindow : public MyWindow {
  Q_OBJECT
public:
  // A window made without a customer refuses to open.
  ProjectWindow();
  ProjectWindow(const QString& mode, std::shared_ptr<Project> project, const QString& customerID,
                Openers::Caller viewer);
  ~ProjectWindow() override;

  bool SetUp() override;

  bool EditMode = false;
  // Shared with the viewer that handed it over (its lists may be rebuilt meanwhile).
  std::shared_ptr<Project> Proj;
  // The viewer that opened the window; a viewer closed meanwhile counts as none.
  Openers::Caller CallingViewer;

  void SetHelp(const QString& text);
  void PopulateFields();
  void PopulateLists();
  // Reloads the project list of every viewer showing the project's customer and selects the project.
  void RefreshViewers();
  // One viewer's part of it: the list reloaded for the customer, the project's row selected.
  static void ShowProjectInList(ProjectList* list, const QString& customerID, int projectID);

  bool MenuHandler(const QString& name, int index) override;
  bool HandlesMenu(const QString& name) const override;

  // The controls.
  MyEditField* txtProjectName() const;
  IDHolderPopup* popStatus() const;
  DateEditField* txtStartDate() const;
  DateEditField* txtEndDate() const;
  DateEditField* txtDueDate() const;
  MyEditField* txtPONumber() const;
  MyEditField* txtHoursEstimated() const;
  MyEditFieldMultiline* txtDescription() const;
  QPushButton* btnCancel() const;
  QPushButton* btnAction() const;
  // Members 0, 1, 2, 3, 4, 5, 7, 8, 11, 12 and 13; nullptr for any other index.
  QLabel* lblLabels(int index) const;
  QLabel* lblHelp() const;
  FileLink* canAttachedFile() const;
  CalendarButton* btnEndDate() const;
  CalendarButton* btnDueDate() const;
  QFrame* rectProjectTotals() const;
  QLabel* lblCurrentBalance() const;
  QLabel* lblCurrentBalanceLabel() const;
  QLabel* lblHoursCurrentLabel() const;
  QLabel* lblHoursCurrent() const;
  CalendarButton* btnStartDate() const;
  QPushButton* btnRegenerate() const;
  InvoiceDetailList* lstInvoiceInfo() const;
  QLabel* lblResults() const;
  QLabel* lblInvoiceInfo() const;
  QLabel* lblCustomerID() const;
  QLabel* lblCustomerName() const;
  MyListbox* lstResults() const;

protected:
  bool SetMode(const QString& mode, std::shared_ptr<Project> project, const QString& customerID);
  void EnableMenuItems2() override;

private:
  void CreateControls();
  void ConnectHelpLine();
  void SetContentHeight(int height);
  void LoadProjectInvoices();
  // The invoice number of the selected row; 0 when none is selected.
  int SelectedInvoiceNumber() const;

  void btnAction_Action();
  bool ReadDate(DateEditField* field, const QString& message, std::optional<platform::Date>& date, bool isStart);
  void lstResults_Open();
  void lstResults_Change();
  void btnRegenerate_Action();

  std::unique_ptr<Ui::ProjectWindow> ui;
  bool withCustomer_ = false;
  QString mode_;
  std::shared_ptr<Project> project_;
  QString customerID_;
};
