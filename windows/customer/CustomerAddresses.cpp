// The Addresses page: the selected row's address is shown in the fields, and every change of
// a field is written straight into that address, which is then stored by the save.
#include "windows/customer/CustomerWindow.h"

#include "ui_CustomerWindow.h"

#include "app/SharedLibrary.h"
#include "controls/HoverNotifier.h"
#include "records/Contact.h"
#include "records/Customer.h"

#include <QFontMetrics>

namespace {

// Ties the address fields, list and buttons to the chain of contacts that hangs off Cust. A change
// of row looks the contact up by identifier, puts its pointer in the list's CurrentObj and then
// fills the fields; the edit handlers reach their contact through that pointer. Adding links a new
// contact at the head of the chain and selects its row, while deleting only flags the contact and
// leaves it in the chain. The flags Changed, Created and Deleted set along the way decide what the
// save does with each contact.
const QString kNoSelection =
    QStringLiteral("This is currently disabled since there is not a current selected address in the addresses list.");
const QString kNoAddress = QStringLiteral(
    "This is currently disabled since a new address must first be created by clicking the plus under the addresses "
    "list.");

}  // namespace

// Each edit handler asks for the current contact when it fires instead of keeping one, so a single
// set of connections serves whichever row is selected.
void CustomerWindow::WireAddresses() {
  // The single-line fields, the contact member each shows and writes, and its help text.
  struct Field {
    MyEditField* field;
    // A pointer to member names the string without naming a contact, so one handler body serves
    // all eight fields: contact->*f.member picks that string in whichever contact is current.
    QString Contact::* member;
    QString help;
  };
  const QList<Field> fields = {
      {ui->txtAddressDesc, &Contact::Description,
       QStringLiteral("Enter a unique address description to make selection in menus easy later")},
      {ui->txtContactName, &Contact::ContactName, QStringLiteral("Enter the Customer's Contact Name")},
      {ui->txtPhoneDay, &Contact::PhoneDay, QStringLiteral("Enter the Customer's Daytime Phone Number")},
      {ui->txtPhoneEven, &Contact::PhoneEven, QStringLiteral("Enter the Customer's Cellular Evening Number")},
      {ui->txtPhoneCel, &Contact::PhoneCel, QStringLiteral("Enter the Customer's Cellular Phone Number")},
      {ui->txtPhoneFax, &Contact::PhoneFax, QStringLiteral("Enter the Customer's Cellular Fax Number")},
      {ui->txtEmail, &Contact::Email, QStringLiteral("Enter the Customer's email address")},
      {ui->txtWebPage, &Contact::WebPage, QStringLiteral("Enter the Customer's website")},
  };
  for (const Field& f : fields) {
    // f is captured by copy, because the table is local to this method and gone by the time a
    // signal arrives; a captured reference would dangle.
    connect(f.field, &MyEditField::TextChange, this, [this, f] {
      Contact* contact = CurrentContact();
      // With no current address, as when the fields are blanked, the text stays in the field and
      // no record is touched.
      if (!contact) return;
      contact->Changed = true;
      contact->*f.member = f.field->text();
      // The description's row follows every keystroke.
      if (f.field == ui->txtAddressDesc && ui->lstAddresses->ListIndex() >= 0) {
        ui->lstAddresses->SetCell(ui->lstAddresses->ListIndex(), 0, f.field->text());
      }
    });
    HoverNotifier::Watch(f.field, [this, f] { SetAddressHelp(f.field, f.help); }, [this] { SetHelp(QString()); });
  }
  // The multi-line control has a type and a Text() accessor of its own, so it cannot join the
  // table and gets the same steps written out.
  connect(ui->txtAddress, &MyEditFieldMultiline::TextChange, this, [this] {
    Contact* contact = CurrentContact();
    if (!contact) return;
    contact->Changed = true;
    contact->Address = ui->txtAddress->Text();
  });
  HoverNotifier::Watch(
      ui->txtAddress, [this] { SetAddressHelp(ui->txtAddress, QStringLiteral("Enter the Customer's mailing address")); },
      [this] { SetHelp(QString()); });
  HoverNotifier::Watch(
      ui->popAddressType,
      [this] { SetAddressHelp(ui->popAddressType, QStringLiteral("Select the way this address will be used.")); },
      [this] { SetHelp(QString()); });
  HoverNotifier::Watch(
      ui->btnNewAddress, [this] { SetHelp(QStringLiteral("Creates a new address record")); },
      [this] { SetHelp(QString()); });
  HoverNotifier::Watch(
      ui->btnDeleteAddress, [this] { SetHelp(QStringLiteral("Delete the selected new address record")); },
      [this] { SetHelp(QString()); });

  // The pop-up starts with no item, whatever the design selected.
  ui->popAddressType->SetListIndex(-1);
  // Connected after the reset to -1, so that the reset itself does not run popAddressType_Change.
  connect(ui->popAddressType, &MyPopupMenu::Change, this, &CustomerWindow::popAddressType_Change);
  lstAddresses_Open();
  connect(ui->lstAddresses, &MyListbox::Open, this, &CustomerWindow::lstAddresses_Open);
  connect(ui->lstAddresses, &MyListbox::Change, this, &CustomerWindow::lstAddresses_Change);
  connect(ui->btnNewAddress, &QPushButton::clicked, this, &CustomerWindow::btnNewAddress_Action);
  connect(ui->btnDeleteAddress, &QPushButton::clicked, this, &CustomerWindow::btnDeleteAddress_Action);
}

