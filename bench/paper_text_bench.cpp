// Paper printing into a PDF file beside QPdfWriter drawing the same page, at 20 and 200 pages:
// the drawing surface alone (an invoice-like page of 60 texts in two faces and 12 rules), and
// the whole paper output of the built-in invoice. Each run prints the bare QPdfWriter time per
// page and the ratio.
#include "app/BuiltInTemplates.h"
#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "platform/Graphics.h"
#include "platform/PrintServices.h"
#include "platform/PrinterSetup.h"
#include "records/Customer.h"
#include "records/Entry.h"
#include "records/Invoice.h"
#include "templates/outputs/PaperInvoiceTemplate.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QTemporaryDir& Folder() {
  static QTemporaryDir dir;
  return dir;
}

struct Text {
  double x, y;
  QString text;
  bool large;
};

// The texts of one invoice-like page: a header, five entry rows, a summary and a remit part.
const std::vector<Text>& PageTexts() {
  static const std::vector<Text> texts = [] {
    std::vector<Text> t;
    t.push_back({430, 20, QStringLiteral("INVOICE"), true});
    for (int i = 0; i < 24; ++i) t.push_back({10.0 + (i % 3) * 180, 40.0 + (i / 3) * 12, QStringLiteral("Invoice Number: 00001042"), false});
    for (int i = 0; i < 5; ++i) {
      t.push_back({10, 260.0 + i * 18, QStringLiteral("03/05/2024"), false});
      t.push_back({90, 260.0 + i * 18, QStringLiteral("Worked on the requested tasks, item %1").arg(i), false});
      t.push_back({500, 260.0 + i * 18, QStringLiteral("$10.00"), false});
    }
    for (int i = 0; i < 15; ++i) t.push_back({300, 500.0 + i * 12, QStringLiteral("Total Due: $60.00"), false});
    t.push_back({290, 700, QStringLiteral("$60.00"), true});
    return t;
  }();
  return texts;
}

void DrawOnSurface(platform::Graphics& g) {
  for (const Text& t : PageTexts()) {
    g.TextFont = QStringLiteral("Arial");
    g.TextSize = t.large ? 18 : 10;
    g.Bold = t.large;
    g.DrawString(t.text, t.x, t.y);
  }
  g.PenHeight = 1;
  for (int i = 0; i < 12; ++i) g.DrawLine(0, 240 + i * 30, 576, 240 + i * 30);
}

// The same page through QPdfWriter and QPainter, with the same faces; milliseconds for all pages.
double ReferencePages(int pages) {
  QElapsedTimer timer;
  timer.start();
  QPdfWriter writer(Folder().filePath("reference.pdf"));
  writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(18, 18, 18, 18)));
  writer.setResolution(72);
  QPainter painter(&writer);
  QFont small(QStringLiteral("Liberation Sans"));
  small.setPixelSize(10);
  QFont large(QStringLiteral("Liberation Sans"));
  large.setPixelSize(18);
  large.setBold(true);
  for (int page = 0; page < pages; ++page) {
    if (page > 0) writer.newPage();
    for (const Text& t : PageTexts()) {
      painter.setFont(t.large ? large : small);
      painter.drawText(QPointF(t.x, t.y), t.text);
    }
    for (int i = 0; i < 12; ++i) painter.fillRect(QRectF(0, 240 + i * 30, 577, 1), Qt::black);
  }
  painter.end();
  return timer.nsecsElapsed() / 1e6;
}

void Report(benchmark::State& state, double milliseconds, double reference, int pages, const QString& file) {
  state.counters["per_page_ms"] = milliseconds / pages;
  state.counters["qpdfwriter_per_page_ms"] = reference / pages;
  state.counters["ratio"] = milliseconds / reference;
  state.counters["file_KB_per_page"] = QFileInfo(file).size() / 1024.0 / pages;
}

void BM_SurfacePages(benchmark::State& state) {
  const int pages = static_cast<int>(state.range(0));
  const QString path = Folder().filePath("surface.pdf");
  platform::PdfFilePrintService service(path);
  double total = 0, reference = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    {
      platform::PrinterSetup setup;
      const auto printer = service.OpenPrinter(setup);
      for (int page = 0; page < pages; ++page) {
        if (page > 0) printer->NextPage();
        DrawOnSurface(*printer);
      }
    }
    const double elapsed = timer.nsecsElapsed() / 1e6;
    state.SetIterationTime(elapsed / 1000);
    total = elapsed;
    reference = ReferencePages(pages);
  }
  Report(state, total, reference, pages, path);
}
BENCHMARK(BM_SurfacePages)->Arg(20)->Arg(200)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

std::shared_ptr<Invoice> OnePageInvoice(int number) {
  auto invoice = std::make_shared<Invoice>();
  invoice->InvoiceID = number;
  invoice->PrintDate = platform::Date(2024, 3, 5);
  invoice->DueDate = platform::Date(2024, 4, 4);
  invoice->Cust = std::make_shared<Customer>();
  invoice->Cust->CustomerName = QStringLiteral("Łukasz Wąsowicz, Kőszeg");
  std::unique_ptr<Entry>* tail = &invoice->EntryHeadPtr;
  for (int i = 0; i < 5; ++i) {
    *tail = std::make_unique<Entry>();
    (*tail)->Description = QStringLiteral("Worked on the requested tasks, item %1").arg(i);
    (*tail)->EntryDate = platform::Date(2024, 3, 5);
    (*tail)->FinalTotal = 10 + i;
    tail = &(*tail)->NextPtr;
  }
  invoice->EntryCount = 5;
  return invoice;
}

void BM_PaperInvoicePages(benchmark::State& state) {
  const int pages = static_cast<int>(state.range(0));
  SharedLibrary::Pref = std::make_shared<Prefs>();
  SharedLibrary::Pref->SetDefaultPreferences();
  SharedLibrary::Pref->UpdatePreference("invoice page setup",
                                        QStringLiteral("tabrix-page-setup 1;printer=;size=Letter;orientation=portrait;"
                                                       "margins=18,18,18,18"));
  BuiltInTemplates::InstallTemplates(Folder().path());
  const QString templateFile = Folder().filePath("Templates/Invoice/com.orlam.invoice.1/template.xml");
  const QString path = Folder().filePath("paper.pdf");
  const auto previous = platform::PrintService::Install(std::make_shared<platform::PdfFilePrintService>(path));
  double total = 0, reference = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    PaperInvoiceTemplate paper;
    paper.Load(templateFile);
    paper.NewJob();
    for (int i = 0; i < pages; ++i) {
      paper.NewInvoice(OnePageInvoice(1000 + i));
      paper.Print();
      paper.EndInvoice();
    }
    paper.EndJob();
    const double elapsed = timer.nsecsElapsed() / 1e6;
    state.SetIterationTime(elapsed / 1000);
    total = elapsed;
    reference = ReferencePages(pages);
  }
  platform::PrintService::Install(previous);
  Report(state, total, reference, pages, path);
}
BENCHMARK(BM_PaperInvoicePages)->Arg(20)->Arg(200)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
