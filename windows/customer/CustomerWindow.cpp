/*
 * Builds the customer editor, brings it into edit or new mode, fills the controls that show a
 * customer and its addresses, and hands out its controls. The constructor only creates, limits and
 * wires the controls; SetUp then calls SetMode, which creates Cust, the customer object the other
 * methods work on. In edit mode SetMode loads Cust and copies it into the controls, in new mode it
 * gives Cust a number from the counter. Filling therefore needs Cust to be set first, and a failed
 * load ends the set-up with false.
 */
#include "windows/customer/CustomerWindow.h"

#include "controls/AmountField.h"

#include "ui_CustomerWindow.h"

#include "app/Prefs.h"
#include "app/SettingBounds.h"
#include "app/SharedLibrary.h"
#include "controls/HoverNotifier.h"
#include "records/Contact.h"
#include "records/CustomField.h"
#include "records/Customer.h"
#include "records/Discount.h"
#include "frame/WindowList.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

TABRIX_REGISTER_WINDOW(Openers::CustomerWindow, CustomerWindow);

namespace {

// The items of the header's entry-mode menu, by the stored codes.
constexpr int kCreditDebitItem = 0;
// Both values are positions in the menu and have to follow the order of its items in the layout.
// This one is also the fallback for a new customer.
constexpr int kProjectItem = 1;

const QString kCloseWindow = QStringLiteral("FileCloseWindow");

}  // namespace

