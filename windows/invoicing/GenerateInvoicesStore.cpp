// Storing what a run built, before anything of it is printed or sent: each invoice draws its
// number and is stored with its project's INVOICED status, its card payment entry and its
// entry links, and what the run must still deliver of it is recorded beside it. The whole run
// is one transaction (numbers drawn inside it cost no disk sync each) and is all or nothing: a
// run that cannot be stored whole stores nothing, uses no number and delivers nothing, so the
// books never lack an invoice that left the business, a stopped storing never leaves a project
// INVOICED without its invoice, and no invoice is ever stored without its delivery's record.
#include "windows/invoicing/GenerateInvoices.h"

#include "app/GlobalVariables.h"
#include "app/SharedLibrary.h"
#include "db/ConnectionController.h"
#include "platform/EventLoop.h"
#include "platform/MessageService.h"
#include "records/Customer.h"
#include "records/Entry.h"
#include "records/Invoice.h"
#include "records/InvoiceRunJournal.h"
#include "records/Project.h"
#include "app/Prefs.h"
#include "templates/outputs/PaperInvoiceTemplate.h"
#include "records/RecordOperation.h"

#include <QElapsedTimer>

// The records' own failure messages while the run stores: they wait for the roll-back and
// become the reason in the run's one message instead of a box each.
using platform::CollectedMessages;

bool GenerateInvoices::StoreNewInvoices(QString* failure) {
  CollectedMessages collected;
  projectStatusBefore_.clear();
  QString why;
  // Thousands of invoices take a second on a slow machine: the transaction runs beside the
  // event loop, and the window's handlers that would use the database wait for its end.
  const auto store = [&] {
    RecordOperation step(QStringLiteral("GenerateInvoices.SaveInvoices"));
    if (!step.conn.Begin()) {
      why = step.conn.GetErrorMessage();
      return;
    }
    for (const std::shared_ptr<Invoice>& invoice : NewInvoices) {
      // A quit does not wait for a large store: nothing of it is kept, nothing goes out.
      if (platform::StopRequested()) {
        why = QStringLiteral("The program was asked to quit.");
        break;
      }
      if (!StoreInvoice(invoice, &why)) break;
    }
    if (why.isEmpty()) InvoiceRunJournal::Record(step.conn, DeliveriesToRecord(), &why);
    if (why.isEmpty()) {
      step.conn.Commit();
      if (step.Failed()) why = step.conn.GetErrorMessage();
    }
    if (!why.isEmpty()) step.conn.RollBack();
  };
  ConnectionController::RunBesideEventLoop(GlobalVariables::ConnController, store);
  if (why.isEmpty()) return true;
  // The numbers drawn went back with the roll-back.
  for (const std::shared_ptr<Invoice>& invoice : NewInvoices) invoice->InvoiceID = 0;
  for (const QString& text : collected.texts) {
    if (!why.contains(text)) why += SharedLibrary::EndOfLine + text;
  }
  *failure = why;
  return false;
}

bool GenerateInvoices::StoreInvoice(const std::shared_ptr<Invoice>& invoice, QString* failure) {
  const QString name = invoice->CustomerName();
  invoice->InvoiceID = invoice->GetNextSequence(true);
  if (invoice->InvoiceID <= 0) {
    *failure = QStringLiteral("No invoice number could be drawn for ") + name;
    return false;
  }
  const QString number = QString::number(invoice->InvoiceID);
  Entry* payment = PaymentOf(invoice);
  if (invoice->Proj && invoice->ProjectID > 0) {
    projectStatusBefore_.emplace(invoice->ProjectID, invoice->Proj->Status);
    invoice->Proj->SetToInvoiced = true;
    if (!invoice->Proj->Save()) {
      invoice->Proj->SetToInvoiced = false;
      *failure = QStringLiteral("Could not update project '") + invoice->Proj->ProjectName +
                 QStringLiteral("' to Invoiced Status");
      return false;
    }
  }
  if (payment && !payment->Create()) {
    *failure = QStringLiteral("An error occured when creating an automatic credit card payment received entry.") +
               SharedLibrary::EndOfLine + QStringLiteral("The entry on invoice ") + number + QStringLiteral(" for ") +
               name + QStringLiteral(" could not be saved in the database");
    return false;
  }
  if (!invoice->Create()) {
    *failure = QStringLiteral("An error occured when creating an invoice.") + SharedLibrary::EndOfLine +
               QStringLiteral("The invoice ") + number + QStringLiteral(" for ") + name +
               QStringLiteral(" could not be saved in the database");
    return false;
  }
  return true;
}

Entry* GenerateInvoices::PaymentOf(const std::shared_ptr<Invoice>& invoice) const {
  // The invoice's card payment: the element of NewEntries that its invoice owns.
  for (const std::shared_ptr<Entry>& entry : NewEntries) {
    if (!entry.owner_before(invoice) && !invoice.owner_before(entry)) return entry.get();
  }
  return nullptr;
}

// The invoice as the run's record and the take-back know it.
InvoiceRunJournal::Pending GenerateInvoices::PendingOf(const std::shared_ptr<Invoice>& invoice) const {
  InvoiceRunJournal::Pending pending;
  pending.invoiceID = invoice->InvoiceID;
  if (const Entry* payment = PaymentOf(invoice); payment && payment->EntryID > 0) {
    pending.paymentEntryID = payment->EntryID;
    pending.way = InvoiceRunJournal::Way::Card;
  }
  if (const auto before = projectStatusBefore_.find(invoice->ProjectID);
      invoice->Proj && before != projectStatusBefore_.end()) {
    pending.projectID = invoice->ProjectID;
    pending.statusBefore = before->second;
  }
  pending.customer = invoice->CustomerName();
  return pending;
}

std::vector<InvoiceRunJournal::Pending> GenerateInvoices::DeliveriesToRecord() const {
  // Every stored invoice that something must still become of: a rendering owed (a zero total
  // left out owes none) or a card to charge from the report.
  const bool printsZero =
      SharedLibrary::Pref && SharedLibrary::Pref->GetPreferenceBoolean(QStringLiteral("gi print zero balance"));
  std::vector<InvoiceRunJournal::Pending> record;
  for (const Delivery& delivery : deliveries_) {
    if (delivery.invoice->InvoiceID <= 0 || (delivery.invoice->TotalFinal == 0 && !printsZero)) continue;
    InvoiceRunJournal::Pending pending = PendingOf(delivery.invoice);
    pending.way = delivery.output == TemplatePaper.get() ? InvoiceRunJournal::Way::Paper : InvoiceRunJournal::Way::Email;
    record.push_back(std::move(pending));
  }
  for (const std::shared_ptr<Invoice>& invoice : NewInvoices) {
    if (PaymentOf(invoice) && invoice->InvoiceID > 0) record.push_back(PendingOf(invoice));
  }
  return record;
}

std::shared_ptr<Invoice> GenerateInvoices::InvoiceNumbered(int invoiceID) const {
  for (const std::shared_ptr<Invoice>& invoice : NewInvoices) {
    if (invoice->InvoiceID == invoiceID) return invoice;
  }
  return RegenInvoice && RegenInvoice->InvoiceID == invoiceID ? RegenInvoice : nullptr;
}
