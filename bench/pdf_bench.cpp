// Writing a 1,000-page document whose pages each hold a 4 KB content stream and draw one shared
// 200 x 100 picture, beside a plain fwrite of the same number of bytes.
#include "pdf/PDFDocument.h"
#include "pdf/PDFDocumentWriter.h"
#include "pdf/PDFImage.h"
#include "pdf/PDFImageXObject.h"
#include "pdf/PDFPage.h"
#include "pdf/PDFContentBase.h"
#include "pdf/PDFResourcesDictionary.h"

#include <QDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <unistd.h>

namespace {

// Each timed pass asks MakeDocument for a new document and writes it either to a file or into a
// byte array. The same Picture and page text serve every page, so MakeDocument passes shared data
// around instead of building it again per page. FileBytes generates the document once more outside
// the timed loops to learn its size. SetRates turns that size into throughput, and FwriteSameBytes
// uses it to write a plain buffer of equal length for comparison.
constexpr int kPages = 1000;

class FixedText : public PDFContentBase {
public:
  explicit FixedText(QByteArray text) : mText(std::move(text)) {}
  QByteArray _GetPDFCode(const std::vector<std::shared_ptr<PDFXObject>>&, double, PDFGraphicsState&) override {
    return mText;
  }

private:
  QByteArray mText;
};

struct Picture {
  QByteArray samples;
};

// Draws the picture, sharing the page's XObject of the same picture.
class DrawnPicture : public PDFContentBase, public PDFImage, public std::enable_shared_from_this<DrawnPicture> {
public:
  explicit DrawnPicture(std::shared_ptr<Picture> picture) : mPicture(std::move(picture)) {}
  // Builds a candidate XObject and looks for a match among those already in the resources. On a
  // match it keeps the existing one and adds nothing to the objects, so the candidate is simply
  // dropped.
  void _AddObjects(PDFObjectList& objects, PDFResourcesDictionary& resources, bool) override {
    // shared_from_this works only on an object that a shared_ptr already owns, as MakeDocument
    // arranges with make_shared; otherwise it throws.
    auto xobject = std::make_shared<PDFImageXObject>(shared_from_this(), 200, 100);
    for (const auto& existing : resources.XObjects) {
      if (xobject->Matches(*existing)) {
        mXObject = existing;
        return;
      }
    }
    mXObject = xobject;
    xobject->_AddObjects(objects, nullptr);
    resources.XObjects.push_back(xobject);
  }
  QByteArray _GetPDFCode(const std::vector<std::shared_ptr<PDFXObject>>&, double, PDFGraphicsState&) override {
    // The matrix stretches the unit square of a PDF image to 200 x 100 points with its lower left
    // corner at (36, 600). q and Q keep that matrix from affecting later content.
    return "q 200 0 0 100 36 600 cm /XObj0 Do Q\n";
  }
  int ColorSpace() const override { return 0; }
  // The XObject was built with a shared pointer to this object, so letting go of it here keeps the
  // two from holding each other alive.
  void _ClearReferences() override { mXObject = nullptr; }
  int ImageFormat() const override { return 0; }
  QByteArray _ImageData() override { return mPicture->samples; }
  bool _Matches(const PDFImage& other) const override {
    const auto* drawn = dynamic_cast<const DrawnPicture*>(&other);
    // Compares the pointers, not the samples: two pictures with equal bytes in separate Picture
    // objects do not match.
    return drawn && drawn->mPicture == mPicture;
  }

private:
  std::shared_ptr<Picture> mPicture;
  std::shared_ptr<PDFXObject> mXObject;
};

std::unique_ptr<PDFDocument> MakeDocument() {
  static const QByteArray content = [] {
    // Each line is 44 bytes and the loop stops at 4,056 or more, so 93 lines give 4,092 bytes,
    // just under 4 KB.
    QByteArray text;
    while (text.size() < 4096 - 40) text += "BT /F1 10 Tf 72 700 Td (Line of text) Tj ET\n";
    return text;
  }();
  auto picture = std::make_shared<Picture>();
  picture->samples = QByteArray(200 * 100 * 3, '\x7F');
  auto document = std::make_unique<PDFDocument>();
  for (int i = 0; i < kPages; ++i) {
    auto page = std::make_shared<PDFPage>(612, 792, 36, 36, 36, 36);
    page->Append(std::make_shared<FixedText>(content));
    page->Append(std::make_shared<DrawnPicture>(picture));
    document->AppendPage(page);
  }
  return document;
}

const QString kPath = QDir::tempPath() + "/tabrix-pdf-bench.pdf";

qint64 FileBytes() {
  QByteArray bytes = MakeDocument()->GeneratePDFCode();
  return bytes.size();
}

void SetRates(benchmark::State& state, qint64 bytes) {
  state.SetBytesProcessed(state.iterations() * bytes);
  // kIsRate divides by the elapsed time: 50 iterations in 10 seconds show as 5,000 pages/s.
  state.counters["pages/s"] = benchmark::Counter(double(state.iterations()) * kPages, benchmark::Counter::kIsRate);
}

void BM_WriteToFile(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto document = MakeDocument();
    state.ResumeTiming();
    if (!document->SavePDF(kPath)) state.SkipWithError("write failed");
  }
  SetRates(state, FileBytes());
}

void BM_WriteToString(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto document = MakeDocument();
    state.ResumeTiming();
    benchmark::DoNotOptimize(document->GeneratePDFCode());
  }
  SetRates(state, FileBytes());
}

// The limit: the same number of bytes written with one fwrite (with and without fsync, since
// the PDF writer syncs before it replaces the file).
void FwriteSameBytes(benchmark::State& state, bool sync) {
  const qint64 bytes = FileBytes();
  const QByteArray data(bytes, 'x');
  for (auto _ : state) {
    FILE* file = std::fopen(kPath.toLocal8Bit().constData(), "wb");
    std::fwrite(data.constData(), 1, data.size(), file);
    std::fflush(file);
    // fsync sees only what the kernel has, so the fflush above must first empty the stdio buffer.
    if (sync) fsync(fileno(file));
    std::fclose(file);
  }
  SetRates(state, bytes);
}

void BM_Fwrite(benchmark::State& state) { FwriteSameBytes(state, false); }
void BM_FwriteAndSync(benchmark::State& state) { FwriteSameBytes(state, true); }

// Wall time is used because waiting for the disk takes hardly any processor time and would
// otherwise be missed.
BENCHMARK(BM_WriteToFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteToString)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Fwrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FwriteAndSync)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
