#pragma once
// Invoices for rendering tests, an invoice template whose inner state the tests may read, and
// the words of a rendered PDF as pdftotext places them.
#include "templates/InvoiceTemplate.h"

#include <QRectF>
#include <QString>
#include <memory>
#include <vector>

class Entry;
class Invoice;
class PDFGraphics;
namespace platform {
class PrinterGraphics;
class PrinterSetup;
}  // namespace platform

class TestInvoiceTemplate : public InvoiceTemplate {
public:
  using InvoiceTemplate::CalculateEntryHeight;
  using InvoiceTemplate::CurrEntriesPrinted;
  using InvoiceTemplate::CurrCust;
  using InvoiceTemplate::CurrEntry;
  using InvoiceTemplate::CurrInvoice;
  using InvoiceTemplate::CurrProj;
  using InvoiceTemplate::CurrPage;
  using InvoiceTemplate::CurrTop;
  using InvoiceTemplate::FindNode;
  using InvoiceTemplate::PagesNeeded;
  using InvoiceTemplate::ReplaceFieldData;
  using InvoiceTemplate::StandardPDFFont;
  using InvoiceTemplate::UpdateProgress;

  // Draws one document for the invoice into a new PDF of the template's paper with the page
  // setup's margins (Letter, 18 points unless given), then saves it at path.
  std::shared_ptr<PDFGraphics> RenderPdf(std::shared_ptr<Invoice> invoice, const QString& path);
  // Draws one document into preview pictures: the first page added as NewPage adds the others.
  void RenderPreview(std::shared_ptr<Invoice> invoice);
  // Starts the document on the PDF without drawing it.
  void StartPdf(std::shared_ptr<Invoice> invoice);
  // Draws one document on a printer surface.
  void RenderPaper(std::shared_ptr<Invoice> invoice, std::shared_ptr<platform::PrinterGraphics> printer,
                   std::shared_ptr<platform::PrinterSetup> setup);
  bool Previewing() const { return PreviewFlg; }
  void Preview(bool on) { PreviewFlg = on; }
  bool HasPdf() const { return p != nullptr; }
  using InvoiceTemplate::AddPreviewPage;
};

// An invoice numbered 42 of a customer "Acme Ltd" whose entries have those descriptions, each
// dated 2024-03-05 with a final total of 10.00.
std::shared_ptr<Invoice> MakeInvoice(const QStringList& descriptions);
// The last entry of the invoice.
Entry& LastEntry(Invoice& invoice);

struct PdfWord {
  QString text;
  QRectF box;
};
// The words of each page of the PDF, in reading order.
std::vector<std::vector<PdfWord>> PdfWords(const QString& path);
// The words of one page joined by blanks.
QString PageText(const std::vector<PdfWord>& page);
