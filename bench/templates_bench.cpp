// A template of 2,000 fields of 200 words each: loading it (every field wrapped to its width)
// and saving it, beside a bare QXmlStreamReader pass over the same file.
#include "templates/Template.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <benchmark/benchmark.h>

namespace {

// Writes one large XML template into a temporary folder and times three things on it: a bare
// parse, a full load and a save. The folder and the file are function-local statics, created on
// first use and shared by the benchmarks. The folder is removed with its contents when the program
// exits.
QTemporaryDir& Folder() {
  static QTemporaryDir dir;
  return dir;
}

// The lambda runs on the first call only; later calls return the stored path. Its QFile closes as
// the lambda returns, so the text is on disk before a caller opens the path.
QString TemplateFile() {
  static const QString path = [] {
    const QString file = Folder().filePath("template.xml");
    QString words;
    for (int i = 0; i < 200; ++i) words += QStringLiteral("word%1 ").arg(i % 37);
    QString text = R"(<?xml version="1.0" encoding="UTF-8"?><invoicetemplate name="Big" width="576" height="720">)";
    for (const char* section : {"Header", "Summary", "Footer", "Remit"}) {
      text += QStringLiteral("<%1 left=\"0\" width=\"576\" height=\"100\">").arg(QLatin1String(section));
      for (int i = 0; i < 500; ++i) {
        text += QStringLiteral("<field top=\"%1\" left=\"0\" width=\"%2\" height=\"10\" color=\"0,0,0\" font=\"arial\" "
                               "fontsize=\"10\" bold=\"N\" italic=\"N\" underline=\"N\" oneline=\"N\" align=\"left\" "
                               "value=\"%3\"/>")
                    .arg(i)
                    .arg(150 + i % 300)
                    .arg(words.trimmed());
      }
      text += QStringLiteral("</%1>").arg(QLatin1String(section));
    }
    text += "</invoicetemplate>";
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(text.toUtf8());
    return file;
  }();
  return path;
}

void BM_StreamReaderPass(benchmark::State& state) {
  QFile f(TemplateFile());
  f.open(QIODevice::ReadOnly);
  // Read before the timed loop, so the pass measures parsing without disk access.
  const QByteArray bytes = f.readAll();
  for (auto _ : state) {
    // A reader is used up once it reaches the end, so each iteration needs a new one.
    QXmlStreamReader reader(bytes);
    qint64 attributes = 0;
    while (!reader.atEnd()) {
      if (reader.readNext() == QXmlStreamReader::StartElement) attributes += reader.attributes().size();
    }
    benchmark::DoNotOptimize(attributes);
  }
}
BENCHMARK(BM_StreamReaderPass)->Unit(benchmark::kMillisecond);

void BM_Load(benchmark::State& state) {
  for (auto _ : state) {
    Template t;
    benchmark::DoNotOptimize(t.Load(TemplateFile()));
  }
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

void BM_SaveXMLTemplate(benchmark::State& state) {
  Template t;
  // Loaded once outside the loop, so only saving is timed; each iteration writes to the same path.
  t.Load(TemplateFile());
  const QString out = Folder().filePath("saved.xml");
  for (auto _ : state) benchmark::DoNotOptimize(t.SaveXMLTemplate(out));
}
BENCHMARK(BM_SaveXMLTemplate)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Must come before QGuiApplication, which picks its platform plugin when constructed. A platform
  // already set in the environment is kept.
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
