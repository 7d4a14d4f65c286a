/*
 * Builds the entry editor, opens it on a new or an existing entry and fills its text fields. The
 * constructor creates and wires the controls and starts a repeating timer; SetUp then restores the
 * two remembered pages and calls SetMode, which puts the entry into Ent. An existing entry is
 * copied into the fields, a new one gets an ID, today's date, its customer and perhaps a project.
 * SetMode returns nothing, so a failure travels through loadFailed_ to SetUp, which answers false.
 * Page changes go straight to the preferences, where the next Entry window finds them.
 */
#include "windows/entry/EntryWindow.h"

#include "controls/AmountField.h"

#include "ui_EntryWindow.h"

#include "app/LocaleText.h"
#include "app/NumberText.h"
#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "controls/HoverNotifier.h"
#include "platform/Date.h"
#include "records/Customer.h"
#include "records/Entry.h"
#include "records/Project.h"
#include "frame/Openers.h"
#include "frame/ViewerBase.h"
#include "frame/WindowList.h"

#include <QGuiApplication>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <cmath>

TABRIX_REGISTER_WINDOW(Openers::EntryWindow, EntryWindow);

namespace {

// The keys under which the two panels' pages are stored. The opening and the change handler of a
// panel share one key; with a different text the pages remembered so far would no longer be found.
const QString kMethodChoice = QStringLiteral("entry method choice");
const QString kAdditionalChoice = QStringLiteral("entry additional choice");

// Drops the time of day, so the fields show the calendar day alone.
QString ShortDate(const platform::Date& date) { return SharedLibrary::ShortDateText(date.ToQDateTime().date()); }

// The whole minutes of the hours' fraction. A fraction stored as m / 60 can come back a hair
// below m after the multiplication; such a product counts as m, so every stored pair of hours
// and minutes shows again as it was typed.
int WholeMinutes(double hours) {
  // Only the part after the decimal point counts: 2.75 hours leave 0.75, which makes 45 minutes.
  const double minutes = (hours - std::trunc(hours)) * 60.0;
  const double nearest = std::round(minutes);
  // Rounds up only when the next whole minute is at most 1e-9 away. 28.9999999999 becomes 29,
  // while 29.5, whose nearest whole number 30 is half a minute away, falls through to floor and
  // gives 29.
  if (nearest > minutes && nearest - minutes <= 1e-9) return static_cast<int>(nearest);
  return static_cast<int>(std::floor(minutes));
}

}  // namespace