// Run once while the window is built, so that rows can be added before the list first shows,
// and again when it opens (the list's own opening resets the first heading).
void CustomerWindow::lstAddresses_Open() {
  IDHolderListBox* list = ui->lstAddresses;
  list->SetColumnCount(2);
  list->SetHasHeading(true);
  list->SetHeading(0, QStringLiteral("Address Description"));
  list->SetHeading(1, QStringLiteral("Type"));
  list->SetColumnAlignment(0, Qt::AlignLeft);
  list->SetColumnAlignment(1, Qt::AlignLeft);
  list->SetColumnWidths(QStringLiteral("200,100"));
  // Rows as tall as a line of the list's text needs: taller ones leave room for only one and a
  // half addresses under the heading of this short list.
  QFont rowFont = list->font();
  rowFont.setPixelSize(list->EffectiveTextSize());
  // The height is that of the font at the list's effective text size plus 2 pixels: a font 15
  // pixels high gives rows of 17.
  list->SetDefaultRowHeight(QFontMetrics(rowFont).height() + 2);
  // This method runs more than once, so the earlier bindings are dropped before the controls are
  // bound again. The button for a new address is not among them, since it needs no selected row.
  list->ClearEnablerBindings();
  for (QWidget* control : std::initializer_list<QWidget*>{
           ui->txtAddress, ui->txtAddressDesc, ui->popAddressType, ui->txtContactName, ui->txtPhoneDay, ui->txtPhoneEven,
           ui->txtPhoneCel, ui->txtPhoneFax, ui->txtEmail, ui->txtWebPage, ui->btnDeleteAddress}) {
    list->AddEnablerBinding(control);
  }
}

// The pointer form of any_cast gives null instead of throwing when CurrentObj is empty or holds
// another type, so callers test for null. The type must match exactly: a const Contact* stored
// there would read back as null. The contact still belongs to the chain under Cust.
Contact* CustomerWindow::CurrentContact() const {
  const auto* current = std::any_cast<Contact*>(&ui->lstAddresses->CurrentObj);
  return current ? *current : nullptr;
}

// Returns a borrowed pointer, or null when there is no customer or no contact has the identifier.
// Contacts flagged Deleted are still in the chain and are found too.
Contact* CustomerWindow::FindContact(int contactID) const {
  for (Contact* c = Cust ? Cust->ContactHeadPtr.get() : nullptr; c; c = c->NextPtr.get()) {
    if (c->ContactID == contactID) return c;
  }
  return nullptr;
}