// Loads nothing. The mode and the customer wait in mode_ and handed_ until SetUp, which can answer
// a failed load with false; a constructor has no return value for that.
CustomerWindow::CustomerWindow(const QString& mode, std::shared_ptr<Customer> customer, Openers::Caller viewer)
    : MyWindow(true, 0), ui(std::make_unique<Ui::CustomerWindow>()), mode_(mode), handed_(std::move(customer)),
      CallingViewer(std::move(viewer)) {
  setWindowTitle(QStringLiteral("Customer Window"));
  // A document window that can be minimised but neither resized nor zoomed.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  // Creates the controls behind the ui pointers, so no line that uses one may come before it.
  ui->setupUi(Content());
  AdoptDesign();
  // Freezes the size the window has at this point, so it has to stay after the layout steps above.
  // The centring at the end works with the same width and height.
  setFixedSize(size());
  ui->tabMain->setCurrentIndex(0);
  ui->lblHelp->clear();
  SetDefaultButton(ui->btnAction);
  // The box is made after the two choices; on top of them it would take their clicks.
  ui->rdoDiscountType_0->raise();
  ui->rdoDiscountType_1->raise();

  ui->txtCustomerNumber->SetLimitText(30);
  BindNumber(ui->txtNumCopies, QStringLiteral("Number of Paper Invoice Copies"), SettingBounds::InvoiceCopies());
  // A percentage until a fixed amount is chosen: bound again as the discount is read.
  BindNumber(ui->txtDiscountAmount, QStringLiteral("Discount Amount"), NumberText::Percent());
  ui->txtAddress->SetLimitText(5000);
  ui->txtCustomerNotes->SetLimitText(8000);
  ui->canAttachedFile->HasFolderOption = true;
  ui->canAttachedFile->saveMode = false;
  for (IDHolderListBox* list : {ui->lstAddresses, ui->lstCustomFields, ui->lstDiscounts}) {
    list->SetSingleSelection(true);
    list->SetColumnsResizable(false);
  }

  // Wired before SetUp fills the controls, so a change signal raised by the filling already
  // reaches its handler.
  WireHeaderAndBilling();
  WireAddresses();
  WireDiscounts();
  WireCustomFields();

  // Centred on the screen of the window in front.
  MyWindow* front = WindowList::Front();
  // With no window in front the primary screen is used. For an available area of 1920 x 1040 at
  // the origin and a window of 800 x 600, center() is (959, 519) and the window goes to (559,
  // 219).
  QScreen* screen = front ? front->screen() : QGuiApplication::primaryScreen();
  if (screen) move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

// Defined here and not in the header, because the unique_ptr needs the full Ui::CustomerWindow
// type to delete it and the header only declares that type.
CustomerWindow::~CustomerWindow() = default;

// SetMode has to come first, since the state of the auto-billing box is taken from the card number
// that the filling puts into its field. After a failed load nothing more is done.
bool CustomerWindow::SetUp() {
  if (!SetMode(mode_, handed_)) return false;
  // The auto-billing box counts only with a card number; it follows that field from now on.
  ui->chkAutoBillCredit->setEnabled(!ui->txtCreditCardNbr->text().isEmpty());
  return true;
}

void CustomerWindow::Open() { ui->txtCustomerName->setFocus(); }

// Any mode but "EDIT", an empty one included, starts a new customer and ignores the customer
// argument. When it returns false, Cust has not been replaced although the title and EditMode
// already say edit, so a caller must not go on with the window.
bool CustomerWindow::SetMode(const QString& mode, const std::shared_ptr<Customer>& customer) {
  if (mode.compare(QStringLiteral("EDIT"), Qt::CaseInsensitive) == 0) {
    EditMode = true;
    setWindowTitle(QStringLiteral("Edit Customer"));
    ui->btnAction->setText(QStringLiteral("Save"));
    // The window edits a customer of its own, loaded by the handed customer's number: the
    // viewer reloads its object whenever it is activated, which would drop the edits here.
    auto own = std::make_shared<Customer>();
    // The null test comes first, so a missing customer is never dereferenced and ends in the same
    // message as a failed load.
    if (!customer || !own->Load(customer->CustomerID, false)) {
      SharedLibrary::MyMsgBox(QStringLiteral("Customer not found in database.") + SharedLibrary::EndOfLine +
                              QStringLiteral("It may have been changed in another Window."));
      return false;
    }
    // Must precede the filling below: PopulateFields returns at once while Cust is null.
    Cust = std::move(own);
    PopulateFields();
    PopulateDiscounts();
    PopulateCustomFields();
    return true;
  }
  Cust = std::make_shared<Customer>();
  EditMode = false;
  setWindowTitle(QStringLiteral("New Customer"));
  ui->btnAction->setText(QStringLiteral("Create"));
  // A number the counter could not give (a full disk) is drawn again by the save, never shown
  // as 0 and stored as a customer "0".
  const int number = Cust->GetNextSequence();
  // Zero and negative results both count as no number. A result of 1042 gives the text "1042" and
  // leaves the flag false; 0 gives an empty field and sets the flag.
  numberToDraw_ = number <= 0;
  ui->txtCustomerNumber->setText(number > 0 ? QString::number(number) : QString());
  // Only the two items of the menu are honoured; anything else starts on "Project".
  const int lastUsed = SharedLibrary::Pref ? SharedLibrary::Pref->GetPreferenceInteger(QStringLiteral("entry mode last used")) : -1;
  // Without preferences lastUsed is -1, which is not the credit/debit position and so selects the
  // project item too.
  ui->popEntryMode->SetListIndex(lastUsed == kCreditDebitItem ? kCreditDebitItem : kProjectItem);
  // Read back from the field, so the customer holds exactly the text on display, which is empty
  // when the counter gave no number.
  Cust->CustomerID = ui->txtCustomerNumber->text();
  return true;
}

// Copies one way, from Cust to the controls. The check box and the two menus are set only for a
// code that is recognised; with another code they keep the state they had, so the method expects a
// freshly built window.
void CustomerWindow::PopulateFields() {
  if (!Cust) return;
  const Customer& c = *Cust;
  ui->txtCustomerName->setText(c.CustomerName);
  ui->txtCustomerNumber->setText(c.CustomerID);
  ui->txtCustomerNotes->SetText(c.Notes);
  ui->txtCreditCardType->setText(c.CreditCardType);
  ui->txtCreditCardName->setText(c.CreditCardName);
  ui->txtCreditCardNbr->setText(c.CreditCardNbr);
  ui->txtCreditCardExp->setText(c.CreditCardExp);
  ui->txtNumCopies->setText(QString::number(c.InvoiceCopies));
  if (c.AutoBillCredit.compare(QStringLiteral("Y"), Qt::CaseInsensitive) == 0) ui->chkAutoBillCredit->setChecked(true);

  // Compares a stored code without regard to letter case, so a record written with other capitals
  // still finds its item.
  const auto is = [](const QString& value, const char* code) { return value.compare(QLatin1String(code), Qt::CaseInsensitive) == 0; };
  if (is(c.EntryMode, kEntryModeCreditDebit)) {
    ui->popEntryMode->SetListIndex(kCreditDebitItem);
  } else if (is(c.EntryMode, kEntryModeProjects)) {
    ui->popEntryMode->SetListIndex(kProjectItem);
  } else if (is(c.EntryMode, kEntryModeCheckmarks)) {
    ui->popEntryMode->SetListIndex(2);  // no such item: nothing is shown, and saving keeps the mode
  }
  // 0 and 1 are positions in the billing menu, paper before email, and depend on the order of the
  // items in the layout.
  if (is(c.PreferredBilling, kBillingPaper)) {
    ui->popPreferredBilling->SetListIndex(0);
  } else if (is(c.PreferredBilling, kBillingEmail)) {
    ui->popPreferredBilling->SetListIndex(1);
  }

  // A stored link is kept even when its item is gone now, so that saving does not erase it.
  if (!c.AttachedFile.isEmpty()) ui->canAttachedFile->SetLink(QFileInfo(c.AttachedFile).fileName(), c.AttachedFile);

  IDHolderListBox* list = ui->lstAddresses;
  // Follows the contacts' own chain from the head, so the rows appear in chain order. The raw
  // pointers own nothing: the chain must not be changed during the walk. Each row is added
  // together with its ContactID.
  for (const Contact* contact = c.ContactHeadPtr.get(); contact; contact = contact->NextPtr.get()) {
    list->Add(contact->Description, contact->ContactID);
    // RowCount() - 1 is the row just added. Its second column shows the first word of the address
    // type's menu text: "Home Address" would give "Home", and a text without a space is shown
    // whole.
    list->SetCell(list->RowCount() - 1, 1, ui->popAddressType->List(contact->AddressType).section(u' ', 0, 0));
  }
  // Selects only after the loop, when every row is in place, so a handler that reacts to the
  // selection finds the complete list. Without addresses nothing is selected.
  if (list->RowCount() > 0) list->SetListIndex(0);
}

void CustomerWindow::SetHelp(const QString& text) { ui->lblHelp->setText(text); }

// Pairs each control with its hint in one table, so a new hint needs only a new row. It reads the
// control pointers and therefore has to run after setupUi.
void CustomerWindow::WireHeaderAndBilling() {
  const QList<QPair<QWidget*, QString>> helps = {
      {ui->txtCustomerName, QStringLiteral("Enter the Customer's Name")},
      {ui->txtCustomerNumber,
       QStringLiteral("Enter the Customer's unique Number (auto entered on new customer, but can be changed)")},
      {ui->popEntryMode, QStringLiteral("Project type will organize entires into projects, where credit/debit does not")},
      {ui->txtCustomerNotes, QStringLiteral("Enter and specific notes about the customer here")},
      {ui->txtNumCopies,
       QStringLiteral("If a customer would like an extra copy, or for your records, change the value here")},
      {ui->txtCreditCardType, QStringLiteral("Enter the credit card type or select from the drop down")},
      {ui->txtCreditCardName, QStringLiteral("Enter the name as printed on the credit card")},
      {ui->txtCreditCardNbr, QStringLiteral("Enter the credit card number")},
      {ui->txtCreditCardExp, QStringLiteral("Enter the expiration date of the credit card")},
  };
  for (const auto& [control, text] : helps) {
    // The text is copied into the callback because the table is gone when this method returns,
    // while the callback lives on. The second callback clears the help line with an empty text.
    HoverNotifier::Watch(control, [this, text = text] { SetHelp(text); }, [this] { SetHelp(QString()); });
  }
  connect(ui->popCreditCardType, &QComboBox::currentIndexChanged, this, &CustomerWindow::popCreditCardType_Change);
  ui->txtCreditCardNbr->AddEnablerBinding(ui->chkAutoBillCredit);
  connect(ui->btnCancel, &QPushButton::clicked, this, &QWidget::close);
  connect(ui->btnAction, &QPushButton::clicked, this, &CustomerWindow::btnAction_Action);
}

// Copies the chosen card type into the text field. Position 0 is not treated as a choice, and -1
// means no current item; both leave the typed text alone.
void CustomerWindow::popCreditCardType_Change() {
  const int item = ui->popCreditCardType->currentIndex();
  if (item > 0) ui->txtCreditCardType->setText(ui->popCreditCardType->itemText(item));
}

// Has to name the same commands that MenuHandler acts on; a command added to one belongs in the
// other as well.
bool CustomerWindow::HandlesMenu(const QString& name) const { return name == kCloseWindow; }

// False tells the caller that the command was not handled here. The close command takes the same
// way as the Cancel button, through close().
bool CustomerWindow::MenuHandler(const QString& name, int) {
  if (name != kCloseWindow) return false;
  close();
  return true;
}

// The controls returned from here on belong to the window: callers must not delete them or keep
// the pointers after it is destroyed.
QTabWidget* CustomerWindow::tabMain() { return ui->tabMain; }
MyEditField* CustomerWindow::txtCustomerName() { return ui->txtCustomerName; }
MyEditField* CustomerWindow::txtCustomerNumber() { return ui->txtCustomerNumber; }
MyEditField* CustomerWindow::txtAddressDesc() { return ui->txtAddressDesc; }
MyEditField* CustomerWindow::txtContactName() { return ui->txtContactName; }
MyEditField* CustomerWindow::txtPhoneDay() { return ui->txtPhoneDay; }
MyEditField* CustomerWindow::txtPhoneEven() { return ui->txtPhoneEven; }
MyEditField* CustomerWindow::txtPhoneCel() { return ui->txtPhoneCel; }
MyEditField* CustomerWindow::txtPhoneFax() { return ui->txtPhoneFax; }
MyEditField* CustomerWindow::txtEmail() { return ui->txtEmail; }
MyEditField* CustomerWindow::txtWebPage() { return ui->txtWebPage; }
MyEditField* CustomerWindow::txtDiscountName() { return ui->txtDiscountName; }
MyEditField* CustomerWindow::txtDiscountAmount() { return ui->txtDiscountAmount; }
MyEditField* CustomerWindow::txtNumCopies() { return ui->txtNumCopies; }
MyEditField* CustomerWindow::txtCreditCardType() { return ui->txtCreditCardType; }
MyEditField* CustomerWindow::txtCreditCardName() { return ui->txtCreditCardName; }
MyEditField* CustomerWindow::txtCreditCardNbr() { return ui->txtCreditCardNbr; }
MyEditField* CustomerWindow::txtCreditCardExp() { return ui->txtCreditCardExp; }
MyEditFieldMultiline* CustomerWindow::txtAddress() { return ui->txtAddress; }
MyEditFieldMultiline* CustomerWindow::txtCustomerNotes() { return ui->txtCustomerNotes; }
IDHolderListBox* CustomerWindow::lstAddresses() { return ui->lstAddresses; }
IDHolderListBox* CustomerWindow::lstCustomFields() { return ui->lstCustomFields; }
IDHolderListBox* CustomerWindow::lstDiscounts() { return ui->lstDiscounts; }
MyPopupMenu* CustomerWindow::popEntryMode() { return ui->popEntryMode; }
MyPopupMenu* CustomerWindow::popAddressType() { return ui->popAddressType; }
MyPopupMenu* CustomerWindow::popPreferredBilling() { return ui->popPreferredBilling; }
QComboBox* CustomerWindow::popCreditCardType() { return ui->popCreditCardType; }
MyCheckbox* CustomerWindow::chkAutoBillCredit() { return ui->chkAutoBillCredit; }
QCheckBox* CustomerWindow::chkDefault() { return ui->chkDefault; }
// Finds the button by its object name, so index 1 looks for "rdoDiscountType_1". An index without
// such a control gives null, and renaming the control in the layout breaks the lookup.
QRadioButton* CustomerWindow::rdoDiscountType(int index) {
  return findChild<QRadioButton*>(QStringLiteral("rdoDiscountType_%1").arg(index));
}
QLabel* CustomerWindow::lblLabels(int index) { return findChild<QLabel*>(QStringLiteral("lblLabels_%1").arg(index)); }
QLabel* CustomerWindow::lblHelp() { return ui->lblHelp; }
QGroupBox* CustomerWindow::grpDiscountType() { return ui->grpDiscountType; }
QFrame* CustomerWindow::Separator1() { return ui->Separator1; }
FileLink* CustomerWindow::canAttachedFile() { return ui->canAttachedFile; }
QPushButton* CustomerWindow::btnCancel() { return ui->btnCancel; }
QPushButton* CustomerWindow::btnAction() { return ui->btnAction; }
QPushButton* CustomerWindow::btnCustomFieldPlus() { return ui->btnCustomFieldPlus; }
QPushButton* CustomerWindow::btnCustomFieldMinus() { return ui->btnCustomFieldMinus; }
QPushButton* CustomerWindow::btnDiscountCreate() { return ui->btnDiscountCreate; }
QPushButton* CustomerWindow::btnDiscountModify() { return ui->btnDiscountModify; }
QPushButton* CustomerWindow::btnDiscountDelete() { return ui->btnDiscountDelete; }
QPushButton* CustomerWindow::btnNewAddress() { return ui->btnNewAddress; }
QPushButton* CustomerWindow::btnDeleteAddress() { return ui->btnDeleteAddress; }
