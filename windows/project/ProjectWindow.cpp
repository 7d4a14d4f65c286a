/*
 * Builds the project window and fills it from a project; storing and the invoice list are handled
 * by the class's methods in ProjectWindowSave.cpp and ProjectWindowInvoices.cpp. The constructors
 * only create the controls and keep their arguments. SetUp does the work that can fail: it calls
 * SetMode, which sets EditMode and Proj, loads the customer into Proj->Cust and fills the fields
 * and the status menu. The save relies on that state, so SetMode has to succeed before the action
 * button is used.
 */
#include "windows/project/ProjectWindow.h"

#include "controls/AmountField.h"

#include "ui_ProjectWindow.h"

#include "app/LocaleText.h"
#include "app/NumberText.h"
#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "controls/HoverNotifier.h"
#include "controls/calendar/CalendarButton.h"
#include "controls/DateEditField.h"
#include "controls/FileLink.h"
#include "controls/IDHolderPopup.h"
#include "controls/InvoiceDetailList.h"
#include "controls/MyEditField.h"
#include "controls/MyEditFieldMultiline.h"
#include "records/Customer.h"
#include "records/Project.h"
#include "frame/MainMenu.h"
#include "windows/welcome/Placement.h"

#include <QFileInfo>
#include <QMenuBar>

namespace {
// Heights of the content area alone; SetContentHeight adds the menu bar. The smaller one is enough
// for a new project because SetMode hides the invoice lists and the totals.
constexpr int kFullHeight = 500;
constexpr int kNewProjectHeight = 275;
constexpr int kDescriptionLimit = 8000;

// "ON HOLD" -> "On Hold": every word with a capital first letter, the rest lower case.
QString TitleCase(const QString& text) {
  // Lowered as a whole first, so that only letters at a word start need raising afterwards.
  QString result = text.toLower();
  bool wordStart = true;
  for (QChar& c : result) {
    if (wordStart && c.isLetter()) c = c.toUpper();
    // Only white space starts a word: "IN-HOUSE" becomes "In-house", and "2ND PHASE" becomes "2nd
    // Phase", since the digit uses up the word start.
    wordStart = c.isSpace();
  }
  return result;
}
}  // namespace

ProjectWindow::ProjectWindow() : MyWindow(true, 0), ui(std::make_unique<Ui::ProjectWindow>()) { CreateControls(); }

ProjectWindow::ProjectWindow(const QString& mode, std::shared_ptr<Project> project, const QString& customerID,
                             Openers::Caller viewer)
    : MyWindow(true, 0),
      CallingViewer(std::move(viewer)),
      ui(std::make_unique<Ui::ProjectWindow>()),
      withCustomer_(true),
      mode_(mode),
      project_(std::move(project)),
      customerID_(customerID) {
  CreateControls();
}

// Defined here and not in the header, where Ui::ProjectWindow is only declared: the unique_ptr
// needs the complete type to delete it.
ProjectWindow::~ProjectWindow() = default;

TABRIX_REGISTER_WINDOW(Openers::ProjectWindow, ProjectWindow);

