// The action button: the address and e-mail checks, the copy of the fields into the customer,
// and the store of the customer with every flagged address, discount and custom field as one
// transaction, so that a failure anywhere leaves the database as it was and the window open.
#include "windows/customer/CustomerWindow.h"

#include "ui_CustomerWindow.h"

#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "controls/AmountField.h"
#include "db/Connection.h"
#include "platform/Variant.h"
#include "platform/WholeNumber.h"
#include "records/Contact.h"
#include "records/CustomField.h"
#include "records/Customer.h"
#include "records/Discount.h"
#include "frame/ViewerBase.h"

namespace {

bool IsBilling(int type) { return type == kAddressBillingShipping || type == kAddressBilling; }
bool IsShipping(int type) { return type == kAddressBillingShipping || type == kAddressShipping; }

// The messages of a failed child record, by the operation that failed.
struct ChildMessages {
  const char* deleted;
  const char* created;
  const char* saved;
};

// Whether the record's row is still stored; a query that fails counts as stored, so that the
// delete runs and reports the failure.
template <class R>
bool StillStored(Connection& conn, const R& record) {
  const CustomerChildTable<R>& t = R::Table();
  const platform::Variant count =
      conn.QuerySingle(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?").arg(t.table, t.key), {record.*t.id});
  return conn.Error() || count.IntegerValue() > 0;
}

// Writes each flagged record of a list by its first flag in the order Deleted, Created,
// Changed, on the pending transaction. A record created and deleted in the window was never
// stored, and one deleted meanwhile by another window is gone already: both are passed over.
// false with the message and the record's name at the first failure.
template <class R>
bool WriteFlagged(Connection& conn, R* head, const QString& customerID, QString R::* name, const ChildMessages& texts,
                  QString& failure) {
  for (R* r = head; r; r = r->NextPtr.get()) {
    const char* message = nullptr;
    if (r->Deleted) {
      if (!r->Created && StillStored(conn, *r) && !r->Delete()) message = texts.deleted;
    } else if (r->Created) {
      r->CustomerID = customerID;
      if (!r->Create()) message = texts.created;
    } else if (r->Changed) {
      if (!r->Save()) message = texts.saved;
    }
    if (message) {
      failure = QLatin1String(message) + r->*name;
      return false;
    }
  }
  return true;
}

}  // namespace

bool CustomerWindow::CheckAddresses(QString& message) {
  // A removed address is deleted by the same save: it no longer counts.
  const auto secondOf = [this](bool (*kind)(int)) {
    int found = 0;
    for (const Contact* c = Cust->ContactHeadPtr.get(); c; c = c->NextPtr.get()) {
      if (!c->Deleted && kind(c->AddressType) && ++found == 2) return true;
    }
    return false;
  };
  if (secondOf(IsBilling)) {
    message = QStringLiteral("More then one address was found that applies to a billing address.");
    return false;
  }
  if (secondOf(IsShipping)) {
    message = QStringLiteral("More then one address was found that applies to a shipping address.");
    return false;
  }
  return true;
}

bool CustomerWindow::CheckForEmail() {
  for (const Contact* c = Cust->ContactHeadPtr.get(); c; c = c->NextPtr.get()) {
    const QString& email = c->Email;
    if (!c->Deleted && !email.isEmpty() && email.contains(u'@') && email.contains(u'.') && !email.contains(u' ')) {
      return true;
    }
  }
  return false;
}

void CustomerWindow::btnAction_Action() {
  // Moving the focus ends a cell edit of the custom fields, which copies its row.
  ui->txtCustomerName->setFocus();
  ui->lstCustomFields->CommitEdit();

  QString message;
  if (!CheckAddresses(message)) {
    SharedLibrary::MyMsgBox(message + SharedLibrary::EndOfLine +
                            QStringLiteral("Only one of these types is allowed per customer. ") +
                            QStringLiteral("Please change the address type to make only one of each type, or use "
                                           "'Neither' to simply store the address"));
    return;
  }
  if (numberToDraw_ && !EditMode && ui->txtCustomerNumber->text().trimmed().isEmpty()) {
    const int number = Cust->GetNextSequence();  // a failure is reported by the counter
    if (number <= 0) return;
    numberToDraw_ = false;
    ui->txtCustomerNumber->setText(QString::number(number));
  }
  if (ui->popPreferredBilling->ListIndex() == 1 && !CheckForEmail()) {
    SharedLibrary::MyMsgBox(QStringLiteral("Customer cannot be saved with preferred billing of email without at least "
                                           "one address with an valid email address"));
    return;
  }
  // The copies are read whole, or refused with the field named, before anything is stored.
  const std::optional<double> copies = TypedNumber(ui->txtNumCopies);
  if (!copies) return;
  CopyFieldsToCustomer();
  Cust->InvoiceCopies = static_cast<int>(*copies);
  if (ui->popPreferredBilling->ListIndex() == 1) Cust->InvoiceCopies = 1;
  if (!StoreAll()) {
    Cust->CustomerID = Cust->OriginalCustID;
    return;
  }
  if (!EditMode) {
    if (auto* viewer = qobject_cast<ViewerBase*>(CallingViewer.data())) viewer->SetCustomerToSelect(Cust->CustomerID);
  }
  // Only the menu's two items are remembered.
  const int entryMode = ui->popEntryMode->ListIndex();
  if (SharedLibrary::Pref && (entryMode == 0 || entryMode == 1)) {
    SharedLibrary::Pref->UpdatePreference(QStringLiteral("entry mode last used"), QString::number(entryMode));
    // Saved with the customer: a program that ends any other way than its close keeps it.
    SharedLibrary::Pref->SavePreferences();
  }
  close();
}

void CustomerWindow::CopyFieldsToCustomer() {
  Customer& c = *Cust;
  c.OriginalCustID = c.CustomerID;
  c.CustomerName = ui->txtCustomerName->text().trimmed();
  c.CustomerID = ui->txtCustomerNumber->text().trimmed();
  c.AttachedFile = ui->canAttachedFile->LinkValue;
  c.Notes = ui->txtCustomerNotes->Text().trimmed();
  c.CreditCardName = ui->txtCreditCardName->text().trimmed();
  c.CreditCardNbr = ui->txtCreditCardNbr->text().trimmed();
  c.CreditCardExp = ui->txtCreditCardExp->text().trimmed();
  c.CreditCardType = ui->txtCreditCardType->text().trimmed();
  c.AutoBillCredit = ui->chkAutoBillCredit->isEnabled() && ui->chkAutoBillCredit->isChecked() ? QStringLiteral("Y")
                                                                                                : QStringLiteral("N");
  if (ui->popEntryMode->ListIndex() == 0) {
    c.EntryMode = QLatin1String(kEntryModeCreditDebit);
  } else if (ui->popEntryMode->ListIndex() == 1) {
    c.EntryMode = QLatin1String(kEntryModeProjects);
  }
  if (ui->popPreferredBilling->ListIndex() == 0) {
    c.PreferredBilling = QLatin1String(kBillingPaper);
  } else if (ui->popPreferredBilling->ListIndex() == 1) {
    c.PreferredBilling = QLatin1String(kBillingEmail);
  }
}

bool CustomerWindow::StoreAll() {
  Customer& c = *Cust;
  Connection conn(QStringLiteral("CustomerWindow.Save"));
  if (!conn.Open() || !conn.Begin()) {
    conn.RollBack();
    return false;
  }
  // A new customer's dependent rows are stored under its final number already: nothing moves.
  if (!(EditMode ? c.Save(c.OriginalCustID) : c.Create(c.CustomerID))) {
    conn.RollBack();  // the record's own messages show after this
    return false;
  }
  QString failure;
  const bool written =
      WriteFlagged(conn, c.ContactHeadPtr.get(), c.CustomerID, &Contact::Description,
                   {"Could not delete contact: ", "Could not create contact: ", "Could not save contact: "}, failure) &&
      WriteFlagged(conn, c.DiscountHeadPtr.get(), c.CustomerID, &Discount::Description,
                   {"Could not delete discount: ", "Could not create discount: ", "Could not save discount: "},
                   failure) &&
      WriteFlagged(conn, c.CustomFieldHeadPtr.get(), c.CustomerID, &CustomField::FieldName,
                   {"Could not delete custom field: ", "Could not create custom field: ",
                    "Could not save custom field: "},
                   failure);
  if (!written) {
    conn.RollBack();
    SharedLibrary::MyMsgBox(failure);
    return false;
  }
  conn.Commit();
  if (conn.Error()) {
    const QString reason = conn.GetErrorMessage();
    conn.RollBack();
    SharedLibrary::MyMsgBox(QStringLiteral("Database Error: Could not save customer") + SharedLibrary::EndOfLine + reason);
    return false;
  }
  return true;
}
