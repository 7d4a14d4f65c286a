// The invoice run's pages beside QPdfWriter drawing the same pages, at 20 and 200 invoices of
// one page each: the reference draws the very texts (family, size, style) and rules at the
// places the run's own layout gave them, read from the e-mailed invoice's page objects, and
// writes one file per invoice as the run does. Lines: the e-mailed PDFs (our PDF layer) and the
// paper output printed into a PDF file (Qt's PDF engine behind our surface). Each line gives the
// minimum, median and maximum of its runs, the reference's, their ratio and the size per page.
#include "app/BuiltInTemplates.h"
#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "pdf/PDFGraphics.h"
#include "pdf/PDFLine.h"
#include "pdf/PDFPage.h"
#include "pdf/PDFText.h"
#include "platform/PrintServices.h"
#include "records/Customer.h"
#include "records/Entry.h"
#include "records/Invoice.h"
#include "templates/outputs/EmailInvoiceTemplate.h"
#include "templates/outputs/PaperInvoiceTemplate.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

QTemporaryDir& Folder() {
  static QTemporaryDir dir;
  return dir;
}

// One text or rule of a page, where the run's layout put it (points from the paper's corner).
struct Drawn {
  bool text = false;
  QString characters, family;
  double size = 0;
  bool bold = false, italic = false;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0, width = 1;
};
using Page = std::vector<Drawn>;

// The e-mail output with its page open to the bench: it writes the PDF without sending it.
class MailedPages : public EmailInvoiceTemplate {
public:
  PDFGraphics& Pdf() { return *p; }
};

// What the page of the e-mail output holds, before it is written.
Page PageOf(PDFGraphics& pdf) {
  Page page;
  const std::shared_ptr<PDFPage> current = pdf.CurrentPage();
  for (int i = 0; i < current->Count(); ++i) {
    const auto item = current->Item(i);
    if (const auto text = std::dynamic_pointer_cast<PDFText>(item)) {
      Drawn d;
      d.text = true;
      d.characters = text->Text;
      d.family = text->Font;
      d.size = text->Size;
      d.bold = text->Bold;
      d.italic = text->Italic;
      d.x1 = current->MarginLeft() + text->Left;
      d.y1 = current->MarginTop() + text->Top;
      page.push_back(d);
    } else if (const auto line = std::dynamic_pointer_cast<PDFLine>(item)) {
      Drawn d;
      d.x1 = current->MarginLeft() + line->X1();
      d.y1 = current->MarginTop() + line->Y1();
      d.x2 = current->MarginLeft() + line->X2();
      d.y2 = current->MarginTop() + line->Y2();
      page.push_back(d);
    }
  }
  return page;
}

// QPdfWriter writing the pages: one file per page as the e-mail run writes one per invoice, or
// one file of all pages as the paper job does; the milliseconds for all of them.
double ReferencePages(const std::vector<Page>& pages, bool filePerPage) {
  QElapsedTimer timer;
  timer.start();
  std::unique_ptr<QPdfWriter> writer;
  std::unique_ptr<QPainter> painter;
  for (size_t i = 0; i < pages.size(); ++i) {
    if (filePerPage || !writer) {
      painter.reset();
      writer = std::make_unique<QPdfWriter>(Folder().filePath(QStringLiteral("reference-%1.pdf").arg(i % 20)));
      writer->setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()));
      writer->setResolution(72);
      painter = std::make_unique<QPainter>(writer.get());
    } else {
      writer->newPage();
    }
    for (const Drawn& d : pages[i]) {
      if (d.text) {
        QFont font(d.family);
        font.setPixelSize(qMax(1, qRound(d.size)));
        font.setBold(d.bold);
        font.setItalic(d.italic);
        painter->setFont(font);
        painter->drawText(QPointF(d.x1, d.y1), d.characters);
      } else {
        painter->drawLine(QPointF(d.x1, d.y1), QPointF(d.x2, d.y2));
      }
    }
  }
  painter.reset();
  writer.reset();
  return timer.nsecsElapsed() / 1e6;
}

double ReferenceBytesPerPage(int pages, bool filePerPage) {
  if (!filePerPage) return static_cast<double>(QFileInfo(Folder().filePath("reference-0.pdf")).size()) / pages;
  qint64 bytes = 0;
  const int files = std::min(pages, 20);
  for (int i = 0; i < files; ++i) bytes += QFileInfo(Folder().filePath(QStringLiteral("reference-%1.pdf").arg(i))).size();
  return static_cast<double>(bytes) / files;
}

struct Spread {
  double min, median, max;
};
Spread SpreadOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return {values.front(), values[values.size() / 2], values.back()};
}