// Run by both constructors before the mode is known, so it sets up only what editing and creating
// share. SetMode adjusts the rest.
void ProjectWindow::CreateControls() {
  setWindowTitle(QStringLiteral("Project Window"));
  // Close box and minimise box, no zoom box.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowMinimizeButtonHint);
  // Has to come before any use of a control, as this call creates them and sets the pointers in
  // ui.
  ui->setupUi(Content());
  BindNumber(ui->txtHoursEstimated, QStringLiteral("Hours Estimated"), NumberText::Hours());
  AdoptDesign();
  SetContentHeight(kFullHeight);
  SetDefaultButton(ui->btnAction);

  // The save stores the chosen caption in upper case, so these words are also the stored statuses:
  // "Open" is written as "OPEN".
  for (const char* item : {"Open", "Invoiced", "Closed", "Cancelled"}) ui->popStatus->AddRow(QString::fromLatin1(item));
  ui->popStatus->SetListIndex(0);
  // Cleared after the selection above, so that setting the first row cannot leave the menu marked
  // as changed.
  ui->popStatus->Changed = false;

  // Typing and pasting stop at the limit; a longer stored description stays whole.
  ui->txtDescription->SetLimitText(kDescriptionLimit);
  ui->canAttachedFile->HasFolderOption = true;
  ui->canAttachedFile->saveMode = false;

  ui->lstResults->SetColumnWidths(QStringLiteral("1*,1.4*"));
  ui->lstResults->SetHasHeading(true);
  ui->lstResults->SetSingleSelection(true);
  ui->lstResults->SetColumnsResizable(false);
  ui->lstResults->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  ui->lstResults->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ui->lstInvoiceInfo->SetColumnWidths(QStringLiteral("1.5*,2*"));
  ui->lstInvoiceInfo->SetHasHeading(true);
  ui->lstInvoiceInfo->SetSingleSelection(true);
  ui->lstInvoiceInfo->SetColumnsResizable(true);
  ui->lstInvoiceInfo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  ConnectHelpLine();
  connect(ui->btnStartDate, &CalendarButton::Setup, this, [this] { ui->btnStartDate->SetAssociatedTextField(ui->txtStartDate); });
  connect(ui->btnEndDate, &CalendarButton::Setup, this, [this] { ui->btnEndDate->SetAssociatedTextField(ui->txtEndDate); });
  connect(ui->btnDueDate, &CalendarButton::Setup, this, [this] { ui->btnDueDate->SetAssociatedTextField(ui->txtDueDate); });
  // Closing is enough to cancel: typed values stay in the controls until btnAction_Action copies
  // them into Proj.
  connect(ui->btnCancel, &QPushButton::clicked, this, &QWidget::close);
  connect(ui->btnAction, &QPushButton::clicked, this, &ProjectWindow::btnAction_Action);
  connect(ui->btnRegenerate, &QPushButton::clicked, this, &ProjectWindow::btnRegenerate_Action);
  connect(ui->lstResults, &MyListbox::Open, this, &ProjectWindow::lstResults_Open);
  connect(ui->lstResults, &MyListbox::Change, this, &ProjectWindow::lstResults_Change);
}

void ProjectWindow::ConnectHelpLine() {
  const std::pair<QWidget*, const char*> texts[] = {
      {ui->txtProjectName, "Enter a name for this project"},
      {ui->popStatus, "Choose the current status of the project"},
      {ui->txtStartDate, "Enter the date the project was started"},
      {ui->txtEndDate, "Enter the date the project was completed"},
      {ui->txtDueDate, "Enter the date the project is due to be completed"},
      {ui->txtPONumber, "Enter a PO Number to be used"},
      {ui->txtHoursEstimated, "Enter the estimated hours for this project"},
      {ui->txtDescription, "Enter the description for the project here"},
      {ui->canAttachedFile, "Use this to select an file or folder on your system with this project"},
      {ui->lstInvoiceInfo, "Information about the currently selected invoice."},
      {ui->lstResults, "The invoices which were printed for this project"},
  };
  for (const auto& [control, text] : texts) {
    const QString help = QString::fromUtf8(text);
    // The text is captured by value because the handlers run long after this method and its table
    // are gone.
    HoverNotifier::Watch(control, [this, help] { SetHelp(help); }, [this] { SetHelp(QString()); });
  }
}

// The width is always 700; the height is 500, or 275 for a new project. The user resizes nothing.
void ProjectWindow::SetContentHeight(int height) {
  // The fixed size covers the whole window, menu bar included: with a menu bar 22 high, a content
  // height of 275 gives a window of 700 by 297. A later call replaces the earlier limits, which is
  // how SetMode shortens the window.
  const int menuHeight = menuBar()->sizeHint().height();
  Content()->resize(Content()->width(), height);
  setFixedSize(700, height + menuHeight);
}

bool ProjectWindow::SetUp() {
  if (!withCustomer_) {
    SharedLibrary::MyMsgBox(QStringLiteral("Cannot create new project without associated customer"));
    return false;
  }
  if (!SetMode(mode_, project_, customerID_)) return false;
  // Centred only after SetMode, which may have changed the height.
  WelcomePlacement::CentreOnFrontScreen(this);
  return true;
}

