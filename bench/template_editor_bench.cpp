// The template editor on a section of 1,000 field elements: opening the editor on it, and one
// drag step on the canvas (move, confine, repaint), beside a bare QPainter drawing the same
// 1,000 element pictures.
#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "platform/ScreenService.h"
#include "templates/Template.h"
#include "templates/TemplateElement.h"
#include "windows/templateeditor/TemplateEditorWindow.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Set once by main before the benchmarks run; both the editor and the bare painter load this file,
// so they draw the same elements.
QString templateFile;

// The remainders scatter the elements yet keep each one wholly on the page: top is at most 699 and
// left at most 449, so the far edges reach 711 of 720 and 569 of 576. Element 999 gets top 693 and
// left 387.
QString WriteTemplate(const QString& folder) {
  QString text = R"(<?xml version="1.0" encoding="UTF-8"?><invoicetemplate name="Big" id="big" width="576" height="720">)";
  text += R"(<header left="0" width="576" height="720">)";
  for (int i = 0; i < 1000; ++i) {
    text += QStringLiteral("<field top=\"%1\" left=\"%2\" width=\"120\" height=\"12\" color=\"0,0,0\" font=\"Helvetica\" "
                           "fontsize=\"10\" bold=\"N\" italic=\"N\" underline=\"N\" oneline=\"N\" align=\"left\" "
                           "value=\"Field number %3\"/>")
                .arg((i * 7) % 700)
                .arg((i * 13) % 450)
                .arg(i);
  }
  text += "</header></invoicetemplate>";
  const QString path = folder + "/template.xml";
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(text.toUtf8());
  // The QFile closes as it leaves scope, which flushes the text before anyone opens the path.
  return path;
}

// Gives null if no window of this type opened; the caller deletes the editor. Events are run here
// so that work posted by the opening counts as part of it.
TemplateEditorWindow* OpenEditor() {
  auto* editor = qobject_cast<TemplateEditorWindow*>(
      WindowFactory::OpenNamed(Openers::TemplateEditor, templateFile, Openers::Caller()));
  QApplication::processEvents();
  return editor;
}

void BM_OpenEditor(benchmark::State& state) {
  for (auto _ : state) {
    TemplateEditorWindow* editor = OpenEditor();
    if (!editor || editor->CustomShapesCanvas()->ShapeCount() != 1000) state.SkipWithError("the editor did not open");
    // Closing is left out of the time, and its leftover events are drained here so they don't fall
    // into the next opening.
    state.PauseTiming();
    delete editor;
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenEditor)->Unit(benchmark::kMillisecond);

void BM_DragStep(benchmark::State& state) {
  TemplateEditorWindow* editor = OpenEditor();
  editor->ExamplesTabPanel()->setCurrentIndex(1);
  // Lets the tab's layout settle, since the canvas size is read below to find the page's origin.
  QApplication::processEvents();
  VectorCanvas* canvas = editor->CustomShapesCanvas();
  auto shape = std::dynamic_pointer_cast<platform::RectShape>(canvas->Shape(999));
  // The canvas centres the page; press on the topmost element's centre.
  const QPointF origin((canvas->width() - canvas->PageWidth()) / 2, (canvas->height() - canvas->PageHeight()) / 2);
  QPointF at = origin + QPointF(shape->X, shape->Y);
  QMouseEvent press(QEvent::MouseButtonPress, at, canvas->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
  QApplication::sendEvent(canvas, &press);
  int step = 0;
  for (auto _ : state) {
    // Sideways the pointer swings +3, -3 while it sinks by 1, so two steps end 2 lower at the same
    // x and no step repeats a position.
    at += QPointF((step++ % 2) ? -3 : 3, 1);
    QMouseEvent move(QEvent::MouseMove, at, canvas->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(canvas, &move);
    // Paints at once; update() would only queue a paint, outside the measured step.
    canvas->repaint();
  }
  delete editor;
}
BENCHMARK(BM_DragStep)->Unit(benchmark::kMillisecond);

void BM_BarePainter(benchmark::State& state) {
  Template t;
  t.Load(templateFile);
  const auto& group = *t.SectionElements.Value("Header");
  std::vector<std::pair<QRectF, QImage>> pictures;
  for (int i = 0; i < group.Count(); ++i) {
    auto* element = dynamic_cast<TemplateElement*>(group.Item(i).get());
    // Pictures are made before the loop, leaving only their drawing to be timed.
    element->Update();
    pictures.emplace_back(element->Bounds(), element->Picture());
  }
  // The 576 by 720 page centred here leaves margins of (672 - 576) / 2 = 48 and (770 - 720) / 2 =
  // 25, the offset used below.
  QImage surface(672, 770, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter painter(&surface);
    painter.fillRect(surface.rect(), Qt::white);
    for (const auto& [bounds, picture] : pictures) painter.drawImage(bounds.translated(48, 25), picture);
  }
}
BENCHMARK(BM_BarePainter)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QTemporaryDir folder;
  templateFile = WriteTemplate(folder.path());
  SharedLibrary::Pref = std::make_shared<Prefs>();
  SharedLibrary::Pref->SetDefaultPreferences();
  // A fixed screen keeps window sizes independent of the machine's display.
  platform::ScreenService::Install(std::make_shared<platform::FixedScreenService>(QList<QRect>{QRect(0, 0, 1280, 1024)}));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
