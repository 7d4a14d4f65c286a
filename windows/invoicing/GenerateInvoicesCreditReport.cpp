// The credit-card payment report after an invoice run: one row per auto-billed invoice, with
// the customer's whole card number (the business charges the cards from this sheet), printed
// by the built-in "Credit Report" template. The rows go straight to the renderer and are never
// written to the debug log.
#include "windows/invoicing/GenerateInvoices.h"

#include "app/DataFolders.h"
#include "app/GlobalVariables.h"
#include "app/SharedLibrary.h"
#include "db/Record.h"
#include "platform/EventLoop.h"
#include "platform/PrinterGraphics.h"
#include "records/Customer.h"
#include "records/Invoice.h"
#include "templates/outputs/PaperReportTemplate.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kNotGenerated = QStringLiteral("Credit report could not be generated in this run.");

// The report's row for one auto-billed invoice.
std::unique_ptr<Record> CreditReportRow(const Invoice& invoice) {
  const Customer& customer = *invoice.Cust;
  auto row = std::make_unique<Record>();
  row->SetFieldValue(QStringLiteral("fldCustomerID"), customer.CustomerID);
  row->SetFieldValue(QStringLiteral("fldCustomerName"), customer.CustomerName);
  row->SetFieldValue(QStringLiteral("fldCreditCardNbr"), customer.CreditCardNbr);
  row->SetFieldValue(QStringLiteral("fldCreditCardName"), customer.CreditCardName);
  row->SetFieldValue(QStringLiteral("fldCreditCardExp"), customer.CreditCardExp);
  row->SetFieldValue(QStringLiteral("fldCreditCardType"), customer.CreditCardType);
  row->SetFieldValue(QStringLiteral("fldIntInvoiceNbr"), invoice.InvoiceID);
  row->SetFieldValue(QStringLiteral("fldCurAmountDue"), invoice.TotalPreCredit);
  return row;
}

}  // namespace

bool GenerateInvoices::CreateInvoiceCreditReport(std::shared_ptr<platform::Graphics> graphics,
                                                 std::shared_ptr<platform::PrinterSetup> pageSetup) {
  std::unique_ptr<Record> first;
  Record* last = nullptr;
  QPointer<GenerateInvoices> alive(this);
  // By index: a yield may let a handler append to the list.
  for (std::size_t i = 0; i < NewInvoices.size(); ++i) {
    const std::shared_ptr<Invoice> invoice = NewInvoices[i];
    if (invoice && invoice->Cust &&
        invoice->Cust->AutoBillCredit.compare(QStringLiteral("Y"), Qt::CaseInsensitive) == 0) {
      auto row = CreditReportRow(*invoice);
      Record* added = row.get();
      if (last) {
        last->NextPtr = std::move(row);
      } else {
        first = std::move(row);
      }
      last = added;
    }
    platform::YieldToEventLoop();
    if (!alive) return false;
  }
  if (!first) return true;

  PrepareTemplateCreditReport();
  if (!TemplateCreditReport) return false;
  // The run ends and clears the member; this call keeps the renderer while it prints.
  const std::shared_ptr<PaperReportTemplate> report = TemplateCreditReport;
  // Begun, it is drawn whole: a cancel does not leave the cards' sheet half printed.
  report->WholeDocuments = true;
  report->NewJob();
  report->SetGraphics(graphics);
  report->SetPageSetup(pageSetup);
  // On the invoices' surface the report starts on a fresh sheet after the last invoice page.
  if (const auto printer = std::dynamic_pointer_cast<platform::PrinterGraphics>(graphics)) printer->NextPage();
  if (!report->NewReport(std::move(first))) return false;  // print dialog cancelled
  report->Print();
  report->EndReport();
  // The job is handed over by the run (TemplateCreditReport's EndJob), as a step it records:
  // the card payments stand once the report has gone whole to the printer.
  return true;
}

void GenerateInvoices::PrepareTemplateCreditReport() {
  const QString file =
      QDir(DataFolders::TemplatesFolder(GlobalVariables::TabrixDataFolder)).filePath(QStringLiteral("Other/Credit Report/template.xml"));
  if (!QFileInfo(file).isFile()) {
    TemplateCreditReport.reset();
    SharedLibrary::MyMsgBox(QStringLiteral("Could not find the template file to load.") + SharedLibrary::EndOfLine +
                            QStringLiteral("Please re-install the credit report template at: ") +
                            QFileInfo(file).absoluteFilePath());
    SharedLibrary::MyMsgBox(kNotGenerated);
    return;
  }
  TemplateCreditReport = std::make_shared<PaperReportTemplate>();
  // A file that is no template has been reported by the loader; an unloaded renderer would
  // print an empty report, so none is printed and the user learns why.
  if (!TemplateCreditReport->Load(file)) {
    TemplateCreditReport.reset();
    SharedLibrary::MyMsgBox(kNotGenerated);
  }
}
