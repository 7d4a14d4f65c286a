// Pictures of the viewer with a customer with projects, one without and a search, kept in the
// build folder when run under a real X server.
#include "tests/windows/viewer/ViewerFixture.h"

#include "controls/EntryList.h"
#include "controls/MyEditField.h"
#include "controls/ProjectList.h"
#include "controls/splitter/DirodAzezovoz.h"

#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QTest>

using namespace viewertest;

namespace {

class ViewerScreenshots : public ViewerTest {};

QImage Shot(Viewer* v) {
  QTest::qWait(150);  // the poll fills the balance and the buttons
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    const QRect area(v->mapToGlobal(QPoint()), v->size());
    return v->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
  }
  return v->grab().toImage();
}

// The share of near-black pixels on the picture's line y between x0 and x1.
double DarkShare(const QImage& image, int y, int x0, int x1) {
  int dark = 0;
  for (int x = x0; x < x1; ++x) dark += qGray(image.pixel(x, y)) < 64;
  return x1 > x0 ? double(dark) / (x1 - x0) : 0;
}

TEST_F(ViewerScreenshots, Shots) {
  AddThreeCustomers();
  AddEntry("C2", 0, -20, "Payment, thank you", true);
  v = FreshViewer();
  ASSERT_TRUE(v);
  const QString dir = qEnvironmentVariable("TABRIX_SCREENSHOT_DIR", QDir::tempPath());
  const std::vector<std::pair<QString, std::function<void()>>> shots = {
      {"viewer-projects.png", [this] { Choose("C1"); }},
      {"viewer-creditdebit.png", [this] { Choose("C2"); }},
      {"viewer-search.png", [this] {
         v->txtSearch()->setText("Bak");
         v->FinishSearch();
         Settle();
       }},
      // The search ends on a customer without projects: the entry list spans the project area.
      {"viewer-creditdebit-after-search.png", [this] {
         Choose("C2");
         v->txtSearch()->setText("");
         Settle();
       }},
  };
  for (const auto& [file, prepare] : shots) {
    prepare();
    const QImage image = Shot(v);
    ASSERT_FALSE(image.isNull());
    ASSERT_TRUE(image.save(dir + "/" + file)) << file.toStdString();
    EXPECT_GT(QFileInfo(dir + "/" + file).size(), 0);
    if (file == "viewer-creditdebit-after-search.png") {
      // The project bar's line across the entry list shows rows, not a black rule.
      const QRect entries(v->lstEntries()->mapTo(v, QPoint()), v->lstEntries()->size());
      const int y = v->splitProjEntry()->mapTo(v, QPoint()).y();
      ASSERT_TRUE(entries.contains(entries.center().x(), y)) << "the bar's line lies in the entry list";
      EXPECT_LT(DarkShare(image, y, entries.left() + 2, entries.right() - 2), 0.5) << file.toStdString();
    }
  }
}

}  // namespace
