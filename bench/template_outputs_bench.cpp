// The template outputs at the sizes a business meets: the Accounts Receivable report over
// 10,000 and 100,000 customers into preview pictures beside its bare query; 200 one-page
// invoices to a PDF printer beside QPdfWriter drawing comparable pages; the e-mail output's
// rendering and saving of one invoice's PDF (sending is measured by the mail benchmark); and
// e-mail runs of 25-entry invoices beside the PDF engine drawing the same pages alone; and the
// memory an invoice preview and an e-mail run take at sizes a hundred and a thousand times apart.
#include "app/BuiltInTemplates.h"
#include "app/GlobalVariables.h"
#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "db/Connection.h"
#include "db/ConnectionController.h"
#include "pdf/PDFFontFileCache.h"
#include "pdf/PDFGraphics.h"
#include "platform/HeapRetention.h"
#include "platform/PrintServices.h"
#include "platform/SurfaceFont.h"
#include "records/Customer.h"
#include "records/Entry.h"
#include "records/Invoice.h"
#include "templates/outputs/EmailInvoiceTemplate.h"
#include "templates/outputs/PaperInvoiceTemplate.h"
#include "templates/outputs/PreviewInvoiceTemplate.h"
#include "templates/outputs/PreviewReportTemplate.h"
#include "bench/BenchTimes.h"
#include "bench/LargeBusiness.h"
#include "platform/MessageService.h"

#include <QApplication>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

#include <QElapsedTimer>
#include <QFile>
#include <ctime>
#include <algorithm>
#include <climits>
#include <map>