// Loads no entry, customer or project. The arguments wait in members until SetUp, where a failed
// load can still be answered with false.
EntryWindow::EntryWindow(const QString& mode, std::shared_ptr<Entry> entry, const QString& customerNumber,
                         int projectID, QPointer<MyWindow> viewer)
    : MyWindow(true, 0),
      ui(std::make_unique<Ui::EntryWindow>()),
      mode_(mode),
      givenEntry_(std::move(entry)),
      customerNumber_(customerNumber),
      projectID_(projectID) {
  setWindowTitle(QStringLiteral("Entry Window"));
  // A document window with close and minimise boxes and no zoom box, of a fixed size.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowMinimizeButtonHint);
  ui->setupUi(Content());
  AdoptDesign();
  // Takes the size reached after the layout steps above, so it has to stay behind them; the
  // centring below uses the same size.
  setFixedSize(size());
  SetDefaultButton(ui->btnAction);
  // Gives null both for a missing viewer and for a window that is not a ViewerBase, so
  // CallingViewer has to be tested before use.
  CallingViewer = qobject_cast<ViewerBase*>(viewer.data());

  ui->txtDescription->SetLimitText(8000);
  // The Tab key moves on to the next control instead of typing a tab character into the
  // description.
  ui->txtDescription->setTabChangesFocus(true);
  ui->txtDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  ui->txtDescription->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Day of the month: up to two digits; every N days: up to three. Every number of the window is
  // read whole by its field's rules, or refused with the typed text kept: no mask drops a
  // character behind the user's back ("1,5" would become "15").
  ui->txtRecurMonth->SetLimitText(2);
  ui->txtRecurDays->SetLimitText(3);
  // A day of the month is 1 to 31; empty is no such rule.
  BindNumber(ui->txtRecurMonth, QStringLiteral("Day of Month"), NumberText::WholeNumber(31));
  // 999 is the largest number that fits the limit of three characters set above. The limit and
  // this rule belong together and should change together.
  BindNumber(ui->txtRecurDays, QStringLiteral("Every X Days"), NumberText::WholeNumber(999));
  BindNumber(ui->txtFlatRateAmt, QStringLiteral("Flat Rate Amount"), NumberText::Money());
  BindNumber(ui->txtShippingCharge, QStringLiteral("Shipping"), NumberText::Money());
  BindNumber(ui->txtHours, QStringLiteral("Hours"), NumberText::Hours());
  BindNumber(ui->txtMinutes, QStringLiteral("Minutes"), NumberText::Minutes());
  BindNumber(ui->txtQuantity, QStringLiteral("Quantity"), NumberText::Quantity());
  // The order matters: "None" is row 0 and stands for no weekday, and Sunday to Saturday follow as
  // rows 1 to 7.
  for (const char* day : {"None", "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"})
    ui->popRecurWeek->AddRow(QString::fromLatin1(day));
  ui->popRecurWeek->SetListIndex(0);
  // The pop-ups keep their laid-out size: measuring thousands of products as the window first
  // shows would only slow the opening.
  for (QComboBox* popup : {static_cast<QComboBox*>(ui->popHourlyRate), static_cast<QComboBox*>(ui->popFlatRate),
                           static_cast<QComboBox*>(ui->popProductList), static_cast<QComboBox*>(ui->popDiscount),
                           static_cast<QComboBox*>(ui->popSalesRep)})
    popup->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);

  // The lists set up their columns now, for the filling, and again when they open: a list
  // clears its first heading as it opens and leaves its columns to the window.
  lstTaxes_Open();
  lstTimeLog_Open();
  connect(ui->lstTaxes, &MyListbox::Open, this, &EntryWindow::lstTaxes_Open);
  connect(ui->lstTimeLog, &MyListbox::Open, this, &EntryWindow::lstTimeLog_Open);
  connect(ui->lstTimeLog, &MyListbox::Change, this, &EntryWindow::lstTimeLog_Change);
  RecurrenceControls_Open();

  timer_ = new QTimer(this);
  timer_->setObjectName(QStringLiteral("tmrEntry"));
  // Four ticks a second. They are delivered by the event loop, so none can interrupt the
  // constructor, although the timer is started here.
  timer_->setInterval(250);
  connect(timer_, &QTimer::timeout, this, &EntryWindow::tmrEntry_Action);
  timer_->start();

  connect(ui->btnCancel, &QPushButton::clicked, this, &QWidget::close);
  connect(ui->btnAction, &QPushButton::clicked, this, &EntryWindow::btnAction_Action);
  // Connected before SetUp restores the pages. Restoring a page other than the current one
  // therefore runs the change handler too, which writes the page now shown back to the
  // preferences.
  connect(ui->tabAmountEntry, &QTabWidget::currentChanged, this, &EntryWindow::tabAmountEntry_Change);
  connect(ui->tabAdditonal, &QTabWidget::currentChanged, this, &EntryWindow::tabAdditonal_Change);
  connect(ui->popDiscount, &MyPopupMenu::Change, this, &EntryWindow::popDiscount_Change);
  connect(ui->txtSKU, &MyEditField::TextChange, this, &EntryWindow::txtSKU_TextChange);
  connect(ui->lstTaxes, &MyListbox::CellAction, this, &EntryWindow::lstTaxes_CellAction);
  connect(ui->btnEntryDate, &CalendarButton::Setup, this, &EntryWindow::btnEntryDate_Setup);
  BindHelp();

  // Centred on the screen of the window it was opened from.
  QWidget* opener = viewer ? static_cast<QWidget*>(viewer.data()) : WindowList::Front();
  // Without a viewer and without a window in front the primary screen is used.
  QScreen* screen = opener ? opener->screen() : QGuiApplication::primaryScreen();
  if (screen) move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