// Returns false only when the customer cannot be loaded. The project is taken by value, so moving
// it into Proj leaves the window's own project_ untouched. If no identifier could be drawn for a
// new project, the save tries again.
bool ProjectWindow::SetMode(const QString& mode, std::shared_ptr<Project> project, const QString& customerID) {
  if (mode.compare(QStringLiteral("EDIT"), Qt::CaseInsensitive) != 0) {
    Proj = std::make_shared<Project>();
    // The identifier is drawn now: a cancelled window uses it up.
    Proj->ProjectID = Proj->GetNextSequence();
    // PopulateFields is not called for a new project, so the fields stay as laid out; a start date
    // left blank becomes today when the project is stored.
    EditMode = false;
    setWindowTitle(QStringLiteral("New Project"));
    ui->btnAction->setText(QStringLiteral("Create"));
    for (QWidget* hidden : std::initializer_list<QWidget*>{
             ui->lstResults, ui->lstInvoiceInfo, ui->lblResults, ui->lblInvoiceInfo, ui->btnRegenerate,
             ui->lblCurrentBalance, ui->lblCurrentBalanceLabel, ui->lblHoursCurrent, ui->lblHoursCurrentLabel,
             ui->rectProjectTotals})
      hidden->setVisible(false);
    SetContentHeight(kNewProjectHeight);
  } else {
    // Set before PopulateFields, which reads it for the dates and, through LoadProjectInvoices, to
    // decide whether invoices are listed at all.
    EditMode = true;
    setWindowTitle(QStringLiteral("Edit Project"));
    ui->btnAction->setText(QStringLiteral("Save"));
    // Editing needs the project; without one the window edits an empty project, whose save
    // then reports that it is not in the database.
    Proj = project ? std::move(project) : std::make_shared<Project>();
    // Comes before the fields are filled, so that whatever it adds to the project can be shown.
    Proj->AttachSupportingInfo(customerID);
    PopulateFields();
  }
  // Needed in both modes: the save takes the project's customer ID from Proj->Cust, and
  // RefreshViewers uses it to find the viewers to reload.
  Proj->Cust = std::make_shared<Customer>();
  if (!Proj->Cust->Load(customerID, false)) {
    SharedLibrary::MyMsgBox(QStringLiteral("Error finding customer to open Project with"));
    return false;
  }
  ui->lblCustomerName->setText(Proj->Cust->CustomerName);
  ui->lblCustomerID->setText(Proj->Cust->CustomerID);
  setWindowTitle(windowTitle() + QStringLiteral(" - ") + Proj->Cust->CustomerName);
  PopulateLists();
  return true;
}

void ProjectWindow::SetHelp(const QString& text) { ui->lblHelp->setText(text); }

void ProjectWindow::PopulateFields() {
  // Only the calendar date reaches the field; the time of day is dropped.
  const auto shortDate = [](const platform::Date& d) { return SharedLibrary::ShortDateText(d.ToQDateTime().date()); };
  // An edited project without a start date shows today, and saving stores that date unless the
  // user changes it. Missing end and due dates stay blank, which the save reads as no date.
  ui->txtStartDate->setText(EditMode && Proj->StartDate ? shortDate(*Proj->StartDate) : shortDate(platform::Date::Now()));
  if (EditMode && Proj->EndDate) ui->txtEndDate->setText(shortDate(*Proj->EndDate));
  if (EditMode && Proj->DueDate) ui->txtDueDate->setText(shortDate(*Proj->DueDate));
  ui->txtProjectName->setText(Proj->ProjectName);
  ui->txtDescription->SetText(Proj->ProjectDesc);
  ui->txtPONumber->setText(Proj->PONumber);
  if (!Proj->AttachedFile.isEmpty()) {
    const QFileInfo item(Proj->AttachedFile);
    // A relative path would be looked up from the program's current folder, so only an absolute
    // path to an existing item becomes a link.
    if (item.isAbsolute() && item.exists()) ui->canAttachedFile->SetLink(item.fileName(), item.absoluteFilePath());
  }
  // Written as the save reads it back, in the user's locale.
  ui->txtHoursEstimated->setText(NumberText::Write(Proj->HoursEstimated));
  // Without preferences the balance is formatted with an empty currency string.
  const QString currency = SharedLibrary::Pref ? SharedLibrary::Pref->GetPreferenceString(QStringLiteral("currency")) : QString();
  ui->lblCurrentBalance->setText(SharedLibrary::FormatAsCurrency(Proj->CurrentBalance, currency));
  ui->lblHoursCurrent->setText(Proj->HoursCurrent);
  // Comes last because it lets the event loop run after each row; by then the fields above are
  // filled.
  LoadProjectInvoices();
}

