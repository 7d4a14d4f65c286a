// The invoice generation run and the preview: the checks, one template per destination, then
// the run in the order that keeps the books whole: build every invoice, ask for the printer,
// store the run (numbers drawn) in one transaction, and only then print and mail; what did not
// go out is named per customer in one summary at the end.
#include "windows/invoicing/GenerateInvoices.h"

#include "app/DateParse.h"
#include "app/GlobalVariables.h"
#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "platform/FontFaces.h"
#include "platform/EventLoop.h"
#include "platform/HeapRetention.h"
#include "platform/PrinterGraphics.h"
#include "platform/PrinterSetup.h"
#include "records/Entry.h"
#include "records/EntrySupport.h"
#include "records/Invoice.h"
#include "records/Project.h"
#include "records/InvoiceRunJournal.h"
#include "mail/SMTPSocket.h"
#include "platform/PrintServices.h"
#include "records/Customer.h"
#include "mail/SMTPHandler.h"
#include "templates/outputs/EmailInvoiceTemplate.h"
#include "templates/outputs/OutputSurfaces.h"
#include "templates/outputs/PaperInvoiceTemplate.h"
#include "templates/outputs/PaperReportTemplate.h"
#include "templates/outputs/PreviewInvoiceTemplate.h"
#include "frame/App.h"
#include "windows/invoicing/RunScope.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <algorithm>
#include <map>
#include <unordered_map>