namespace {

constexpr int kInvoices = 200;

QTemporaryDir& Folder() {
  static QTemporaryDir dir;
  return dir;
}

QString Installed(const char* kind, const char* folder) {
  static const bool installed = [] {
    BuiltInTemplates::InstallTemplates(Folder().path());
    return true;
  }();
  (void)installed;
  return Folder().filePath(QStringLiteral("Templates/%1/%2/template.xml").arg(QLatin1String(kind), QLatin1String(folder)));
}

void SetUpPrefs() {
  if (SharedLibrary::Pref) return;
  SharedLibrary::Pref = std::make_shared<Prefs>();
  SharedLibrary::Pref->SetDefaultPreferences();
  SharedLibrary::Pref->UpdatePreference("invoice page setup",
                                        QStringLiteral("tabrix-page-setup 1;printer=;size=Letter;orientation=portrait;"
                                                       "margins=18,18,18,18"));
  GlobalVariables::TempPDFInvoices = Folder().filePath("PDFInvoices");
}

// Makes the current business one of that many customers (each size its own file, made once).
void SetUpBusiness(int customers = 10000) {
  SetUpPrefs();
  static std::map<int, std::shared_ptr<ConnectionController>> made;
  if (auto found = made.find(customers); found != made.end()) {
    GlobalVariables::ConnController = found->second;
    return;
  }
  const QString file = Folder().filePath(QStringLiteral("Business %1").arg(customers));
  auto maker = std::make_shared<ConnectionController>(file);
  maker->CreateDatabase();
  maker->Close();
  GlobalVariables::ConnController = made[customers] = std::make_shared<ConnectionController>(file);
  Connection conn;
  conn.Open();
  conn.Begin();
  for (int i = 1; i <= customers; ++i) {
    conn.Execute("INSERT INTO customer (customer_id, customer_name, current_balance) VALUES (?, ?, ?)",
                 {QStringLiteral("C%1").arg(i, 6, 10, QChar('0')), QStringLiteral("Customer number %1").arg(i),
                  10.0 + (i % 997) * 3.25});
  }
  conn.Commit();
  conn.Close();
}

using bench::Fastest;
using bench::ReportRatio;
using bench::Stopwatch;
using bench::ResidentMB;
using bench::Times;

const char* kArQuery =
    "SELECT customer_id AS custnbr, customer_name AS custname, current_balance AS fldCurBalance FROM customer "
    "WHERE customer.current_balance > 0 AND customer.customer_name like '%%' "
    "ORDER BY current_balance desc, customer_name";

int BareFirstRows(int customers, int rows);

// The report's query alone on the current business, every row stepped through SQLite's C API
// on its own connection and each cell read as text: nothing of the application between.
int BareQuery() {
  const QString name = QFileInfo(GlobalVariables::ConnController->DatabaseFile()).fileName();
  return BareFirstRows(name.section(u' ', 1).toInt(), INT_MAX);
}

void BM_BareQuery(benchmark::State& state) {
  SetUpBusiness(state.range(0));
  int rows = 0;
  for (auto _ : state) rows = BareQuery();
  state.counters["rows"] = rows;
}
BENCHMARK(BM_BareQuery)->Unit(benchmark::kMillisecond)->Arg(10000)->Arg(100000);

// Every page of the report drawn into pictures in one go, as a screen run was made before its
// pages were drawn when shown; the measure beside which the thumbnail's is read.
void BM_AccountsReceivablePreview(benchmark::State& state) {
  SetUpBusiness(state.range(0));
  size_t pages = 0, bytes = 0;
  Stopwatch watch;
  for (auto _ : state) {
    PreviewReportTemplate preview;
    preview.Load(Installed("Report", "Accounts Receivable"));
    preview.AddParameter("customer_name", "", "string");
    preview.AddParameter("greater_than_balance", "0", "number");
    preview.NewJob();
    preview.NewReport();
    preview.Print();
    preview.EndReport();
    preview.EndJob();
    pages = size_t(preview.PageStore()->Count());
    bytes = size_t(preview.PageStore()->BytesInMemory());
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["pages"] = pages;
  state.counters["pictures_in_memory_MB"] = bytes / 1048576.0;
  state.counters["peak_rss_MB"] = usage.ru_maxrss / 1024.0;
  const Times measured{watch.WallMs(), watch.ProcessorMs()};
  ReportRatio(state, measured, Fastest(BareQuery, 5));
}
BENCHMARK(BM_AccountsReceivablePreview)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(10000)->Arg(100000);

// What the report window does when a template is chosen: the report run over the live data
// with the default values for its thumbnail, page 1 drawn; then the screen's first and last
// pages drawn as the preview shows them. rss_growth_MB: memory held while the report is open.
void BM_ReportThumbnailAndScreen(benchmark::State& state) {
  SetUpBusiness(state.range(0));
  double growth = 0;
  int pages = 0;
  Stopwatch watch;
  for (auto _ : state) {
    const double before = ResidentMB();
    PreviewReportTemplate report;
    report.Load(Installed("Report", "Accounts Receivable"));
    report.AddParameter("customer_name", "", "string");
    report.AddParameter("greater_than_balance", "0", "number");
    report.NewJob();
    report.NewReport();
    report.PrintPage(1);
    report.EndReport();
    report.EndJob();
    pages = report.PageCount();
    benchmark::DoNotOptimize(report.PagePicture(1));
    benchmark::DoNotOptimize(report.PagePicture(pages));
    growth = std::max(growth, ResidentMB() - before);
  }
  const Times measured{watch.WallMs(), watch.ProcessorMs()};
  state.counters["pages"] = pages;
  state.counters["rss_growth_MB"] = growth;
  ReportRatio(state, measured, Fastest(BareQuery, 5));
}
BENCHMARK(BM_ReportThumbnailAndScreen)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(10000)->Arg(100000);

// The statement stepped through SQLite's C API on its own connection for its first rows, each
// cell read as text: what the thumbnail's run reads, with nothing of the application between.
int BareFirstRows(int customers, int rows) {
  sqlite3* db = nullptr;
  const QByteArray file = Folder().filePath(QStringLiteral("Business %1").arg(customers)).toUtf8();
  sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, kArQuery, -1, &stmt, nullptr);
  int read = 0;
  while (read < rows && sqlite3_step(stmt) == SQLITE_ROW) {
    for (int c = 0; c < sqlite3_column_count(stmt); ++c) benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
    ++read;
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return read;
}

// The rows a thumbnail's run reads: page 1's body in points, and two more.
class ThumbnailReport : public PreviewReportTemplate {
public:
  int FirstPageRows() const { return std::max(BodyHeightOf(1, 2), 0) + 2; }
};

// The report window's wait when a template is chosen: the run for its thumbnail, which reads
// only the rows page 1 can hold and draws page 1. Beside the same statement stepped as far,
// bare. Flat in the business's size is the point: compare the two sizes.
void BM_ReportThumbnail(benchmark::State& state) {
  SetUpBusiness(state.range(0));
  int rows = 0;
  Stopwatch watch;
  for (auto _ : state) {
    ThumbnailReport report;
    report.Load(Installed("Report", "Accounts Receivable"));
    report.AddParameter("customer_name", "", "string");
    report.AddParameter("greater_than_balance", "0", "number");
    report.FirstPageOnly = true;
    report.NewJob();
    report.NewReport();
    report.PrintPage(1);
    report.EndReport();
    report.EndJob();
    benchmark::DoNotOptimize(report.PagePicture(1));
    rows = report.FirstPageRows();
  }
  const Times measured{watch.WallMs(), watch.ProcessorMs()};
  const int customers = static_cast<int>(state.range(0));
  state.counters["rows_read"] = rows;
  ReportRatio(state, measured, Fastest([customers, rows] { return BareFirstRows(customers, rows); }, 5));
}
BENCHMARK(BM_ReportThumbnail)->Unit(benchmark::kMillisecond)->Iterations(5)->Arg(10000)->Arg(100000);

// The resident set's high-water mark, in MB, since the last ResetPeak (the kernel's VmHWM).
double PeakMB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
  }
  return 0;
}
void ResetPeak() {
  QFile refs(QStringLiteral("/proc/self/clear_refs"));
  if (refs.open(QIODevice::WriteOnly)) refs.write("5");
}