void ProjectWindow::PopulateLists() {
  // Gives a new project its status before the menu is searched for it.
  if (!EditMode) Proj->Status = QString::fromLatin1(kProjectOpen);
  const QString status = Proj->Status.toUpper();
  int chosen = -1;
  // Compared in upper case, so a stored "CLOSED" finds "Closed" at index 2.
  for (int i = 0; i < ui->popStatus->ListCount(); ++i)
    if (ui->popStatus->List(i).toUpper() == status) chosen = i;
  if (chosen < 0) {
    // A status outside the four fixed ones gets a row of its own, so saving keeps it: "ON HOLD" is
    // shown as "On Hold" at index 4 and stored in upper case again.
    ui->popStatus->Add(TitleCase(Proj->Status), 0);
    chosen = ui->popStatus->ListCount() - 1;
  }
  ui->popStatus->SetListIndex(chosen);
}

// Must name the same commands as MenuHandler, which returns false for a name it does not handle.
bool ProjectWindow::HandlesMenu(const QString& name) const { return name == QStringLiteral("FileCloseWindow"); }

bool ProjectWindow::MenuHandler(const QString& name, int) {
  if (name != QStringLiteral("FileCloseWindow")) return false;
  close();
  return true;
}

void ProjectWindow::EnableMenuItems2() {
  if (QAction* item = MainMenu::Instance().FindItem(QStringLiteral("FileCloseWindow"))) item->setEnabled(true);
}

// The accessors hand out controls that belong to the window, so the pointers are valid only while
// it exists.
MyEditField* ProjectWindow::txtProjectName() const { return ui->txtProjectName; }
IDHolderPopup* ProjectWindow::popStatus() const { return ui->popStatus; }
DateEditField* ProjectWindow::txtStartDate() const { return ui->txtStartDate; }
DateEditField* ProjectWindow::txtEndDate() const { return ui->txtEndDate; }
DateEditField* ProjectWindow::txtDueDate() const { return ui->txtDueDate; }
MyEditField* ProjectWindow::txtPONumber() const { return ui->txtPONumber; }
MyEditField* ProjectWindow::txtHoursEstimated() const { return ui->txtHoursEstimated; }
MyEditFieldMultiline* ProjectWindow::txtDescription() const { return ui->txtDescription; }
QPushButton* ProjectWindow::btnCancel() const { return ui->btnCancel; }
QPushButton* ProjectWindow::btnAction() const { return ui->btnAction; }
QLabel* ProjectWindow::lblLabels(int index) const {
  // Searches by object name, so index 5 looks for "lblLabels5". Renaming a label in the layout
  // makes this return nullptr without a compile error.
  return findChild<QLabel*>(QStringLiteral("lblLabels%1").arg(index));
}
QLabel* ProjectWindow::lblHelp() const { return ui->lblHelp; }
FileLink* ProjectWindow::canAttachedFile() const { return ui->canAttachedFile; }
CalendarButton* ProjectWindow::btnEndDate() const { return ui->btnEndDate; }
CalendarButton* ProjectWindow::btnDueDate() const { return ui->btnDueDate; }
QFrame* ProjectWindow::rectProjectTotals() const { return ui->rectProjectTotals; }
QLabel* ProjectWindow::lblCurrentBalance() const { return ui->lblCurrentBalance; }
QLabel* ProjectWindow::lblCurrentBalanceLabel() const { return ui->lblCurrentBalanceLabel; }
QLabel* ProjectWindow::lblHoursCurrentLabel() const { return ui->lblHoursCurrentLabel; }
QLabel* ProjectWindow::lblHoursCurrent() const { return ui->lblHoursCurrent; }
CalendarButton* ProjectWindow::btnStartDate() const { return ui->btnStartDate; }
QPushButton* ProjectWindow::btnRegenerate() const { return ui->btnRegenerate; }
InvoiceDetailList* ProjectWindow::lstInvoiceInfo() const { return ui->lstInvoiceInfo; }
QLabel* ProjectWindow::lblResults() const { return ui->lblResults; }
QLabel* ProjectWindow::lblInvoiceInfo() const { return ui->lblInvoiceInfo; }
QLabel* ProjectWindow::lblCustomerID() const { return ui->lblCustomerID; }
QLabel* ProjectWindow::lblCustomerName() const { return ui->lblCustomerName; }
MyListbox* ProjectWindow::lstResults() const { return ui->lstResults; }
