/*
 * Shows one payment received for editing and stores it as an Entry. The constructors only build
 * the controls and keep their arguments; SetUp then hands these to SetMode, which makes or adopts
 * Ent and can still turn the opening down. Ent is null until SetMode has run, so nothing that
 * reads it may be called earlier. Pressing the action button checks date and amount, fills Ent
 * from the fields, and creates or saves its row. Only a recorded payment saves the preferences,
 * refreshes the viewers and closes the window.
 */
#include "windows/payments/PaymentRcvdWindow.h"

#include "controls/AmountField.h"
#include "app/DateParse.h"
#include "app/LocaleText.h"
#include "app/NumberText.h"
#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "db/Connection.h"
#include "records/Customer.h"
#include "records/Entry.h"
#include "records/PaymentEntry.h"
#include "records/Project.h"
#include "frame/App.h"
#include "frame/Openers.h"
#include "frame/ViewerBase.h"
#include "windows/payments/HelpLine.h"
#include "windows/welcome/Placement.h"

using SharedLibrary::MyMsgBox;

namespace {

// The key under which Build reads the description and btnAction_Action writes it; both must use
// the same one.
const QString DescriptionSetting = QStringLiteral("payment received description");

QString ShortDate(const platform::Date& date) { return SharedLibrary::ShortDateText(date.ToQDateTime().date()); }

}  // namespace

TABRIX_REGISTER_WINDOW(Openers::PaymentRcvdWindow, PaymentRcvdWindow);

// Builds the controls even though it will not open, because the refusal is only reported by SetUp,
// through its message and false result.
PaymentRcvdWindow::PaymentRcvdWindow() : refused_(true) { Build(); }

PaymentRcvdWindow::PaymentRcvdWindow(const QString& mode, std::shared_ptr<Entry> entry, const QString& customerID,
                                     int projectID, QPointer<MyWindow> callingViewer)
    : CallingViewer(std::move(callingViewer)),
      mode_(mode),
      given_(std::move(entry)),
      customerID_(customerID),
      projectID_(projectID) {
  Build();
}

PaymentRcvdWindow::~PaymentRcvdWindow() = default;

