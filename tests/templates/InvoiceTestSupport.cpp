/*
 * Draws a test invoice through the template onto a PDF, preview pictures or a printer surface, and
 * reads a PDF back as words with their boxes. Each way of drawing puts page setup, flags and
 * surface in place before NewInvoice, then runs Print and EndInvoice. The PDF is checked from the
 * saved file, through pdftotext, not from the drawing calls.
 */
#include "tests/templates/InvoiceTestSupport.h"

#include "pdf/PDFGraphics.h"
#include "platform/PrinterGraphics.h"
#include "platform/PrinterSetup.h"
#include "platform/WholeNumber.h"
#include "records/Customer.h"
#include "records/Entry.h"
#include "records/Invoice.h"
#include "tests/support/TestSupport.h"

#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <gtest/gtest.h>

namespace {

std::shared_ptr<platform::PrinterSetup> LetterSetup() {
  auto setup = std::make_shared<platform::PrinterSetup>();
  setup->Layout = QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(18, 18, 18, 18),
                              QPageLayout::Point);
  return setup;
}

}  // namespace

void TestInvoiceTemplate::StartPdf(std::shared_ptr<Invoice> invoice) {
  NewJob();
  PageSetup = LetterSetup();
  PrintFlg = false;
  // The paper is the template's content plus its margins: 300 wide with 18 left and right gives
  // 336. The template must therefore be loaded first.
  p = std::make_shared<PDFGraphics>(attWidth + attLeftMargin + attRightMargin,
                                    attHeight + attTopMargin + attBottomMargin);
  // The drawing origin is the printable area's corner, as on paper.
  p->SetMarginLeft(platform::ToInteger(-PageSetup->PageLeft()));
  p->SetMarginTop(platform::ToInteger(-PageSetup->PageTop()));
  NewInvoice(std::move(invoice));
}

std::shared_ptr<PDFGraphics> TestInvoiceTemplate::RenderPdf(std::shared_ptr<Invoice> invoice, const QString& path) {
  StartPdf(std::move(invoice));
  Print();
  EndInvoice();
  // EXPECT, since gtest's ASSERT macros return without a value and cannot stand in a function that
  // returns one; p is returned even when saving fails.
  EXPECT_TRUE(p->SavePDF(path));
  return p;
}

void TestInvoiceTemplate::RenderPreview(std::shared_ptr<Invoice> invoice) {
  PageSetup = LetterSetup();
  PrintFlg = true;
  PreviewFlg = true;
  // A failure here leaves only this function, so the caller's test runs on with nothing drawn.
  ASSERT_TRUE(AddPreviewPage());
  NewInvoice(std::move(invoice));
  Print();
  EndInvoice();
  g.reset();
}

void TestInvoiceTemplate::RenderPaper(std::shared_ptr<Invoice> invoice,
                                      std::shared_ptr<platform::PrinterGraphics> printer,
                                      std::shared_ptr<platform::PrinterSetup> setup) {
  PageSetup = std::move(setup);
  PrintFlg = true;
  g = std::move(printer);
  NewInvoice(std::move(invoice));
  Print();
  EndInvoice();
}

std::shared_ptr<Invoice> MakeInvoice(const QStringList& descriptions) {
  auto invoice = std::make_shared<Invoice>();
  invoice->InvoiceID = 42;
  invoice->PrintDate = platform::Date(2024, 3, 5);
  invoice->DueDate = platform::Date(2024, 4, 4);
  invoice->Cust = std::make_shared<Customer>();
  invoice->Cust->CustomerName = "Acme Ltd";
  invoice->Cust->CustomerID = "C-7";
  // tail points at the link that will own the next entry: first EntryHeadPtr, then each new
  // entry's NextPtr. This keeps the order of the descriptions; an empty list adds no entry.
  std::unique_ptr<Entry>* tail = &invoice->EntryHeadPtr;
  for (const QString& description : descriptions) {
    *tail = std::make_unique<Entry>();
    (*tail)->Description = description;
    (*tail)->EntryDate = platform::Date(2024, 3, 5);
    (*tail)->FinalTotal = 10;
    tail = &(*tail)->NextPtr;
  }
  invoice->EntryCount = static_cast<int>(descriptions.size());
  return invoice;
}

Entry& LastEntry(Invoice& invoice) {
  // The invoice needs at least one entry, as the loop reads NextPtr of the head at once.
  Entry* entry = invoice.EntryHeadPtr.get();
  while (entry->NextPtr) entry = entry->NextPtr.get();
  return *entry;
}

std::vector<std::vector<PdfWord>> PdfWords(const QString& path) {
  const QString html = testsupport::RunTool("pdftotext", {"-bbox", "-enc", "UTF-8", path, "-"});
  std::vector<std::vector<PdfWord>> pages;
  static const QRegularExpression tag(
      R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  for (auto it = tag.globalMatch(html); it.hasNext();) {
    const auto m = it.next();
    // A page without words still gets its own empty list, so index 0 stays page 1.
    if (m.captured(0) == QLatin1String("<page ")) {
      pages.emplace_back();
      continue;
    }
    const double x1 = m.captured(1).toDouble(), y1 = m.captured(2).toDouble();
    // The text arrives escaped, so "&amp;amp;" has to become "&amp;" before tests compare it.
    pages.back().push_back({QTextDocumentFragment::fromHtml(m.captured(5)).toPlainText(),
                            QRectF(QPointF(x1, y1), QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
  }
  return pages;
}

QString PageText(const std::vector<PdfWord>& page) {
  QStringList words;
  for (const PdfWord& w : page) words << w.text;
  return words.join(u' ');
}