// Accounts Receivable over a large business (bench/LargeBusiness: the customers given and a
// million entries asked, spread evenly; TABRIX_BENCH_BUSINESS names a file to keep it between
// runs) to the screen as
// the report window makes it: the first page from the query's first rows, then the whole report
// laid out with the pages paper would name, its first page shown again and the last page drawn.
// Wall times to the first and to the last page, the resident memory added and its high-water
// mark over the run, and the messages the run gave.
void BM_AccountsReceivableScreenLarge(benchmark::State& state) {
  const int customers = static_cast<int>(state.range(0));
  QString file = qEnvironmentVariable("TABRIX_BENCH_BUSINESS");
  if (file.isEmpty()) file = Folder().filePath(QStringLiteral("Large %1").arg(customers));
  if (!QFileInfo::exists(file)) {
    LargeBusiness business;
    business.customers = customers;
    business.entries = 1000000;
    if (!business.Write(file)) {
      state.SkipWithError("the business could not be written");
      return;
    }
  }
  SetUpPrefs();
  GlobalVariables::ConnController = std::make_shared<ConnectionController>(file);
  platform::CollectedMessages said;
  // TABRIX_BENCH_REPORT="Total Received" runs that report instead, over the entries paid.
  QByteArray folder = qgetenv("TABRIX_BENCH_REPORT");
  if (folder.isEmpty()) folder = "Accounts Receivable";
  double firstMs = 0, lastMs = 0, growth = 0, peak = 0;
  int pages = 0;
  for (auto _ : state) {
    const auto prepare = [&folder](PreviewReportTemplate& report) {
      report.Load(Installed("Report", folder.constData()));
      report.AddParameter("customer_name", "", "string");
      report.AddParameter("greater_than_balance", "0", "number");
      report.ShowsLongWait = false;
      report.NewJob();
    };
    const double before = ResidentMB();
    ResetPeak();
    const double base = PeakMB();
    QElapsedTimer wall;
    wall.start();
    {
      PreviewReportTemplate first;
      prepare(first);
      first.FirstPageOnly = true;
      if (first.NewReport()) benchmark::DoNotOptimize(first.PagePicture(1));
    }
    firstMs = wall.nsecsElapsed() / 1e6;
    PreviewReportTemplate report;
    prepare(report);
    if (report.NewReport()) {
      pages = report.PageCount();
      for (const int page : {1, 2, pages}) benchmark::DoNotOptimize(report.PagePicture(page));
      benchmark::DoNotOptimize(report.PagePicture(1));
      benchmark::DoNotOptimize(report.PagePicture(pages));
    }
    lastMs = wall.nsecsElapsed() / 1e6;
    growth = ResidentMB() - before;
    peak = PeakMB() - base;
  }
  state.counters["first_page_ms"] = firstMs;
  state.counters["last_page_ms"] = lastMs;
  state.counters["pages"] = pages;
  state.counters["rss_growth_MB"] = growth;
  state.counters["peak_above_start_MB"] = peak;
  state.counters["messages"] = static_cast<double>(said.texts.size());
  for (const QString& text : said.texts) std::fprintf(stderr, "message: %s\n", qPrintable(text));
}
// TABRIX_BENCH_CUSTOMERS=n for another size.
BENCHMARK(BM_AccountsReceivableScreenLarge)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Arg(qEnvironmentVariableIsSet("TABRIX_BENCH_CUSTOMERS") ? qEnvironmentVariableIntValue("TABRIX_BENCH_CUSTOMERS")
                                                               : 300000);

