// Invoices of 500 and 2,000 wrapped entries (the built-in Invoice 1) drawn into a PDF and saved,
// and into preview pictures, each beside drawing as many pages of comparable strings and lines
// directly through PDFGraphics or through QPainter on a QImage in the same run (bare_ms, ratio).
// The layout should grow linearly with the rows: 2,000 rows in under 0.5 s.
#include "app/BuiltInTemplates.h"
#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "pdf/PDFGraphics.h"
#include "platform/PrinterSetup.h"
#include "platform/WholeNumber.h"
#include "records/Customer.h"
#include "records/Entry.h"
#include "records/Invoice.h"
#include "templates/InvoiceTemplate.h"
#include "bench/BenchTimes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <ctime>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>

namespace {


// Made on the first call and deleted with its contents when the static is destroyed at exit, so
// both benchmarks share one folder.
QTemporaryDir& Folder() {
  static QTemporaryDir dir;
  return dir;
}

// The static's initialiser runs the lambda once, so later calls return the path without installing
// again. The first text of kind Invoice decides the folder; with none, the path is empty.
QString Invoice1() {
  static const QString path = [] {
    BuiltInTemplates::InstallTemplates(Folder().path());
    for (const auto& t : BuiltInTemplates::Texts()) {
      if (QLatin1String(t.kind) == QLatin1String("Invoice")) {
        return Folder().filePath(QStringLiteral("Templates/Invoice/%1/template.xml").arg(QLatin1String(t.folder)));
      }
    }
    return QString();
  }();
  return path;
}

std::shared_ptr<Invoice> BigInvoice(int entries) {
  auto invoice = std::make_shared<Invoice>();
  invoice->InvoiceID = 42;
  invoice->PrintDate = platform::Date(2024, 3, 5);
  invoice->DueDate = platform::Date(2024, 4, 4);
  invoice->Cust = std::make_shared<Customer>();
  invoice->Cust->CustomerName = "Acme Ltd";
  // tail points at the empty owner slot at the end of the chain: first the invoice's head, then
  // the NextPtr of the entry just added. Appending row 2,000 thus costs the same as row 1, with no
  // walk from the head.
  std::unique_ptr<Entry>* tail = &invoice->EntryHeadPtr;
  for (int i = 0; i < entries; ++i) {
    *tail = std::make_unique<Entry>();
    // Long enough to wrap to a second line in the description column.
    (*tail)->Description =
        QStringLiteral("Worked on the requested tasks for the customer and went through the results with them, item %1")
            .arg(i);
    (*tail)->EntryDate = platform::Date(2024, 3, 5);
    (*tail)->FinalTotal = 10 + i;
    tail = &(*tail)->NextPtr;
  }
  // Set by hand, so it must match the length of the chain built above.
  invoice->EntryCount = entries;
  return invoice;
}

// Letter is 612 by 792 points, so margins of 18 leave 576 by 756. DrawPdf repeats these numbers
// for its PDF page, and the two must agree.
std::shared_ptr<platform::PrinterSetup> Letter() {
  auto setup = std::make_shared<platform::PrinterSetup>();
  setup->Layout = QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(18, 18, 18, 18),
                              QPageLayout::Point);
  return setup;
}

class BenchInvoice : public InvoiceTemplate {
public:
  // The PDF object is made anew on each call, so pages of an earlier iteration do not pile up in
  // the file. Saving counts towards the measured time, as it does in DirectPdf.
  int DrawPdf(const std::shared_ptr<Invoice>& invoice, const QString& path) {
    NewJob();
    PageSetup = Letter();
    PrintFlg = false;
    p = std::make_shared<PDFGraphics>(612, 792);
    p->SetMarginLeft(18);
    p->SetMarginTop(18);
    NewInvoice(invoice);
    Print();
    p->SavePDF(path);
    return PagesNeeded;
  }
  // Follows the same path through NewJob, NewInvoice and Print as DrawPdf, but with a new spool
  // for each call and a preview page added before the invoice is drawn.
  int DrawPreview(const std::shared_ptr<Invoice>& invoice) {
    NewJob();
    pages = std::make_shared<PageSpool>();
    PageSetup = Letter();
    PreviewFlg = true;
    AddPreviewPage();
    NewInvoice(invoice);
    Print();
    g.reset();
    return PagesNeeded;
  }
};

void SetUpPrefs() {
  if (SharedLibrary::Pref) return;
  auto prefs = std::make_shared<Prefs>();
  prefs->SetDefaultPreferences();
  SharedLibrary::Pref = prefs;
}