// Defined here, where ui_EntryWindow.h has made the Ui type complete, as the unique_ptr needs it
// to delete the object.
EntryWindow::~EntryWindow() = default;

// loadFailed_ is cleared just before SetMode and read just after it, because SetMode has no result
// of its own. setUpDone_ turns true only when everything has been filled; after a failure it is
// not set.
bool EntryWindow::SetUp() {
  // Lasts until the function returns, so it covers the filling and the early return after a
  // failure alike.
  Busy busy(*this);
  tabAmountEntry_Open();
  tabAdditonal_Open();
  LabelTotals_Open();
  loadFailed_ = false;
  SetMode(mode_, givenEntry_, customerNumber_, projectID_);
  // Gives up the window's extra reference. In edit mode Ent holds the entry by now; in new mode
  // the given entry is not used.
  givenEntry_.reset();
  if (loadFailed_) return false;
  setUpDone_ = true;
  return true;
}

// "EDIT" in any letter case edits the given entry; any other mode makes a new one. The customer
// number and the project ID are used for a new entry only, since an existing one is shown with the
// customer and project it has.
void EntryWindow::SetMode(const QString& mode, const std::shared_ptr<Entry>& entry, const QString& customerNumber,
                          int projectID) {
  QString title;
  if (mode.compare(QStringLiteral("EDIT"), Qt::CaseInsensitive) == 0) {
    EditMode = true;
    title = QStringLiteral("Edit Entry");
    ui->btnAction->setText(QStringLiteral("Save"));
    // Editors are always given the loaded entry; without one there is nothing to edit.
    if (!entry) {
      // Shows no message, unlike the failed loads further down; SetUp merely returns false.
      loadFailed_ = true;
      return;
    }
    // Shares the caller's object and makes no copy, so whatever changes Ent also changes the entry
    // for everyone else who holds it.
    Ent = entry;
    Ent->AttachSupportingInfo();
    PopulateFields();
  } else {
    Ent = std::make_shared<Entry>();
    Ent->EntryID = Ent->GetNextSequence();
    EditMode = false;
    title = QStringLiteral("New Entry");
    ui->btnAction->setText(QStringLiteral("Create"));
    ui->txtDate->setText(ShortDate(platform::Date::Now()));
    Ent->Cust = std::make_shared<Customer>();
    // A customer that cannot be loaded does not end the method at once: the project is still
    // tried, so both problems are reported before the common return below.
    if (!Ent->Cust->Load(customerNumber, false)) {
      SharedLibrary::MyMsgBox(QStringLiteral("Error finding customer to open entry with"));
      loadFailed_ = true;
    }
    // A project ID of 0 stands for an entry without a project, so no load is tried and no error is
    // shown.
    if (projectID != 0) {
      Ent->Proj = std::make_shared<Project>();
      if (!Ent->Proj->Load(projectID)) {
        SharedLibrary::MyMsgBox(QStringLiteral("Error finding project to open entry with"));
        loadFailed_ = true;
      }
    }
    // The window closes unseen; nothing more to fill.
    if (loadFailed_) return;
  }
  // Set without a name first, so an entry that has no customer still gets a proper title. With a
  // customer the name is added, as in "Edit Entry - " followed by the name.
  setWindowTitle(title);
  if (Ent->Cust) {
    ui->lblCustomerName->setText(Ent->Cust->CustomerName);
    ui->lblCustomerID->setText(Ent->Cust->CustomerID);
    setWindowTitle(title + QStringLiteral(" - ") + Ent->Cust->CustomerName);
  }
  // Without a project the name and its label are both hidden, so no caption is left standing
  // beside an empty space.
  if (Ent->Proj) ui->lblProjectName->setText(Ent->Proj->ProjectName);
  ui->lblProjectName->setVisible(Ent->Proj != nullptr);
  ui->lblProjectLabel->setVisible(Ent->Proj != nullptr);
  DeletingTimeLog = false;
  // Comes last, when Ent and the customer and project it may have are in place. The failed loads
  // above have returned before this point.
  PopulateLists();
}