void PaymentRcvdWindow::Build() {
  setWindowTitle(QStringLiteral("Payment Received Window"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowMinimizeButtonHint);
  ui.setupUi(Content());
  BindNumber(ui.txtAmount, QStringLiteral("Amount"), NumberText::Money(), true);
  AdoptDesign();
  setFixedSize(size());
  SetDefaultButton(ui.btnAction);

  ui.txtDescription->SetLimitText(8000);
  // The description offered is the one the last recording used.
  if (SharedLibrary::Pref) ui.txtDescription->SetText(SharedLibrary::Pref->GetPreferenceString(DescriptionSetting));
  connect(ui.btnDate, &CalendarButton::Setup, this, [this] { ui.btnDate->SetAssociatedTextField(ui.txtDate); });
  connect(ui.btnCancel, &QPushButton::clicked, this, &QWidget::close);
  connect(ui.btnAction, &QPushButton::clicked, this, &PaymentRcvdWindow::btnAction_Action);
  HelpLine::Bind(this, ui.lblHelp,
                 {{"txtDate", QStringLiteral("Enter the date the payment was received here")},
                  {"txtAmount", QStringLiteral("Enter the amount for this payment received")},
                  {"txtDescription", QStringLiteral("Enter a different description for the payment received if desired")}});
}

bool PaymentRcvdWindow::SetUp() {
  if (refused_) {
    MyMsgBox(QStringLiteral("Cannot open payment received without associated customer"));
    return false;
  }
  WelcomePlacement::CentreOnFrontScreen(this);
  return SetMode(mode_, given_, customerID_, projectID_);
}

void PaymentRcvdWindow::SetHelp(const QString& text) { ui.lblHelp->setText(text); }

// Any mode but "EDIT", in whatever letter case, starts a new payment. False means that the
// customer or project could not be loaded, and SetUp passes that on as its own result.
bool PaymentRcvdWindow::SetMode(const QString& mode, std::shared_ptr<Entry> entry, const QString& customerID,
                                int projectID) {
  if (mode.compare(QStringLiteral("EDIT"), Qt::CaseInsensitive) != 0) {
    Ent = std::make_shared<Entry>();
    EditMode = false;
    setWindowTitle(QStringLiteral("New Payment Received"));
    ui.btnAction->setText(QStringLiteral("Create"));
    ui.txtDate->setText(ShortDate(platform::Date::Now()));
    Ent->Cust = std::make_shared<Customer>();
    if (!Ent->Cust->Load(customerID, false)) {
      MyMsgBox(QStringLiteral("Error finding customer to open entry with"));
      return false;
    }
    if (projectID != 0) {
      Ent->Proj = std::make_shared<Project>();
      if (!Ent->Proj->Load(projectID)) {
        MyMsgBox(QStringLiteral("Error finding project to open entry with"));
        return false;
      }
    }
  } else {
    EditMode = true;
    setWindowTitle(QStringLiteral("Edit Payment Received"));
    ui.btnAction->setText(QStringLiteral("Save"));
    // The caller's own object is edited, not a copy, so what the action button puts into it is
    // seen by every holder of that entry. Without an entry an empty one stands in, which keeps Ent
    // non-null.
    Ent = entry ? std::move(entry) : std::make_shared<Entry>();
    PopulateFields();
  }
  if (Ent->Cust) {
    ui.lblCustomerName->setText(Ent->Cust->CustomerName);
    ui.lblCustomerID->setText(Ent->Cust->CustomerID);
  }
  const bool withProject = Ent->Proj != nullptr;
  if (withProject) ui.lblProjectName->setText(Ent->Proj->ProjectName);
  ui.lblProjectName->setVisible(withProject);
  ui.lblProjectLabel->setVisible(withProject);
  return true;
}

void PaymentRcvdWindow::PopulateFields() {
  if (EditMode && Ent->EntryDate) ui.txtDate->setText(ShortDate(*Ent->EntryDate));
  ui.txtDescription->SetText(Ent->Description);
  // In the user's number format without grouping, so that recording reads back the same amount.
  ui.txtAmount->setText(NumberText::Write(Ent->FinalTotal * -1));
}

void PaymentRcvdWindow::btnAction_Action() {
  // Taken before the entry is refilled and put back before an edit is saved, so the save goes to
  // the row being edited whatever the refilling does to the number.
  const int entryID = Ent->EntryID;
  const std::optional<platform::Date> date = SharedLibrary::TryParseDate(ui.txtDate->text());
  if (!date) {
    MyMsgBox(QStringLiteral("Entry date entered is invalid, please enter a valid date"));
    ui.txtDate->setFocus();
    return;
  }
  // An amount that is no amount is refused with a message, never recorded as 0.
  const std::optional<double> amount = TypedNumber(ui.txtAmount);
  if (!amount) return;
  const QString description = ui.txtDescription->Text();
  // Changes the preference in memory before the outcome is known; a failed recording returns
  // before SavePreferences.
  SharedLibrary::Pref->UpdatePreference(DescriptionSetting, description);
  SetupPaymentReceivedData(*Ent, *date, *amount, description);

  bool recorded = false;
  if (EditMode) {
    Ent->EntryID = entryID;
    recorded = Ent->Save();
  } else if (storedID_ > 0) {
    Ent->EntryID = storedID_;
    recorded = Ent->Save();
  } else {
    recorded = Ent->Create();
    // If Create fails but left row 41 behind, storedID_ becomes 41 and the next press takes the
    // Save branch above with that number.
    if (!recorded && RowStored(Ent->EntryID)) storedID_ = Ent->EntryID;
  }
  // The window stays open with the typed values, so the user can press again.
  if (!recorded) return;
  // The description offered next time is saved with the payment.
  SharedLibrary::Pref->SavePreferences();

  if (App* app = App::Instance()) app->RefreshViewers(Ent->Cust ? Ent->Cust->CustomerID : QString());
  // The cast gives null both for a viewer closed in the meantime and for a window that is no
  // ViewerBase; the selection is then skipped.
  if (auto* viewer = qobject_cast<ViewerBase*>(CallingViewer.data())) viewer->SetEntryToSelect(Ent->EntryID);
  close();
}

// A number of 0 or less, a connection that does not open and a failing query all count as not
// stored.
bool PaymentRcvdWindow::RowStored(int entryID) const {
  if (entryID <= 0) return false;
  Connection conn(QStringLiteral("PaymentRcvdWindow.btnAction.Action"));
  if (!conn.Open()) return false;
  const platform::Variant count =
      conn.QuerySingle(QStringLiteral("SELECT count(*) FROM entry WHERE entry_id = ?"), {entryID});
  // The error state is read before the connection is closed.
  const bool stored = !conn.Error() && count.IntegerValue() > 0;
  conn.Close();
  return stored;
}

bool PaymentRcvdWindow::HandlesMenu(const QString& name) const { return name == QStringLiteral("FileCloseWindow"); }

// Returns false for a command it does not take; the name tested here must match the one in
// HandlesMenu.
bool PaymentRcvdWindow::MenuHandler(const QString& name, int index) {
  Q_UNUSED(index);
  if (name != QStringLiteral("FileCloseWindow")) return false;
  close();
  return true;
}
