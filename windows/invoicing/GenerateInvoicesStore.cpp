// Storing what a run built: each invoice is stored whole with its project's INVOICED status and
// its card payment entry, so no payment is kept without its invoice, nor an invoice without its
// payment, and a project becomes INVOICED only with the invoice that billed it. The invoices
// nest in one transaction for the whole step (a commit per invoice would cost a disk sync
// each); the failures are shown once it has ended.
#include "windows/invoicing/GenerateInvoices.h"

#include "app/SharedLibrary.h"
#include "records/Customer.h"
#include "records/Entry.h"
#include "records/Invoice.h"
#include "records/Project.h"
#include "records/RecordOperation.h"

void GenerateInvoices::StoreNewInvoices() {
  RecordOperation step(QStringLiteral("GenerateInvoices.SaveInvoices"));
  step.conn.Begin();
  for (const std::shared_ptr<Invoice>& invoice : NewInvoices) StoreInvoice(invoice);
  step.conn.Commit();
  if (step.Failed()) step.Report(QStringLiteral("The invoices of this run could not be saved in the database"));
}

bool GenerateInvoices::StoreInvoice(const std::shared_ptr<Invoice>& invoice) {
  // The invoice's card payment: the element of NewEntries that its invoice owns.
  Entry* payment = nullptr;
  for (const std::shared_ptr<Entry>& entry : NewEntries) {
    if (!entry.owner_before(invoice) && !invoice.owner_before(entry)) payment = entry.get();
  }
  const QString number = QString::number(invoice->InvoiceID);
  const QString name = invoice->Cust ? invoice->Cust->CustomerName : QString();

  QString failure;
  {
    RecordOperation op(QStringLiteral("GenerateInvoices.SaveInvoice"));
    op.conn.Begin();
    if (invoice->Proj && invoice->ProjectID > 0) {
      invoice->Proj->SetToInvoiced = true;
      if (!invoice->Proj->Save()) {
        failure = QStringLiteral("Could not update project '") + invoice->Proj->ProjectName +
                  QStringLiteral("' to Invoiced Status");
      }
    }
    if (failure.isEmpty() && payment && !payment->Create()) {
      failure = QStringLiteral("An error occured when creating an automatic credit card payment received entry.") +
                SharedLibrary::EndOfLine + QStringLiteral("The entry on invoice ") + number +
                QStringLiteral(" for ") + name + QStringLiteral(" could not be saved in the database");
    }
    if (failure.isEmpty() && !invoice->Create()) {
      failure = QStringLiteral("An error occured when creating an invoice.") + SharedLibrary::EndOfLine +
                QStringLiteral("The invoice ") + number + QStringLiteral(" for ") + name +
                QStringLiteral(" could not be saved in the database");
    }
    if (failure.isEmpty()) {
      op.conn.Commit();
    } else {
      op.conn.RollBack();
    }
  }
  // Behind the record's own message; both wait for the step's transaction to end.
  if (!failure.isEmpty()) SharedLibrary::MyMsgBox(failure);
  return failure.isEmpty();
}
