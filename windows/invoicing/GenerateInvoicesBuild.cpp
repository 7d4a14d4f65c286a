// Invoice building per customer: the rows of one destination become invoices by the
// customer's entry mode (or the stored invoice again when regenerating), and each invoice is
// recorded, settled by card, skipped for a zero total, or rendered in the customer's copies.
#include "windows/invoicing/GenerateInvoices.h"

#include "app/DateText.h"
#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "platform/EventLoop.h"
#include "records/Customer.h"
#include "records/Entry.h"
#include "records/Invoice.h"
#include "records/Project.h"
#include "templates/InvoiceTemplate.h"
#include "templates/outputs/PreviewInvoiceTemplate.h"

#include <algorithm>

namespace {

bool SameText(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

bool PrefOn(const char* name) {
  return SharedLibrary::Pref && SharedLibrary::Pref->GetPreferenceBoolean(QString::fromLatin1(name));
}

}  // namespace

std::shared_ptr<Invoice> GenerateInvoices::BuildInvoice(const std::shared_ptr<Customer>& customer,
                                                        std::unique_ptr<Entry> entries,
                                                        const std::shared_ptr<Project>& project, bool drawNumber,
                                                        double previous) {
  auto invoice = std::make_shared<Invoice>();
  if (project) {
    invoice->CalculateNewInvoice(std::move(entries), customer, project, drawNumber, previous, runRecords_.get());
  } else {
    invoice->CalculateNewInvoice(std::move(entries), customer, drawNumber, previous, runRecords_.get());
  }
  return invoice;
}

bool GenerateInvoices::CreateInvoices(const QString& outputType, InvoiceTemplate* invoiceTemplate) {
  const bool everyRow = SameText(outputType, "PREVIEW");
  // A run draws its numbers when it stores its invoices, in the order built (StoreNewInvoices).
  const bool drawNumbers =
      dynamic_cast<PreviewInvoiceTemplate*>(invoiceTemplate) == nullptr && !RegenInvoice && !deferRendering_;
  const MyListbox* rows = ui.lstCustomersToPrint;
  for (int row = 0; row < rows->RowCount(); ++row) {
    // Ctrl+"." or a quit ends the building at the next customer: a cancelled run stores nothing.
    if (platform::UserCancelled()) return false;
    if (!everyRow && Destination(rows->Cell(row, 1)) != outputType.toUpper()) {
      platform::YieldToEventLoop();
      continue;
    }
    auto customer = std::make_shared<Customer>();
    if (!customer->Load(rows->Cell(row, 3), false)) {
      platform::YieldToEventLoop();
      continue;
    }
    UpdateProgress(QStringLiteral("Invoicing: ") + customer->CustomerName);

    if (RegenInvoice) {
      // Rebuilt from the entries linked to it, with its number and previous balance; an
      // invoice of a project is computed with that project, so its project fields print again.
      std::shared_ptr<Project> project = RegenInvoice->ProjectID > 0 ? RegenInvoice->Proj : nullptr;
      auto invoice = BuildInvoice(customer, Entry().GetAllByInvoice(RegenInvoice->InvoiceID), project, false,
                                  RegenInvoice->TotalPrevious);
      invoice->InvoiceID = RegenInvoice->InvoiceID;
      if (!ProcessInvoice(invoice, invoiceTemplate)) return false;
    } else if (SameText(customer->EntryMode, kEntryModeProjects)) {
      // Each project's INVOICED status is stored with its invoice, so a run that stops or is
      // cancelled leaves the project open to be billed again.
      std::unique_ptr<Project> next = Project().GetAllByOpenProjects(customer->CustomerID);
      while (next) {
        std::unique_ptr<Project> after = std::move(next->NextPtr);
        std::shared_ptr<Project> project(std::move(next));
        next = std::move(after);
        auto invoice =
            BuildInvoice(customer, Entry().GetAllByProject(project->ProjectID), project, drawNumbers, 0);
        if (!ProcessInvoice(invoice, invoiceTemplate)) return false;
        platform::YieldToEventLoop();
      }
    } else if (SameText(customer->EntryMode, kEntryModeCreditDebit)) {
      QString from = QStringLiteral("0000 00 00 00 00 00");
      QString to = QStringLiteral("9999 99 99 99 99 99");
      if (ui.chkPrintEntriesDateRange->isChecked()) {
        // (A run has refused an empty or unreadable date before it began.) The To day is taken
        // in whole: an entry stored with its time of day, such as a card payment dated at its
        // run, is in the range of its day.
        from = SharedLibrary::DateToText(SharedLibrary::ParseDate(ui.txtFromDate->text()));
        platform::Date last = SharedLibrary::ParseDate(ui.txtToDate->text());
        last.SetHour(23);
        last.SetMinute(59);
        last.SetSecond(59);
        to = SharedLibrary::DateToText(last);
      }
      double previous = 0;
      if (PrefOn("gi calculate previous balance")) {
        previous = Entry().CalculateSumByPreviousDate(customer->CustomerID, from);
      }
      auto invoice = BuildInvoice(customer, Entry().GetAllByDate(customer->CustomerID, from, to), nullptr,
                                  drawNumbers, previous);
      if (!ProcessInvoice(invoice, invoiceTemplate)) return false;
    } else {
      SharedLibrary::MyMsgBox(QStringLiteral("Unable to generate invoice") + SharedLibrary::EndOfLine +
                              QStringLiteral("Unknown Customer Entry Mode for customer '") + customer->CustomerName +
                              QStringLiteral("'"));
    }
    platform::YieldToEventLoop();
  }
  return true;
}

QString GenerateInvoices::Destination(const QString& billingMethod) {
  if (SameText(billingMethod, "PAPER") || SameText(billingMethod, "PRINT")) return QStringLiteral("PAPER");
  if (SameText(billingMethod, "EMAIL")) return QStringLiteral("EMAIL");
  return {};
}

bool GenerateInvoices::ProcessInvoice(const std::shared_ptr<Invoice>& invoice, InvoiceTemplate* invoiceTemplate) {
  NewInvoices.push_back(invoice);
  const Customer* customer = invoice->Cust.get();
  if (customer && SameText(customer->AutoBillCredit, "Y")) {
    Entry* payment = invoice->AddCreditCardPaymentReceived(static_cast<int>(NewEntries.size()));
    // The payment belongs to its invoice's entry list; this reference keeps that invoice alive.
    NewEntries.push_back(std::shared_ptr<Entry>(invoice, payment));
    return true;
  }
  if (deferRendering_) {
    // Nothing leaves the business before its invoice is stored with the number printed on it.
    deliveries_.push_back({invoice, invoiceTemplate});
    // Until it is delivered a run's invoice weighs only its totals and the identifiers of its
    // entries: a run of thousands holds a few KB for each.
    if (!RegenInvoice) invoice->SetEntriesAside();
    return true;
  }
  return RenderInvoice(invoice, invoiceTemplate) >= 0;
}

int GenerateInvoices::RenderInvoice(const std::shared_ptr<Invoice>& invoice, InvoiceTemplate* invoiceTemplate) {
  if (invoice->TotalFinal == 0 && !PrefOn("gi print zero balance")) {
    SharedLibrary::WriteDebug(QStringLiteral("Skipping invoice ") + QString::number(invoice->InvoiceID) +
                              QStringLiteral(" since it has a zero balance"));
    return 0;
  }
  const Customer* customer = invoice->Cust.get();
  const int copies = std::max(customer ? customer->InvoiceCopies : 1, 1);
  for (int copy = 0; copy < copies; ++copy) {
    // Ctrl+"." (or a quit) lands between copies too: the copies made went out with the invoice,
    // and the run does not print on through the rest of a long one.
    if (copy > 0 && platform::UserCancelled()) return copy;
    if (!invoiceTemplate) return -1;
    if (!invoiceTemplate->NewInvoice(invoice)) {
      if (invoiceTemplate->RefusedForNoFont()) return kRenderNoFont;
      return invoiceTemplate->Cancelled() ? kRenderCancelled : -1;
    }
    invoiceTemplate->Print();
    if (invoiceTemplate->Cancelled()) return kRenderCancelled;
    invoiceTemplate->EndInvoice();
    if (invoiceDrawn_ && !invoiceDrawn_()) return kRenderCancelled;
    platform::YieldToEventLoop();
  }
  return copies;
}
