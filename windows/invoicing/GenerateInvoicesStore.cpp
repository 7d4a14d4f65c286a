// Storing what a run built, before anything of it is printed or sent: each invoice draws its
// number and is stored with its project's INVOICED status, its card payment entry and its
// entry links. The run is stored in slices of a few milliseconds, each one transaction (numbers
// drawn inside it cost no disk sync each), the window answering between them: thousands of
// invoices in one transaction held its thread for a second. It stays all or nothing: a run
// that cannot be stored whole takes back what it stored, gives its numbers back and delivers
// nothing, and one that ends while it stores is taken back at the next start from the delivery
// record, so the books never lack an invoice that left the business and never keep one that
// a stopped storing left half done.
#include "windows/invoicing/GenerateInvoices.h"

#include "app/GlobalVariables.h"
#include "app/SharedLibrary.h"
#include "db/SequenceController.h"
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

int GenerateInvoices::SliceMs = 15;

bool GenerateInvoices::StoreNewInvoices(QString* failure) {
  projectStatusBefore_.clear();
  const QString unrecorded =
      QStringLiteral("The run could not record its invoices in the business's folder: ") + InvoiceRunJournal::FilePath();
  // Every slice's invoices are in the delivery record before their transaction commits, and on
  // the disk once it has: a run that ends while it stores (kill -9, a crash, a lost power) is
  // taken back at the next start.
  if (!InvoiceRunJournal::Begin({})) {
    *failure = unrecorded;
    return false;
  }
  std::vector<QString> texts;
  QString why;
  size_t stored = 0;
  while (stored < NewInvoices.size() && why.isEmpty()) {
    size_t end = stored;
    {
      CollectedMessages collected;
      RecordOperation step(QStringLiteral("GenerateInvoices.SaveInvoices"));
      if (!step.conn.Begin()) {
        why = step.conn.GetErrorMessage();
      } else {
        QElapsedTimer slice;
        slice.start();
        while (end < NewInvoices.size()) {
          if (!StoreInvoice(NewInvoices[end], &why)) break;
          ++end;
          if (slice.elapsed() >= SliceMs) break;
        }
        if (why.isEmpty()) {
          std::vector<InvoiceRunJournal::Pending> pending;
          for (size_t i = stored; i < end; ++i) pending.push_back(PendingOf(NewInvoices[i]));
          if (!InvoiceRunJournal::Add(pending)) why = unrecorded;
        }
        if (why.isEmpty()) {
          step.conn.Commit();
          if (step.Failed()) why = step.conn.GetErrorMessage();
        }
        if (!why.isEmpty()) step.conn.RollBack();
      }
      texts.insert(texts.end(), collected.texts.begin(), collected.texts.end());
    }
    if (!why.isEmpty()) break;
    stored = end;
    if (!InvoiceRunJournal::Sync()) {
      why = unrecorded;
      break;
    }
    if (stored < NewInvoices.size()) platform::YieldToEventLoop();
  }
  if (why.isEmpty()) return true;

  // The slice that failed was rolled back with its numbers; the slices before it are taken
  // back out of the books and their numbers given back, so the run stored nothing.
  const std::vector<std::shared_ptr<Invoice>> committed(NewInvoices.begin(), NewInvoices.begin() + stored);
  QString takeBackFailure;
  const bool takenBack = WithdrawInvoices(committed, &takeBackFailure) == int(committed.size());
  if (takenBack) {
    GiveBackNumbers(committed);
    InvoiceRunJournal::End();
  }
  for (const std::shared_ptr<Invoice>& invoice : NewInvoices) invoice->InvoiceID = 0;
  for (const QString& text : texts) {
    if (!why.contains(text)) why += SharedLibrary::EndOfLine + text;
  }
  if (!takenBack) {
    // They stay in the delivery record: the next start takes them back.
    why += SharedLibrary::EndOfLine + QStringLiteral("The invoices stored before it could not be taken back yet: ") +
           takeBackFailure;
  }
  *failure = why;
  return false;
}

void GenerateInvoices::GiveBackNumbers(const std::vector<std::shared_ptr<Invoice>>& invoices) {
  if (invoices.empty() || !GlobalVariables::Sequences) return;
  // Only numbers drawn one after the other: one drawn by someone else between them stays used.
  for (size_t i = 1; i < invoices.size(); ++i) {
    if (invoices[i]->InvoiceID != invoices[i - 1]->InvoiceID + 1) return;
  }
  GlobalVariables::Sequences->GiveBack(QStringLiteral("invoice"), invoices.front()->InvoiceID,
                                       invoices.back()->InvoiceID);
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

int GenerateInvoices::WithdrawInvoices(const std::vector<std::shared_ptr<Invoice>>& invoices, QString* failure,
                                       bool inOneTransaction) {
  // Thousands of invoices take a while to take back: they go in slices of a few milliseconds,
  // each one transaction, and the window answers between them. A stop between two slices
  // leaves the rest in the delivery record, which the next start takes back; without that
  // record, all go in one transaction or none.
  std::vector<QString> texts;
  QString why;
  size_t taken = 0;
  while (taken < invoices.size() && why.isEmpty()) {
    size_t end = taken;
    {
      CollectedMessages collected;
      RecordOperation step(QStringLiteral("GenerateInvoices.WithdrawInvoices"));
      if (!step.conn.Begin()) {
        why = step.conn.GetErrorMessage();
      } else {
        QElapsedTimer slice;
        slice.start();
        while (end < invoices.size()) {
          if (!WithdrawInvoice(invoices[end], &why)) break;
          ++end;
          if (!inOneTransaction && slice.elapsed() >= SliceMs) break;
        }
        if (why.isEmpty()) {
          step.conn.Commit();
          if (step.Failed()) why = step.conn.GetErrorMessage();
        }
        if (!why.isEmpty()) step.conn.RollBack();
      }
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
  // Begun again, so that it names only what is to go: the storing recorded every invoice.
  return InvoiceRunJournal::Begin(pending);
}