namespace {

const QString kCardReportReason = QStringLiteral("the credit card report could not be made");

// ": e-mailed to a@x, b@y; not to junk, which is no valid e-mail address"
QString SentToText(const QStringList& sentTo, const QStringList& notTo) {
  QString text = QStringLiteral(": e-mailed to ") + sentTo.join(QStringLiteral(", "));
  if (notTo.isEmpty()) return text;
  return text + QStringLiteral("; not to ") + notTo.join(QStringLiteral(", ")) +
         (notTo.size() == 1 ? QStringLiteral(", which is no valid e-mail address")
                            : QStringLiteral(", which are no valid e-mail addresses"));
}

bool SameText(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

}  // namespace

bool GenerateInvoices::CanClose(bool quitting) {
  Q_UNUSED(quitting);
  return !running_;
}

bool GenerateInvoices::PreformChecks() {
  const MyListbox* rows = ui.lstCustomersToPrint;
  if (rows->RowCount() == 0) {
    SharedLibrary::MyMsgBox(QStringLiteral("No customers set to have invoices generated") + SharedLibrary::EndOfLine +
                            QStringLiteral("Move customers into the list on the right to set them to print."));
    return false;
  }
  for (int row = 0; row < rows->RowCount(); ++row) {
    if (SameText(rows->Cell(row, 1), "EMAIL") && !SharedLibrary::EmailConfigured()) {
      SharedLibrary::MyMsgBox(
          QStringLiteral("Cannot generate email invoices") + SharedLibrary::EndOfLine +
          QStringLiteral("Please check the preferences to ensure an email address and server are setup"));
      return false;
    }
  }
  // A range date that is empty or no date is refused, never read as today (which would bill
  // nothing and fold every entry into the previous balance). Regenerating uses no range.
  if (ui.chkPrintEntriesDateRange->isChecked() && !RegenInvoice) {
    const auto refuse = [](MyEditField* field, const QString& message) {
      SharedLibrary::MyMsgBox(message);
      field->setFocus();
      field->selectAll();
      return false;
    };
    std::optional<platform::Date> dates[2];
    MyEditField* fields[2] = {ui.txtFromDate, ui.txtToDate};
    for (int i = 0; i < 2; ++i) {
      const QString which = i == 0 ? QStringLiteral("From") : QStringLiteral("To");
      if (fields[i]->text().trimmed().isEmpty()) {
        return refuse(fields[i], QStringLiteral("The ") + which + QStringLiteral(" date of the date range is empty") +
                                     SharedLibrary::EndOfLine +
                                     QStringLiteral("Enter it, or turn off \"Print only entires in date range\"."));
      }
      dates[i] = SharedLibrary::TryParseDate(fields[i]->text());
      if (!dates[i]) {
        return refuse(fields[i], QStringLiteral("Date entered is invalid, please enter a valid date") +
                                     SharedLibrary::EndOfLine + QStringLiteral("\"") + fields[i]->text() +
                                     QStringLiteral("\""));
      }
    }
    if (*dates[1] < *dates[0]) {
      return refuse(fields[1], QStringLiteral("The To date is before the From date") + SharedLibrary::EndOfLine +
                                   QStringLiteral("No entry lies in that range; enter the dates in order."));
    }
  }
  return true;
}

void GenerateInvoices::PrepareTemplatePaper() { PrepareTemplate(QStringLiteral("PAPER")); }
void GenerateInvoices::PrepareTemplateEmail() { PrepareTemplate(QStringLiteral("EMAIL")); }
void GenerateInvoices::PrepareTemplatePreview() { PrepareTemplate(QStringLiteral("PREVIEW")); }

void GenerateInvoices::PrepareTemplate(const QString& destination) {
  const bool preview = destination == QStringLiteral("PREVIEW");
  const QString required = preview ? QStringLiteral("An invoice template is required to preview invoices.")
                                   : QStringLiteral("An invoice template is required to generate invoices.");
  QString notRun = QStringLiteral("Preview could not be performed");
  if (destination == QStringLiteral("PAPER")) {
    notRun = QStringLiteral("Paper based customer invoices will not be printed in this run.");
  } else if (destination == QStringLiteral("EMAIL")) {
    notRun = QStringLiteral("Email based customer invoices will not be sent in this run.");
  }

  const IDHolderListBox* list = ui.lstTemplates;
  if (list->RowCount() == 0) {
    SharedLibrary::MyMsgBox(required + SharedLibrary::EndOfLine +
                            QStringLiteral("Please download and install at least one from ") + App::WebAddress +
                            QStringLiteral(" before generating invoices."));
    return;
  }
  if (list->SelCount() == 0 || list->ListIndex() < 0) {
    SharedLibrary::MyMsgBox(required + SharedLibrary::EndOfLine +
                            QStringLiteral("Please select an invoice template in the Templates tab of this window."));
    return;
  }
  const QString file = list->Cell(list->ListIndex(), 1);
  if (!QFileInfo(file).isFile()) {
    SharedLibrary::MyMsgBox(
        QStringLiteral("Could not find the template file to load.") + SharedLibrary::EndOfLine +
        QStringLiteral("You can close this window and open it again to refresh the available templates."));
    SharedLibrary::MyMsgBox(notRun);
    return;
  }

  std::shared_ptr<InvoiceTemplate> loaded;
  if (preview) {
    loaded = std::make_shared<PreviewInvoiceTemplate>();
  } else if (destination == QStringLiteral("PAPER")) {
    loaded = std::make_shared<PaperInvoiceTemplate>();
  } else {
    loaded = std::make_shared<EmailInvoiceTemplate>();
  }
  // A template that does not load leaves its destination unprepared: rendering on an empty
  // template would send blank invoices.
  if (!loaded->Load(file)) {
    SharedLibrary::MyMsgBox(notRun);
    return;
  }
  if (!preview) {
    loaded->SetStatusLabelField(ui.lblStatus);
    loaded->SetStatusProgressBar(ui.barStatus);
  }
  if (preview) {
    TemplatePreview = std::static_pointer_cast<PreviewInvoiceTemplate>(loaded);
  } else if (destination == QStringLiteral("PAPER")) {
    TemplatePaper = std::static_pointer_cast<PaperInvoiceTemplate>(loaded);
  } else {
    TemplateEmail = std::static_pointer_cast<EmailInvoiceTemplate>(loaded);
  }
}

void GenerateInvoices::UpdateProgress(const QString& text) {
  QProgressBar* bar = ui.barStatus;
  if (bar->value() < bar->maximum()) {
    bar->setValue(bar->value() + 1);
    bar->repaint();
  }
  ui.lblStatus->setText(text);
  ui.lblStatus->repaint();
  SharedLibrary::WriteDebug(QStringLiteral("GenerateInvoices.UpdateProgress: ") + text);
}

void GenerateInvoices::StopPass() {
  // Nothing of a stopped run may print: the paper job is dropped, not ended.
  if (TemplatePaper) TemplatePaper->AbortJob();
  TemplatePaper.reset();
  TemplateEmail.reset();
  TemplateCreditReport.reset();
  ui.pageStatus->setCurrentIndex(0);
  ui.pageStatus->repaint();
  ui.btnCancel->setEnabled(true);
  ui.btnAction->setEnabled(true);
}

void GenerateInvoices::ReleaseRun() {
  // Thousands of invoices with their entries take a while to free: one at a time, the window
  // answering between them, and nothing else holding one that would free it all at once later.
  // The payment entries belong to their invoices' entry lists: released first.
  deliveries_.clear();
  runRecords_.reset();
  while (!NewEntries.empty()) {
    NewEntries.pop_back();
    platform::YieldToEventLoop();
  }
  while (!NewInvoices.empty()) {
    NewInvoices.pop_back();
    platform::YieldToEventLoop();
  }
}

void GenerateInvoices::btnAction_Action() {
  if (running_ || !PreformChecks()) return;
  // The options the run goes by are saved as it starts, typed ones included.
  if (SharedLibrary::Pref) SharedLibrary::Pref->SavePreferences();
  // A regeneration stores nothing and records nothing; a run holds the business's run lock
  // until its books are settled.
  if (!RegenInvoice && !TakeRunLock()) return;
  const auto unlock = qScopeGuard([this] { runLock_.Release(); });
  {
    RunScope scope(running_, DoKeyDownLogic);
    // Ctrl+"." during the run is recorded here; the delivery and the e-mail sending ask it.
    platform::CancelWatcher cancelWatcher;

    QProgressBar* bar = ui.barStatus;
    bar->setValue(0);
    bar->setMaximum(4);
    ui.pageStatus->setCurrentIndex(1);
    ui.pageStatus->repaint();
    ui.btnCancel->setEnabled(false);
    ui.btnAction->setEnabled(false);
    TemplatePaper.reset();
    TemplateEmail.reset();
    NewInvoices.clear();
    NewEntries.clear();
    deliveries_.clear();
    notBilled_.clear();
    mailStates_.clear();
    takeBackReasons_.clear();
    recordFailure_.clear();
    stoppedAt_ = 0;
    stopNote_.clear();

    const MyListbox* rows = ui.lstCustomersToPrint;
    for (int row = 0; row < rows->RowCount(); ++row) {
      const QString method = rows->Cell(row, 1);
      const QString destination = Destination(method);
      if (destination == QStringLiteral("PAPER")) {
        bar->setMaximum(bar->maximum() + 1);
        if (!TemplatePaper) {
          PrepareTemplatePaper();
          // Paper that reached the printer is never cut short: a cancel lands between invoices.
          if (TemplatePaper) TemplatePaper->WholeDocuments = true;
        }
      } else if (destination == QStringLiteral("EMAIL")) {
        bar->setMaximum(bar->maximum() + 2);
        if (!TemplateEmail) PrepareTemplateEmail();
      } else {
        // Not silently skipped: the summary names the customer and the method.
        notBilled_ << rows->Cell(row, 0) + QStringLiteral(": not billed, its billing method \"") + method +
                          QStringLiteral("\" is neither paper nor e-mail");
      }
      platform::YieldToEventLoop();
    }

    // Building: the invoices are computed and their renderings noted, nothing leaves yet.
    deferRendering_ = true;
    if (!RegenInvoice) runRecords_ = std::make_unique<EntrySupport>(GlobalVariables::ConnController);
    if (TemplatePaper) {
      UpdateProgress(QStringLiteral("Creating paper invoices..."));
      TemplatePaper->NewJob();
      CreateInvoices(QStringLiteral("PAPER"), TemplatePaper.get());
    }
    if (TemplateEmail) {
      UpdateProgress(QStringLiteral("Creating email invoices..."));
      TemplateEmail->NewJob();
      CreateInvoices(QStringLiteral("EMAIL"), TemplateEmail.get());
    }
    deferRendering_ = false;

    // Cancelled while building: nothing has gone out, so nothing is stored either.
    if (platform::UserCancelled()) {
      ReleaseRun();
      StopPass();
      SharedLibrary::MyMsgBox(QStringLiteral("The run was cancelled before any invoice went out.") +
                              SharedLibrary::EndOfLine + QStringLiteral("No invoice was stored, printed or sent."));
      return;
    }

    // The print dialog comes before the storing, so that a cancelled dialog stores nothing.
    if (TemplatePaper && !OpenPaperJob()) {
      ReleaseRun();
      StopPass();
      return;
    }

    if (!RegenInvoice) {
      UpdateProgress(QStringLiteral("Saving invoice data..."));
      QString failure;
      // The invoices and what the run must still deliver of them are committed together.
      if (!StoreNewInvoices(&failure)) {
        ReleaseRun();
        StopPass();
        SharedLibrary::MyMsgBox(
            QStringLiteral("The invoices of this run could not be saved in the database, so none was printed or "
                           "sent and no invoice number was used.") +
            SharedLibrary::EndOfLine + failure);
        return;
      }
    }

    platform::GiveBackFreedHeapSoon();
    paperRendered_.clear();
    if (TemplateEmail) {
      TemplateEmail->DeliveryWatch = [this](int invoiceID, EmailMessage::DeliveryStep step, const QString& reason) {
        return NoteMailStep(invoiceID, step, reason);
      };
    }

    int printed = 0;
    // What did not go out, whatever kept it: taken back out of the books after the run.
    std::vector<std::shared_ptr<Invoice>> withdraw;
    DeliverInvoices(&printed, &withdraw);
    platform::GiveBackFreedHeapSoon();
    // Characters no face could draw went out as boxes: the summary names them.
    QStringList undrawn;
    for (const Template* output : {static_cast<const Template*>(TemplatePaper.get()),
                                   static_cast<const Template*>(TemplateEmail.get())}) {
      if (output) undrawn << output->MissingTextLines();
    }
    // What the template puts off its page is said by both outputs: once is enough.
    undrawn.removeDuplicates();

    // A paper job that printed no invoice (all cancelled) is dropped rather than sent blank;
    // the credit report then prints as a job of its own.
    if (TemplatePaper && printed == 0) TemplatePaper->AbortJob();
    // Card payments stand only with the report the cards are charged from, handed over whole: a
    // run cancelled before it, or a report that could not be made, takes back the auto-billed
    // invoices.
    std::vector<int> cardInvoices;
    for (const std::shared_ptr<Invoice>& invoice : NewInvoices) {
      if (PaymentOf(invoice) && invoice->InvoiceID > 0) cardInvoices.push_back(invoice->InvoiceID);
    }
    bool cardReport = false;
    const bool reportInPaperJob = TemplatePaper && printed > 0;
    if (!platform::UserCancelled()) {
      if (TemplatePaper) UpdateProgress(QStringLiteral("Creating credit report..."));
      cardReport = TemplatePaper ? CreateInvoiceCreditReport(TemplatePaper->GetGraphics(), TemplatePaper->GetPageSetup())
                                 : CreateInvoiceCreditReport(nullptr, nullptr);
    }
    if (!cardReport) cardInvoices.clear();
    // The card report's own texts that did not fit or could not be drawn are named too: its
    // rows are not stored anywhere else to be read whole.
    if (cardReport && TemplateCreditReport) {
      for (const QString& line : TemplateCreditReport->MissingTextLines()) {
        undrawn << QStringLiteral("Credit card report, ") + line;
      }
    }

    QStringList mayHaveGoneOut;
    // A job the print system took only in part, and could not withdraw: its invoices stay,
    // named as ones that may have gone out.
    const auto mayHavePrinted = [&](const std::vector<int>& invoiceIDs) {
      for (int id : invoiceIDs) {
        if (const std::shared_ptr<Invoice> invoice = InvoiceNumbered(id)) {
          mayHaveGoneOut << InvoiceRunJournal::Named(id, invoice->CustomerName());
        }
      }
    };
    if (TemplatePaper) {
      // One print job is one step: every invoice in it (and the card report it carries) is
      // "sending" in one commit, then the job is handed over whole, then all are delivered.
      std::vector<int> job = paperRendered_;
      if (reportInPaperJob) job.insert(job.end(), cardInvoices.begin(), cardInvoices.end());
      // The job goes to the printer once neither the invoices nor the report carried in it
      // hold its surface; the file or the print system answers for it.
      const bool carriesReport = reportInPaperJob && TemplateCreditReport;
      const auto end = [this, carriesReport] {
        const auto surface = std::dynamic_pointer_cast<platform::PrinterGraphics>(TemplatePaper->GetGraphics());
        TemplatePaper->EndJob();
        if (carriesReport) TemplateCreditReport->EndJob();
        return surface ? surface->Finish() : platform::JobAnswer{platform::JobAnswer::Outcome::HandedOver, {}};
      };
      const auto abort = [this, carriesReport] {
        TemplatePaper->AbortJob();
        if (carriesReport) TemplateCreditReport->AbortJob();
      };
      const platform::JobAnswer answer = HandOver(job, end, abort);
      if (answer.HandedOver()) {
        if (reportInPaperJob) cardInvoices.clear();
      } else if (answer.outcome == platform::JobAnswer::Outcome::Unknown) {
        mayHavePrinted(job);
        if (reportInPaperJob) cardInvoices.clear();
      } else {
        // Not handed over: nothing of the job went out.
        if (reportInPaperJob) cardReport = false;
        for (int id : paperRendered_) {
          if (const std::shared_ptr<Invoice> invoice = InvoiceNumbered(id)) {
            withdraw.push_back(invoice);
            takeBackReasons_.emplace(id, QStringLiteral("not printed, ") + answer.reason);
          }
        }
        printed = 0;
      }
      TemplatePaper.reset();
    }
    if (TemplateCreditReport) {
      const auto end = [this] {
        const auto surface = std::dynamic_pointer_cast<platform::PrinterGraphics>(TemplateCreditReport->GetGraphics());
        TemplateCreditReport->EndJob();
        return surface ? surface->Finish() : platform::JobAnswer{platform::JobAnswer::Outcome::HandedOver, {}};
      };
      const platform::JobAnswer answer = HandOver(cardInvoices, end, [this] { TemplateCreditReport->AbortJob(); });
      if (answer.outcome == platform::JobAnswer::Outcome::Unknown) {
        mayHavePrinted(cardInvoices);
      } else if (!answer.HandedOver()) {
        cardReport = false;
      }
      TemplateCreditReport.reset();
    }
    if (!cardReport) {
      for (const std::shared_ptr<Invoice>& invoice : NewInvoices) {
        if (!PaymentOf(invoice)) continue;
        withdraw.push_back(invoice);
        takeBackReasons_.emplace(invoice->InvoiceID, kCardReportReason);
      }
    }

    int emailed = 0;
    QStringList partial;
    if (TemplateEmail) {
      // A step of the paper job or the card report that the books refused stopped the run:
      // nothing more goes out, so the e-mails are not sent and are taken back below.
      if (recordFailure_.isEmpty()) {
        TemplateEmail->EndJob();
      } else {
        TemplateEmail->AbortJob(SMTPSocket::kNotRecordedReason);
      }
      // An invoice went out when one of its copies did; one none of whose copies went is
      // withdrawn, with the reason of its first copy.
      struct Copies {
        QString customer;
        int total = 0;
        int sent = 0;
        QString reason;
        QStringList sentTo, notTo;  // of a field read as a list
      };
      std::map<int, Copies> copies;
      std::vector<int> order;
      for (const EmailInvoiceTemplate::Outcome& outcome : TemplateEmail->Outcomes()) {
        platform::YieldToEventLoop();
        if (!copies.contains(outcome.invoiceID)) order.push_back(outcome.invoiceID);
        Copies& c = copies[outcome.invoiceID];
        c.customer = outcome.customerName;
        if (c.sentTo.isEmpty()) c.sentTo = outcome.sentTo;
        if (c.notTo.isEmpty()) c.notTo = outcome.notTo;
        ++c.total;
        if (outcome.reason.isEmpty()) {
          ++c.sent;
        } else if (c.reason.isEmpty()) {
          c.reason = outcome.reason;
        }
      }
      for (int number : order) {
        platform::YieldToEventLoop();
        const Copies& c = copies[number];
        const QString name = InvoiceRunJournal::Named(number, c.customer);
        if (c.sent > 0) {
          ++emailed;
          // A field read as a list: where the invoice went is said, and what was no address.
          if (!c.sentTo.isEmpty() || !c.notTo.isEmpty()) partial << name + SentToText(c.sentTo, c.notTo);
          if (c.sent < c.total) {
            partial << name + QStringLiteral(": e-mailed ") + QString::number(c.sent) + QStringLiteral(" of ") +
                           QString::number(c.total) + QStringLiteral(" copies, ") + c.reason;
          }
        } else if (MailState(number) == InvoiceRunJournal::State::Sending) {
          // Its data went and no answer came: nobody can know, so it stays, named as such.
          mayHaveGoneOut << name;
        } else if (const std::shared_ptr<Invoice> invoice = InvoiceNumbered(number)) {
          // It never left, whatever kept it: the server's refusal, a dropped or silent
          // connection, the cancel, or a step the books could not record.
          withdraw.push_back(invoice);
          if (c.reason != SMTPHandler::kCancelledReason) {
            takeBackReasons_.emplace(number, QStringLiteral("not e-mailed, ") + c.reason);
          }
        }
      }
      TemplateEmail.reset();
    }
    deliveries_.clear();
    // Named in the order of their numbers, however each came to be withdrawn.
    std::stable_sort(withdraw.begin(), withdraw.end(),
                     [](const std::shared_ptr<Invoice>& a, const std::shared_ptr<Invoice>& b) {
                       return a->InvoiceID < b->InvoiceID;
                     });
    SettleRun(printed, emailed, undrawn, withdraw, partial, mayHaveGoneOut);
    withdraw.clear();
    ReleaseRun();

    const QString afterPrint = SharedLibrary::Pref
                                   ? SharedLibrary::Pref->GetPreferenceString(QStringLiteral("gi after invoicing print"))
                                   : QString();
    if (afterPrint.toLower() == QStringLiteral("envelopes")) {
      PrintEnvelopes();
    } else if (afterPrint.toLower() == QStringLiteral("labels")) {
      PrintLabels();
    }
    if (App* app = App::Instance()) app->RefreshViewers(QString());
  }
  close();
}

bool GenerateInvoices::OpenPaperJob() {
  // Only a run that prints an invoice opens the printer; auto-billed and left-out zero
  // invoices print nothing, and the credit report opens its own job then.
  const bool printsZero =
      SharedLibrary::Pref && SharedLibrary::Pref->GetPreferenceBoolean(QStringLiteral("gi print zero balance"));
  const bool prints = std::any_of(deliveries_.begin(), deliveries_.end(), [&](const Delivery& d) {
    return d.output == TemplatePaper.get() && (d.invoice->TotalFinal != 0 || printsZero);
  });
  if (!prints) return true;
  std::shared_ptr<platform::PrinterSetup> setup = OutputSurfaces::JobPageSetup(
      TemplatePaper->GetPageSetup(), OutputSurfaces::InvoicePageSetupKey, true);
  TemplatePaper->SetPageSetup(setup);
  std::shared_ptr<platform::PrinterGraphics> printer = platform::PrintService::Current().OpenPrinter(*setup);
  if (!printer) return false;
  // Billed as printed means every page went out: a run prints each invoice whole or not at all.
  if (const QString part = printer->PartChosen(); !part.isEmpty()) {
    printer->Abort();
    SharedLibrary::MyMsgBox(
        QStringLiteral("Nothing was printed or stored: a run prints every page of each invoice.") +
        SharedLibrary::EndOfLine + QStringLiteral("The print dialog asked for ") + part +
        QStringLiteral(". Choose all pages and the page set \"All Pages\" in the print dialog, then press ") +
        ui.btnAction->text() + QStringLiteral(" again."));
    return false;
  }
  TemplatePaper->SetGraphics(std::move(printer));
  return true;
}

void GenerateInvoices::DeliverInvoices(int* printed, std::vector<std::shared_ptr<Invoice>>* withdraw) {
  QPointer<GenerateInvoices> alive(this);
  bool cancelled = false;
  // By index: a yield may let a handler touch the list.
  for (std::size_t i = 0; i < deliveries_.size(); ++i) {
    const Delivery delivery = deliveries_[i];
    const bool paper = delivery.output == TemplatePaper.get();
    const QString how = paper ? QStringLiteral("not printed, ") : QStringLiteral("not e-mailed, ");
    // Ctrl+"." stops before the next invoice (an e-mail one also within its drawing); what it
    // kept back is withdrawn after the run, as if never made.
    cancelled = cancelled || platform::UserCancelled();
    if (cancelled) {
      withdraw->push_back(delivery.invoice);
      continue;
    }
    // A disk that refused an invoice's file stopped the run there: nothing more is made.
    if (stoppedAt_ != 0) {
      withdraw->push_back(delivery.invoice);
      takeBackReasons_.emplace(delivery.invoice->InvoiceID,
                               how + QStringLiteral("the run stopped at invoice ") + QString::number(stoppedAt_));
      continue;
    }
    if (!delivery.invoice->TakeEntriesBack(GlobalVariables::ConnController, runRecords_.get())) {
      withdraw->push_back(delivery.invoice);
      takeBackReasons_.emplace(delivery.invoice->InvoiceID,
                               how + QStringLiteral("its customer or entries could not be read back from the business's database"));
      continue;
    }
    const int rendered = RenderInvoice(delivery.invoice, delivery.output);
    if (!alive) return;
    if (!RegenInvoice) delivery.invoice->SetEntriesAside();
    if (rendered == kRenderCancelled) {
      cancelled = true;
      withdraw->push_back(delivery.invoice);
    } else if (rendered == kRenderNoFont || rendered < 0) {
      withdraw->push_back(delivery.invoice);
      takeBackReasons_.emplace(delivery.invoice->InvoiceID,
                               how + (rendered == kRenderNoFont ? QStringLiteral("no font on this computer can draw its text")
                                                                : QStringLiteral("the invoice template refused it")));
    } else if (paper && rendered > 0) {
      ++*printed;
      paperRendered_.push_back(delivery.invoice->InvoiceID);
    }
    if (!paper && TemplateEmail && !TemplateEmail->DiskFailure().isEmpty()) {
      // Said once, in the summary; the invoices made before it still go out.
      stoppedAt_ = delivery.invoice->InvoiceID;
      stopNote_ = QStringLiteral("The run stopped at invoice ") + QString::number(stoppedAt_) + QStringLiteral(": ") +
                  TemplateEmail->DiskFailure() + QStringLiteral(". No invoice after it was made.");
    }
  }
}

bool GenerateInvoices::TakeRunLock() {
  QString failure;
  if (!runLock_.Acquire(&failure)) {
    SharedLibrary::MyMsgBox(failure);
    return false;
  }
  QString readFailure;
  const bool unsettled = InvoiceRunJournal::Unsettled(&readFailure);
  if (!unsettled && readFailure.isEmpty()) return true;
  if (!unsettled) {
    runLock_.Release();
    SharedLibrary::MyMsgBox(QStringLiteral("No invoice run was started: whether the last one ended could not be read "
                                           "from the business's database.") +
                            SharedLibrary::EndOfLine + readFailure);
    return false;
  }
  // An earlier run that never ended: its books are settled before another run starts, and this
  // one waits until the user has read what that did.
  QString notice;
  InvoiceRunJournal::SettleUnfinishedRun(&notice, &runLock_);
  runLock_.Release();
  if (!notice.isEmpty()) SharedLibrary::MyMsgBox(notice);
  App::ShowKeptMessages();
  SharedLibrary::MyMsgBox(QStringLiteral("The last invoice run had not finished, so its books were settled first and "
                                         "this run did not start.") +
                          SharedLibrary::EndOfLine + QStringLiteral("Press Generate to start it."));
  if (App* app = App::Instance()) app->RefreshViewers(QString());
  return false;
}

InvoiceRunJournal::State GenerateInvoices::MailState(int invoiceID) const {
  const auto found = mailStates_.find(invoiceID);
  return found == mailStates_.end() ? InvoiceRunJournal::State::ToGo : found->second;
}

bool GenerateInvoices::NoteMailStep(int invoiceID, EmailMessage::DeliveryStep step, const QString& reason) {
  using InvoiceRunJournal::State;
  State& state = mailStates_[invoiceID];
  State next = state;
  switch (step) {
    case EmailMessage::DeliveryStep::Sending:
      // A later copy of an invoice that went out already changes nothing.
      if (state == State::Delivered) return true;
      next = State::Sending;
      break;
    case EmailMessage::DeliveryStep::Accepted: next = State::Delivered; break;
    case EmailMessage::DeliveryStep::Refused:
      if (state != State::Sending) return true;
      next = State::NotSent;
      break;
  }
  if (!RegenInvoice) {
    QString why;
    if (!InvoiceRunJournal::Mark({invoiceID}, next, reason, &why)) {
      recordFailure_ = why;
      // What the server accepted went out, whatever the record could say.
      if (step == EmailMessage::DeliveryStep::Accepted) state = State::Delivered;
      return false;
    }
  }
  state = next;
  return true;
}

platform::JobAnswer GenerateInvoices::HandOver(const std::vector<int>& invoiceIDs,
                                               const std::function<platform::JobAnswer()>& end,
                                               const std::function<void()>& abort) {
  using platform::JobAnswer;
  if (RegenInvoice || invoiceIDs.empty()) return end();
  QString why;
  if (!InvoiceRunJournal::Mark(invoiceIDs, InvoiceRunJournal::State::Sending, QString(), &why)) {
    recordFailure_ = why;
    abort();
    return {JobAnswer::Outcome::Refused, QStringLiteral("the run stopped delivering")};
  }
  JobAnswer answer = end();
  // No page of an invoice went out: it did not go out.
  if (answer.outcome == JobAnswer::Outcome::NothingToPrint) answer.outcome = JobAnswer::Outcome::Refused;
  switch (answer.outcome) {
    case JobAnswer::Outcome::HandedOver:
      // Handed over whole: every invoice of the job went out. Should this not reach the disk, the
      // record says the job was under way, and the next start names it as one that may have gone out.
      if (!InvoiceRunJournal::Mark(invoiceIDs, InvoiceRunJournal::State::Delivered, QString(), &why)) recordFailure_ = why;
      break;
    case JobAnswer::Outcome::Refused:
      // Nothing of it went out, whatever ends the run now: the next start takes them back.
      if (!InvoiceRunJournal::Mark(invoiceIDs, InvoiceRunJournal::State::NotSent, QStringLiteral("not printed, ") + answer.reason,
                                   &why)) {
        recordFailure_ = why;
      }
      break;
    default:
      // Under way when it stopped: the record says so already.
      break;
  }
  return answer;
}

void GenerateInvoices::SettleRun(int printed, int emailed, const QStringList& undrawn,
                                 const std::vector<std::shared_ptr<Invoice>>& withdraw, const QStringList& partial,
                                 const QStringList& mayHaveGoneOut) {
  using namespace InvoiceRunJournal;
  const QString eol = SharedLibrary::EndOfLine;
  Outcome outcome;
  outcome.head = QStringLiteral("Invoices printed: ") + QString::number(printed) + QStringLiteral(", e-mailed: ") +
                 QString::number(emailed) + QStringLiteral(".");
  outcome.mayHaveGoneOut = mayHaveGoneOut;
  outcome.partial = partial;
  // Why they were taken back: the cancel, the card report alone, or each its own reason.
  const bool onlyCardReport =
      !withdraw.empty() && std::all_of(withdraw.begin(), withdraw.end(), [this](const std::shared_ptr<Invoice>& invoice) {
        const auto reason = takeBackReasons_.find(invoice->InvoiceID);
        return reason != takeBackReasons_.end() && reason->second == kCardReportReason;
      });
  outcome.takenBackHead = platform::UserCancelled() ? kCancelledHead : onlyCardReport ? kCardReportHead : kEndedHead;
  const auto reasonOf = [this, onlyCardReport](int invoiceID) {
    const auto reason = takeBackReasons_.find(invoiceID);
    return reason == takeBackReasons_.end() || onlyCardReport ? QString() : reason->second;
  };
  outcome.notes = notBilled_ + undrawn;
  if (!stopNote_.isEmpty()) outcome.notes << stopNote_;
  if (!recordFailure_.isEmpty()) {
    outcome.notes << QStringLiteral("The run stopped delivering: the business's database could not record a step "
                                    "of it:") +
                         eol + recordFailure_;
  }
  std::vector<Pending> takeBack;
  if (RegenInvoice) {
    // A regenerated invoice was stored before this run: it stays, to be sent again.
    for (const std::shared_ptr<Invoice>& invoice : withdraw) {
      const QString reason = reasonOf(invoice->InvoiceID);
      outcome.notSent << QStringLiteral("Invoice ") + QString::number(invoice->InvoiceID) + QStringLiteral(": ") +
                             (reason.isEmpty() ? QStringLiteral("not sent, the run was cancelled") : reason);
    }
  } else {
    for (const std::shared_ptr<Invoice>& invoice : withdraw) {
      takeBack.push_back(PendingOf(invoice));
      takeBack.back().reason = reasonOf(invoice->InvoiceID);
      outcome.takenBack << NamedTakenBack(takeBack.back()) +
                               (takeBack.back().reason.isEmpty() ? QString() : QStringLiteral(": ") + takeBack.back().reason);
    }
  }
  const bool anything = !outcome.mayHaveGoneOut.isEmpty() || !outcome.partial.isEmpty() ||
                        !outcome.notSent.isEmpty() || !outcome.takenBack.isEmpty() || !outcome.notes.isEmpty();
  QString summary = anything ? Text(outcome) : QString();
  qint64 messageID = 0;
  bool kept = false;
  if (!RegenInvoice) {
    if (!takeBack.empty()) UpdateProgress(QStringLiteral("Taking back what did not go out..."));
    // What the summary says beside the invoices taken back is kept with the record first: a stop
    // while settling leaves the next start the same words to say.
    QString why;
    KeepOutcome({}, outcome.partial + outcome.notes, &why);
    if (Settle(takeBack, summary, &why, &messageID)) {
      kept = !summary.isEmpty();
      for (const std::shared_ptr<Invoice>& invoice : withdraw) {
        if (invoice->Proj && projectStatusBefore_.contains(invoice->ProjectID)) {
          invoice->Proj->Status = projectStatusBefore_[invoice->ProjectID];
          invoice->Proj->SetToInvoiced = false;
        }
      }
    } else {
      // Nothing of the settling was done: the invoices to take back stay stored and recorded as
      // not gone out, and the next start takes them back.
      outcome.takenBack.clear();
      QStringList stuck;
      for (const Pending& pending : takeBack) stuck << Named(pending.invoiceID, pending.customer);
      const bool quitting = why == kQuitBeforeSettled;
      if (!stuck.isEmpty()) {
        outcome.notes.prepend((quitting ? QStringLiteral("The program quit before these invoices, which did not go out, "
                                                         "were taken back out of the books; the next start takes them "
                                                         "back:")
                                        : QStringLiteral("These invoices did not go out and could not be taken back "
                                                         "out of the books now; the next start takes them back:")) +
                              eol + stuck.join(eol));
      }
      if (!quitting) outcome.notes << QStringLiteral("The run's books could not be settled: ") + why.section(eol, 0, 0);
      summary = Text(outcome);
      kept = KeepMessage(summary, &messageID);
    }
    runLock_.Release();
  } else if (!summary.isEmpty()) {
    kept = KeepMessage(summary, &messageID);
  }
  UpdateProgress(QStringLiteral("Complete"));
  // Kept before it is shown: a quit, a kill or a lost display while the box is open leaves it
  // for the next start, which shows it until the user closes it.
  if (!summary.isEmpty()) App::ShowKeptMessage(summary, kept ? messageID : 0);
}