// Copies one way, from Ent to the fields, and needs Ent to be set. SetMode calls it for an
// existing entry only. An entry without a date leaves the date field as it is.
void EntryWindow::PopulateFields() {
  if (EditMode && Ent->EntryDate) ui->txtDate->setText(ShortDate(*Ent->EntryDate));
  ui->txtDescription->SetText(Ent->Description);
  ui->txtFlatRate->setText(Ent->FlatRateManualDesc);
  ui->txtFlatRateAmt->setText(NumberText::Write(Ent->FlatRateManualAmt));
  // The stored hours are a single decimal number split over two fields: 2.75 shows as 2 hours here
  // and as 45 minutes in the next field.
  ui->txtHours->setText(NumberText::Write(std::trunc(Ent->Hours)));
  ui->txtMinutes->setText(NumberText::Write(WholeMinutes(Ent->Hours)));
  ui->txtQuantity->setText(NumberText::Write(Ent->Quantity));
  ui->txtShippingCharge->setText(NumberText::Write(Ent->ShippingCharge));
}

// The two panels open on the pages last chosen in any Entry window; a remembered page the
// panel does not have opens the first one.
void EntryWindow::tabAmountEntry_Open() {
  // Without preferences the panel stays on the page it already has.
  if (!SharedLibrary::Pref) return;
  const int page = SharedLibrary::Pref->GetPreferenceInteger(kMethodChoice);
  // The upper bound is exclusive because pages count from 0. In a panel of three pages a stored 2
  // opens the last one, while 3 or -1 opens the first.
  ui->tabAmountEntry->setCurrentIndex(page >= 0 && page < ui->tabAmountEntry->count() ? page : 0);
}

void EntryWindow::tabAdditonal_Open() {
  if (!SharedLibrary::Pref) return;
  const int page = SharedLibrary::Pref->GetPreferenceInteger(kAdditionalChoice);
  // The check uses this panel's own page count, so a page can be valid for one panel and fall back
  // to the first in the other.
  ui->tabAdditonal->setCurrentIndex(page >= 0 && page < ui->tabAdditonal->count() ? page : 0);
}

// Stored at each change and not with the entry, so the page is remembered even when the window is
// cancelled. The number is written as text and read back as an integer by tabAmountEntry_Open.
void EntryWindow::tabAmountEntry_Change(int page) {
  if (SharedLibrary::Pref) SharedLibrary::Pref->UpdatePreference(kMethodChoice, QString::number(page));
}

void EntryWindow::tabAdditonal_Change(int page) {
  if (SharedLibrary::Pref) SharedLibrary::Pref->UpdatePreference(kAdditionalChoice, QString::number(page));
}

// Must agree with MenuHandler, which acts on this one command and returns false for others.
bool EntryWindow::HandlesMenu(const QString& name) const { return name == QStringLiteral("FileCloseWindow"); }

bool EntryWindow::MenuHandler(const QString& name, int index) {
  Q_UNUSED(index);
  if (name != QStringLiteral("FileCloseWindow")) return false;
  close();
  return true;
}

// Both callbacks of each watched control end here; an empty text clears the help line.
void EntryWindow::SetHelp(const QString& text) { ui->lblHelp->setText(text); }