// The strings of the drawn invoice, about as many per page: the invoice's rows spread evenly
// over the pages, three fields each (the description on two lines), a header of 15 and four
// body lines.
template <typename DrawString, typename DrawLine>
void DrawPages(int pages, int rows, DrawString drawString, DrawLine drawLine) {
  // Rounds up so that no row is dropped: 500 rows on 20 pages give 25 each, 501 give 26. pages is
  // the divisor and must not be zero.
  const int perPage = (rows + pages - 1) / pages;
  for (int page = 0; page < pages; ++page) {
    for (int i = 0; i < 15; ++i) drawString(QStringLiteral("Invoice Number: 00000042"), 200, 10 + i * 10);
    for (int row = 0; row < perPage; ++row) {
      const int y = 180 + row * 24;
      drawString(QStringLiteral("5 Mar 2024"), 25, y);
      drawString(QStringLiteral("Worked on the requested tasks for the customer and went"), 97, y);
      drawString(QStringLiteral("through the results with them, item 123"), 97, y + 12);
      drawString(QStringLiteral("$123.00"), 540, y);
    }
    for (int x : {0, 72, 503, 574}) drawLine(18 + x, 180, 18 + x, 700);
  }
}

void DirectPdf(int pages, int rows) {
  PDFGraphics pdf(612, 792);
  pdf.TextFont = QStringLiteral("Helvetica");
  pdf.TextSize = 10;
  DrawPages(
      pages, rows, [&](const QString& text, int x, int y) { pdf.DrawString(text, x, y); },
      [&](int x1, int y1, int x2, int y2) { pdf.DrawLine(x1, y1, x2, y2); });
  pdf.SavePDF(Folder().filePath("direct.pdf"));
}

// Each page gets its own picture, so allocating and filling it counts towards the reference. The
// rows are already divided here; passing 1 for pages makes DrawPages return the same perPage.
void DirectPainter(int pages, int rows) {
  const int perPage = (rows + pages - 1) / pages;
  for (int page = 0; page < pages; ++page) {
    QImage picture(612, 792, QImage::Format_RGB16);
    picture.fill(Qt::white);
    // Declared after the picture so that it is destroyed first: a QPainter must end before the
    // image it paints on goes away.
    QPainter painter(&picture);
    painter.setFont(QFont(QStringLiteral("Liberation Sans"), 10));
    DrawPages(
        1, perPage, [&](const QString& text, int x, int y) { painter.drawText(x, y, text); },
        [&](int x1, int y1, int x2, int y2) { painter.drawLine(x1, y1, x2, y2); });
  }
}

using bench::Fastest;
using bench::ReportRatio;
using bench::Stopwatch;
using bench::Times;

void BM_InvoiceIntoPdf(benchmark::State& state) {
  SetUpPrefs();
  BenchInvoice t;
  t.Load(Invoice1());
  const auto invoice = BigInvoice(state.range(0));
  int pages = 0;
  // Started only now, which leaves the preferences, the template's loading and the building of the
  // invoice out of the figure.
  Stopwatch watch;
  for (auto _ : state) pages = t.DrawPdf(invoice, Folder().filePath("bench.pdf"));
  const Times measured{watch.WallMs(), watch.ProcessorMs()};
  state.counters["pages"] = pages;
  // The reference has to follow the loop, because it draws as many pages as the layout turned out
  // to need; measured was read before it, so its time stays out.
  ReportRatio(state, measured, Fastest([&] { DirectPdf(pages, state.range(0)); }));
}
BENCHMARK(BM_InvoiceIntoPdf)->Unit(benchmark::kMillisecond)->Arg(500)->Arg(2000);

void BM_InvoiceIntoPreview(benchmark::State& state) {
  SetUpPrefs();
  BenchInvoice t;
  t.Load(Invoice1());
  const auto invoice = BigInvoice(state.range(0));
  int pages = 0;
  Stopwatch watch;
  for (auto _ : state) pages = t.DrawPreview(invoice);
  const Times measured{watch.WallMs(), watch.ProcessorMs()};
  state.counters["pages"] = pages;
  ReportRatio(state, measured, Fastest([&] { DirectPainter(pages, state.range(0)); }));
}
BENCHMARK(BM_InvoiceIntoPreview)->Unit(benchmark::kMillisecond)->Arg(500)->Arg(2000);

}  // namespace

int main(int argc, char** argv) {
  // Qt picks its platform plugin while QApplication is constructed, so the variable must be set
  // before that. A value already in the environment is kept; otherwise no display is needed.
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