std::shared_ptr<Invoice> OnePageInvoice(int number, int entries = 5) {
  auto invoice = std::make_shared<Invoice>();
  invoice->InvoiceID = number;
  invoice->PrintDate = platform::Date(2024, 3, 5);
  invoice->DueDate = platform::Date(2024, 4, 4);
  invoice->Cust = std::make_shared<Customer>();
  invoice->Cust->CustomerName = "Acme Ltd";
  std::unique_ptr<Entry>* tail = &invoice->EntryHeadPtr;
  for (int i = 0; i < entries; ++i) {
    *tail = std::make_unique<Entry>();
    (*tail)->Description = QStringLiteral("Worked on the requested tasks, item %1").arg(i);
    (*tail)->EntryDate = platform::Date(2024, 3, 5);
    (*tail)->FinalTotal = 10 + i;
    tail = &(*tail)->NextPtr;
  }
  invoice->EntryCount = entries;
  return invoice;
}

void BM_PaperInvoices(benchmark::State& state) {
  SetUpBusiness();
  auto printer = std::make_shared<platform::PdfFilePrintService>(Folder().filePath("paper.pdf"));
  const auto previous = platform::PrintService::Install(printer);
  for (auto _ : state) {
    PaperInvoiceTemplate paper;
    paper.Load(Installed("Invoice", "com.orlam.invoice.1"));
    paper.NewJob();
    for (int i = 0; i < kInvoices; ++i) {
      paper.NewInvoice(OnePageInvoice(1000 + i));
      paper.Print();
      paper.EndInvoice();
    }
    paper.EndJob();
  }
  platform::PrintService::Install(previous);
  state.counters["per_page_ms"] =
      benchmark::Counter(kInvoices, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PaperInvoices)->Unit(benchmark::kMillisecond)->Iterations(2);

// About the strings and lines of one page of the built-in invoice: a header of 25 texts,
// 5 rows of three fields, a summary and a remit of 15, and 12 lines.
void BM_QPdfWriterComparable(benchmark::State& state) {
  for (auto _ : state) {
    QPdfWriter writer(Folder().filePath("writer.pdf"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(18, 18, 18, 18)));
    writer.setResolution(72);
    QPainter painter(&writer);
    for (int page = 0; page < kInvoices; ++page) {
      if (page > 0) writer.newPage();
      painter.setFont(QFont(QStringLiteral("Liberation Sans"), 10));
      for (int i = 0; i < 25; ++i) painter.drawText(10 + (i % 3) * 180, 20 + i * 8, QStringLiteral("Invoice Number: 00001042"));
      for (int i = 0; i < 5; ++i) {
        painter.drawText(10, 260 + i * 18, QStringLiteral("03/05/2024"));
        painter.drawText(90, 260 + i * 18, QStringLiteral("Worked on the requested tasks, item %1").arg(i));
        painter.drawText(500, 260 + i * 18, QStringLiteral("$10.00"));
      }
      for (int i = 0; i < 15; ++i) painter.drawText(300, 500 + i * 12, QStringLiteral("Total Due: $60.00"));
      for (int i = 0; i < 12; ++i) painter.drawLine(0, 240 + i * 30, 576, 240 + i * 30);
    }
  }
  state.counters["per_page_ms"] =
      benchmark::Counter(kInvoices, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_QPdfWriterComparable)->Unit(benchmark::kMillisecond)->Iterations(2);

// Rendering and saving one e-mailed invoice (its message is queued, never sent).
void BM_EmailInvoiceRenderAndSave(benchmark::State& state) {
  SetUpBusiness();
  EmailInvoiceTemplate email;
  email.Load(Installed("Invoice", "com.orlam.invoice.1"));
  email.NewJob();
  int number = 5000;
  for (auto _ : state) {
    email.NewInvoice(OnePageInvoice(++number));
    email.Print();
    email.EndInvoice();
  }
}
BENCHMARK(BM_EmailInvoiceRenderAndSave)->Unit(benchmark::kMillisecond)->Iterations(kInvoices);

// The PDF engine alone drawing what one e-mailed invoice of that many entries shows (a header
// of 25 texts, three fields a row, a summary and a remit of 15, 12 lines) in the faces the
// built-in invoice uses (its fields' Arial, Arial bold and Arial Black), and saving it as the
// e-mail output saves its file.
void DirectInvoicePdf(int entries, const QString& path) {
  PDFGraphics pdf(612, 792);
  pdf.SetMarginLeft(18);
  pdf.SetMarginTop(18);
  // The families the template's fields are written in, so the same fonts go into the file.
  const QString arial = platform::DrawnFamily(QStringLiteral("Arial"));
  const QString arialBlack = platform::DrawnFamily(QStringLiteral("Arial Black"));
  pdf.TextFont = arialBlack;
  pdf.TextSize = 20;
  pdf.DrawString(QStringLiteral("INVOICE"), 400, 20);
  pdf.Bold = true;
  pdf.TextSize = 18;
  pdf.DrawString(QStringLiteral("Your Business Name"), 10, 20);
  pdf.TextFont = arial;
  pdf.TextSize = 12;
  for (int i = 0; i < 4; ++i) pdf.DrawString(QStringLiteral("Bill To:"), 10 + (i % 2) * 280, 60 + i * 10);
  pdf.Bold = false;
  pdf.TextSize = 10;
  for (int i = 0; i < 25; ++i) pdf.DrawString(QStringLiteral("Invoice Number: 00001042"), 10 + (i % 3) * 180, 20 + i * 8);
  for (int i = 0; i < entries; ++i) {
    const int y = 260 + (i % 37) * 14;
    pdf.DrawString(QStringLiteral("03/05/2024"), 10, y);
    pdf.DrawString(QStringLiteral("Worked on the requested tasks, item %1").arg(i), 90, y);
    pdf.DrawString(QStringLiteral("$10.00"), 500, y);
  }
  for (int i = 0; i < 15; ++i) pdf.DrawString(QStringLiteral("Total Due: $60.00"), 300, 500 + i * 12);
  for (int i = 0; i < 12; ++i) pdf.DrawLine(0, 240 + i * 30, 576, 240 + i * 30);
  QByteArray written;
  pdf.SaveTemporaryPDF(path, written);
}

// An e-mail run of that many invoices of 25 entries, each drawn into its PDF, saved and queued
// (never sent), beside the PDF engine drawing and saving the same number of pages alone.
void BM_EmailInvoiceRun(benchmark::State& state) {
  SetUpBusiness();
  const int invoices = state.range(0);
  constexpr int kEntriesEach = 25;
  const auto run = [&](int count) {
    EmailInvoiceTemplate email;
    email.Load(Installed("Invoice", "com.orlam.invoice.1"));
    email.NewJob();
    for (int i = 0; i < count; ++i) {
      email.NewInvoice(OnePageInvoice(7000 + i, kEntriesEach));
      email.Print();
      email.EndInvoice();
    }
  };
  // The process's first drawing loads the fonts the engine alone then finds loaded: one
  // invoice first, untimed, so both sides start warm.
  run(1);
  Stopwatch watch;
  for (auto _ : state) run(invoices);
  const Times measured{watch.WallMs(), watch.ProcessorMs()};
  ReportRatio(state, measured, Fastest([&] {
                // The engine's reading of each face once for the run, as the e-mail output has it;
                // a file of its own per invoice, as the run writes them.
                PDFFontFileCache::RunScope run;
                for (int i = 0; i < invoices; ++i)
                  DirectInvoicePdf(kEntriesEach, Folder().filePath(QStringLiteral("direct %1.pdf").arg(i)));
              }, 3));
}
BENCHMARK(BM_EmailInvoiceRun)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(50)->Arg(200);

// The memory a preview of that many one-page invoices takes while it is open (its pages laid
// out and kept for showing), and the memory an e-mail run of that many invoices takes with every
// message queued: the growth of the resident set from before the run. Neither should grow with
// the count: the preview keeps its pages on disk and each message reads its PDF as it goes out.
void BM_InvoicePreviewMemory(benchmark::State& state) {
  SetUpBusiness();
  const int invoices = state.range(0);
  double grown = 0, pages = 0;
  for (auto _ : state) {
    const double before = ResidentMB();
    PreviewInvoiceTemplate preview;
    preview.Load(Installed("Invoice", "com.orlam.invoice.1"));
    preview.NewJob();
    for (int i = 0; i < invoices; ++i) {
      preview.NewInvoice(OnePageInvoice(9000 + i));
      preview.Print();
      preview.EndInvoice();
    }
    preview.EndJob();
    benchmark::DoNotOptimize(preview.PageStore()->Page(invoices / 2));
    grown = ResidentMB() - before;
    pages = preview.PageStore()->Count();
  }
  state.counters["pages"] = pages;
  state.counters["resident_growth_MB"] = grown;
}
BENCHMARK(BM_InvoicePreviewMemory)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(10)->Arg(1000)->Arg(10000);

void BM_EmailRunMemory(benchmark::State& state) {
  SetUpBusiness();
  const int invoices = state.range(0);
  double grown = 0;
  for (auto _ : state) {
    const double before = ResidentMB();
    EmailInvoiceTemplate email;
    email.Load(Installed("Invoice", "com.orlam.invoice.1"));
    email.NewJob();
    for (int i = 0; i < invoices; ++i) {
      email.NewInvoice(OnePageInvoice(20000 + i, 25));
      email.Print();
      email.EndInvoice();
    }
    // Every message queued, none sent: the most the run holds.
    grown = ResidentMB() - before;
  }
  state.counters["resident_growth_MB"] = grown;
}
BENCHMARK(BM_EmailRunMemory)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(10)->Arg(1000);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  platform::KeepFreedHeap();  // as the application does
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  GlobalVariables::ReleaseAll();
}