void CustomerWindow::lstAddresses_Change() {
  // An identifier of -1 is taken as no selection and is not searched for; one that matches no
  // contact also ends with CurrentObj empty.
  const int id = ui->lstAddresses->GetID().IntegerValue();
  // The current address changes before the fields are filled, so filling them never writes
  // into the address shown before.
  Contact* contact = id == -1 ? nullptr : FindContact(id);
  if (contact) {
    ui->lstAddresses->CurrentObj = contact;
  } else {
    ui->lstAddresses->CurrentObj.reset();
  }
  PopulateContact(id);
}

// Identifiers below 1 blank the page, so 0 and -1 both count as no address. Blanking fires the
// change handlers too, and it spares the last address only because lstAddresses_Change has emptied
// CurrentObj beforehand. A caller that skips that step would wipe the current contact.
void CustomerWindow::PopulateContact(int contactID) {
  if (contactID < 1) {
    for (MyEditField* field : {ui->txtAddressDesc, ui->txtContactName, ui->txtPhoneDay, ui->txtPhoneEven, ui->txtPhoneCel,
                               ui->txtPhoneFax, ui->txtEmail, ui->txtWebPage}) {
      field->setText(QString());
    }
    ui->txtAddress->SetText(QString());
    ui->popAddressType->SetListIndex(-1);
    return;
  }
  Contact* contact = FindContact(contactID);
  if (!contact) return;
  // Each assignment writes its value back into the contact through the change handlers;
  // the values are taken first, since those handlers change the contact meanwhile.
  const QString texts[] = {contact->Description, contact->Address,  contact->ContactName,
                           contact->PhoneDay,    contact->PhoneEven, contact->PhoneCel,
                           contact->PhoneFax,    contact->Email,     contact->WebPage};
  const int addressType = contact->AddressType;
  ui->txtAddressDesc->setText(texts[0]);
  ui->txtAddress->SetText(texts[1]);
  ui->txtContactName->setText(texts[2]);
  ui->txtPhoneDay->setText(texts[3]);
  ui->txtPhoneEven->setText(texts[4]);
  ui->txtPhoneCel->setText(texts[5]);
  ui->txtPhoneFax->setText(texts[6]);
  ui->txtEmail->setText(texts[7]);
  ui->txtWebPage->setText(texts[8]);
  // The stored type is the pop-up's item index itself, here and in popAddressType_Change, so the
  // order of the items must match the kAddress constants.
  ui->popAddressType->SetListIndex(addressType);
}

void CustomerWindow::popAddressType_Change() {
  Contact* contact = CurrentContact();
  if (!contact) return;
  contact->Changed = true;
  contact->AddressType = ui->popAddressType->ListIndex();
  const int row = ui->lstAddresses->ListIndex();
  // The Type column shows the text up to the first space: an item reading "Home Office" would
  // appear as "Home". btnNewAddress_Action cuts the text in the same way.
  if (row >= 0) ui->lstAddresses->SetCell(row, 1, ui->popAddressType->Text().section(u' ', 0, 0));
}

// Proposes the use that the contacts in the chain leave open; CheckAddresses refuses a save with
// two billing or two shipping addresses. With no contacts the combined type set first stands. Cust
// must be set.
void CustomerWindow::GetAddressDefaults(QString& description, int& addressType) {
  description = QStringLiteral("Ship/Bill Address");
  addressType = kAddressBillingShipping;
  bool both = false, shipping = false, billing = false;
  for (const Contact* c = Cust->ContactHeadPtr.get(); c; c = c->NextPtr.get()) {
    both = both || c->AddressType == kAddressBillingShipping;
    shipping = shipping || c->AddressType == kAddressShipping;
    billing = billing || c->AddressType == kAddressBilling;
  }
  // One combined address, or a shipping and a billing one between them, covers both uses, so the
  // next address is Neither. This case is tested first, because with both flags set the branch for
  // shipping alone would propose a second billing address.
  if (both || (shipping && billing)) {
    description = QStringLiteral("Address");
    addressType = kAddressNeither;
  } else if (shipping) {
    description = QStringLiteral("Billing Address");
    addressType = kAddressBilling;
  } else if (billing) {
    description = QStringLiteral("Shipping Address");
    addressType = kAddressShipping;
  }
}

