// Regenerate mode: the window opened on one stored invoice, which the run prints or mails again
// under its own number, by the customer's current billing method, storing nothing.
#include "windows/invoicing/GenerateInvoices.h"

#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "records/Customer.h"
#include "records/Invoice.h"

TABRIX_REGISTER_WINDOW(Openers::RegenerateInvoice, GenerateInvoices);

GenerateInvoices::GenerateInvoices(int invoiceNumber) : GenerateInvoices(Openers::Caller()) {
  // Its being set marks regenerate mode for the filter, the building and the storing.
  RegenInvoice = std::make_shared<Invoice>();
  regenNumber_ = invoiceNumber;
}

bool GenerateInvoices::SetUpRegenerate() {
  CallingViewer.clear();
  // The filter's change empties the available list and fills nothing while regenerating.
  ui.popShowCustomers->DeleteAllRows();
  ui.popShowCustomers->AddRow(QStringLiteral("Regenerate Invoice"));
  ui.popShowCustomers->SetListIndex(0);
  ui.btnAction->setText(QStringLiteral("Regenerate"));
  const Prefs* prefs = SharedLibrary::Pref.get();
  LoadInvoiceTemplates(prefs ? prefs->GetPreferenceString(QStringLiteral("gi last used invoice template")) : QString());
  SetOptions();

  if (!RegenInvoice->Load(regenNumber_)) {
    SharedLibrary::MyMsgBox(
        QStringLiteral("Invoice could not be found to regenerate.  It may have been deleted by another user"));
    return false;
  }
  const Customer* customer = RegenInvoice->Cust.get();
  MyListbox* rows = ui.lstCustomersToPrint;
  const int row = rows->AddRow((customer ? customer->CustomerName : QString()) + QStringLiteral(" - invoice #") +
                               QString::number(RegenInvoice->InvoiceID));
  rows->SetCell(row, 1, customer ? customer->PreferredBilling : QString());
  rows->SetCell(row, 2, SharedLibrary::FormatAsCurrency(RegenInvoice->TotalFinal, QString()));
  rows->SetCell(row, 3, RegenInvoice->CustomerID);
  return true;
}