void Report(benchmark::State& state, const std::vector<double>& runs, const std::vector<double>& references,
            int pages, bool filePerPage, double bytesPerPage) {
  const Spread run = SpreadOf(runs), reference = SpreadOf(references);
  state.counters["min_ms"] = run.min;
  state.counters["median_ms"] = run.median;
  state.counters["max_ms"] = run.max;
  state.counters["qpdfwriter_min_ms"] = reference.min;
  state.counters["qpdfwriter_median_ms"] = reference.median;
  state.counters["qpdfwriter_max_ms"] = reference.max;
  state.counters["ratio_median"] = run.median / reference.median;
  state.counters["KB_per_page"] = bytesPerPage / 1024.0;
  state.counters["qpdfwriter_KB_per_page"] = ReferenceBytesPerPage(pages, filePerPage) / 1024.0;
}

std::shared_ptr<Invoice> OnePageInvoice(int number) {
  auto invoice = std::make_shared<Invoice>();
  invoice->InvoiceID = number;
  invoice->PrintDate = platform::Date(2024, 3, 5);
  invoice->DueDate = platform::Date(2024, 4, 4);
  invoice->Cust = std::make_shared<Customer>();
  // Customers of several scripts in turn: Latin beyond Windows-1252, right-to-left, joined and
  // Indic names take the shaper's path.
  static const QStringList names = {QStringLiteral("Łukasz Wąsowicz, Kőszeg"), QStringLiteral("שלום חברה בע\"מ"),
                                    QStringLiteral("شركة السلام للتجارة"), QStringLiteral("नमस्ते दुनिया ट्रेडर्स")};
  invoice->Cust->CustomerName = names[number % names.size()];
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

void UseTheBuiltInInvoice() {
  SharedLibrary::Pref = std::make_shared<Prefs>();
  SharedLibrary::Pref->SetDefaultPreferences();
  SharedLibrary::Pref->UpdatePreference("invoice page setup",
                                        QStringLiteral("tabrix-page-setup 1;printer=;size=Letter;orientation=portrait;"
                                                       "margins=18,18,18,18"));
  SharedLibrary::Pref->UpdatePreference("enforce standard PDF fonts", "FALSE");
  BuiltInTemplates::InstallTemplates(Folder().path());
}

QString TemplateFile() { return Folder().filePath("Templates/Invoice/com.orlam.invoice.1/template.xml"); }

// The run's own pages, as the reference draws them.
std::vector<Page> RunPages(int pages) {
  std::vector<Page> result;
  MailedPages email;
  email.Load(TemplateFile());
  email.NewJob();
  for (int i = 0; i < pages; ++i) {
    email.NewInvoice(OnePageInvoice(1000 + i));
    email.Print();
    result.push_back(PageOf(email.Pdf()));
  }
  return result;
}

constexpr int kRuns = 5;

void BM_MailedInvoicePages(benchmark::State& state) {
  const int pages = static_cast<int>(state.range(0));
  UseTheBuiltInInvoice();
  const std::vector<Page> drawn = RunPages(pages);
  std::vector<double> runs, references;
  qint64 bytes = 0;
  for (auto _ : state) {
    for (int run = 0; run < kRuns; ++run) {
      // Alternated, so both sides meet the same load.
      references.push_back(ReferencePages(drawn, true));
      QElapsedTimer timer;
      timer.start();
      MailedPages email;
      email.Load(TemplateFile());
      email.NewJob();
      bytes = 0;
      for (int i = 0; i < pages; ++i) {
        email.NewInvoice(OnePageInvoice(1000 + i));
        email.Print();
        QByteArray written;
        email.Pdf().SaveTemporaryPDF(Folder().filePath(QStringLiteral("mailed-%1.pdf").arg(i % 20)), written);
        bytes += written.size();
      }
      runs.push_back(timer.nsecsElapsed() / 1e6);
    }
    state.SetIterationTime(SpreadOf(runs).median / 1000);
  }
  Report(state, runs, references, pages, true, static_cast<double>(bytes) / pages);
}
BENCHMARK(BM_MailedInvoicePages)->Arg(20)->Arg(200)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PaperInvoicePages(benchmark::State& state) {
  const int pages = static_cast<int>(state.range(0));
  UseTheBuiltInInvoice();
  const std::vector<Page> drawn = RunPages(pages);
  const QString path = Folder().filePath("paper.pdf");
  const auto previous = platform::PrintService::Install(std::make_shared<platform::PdfFilePrintService>(path));
  std::vector<double> runs, references;
  for (auto _ : state) {
    for (int run = 0; run < kRuns; ++run) {
      references.push_back(ReferencePages(drawn, false));
      QElapsedTimer timer;
      timer.start();
      PaperInvoiceTemplate paper;
      paper.Load(TemplateFile());
      paper.NewJob();
      for (int i = 0; i < pages; ++i) {
        paper.NewInvoice(OnePageInvoice(1000 + i));
        paper.Print();
        paper.EndInvoice();
      }
      paper.EndJob();
      runs.push_back(timer.nsecsElapsed() / 1e6);
    }
    state.SetIterationTime(SpreadOf(runs).median / 1000);
  }
  platform::PrintService::Install(previous);
  Report(state, runs, references, pages, false, static_cast<double>(QFileInfo(path).size()) / pages);
}
BENCHMARK(BM_PaperInvoicePages)->Arg(20)->Arg(200)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