void CustomerWindow::btnNewAddress_Action() {
  QString description;
  int addressType = 0;
  GetAddressDefaults(description, addressType);
  // The identifier is drawn before anything is built, so a failure leaves the chain and the list
  // as they were.
  const int id = Contact::GetNextSequence();
  if (id == 0) return;  // no identifier could be issued (reported)
  auto contact = std::make_unique<Contact>();
  contact->ContactID = id;
  contact->CustomerID = Cust->CustomerID;
  contact->Description = description;
  contact->AddressType = addressType;
  contact->Created = true;
  // The old chain is hung behind the new contact before the head is replaced; replacing the head
  // first would destroy every contact in it. After the next line contact is empty, so the rest
  // works from id, description and addressType.
  contact->NextPtr = std::move(Cust->ContactHeadPtr);
  Cust->ContactHeadPtr = std::move(contact);

  IDHolderListBox* list = ui->lstAddresses;
  // The contact is in the chain by now, as it must be: selecting its row runs lstAddresses_Change,
  // which looks it up by this identifier.
  list->Add(description, id);
  // Written now: selecting the row raises no change when the pop-up already shows that type.
  list->SetCell(list->RowCount() - 1, 1, ui->popAddressType->List(addressType).section(u' ', 0, 0));
  list->ColumnSortNumber = 0;
  list->ColumnSortDir = 1;
  list->SetColumnSortDirection(0, 1);
  list->SortList();
  // Sorting may have moved the new row away from the end, so it is found again by its identifier.
  for (int row = 0; row < list->RowCount(); ++row) {
    if (list->GetID(row).IntegerValue() == id) {
      list->SetListIndex(row);
      break;
    }
  }
}

void CustomerWindow::btnDeleteAddress_Action() {
  IDHolderListBox* list = ui->lstAddresses;
  const int row = list->ListIndex();
  if (row < 0) return;
  // Read before the removal, since afterwards the same row number belongs to the next address or
  // to none.
  const int id = list->GetID(row).IntegerValue();
  list->Remove(row);
  if (Contact* contact = FindContact(id)) contact->Deleted = true;
  // The row that moved up into the gap is selected, or the new last row if the last was removed.
  // Of rows 0 to 2, removing row 1 selects row 1 again, and removing row 2 selects row 1. An
  // emptied list is given no selection.
  if (row < list->RowCount()) {
    list->SetListIndex(row);
  } else if (list->RowCount() > 0) {
    list->SetListIndex(list->RowCount() - 1);
  }
}

// A disabled control explains why it is disabled instead of what it takes: with rows in the list a
// selection is lacking, without rows an address.
void CustomerWindow::SetAddressHelp(QWidget* control, const QString& text) {
  if (control->isEnabled()) {
    SetHelp(text);
  } else {
    SetHelp(ui->lstAddresses->RowCount() > 0 ? kNoSelection : kNoAddress);
  }
}

// The identifier picks the contact, but the values come from whatever the page shows, so it must
// be the identifier of the address on display.
void CustomerWindow::SaveContact(int contactID) {
  Contact* contact = FindContact(contactID);
  if (!contact) {
    SharedLibrary::MyMsgBox(QStringLiteral("Current contact could not be saved"));
    return;
  }
  contact->Description = ui->txtAddressDesc->text();
  contact->Address = ui->txtAddress->Text();
  contact->ContactName = ui->txtContactName->text();
  contact->PhoneDay = ui->txtPhoneDay->text();
  contact->PhoneEven = ui->txtPhoneEven->text();
  contact->PhoneCel = ui->txtPhoneCel->text();
  contact->PhoneFax = ui->txtPhoneFax->text();
  contact->Email = ui->txtEmail->text();
  contact->WebPage = ui->txtWebPage->text();
  contact->AddressType = ui->popAddressType->ListIndex();
}