// Needs the control pointers, so it can run only after setupUi. A control gets a hint by adding a
// row to the table.
void EntryWindow::BindHelp() {
  // The hints are the program's own texts, kept word for word.
  const QString dateHint = QStringLiteral("Enter the date for the entry here");
  const QList<QPair<QWidget*, QString>> hints = {
      {ui->txtDate, dateHint},
      {ui->popHourlyRate, QStringLiteral("Select a hourly rate here (set up under Setup Menu)")},
      {ui->popFlatRate, QStringLiteral("Select a flat rate here (set up under Setup Menu)")},
      {ui->popProductList, QStringLiteral("Select from preset products here (set up under Setup Menu)")},
      {ui->txtHours, QStringLiteral("Enter the number of hours for this entry")},
      {ui->txtMinutes, QStringLiteral("Enter the number of minutes for this entry")},
      {ui->txtFlatRate, QStringLiteral("Enter an item here that isn't set up in Frequent Items")},
      {ui->txtFlatRateAmt, QStringLiteral("Enter the amount for this flat rate entry")},
      {ui->txtSKU, QStringLiteral("Enter the SKU for the product (or if setup, select from the products)")},
      {ui->txtQuantity, QStringLiteral("Enter the quantity for this product")},
      {ui->txtShippingCharge, QStringLiteral("Enter the shipping charge for this product")},
      {ui->lstTaxes, QStringLiteral("Check any taxes you would like applied (taxes set up under Setup->Taxes)")},
      {ui->btnRecordTime, QStringLiteral("Adds a new time log record")},
      {ui->btnDeleteTime, QStringLiteral("Deletes the selected time log entry")},
      {ui->popSalesRep, QStringLiteral("Select a Sales Representative here (set up under Setup Menu)")},
      {ui->popDiscount, QStringLiteral("Select a you would like applied (discounts set in customer setup)")},
      {ui->txtRecurStartDate, dateHint},
      {ui->txtRecurEndDate, dateHint},
      {ui->txtRecurMonth, dateHint},
      {ui->txtRecurDays, dateHint},
      {ui->btnLaunchTimer, QStringLiteral("Launch a new entry timer window to create time logs")},
      {ui->txtDescription, QStringLiteral("Enter the description for the entry here")},
  };
  for (const auto& [control, hint] : hints) {
    // Each callback keeps its own copy of the hint, because the table ends with this method while
    // the callbacks go on being used.
    HoverNotifier::Watch(control, [this, text = hint] { SetHelp(text); }, [this] { SetHelp(QString()); });
  }
}

