// One invoice-like page (30 lines of text in two fonts, 40 rules, one 200 x 100 picture) drawn
// 1,000 times into one document and saved: through the drawing object, and through QPdfWriter
// with QPainter drawing the same content in the same process.
#include "pdf/PDFGraphics.h"
#include "pdf/PDFPictureImage.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Both benchmarks draw the same layout, with the same Logo and Line content, on 612 x 792 point
// pages and write a new file in each iteration. Drawing and saving are both timed, while the logo,
// the fonts of the Qt side and the temporary folder are prepared before the loop. A change to the
// layout has to be made in both loops, or the two rates no longer compare equal work.
constexpr int kPages = 1000;

std::shared_ptr<QImage> Logo() {
  auto logo = std::make_shared<QImage>(200, 100, QImage::Format_RGB32);
  logo->fill(qRgb(30, 90, 160));
  QPainter painter(logo.get());
  painter.fillRect(20, 20, 60, 60, QColor(240, 200, 40));
  // The painter is destroyed on return while the image lives on in the returned pointer, so
  // painting has ended before a caller uses the logo.
  return logo;
}

QString Line(int i) { return QStringLiteral("Item %1: consulting work, 3.5 hours at 85.00").arg(i); }

void BM_PDFGraphicsInvoicePages(benchmark::State& state) {
  const auto logo = Logo();
  QTemporaryDir folder;
  for (auto _ : state) {
    PDFGraphics g(612, 792);
    g.SetMarginLeft(36);
    g.SetMarginTop(36);
    for (int page = 0; page < kPages; ++page) {
      // The first page needs no call, so 1,000 pages take 999 calls of NextPage.
      if (page > 0) g.NextPage();
      g.DrawPicture(std::make_shared<PDFPictureImage>(logo, 0, 0, 200, 100), 0, 0);
      for (int i = 0; i < 30; ++i) {
        g.TextFont = i % 2 ? QStringLiteral("Times") : QStringLiteral("Helvetica");
        g.TextSize = 10;
        g.DrawString(Line(i), 0, 130 + 18 * i);
      }
      // The rules run from y = 120 to 705 below the 36 point margin, ending at 741 on a 792 point
      // page. Their length of 540 is the page width less 36 on both sides.
      for (int i = 0; i < 40; ++i) g.DrawLine(0, 120 + 15 * i, 540, 120 + 15 * i);
    }
    if (!g.SavePDF(folder.path() + "/graphics.pdf")) state.SkipWithError("the document was not written");
  }
  state.counters["pages/s"] = benchmark::Counter(static_cast<double>(kPages) * state.iterations(),
                                                 benchmark::Counter::kIsRate);
}
// One iteration is already a whole 1,000-page document, so the count is fixed at three instead of
// being chosen by the library.
BENCHMARK(BM_PDFGraphicsInvoicePages)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_QPdfWriterInvoicePages(benchmark::State& state) {
  const auto logo = Logo();
  QTemporaryDir folder;
  QFont helvetica(QStringLiteral("Helvetica"));
  helvetica.setPixelSize(10);
  QFont times(QStringLiteral("Times"));
  times.setPixelSize(10);
  for (auto _ : state) {
    QPdfWriter writer(folder.path() + "/qt.pdf");
    // At 72 dots per inch one device pixel is one point, so the coordinates and the font pixel
    // size of 10 can be the same numbers as in the other benchmark.
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    for (int page = 0; page < kPages; ++page) {
      if (page > 0) writer.newPage();
      // Stands in for the two margins of the other benchmark, since the writer's own margins are
      // zero.
      painter.translate(36, 36);
      painter.drawImage(QRectF(0, 0, 200, 100), *logo);
      for (int i = 0; i < 30; ++i) {
        painter.setFont(i % 2 ? times : helvetica);
        painter.drawText(QPointF(0, 130 + 18 * i), Line(i));
      }
      for (int i = 0; i < 40; ++i) painter.drawLine(QPointF(0, 120 + 15 * i), QPointF(540, 120 + 15 * i));
      // translate adds to the current transform, so without this reset the second page would start
      // at (72, 72) instead of (36, 36).
      painter.resetTransform();
    }
    painter.end();
  }
  state.counters["pages/s"] = benchmark::Counter(static_cast<double>(kPages) * state.iterations(),
                                                 benchmark::Counter::kIsRate);
}
BENCHMARK(BM_QPdfWriterInvoicePages)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  // QPdfWriter needs fonts, which need a GUI application (offscreen is enough).
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  // The platform variable must be set before this constructor, which loads the platform plugin. A
  // value already in the environment is kept.
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
