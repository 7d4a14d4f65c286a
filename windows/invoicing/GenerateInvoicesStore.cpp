// Storing what a run built, before anything of it is printed or sent: each invoice draws its
// number and is stored with its project's INVOICED status, its card payment entry and its
// entry links. The whole run is one transaction (numbers drawn inside it cost no disk sync
// each) and is all or nothing: a run that cannot be stored whole stores nothing, uses no
// number and delivers nothing, so the books never lack an invoice that left the business and
// a stopped storing never leaves a project INVOICED without its invoice.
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
      if (!StoreInvoice(invoice, &why)) break;
    }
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
  const QString name = invoice->Cust ? invoice->Cust->CustomerName : QString();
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

int GenerateInvoices::WithdrawSliceMs = 15;

int GenerateInvoices::WithdrawInvoices(const std::vector<std::shared_ptr<Invoice>>& invoices, QString* failure,
                                       bool inOneTransaction) {
  // Thousands of invoices take a while to take back: they go in slices of a few milliseconds,
  // each one transaction, and a stop is seen between them. A stop between two slices
  // leaves the rest in the delivery record, which the next start takes back; without that
  // record, all go in one transaction or none.
  std::vector<QString> texts;
  QString why;
  size_t taken = 0;
  while (taken < invoices.size() && why.isEmpty()) {
    size_t end = taken;
    {
      CollectedMessages collected;
      const auto withdraw = [&] {
        RecordOperation step(QStringLiteral("GenerateInvoices.WithdrawInvoices"));
        if (!step.conn.Begin()) {
          why = step.conn.GetErrorMessage();
          return;
        }
        QElapsedTimer slice;
        slice.start();
        while (end < invoices.size()) {
          if (!WithdrawInvoice(invoices[end], &why)) break;
          ++end;
          if (!inOneTransaction && slice.elapsed() >= WithdrawSliceMs) break;
        }
        if (why.isEmpty()) {
          step.conn.Commit();
          if (step.Failed()) why = step.conn.GetErrorMessage();
        }
        if (!why.isEmpty()) step.conn.RollBack();
      };
      // Beside the event loop: the whole run when it goes in one transaction, and each slice's
      // commit, which waits for the disk (a tenth of a second at times).
      ConnectionController::RunBesideEventLoop(GlobalVariables::ConnController, withdraw);
      texts.insert(texts.end(), collected.texts.begin(), collected.texts.end());
    }
    if (!why.isEmpty()) {
      // The slice was rolled back: its projects keep the status the books hold.
      for (size_t i = taken; i < end; ++i) RestoreInvoicedStatus(invoices[i]);
      break;
    }
    taken = end;
    if (taken < invoices.size()) platform::YieldToEventLoop();
  }
  if (!why.isEmpty()) {
    for (const QString& text : texts) {
      if (!why.contains(text)) why += SharedLibrary::EndOfLine + text;
    }
    *failure = why;
  }
  return int(taken);
}

// The invoice as the delivery record and the take-back know it.
InvoiceRunJournal::Pending GenerateInvoices::PendingOf(const std::shared_ptr<Invoice>& invoice) const {
  InvoiceRunJournal::Pending pending;
  pending.invoiceID = invoice->InvoiceID;
  if (const Entry* payment = PaymentOf(invoice); payment && payment->EntryID > 0) pending.paymentEntryID = payment->EntryID;
  if (const auto before = projectStatusBefore_.find(invoice->ProjectID);
      invoice->Proj && before != projectStatusBefore_.end()) {
    pending.projectID = invoice->ProjectID;
    pending.statusBefore = before->second;
  }
  pending.customer = invoice->Cust ? invoice->Cust->CustomerName : QString();
  return pending;
}

bool GenerateInvoices::WithdrawInvoice(const std::shared_ptr<Invoice>& invoice, QString* failure) {
  // Taken back as the next start takes back what a run that never ended left: one way for both.
  const InvoiceRunJournal::Pending pending = PendingOf(invoice);
  if (!InvoiceRunJournal::TakeBack(pending, failure)) return false;
  if (pending.projectID > 0) {
    invoice->Proj->Status = pending.statusBefore;
    invoice->Proj->SetToInvoiced = false;
  }
  return true;
}

void GenerateInvoices::RestoreInvoicedStatus(const std::shared_ptr<Invoice>& invoice) {
  if (!invoice->Proj || projectStatusBefore_.find(invoice->ProjectID) == projectStatusBefore_.end()) return;
  invoice->Proj->SetToInvoiced = true;
}

bool GenerateInvoices::RecordDeliveriesToCome() {
  std::vector<InvoiceRunJournal::Pending> pending;
  for (const Delivery& delivery : deliveries_) {
    if (delivery.invoice->InvoiceID > 0) pending.push_back(PendingOf(delivery.invoice));
  }
  return pending.empty() || InvoiceRunJournal::Begin(pending);
}