// The pointers returned from here on stay the window's property: they end with it and must not be
// deleted by a caller.
DateEditField* EntryWindow::txtDate() { return ui->txtDate; }
CalendarButton* EntryWindow::btnEntryDate() { return ui->btnEntryDate; }
QLabel* EntryWindow::lblCustomerName() { return ui->lblCustomerName; }
QLabel* EntryWindow::lblCustomerID() { return ui->lblCustomerID; }
QLabel* EntryWindow::lblProjectLabel() { return ui->lblProjectLabel; }
QLabel* EntryWindow::lblProjectName() { return ui->lblProjectName; }
QTabWidget* EntryWindow::tabAmountEntry() { return ui->tabAmountEntry; }
QTabWidget* EntryWindow::tabAdditonal() { return ui->tabAdditonal; }
IDHolderPopup* EntryWindow::popHourlyRate() { return ui->popHourlyRate; }
MyEditField* EntryWindow::txtHours() { return ui->txtHours; }
MyEditField* EntryWindow::txtMinutes() { return ui->txtMinutes; }
QLabel* EntryWindow::lblTotalHourlyRate() { return ui->lblTotalHourlyRate; }
IDHolderPopup* EntryWindow::popFlatRate() { return ui->popFlatRate; }
QLabel* EntryWindow::lblFlatRateText() { return ui->lblFlatRateText; }
MyEditField* EntryWindow::txtFlatRate() { return ui->txtFlatRate; }
QLabel* EntryWindow::lblTotalFlatRate() { return ui->lblTotalFlatRate; }
QLabel* EntryWindow::lblFlatRateAmt() { return ui->lblFlatRateAmt; }
MyEditField* EntryWindow::txtFlatRateAmt() { return ui->txtFlatRateAmt; }
IDHolderPopup* EntryWindow::popProductList() { return ui->popProductList; }
MyEditField* EntryWindow::txtSKU() { return ui->txtSKU; }
QFrame* EntryWindow::Separator1() { return ui->Separator1; }
MyEditField* EntryWindow::txtQuantity() { return ui->txtQuantity; }
MyEditField* EntryWindow::txtShippingCharge() { return ui->txtShippingCharge; }
QLabel* EntryWindow::lblTotalProduct() { return ui->lblTotalProduct; }
IDHolderListBox* EntryWindow::lstTimeLog() { return ui->lstTimeLog; }
QPushButton* EntryWindow::btnRecordTime() { return ui->btnRecordTime; }
QPushButton* EntryWindow::btnDeleteTime() { return ui->btnDeleteTime; }
QLabel* EntryWindow::lblTotalTime() { return ui->lblTotalTime; }
QPushButton* EntryWindow::btnLaunchTimer() { return ui->btnLaunchTimer; }
IDHolderListBox* EntryWindow::lstTaxes() { return ui->lstTaxes; }
IDHolderPopup* EntryWindow::popDiscount() { return ui->popDiscount; }
IDHolderPopup* EntryWindow::popSalesRep() { return ui->popSalesRep; }
MyCheckbox* EntryWindow::chkRecurring() { return ui->chkRecurring; }
DateEditField* EntryWindow::txtRecurStartDate() { return ui->txtRecurStartDate; }
MyPopupMenu* EntryWindow::popRecurWeek() { return ui->popRecurWeek; }
MyEditField* EntryWindow::txtRecurMonth() { return ui->txtRecurMonth; }
MyEditField* EntryWindow::txtRecurDays() { return ui->txtRecurDays; }
CalendarButton* EntryWindow::btnRecurStartDate() { return ui->btnRecurStartDate; }
DateEditField* EntryWindow::txtRecurEndDate() { return ui->txtRecurEndDate; }
MyCheckbox* EntryWindow::chkForever() { return ui->chkForever; }
CalendarButton* EntryWindow::btnRecurEndDate() { return ui->btnRecurEndDate; }
MyEditFieldMultiline* EntryWindow::txtDescription() { return ui->txtDescription; }
QLabel* EntryWindow::lblTotalEntryAmount() { return ui->lblTotalEntryAmount; }
QLabel* EntryWindow::lblTotalDiscount() { return ui->lblTotalDiscount; }
QLabel* EntryWindow::lblTotalShipping() { return ui->lblTotalShipping; }
QLabel* EntryWindow::lblTotalTax() { return ui->lblTotalTax; }
QFrame* EntryWindow::Separator2() { return ui->Separator2; }
QLabel* EntryWindow::lblTotalFinal() { return ui->lblTotalFinal; }
QLabel* EntryWindow::lblHelp() { return ui->lblHelp; }
QPushButton* EntryWindow::btnCancel() { return ui->btnCancel; }
QPushButton* EntryWindow::btnAction() { return ui->btnAction; }
// The timer is made in the constructor and is not part of the layout, so it comes from a member
// and not from ui.
QTimer* EntryWindow::tmrEntry() { return timer_; }
// Searches by object name, so index 3 looks for "lblLabels_3". The result is null when no label
// has that number, and a caller has to allow for it.
QLabel* EntryWindow::lblLabels(int index) { return findChild<QLabel*>(QStringLiteral("lblLabels_%1").arg(index)); }
