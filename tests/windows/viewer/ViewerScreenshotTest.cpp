// Pictures of the viewer with a customer with projects, one without and a search, kept in the
// build folder when run under a real X server.
#include "tests/windows/viewer/ViewerFixture.h"

#include "controls/EntryList.h"
#include "controls/MyEditField.h"
#include "controls/ProjectList.h"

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
  };
  for (const auto& [file, prepare] : shots) {
    prepare();
    const QImage image = Shot(v);
    ASSERT_FALSE(image.isNull());
    ASSERT_TRUE(image.save(dir + "/" + file)) << file.toStdString();
    EXPECT_GT(QFileInfo(dir + "/" + file).size(), 0);
  }
}

}  // namespace
