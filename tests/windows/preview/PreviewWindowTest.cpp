#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "frame/Openers.h"
#include "frame/WindowList.h"
#include "platform/ScreenService.h"
#include "windows/preview/Preview.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace {

// A letter page, white, with a number written large and a red square in its bottom-right corner.
QImage Page(int number, QSize size = {612, 792}) {
  QImage page(size, QImage::Format_RGB16);
  page.fill(Qt::white);
  QPainter painter(&page);
  painter.setFont(QFont(QStringLiteral("Liberation Sans"), 120));
  painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, QString::number(number));
  painter.fillRect(size.width() - 20, size.height() - 20, 20, 20, Qt::red);
  return page;
}

class PreviewWindow : public ::testing::Test {
protected:
  void SetUp() override {
    prefs = std::make_shared<Prefs>();
    prefs->SetDefaultPreferences();
    SharedLibrary::Pref = prefs;
  }
  void TearDown() override {
    for (int guard = 0; WindowList::Front() && guard < 20; ++guard) WindowList::Front()->close();
    QApplication::processEvents();
    SharedLibrary::Pref.reset();
  }

  Preview* Open(MyWindow* caller, QList<QImage> pages) {
    auto* window = qobject_cast<Preview*>(
        WindowFactory::OpenNamed(Openers::PagePreview, Openers::Caller(caller), std::move(pages), QString()));
    QApplication::processEvents();
    return window;
  }
  Preview* Open(int pageCount = 1) {
    QList<QImage> pages;
    for (int i = 1; i <= pageCount; ++i) pages << Page(i);
    return Open(nullptr, pages);
  }
  QString Pref(const char* name) const { return prefs->GetPreferenceString(QString::fromLatin1(name)); }
  static QColor CanvasPixel(Preview* w, QPoint at) { return w->canPreview()->grab().toImage().pixelColor(at); }

  std::shared_ptr<Prefs> prefs;
};

TEST_F(PreviewWindow, ZoomTextsGiveTheirScales) {
  Preview* w = Open();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->canPreview()->size(), QSize(328, 403));
  const double fit = 403.0 / 792.0;
  // A text the zoom's rules refuse changes nothing: the last zoom that read stays drawn and
  // stored, and the box shows the text as refused.
  struct Case {
    QString zoom;
    double width, height;
    QString stored;
  };
  const std::vector<Case> cases = {
      {"Fit", fit, fit, "Fit"},       {"FIT", fit, fit, "FIT"},     {"fit", fit, fit, "fit"},
      {"Stretch", 328.0 / 612.0, fit, "Stretch"}, {"STRETCH", 328.0 / 612.0, fit, "STRETCH"},
      {"0", 1, 1, "0"},               {"abc", 1, 1, "0"},           {"", 1, 1, ""},
      {"100", 1, 1, "100"},           {"150", 1.5, 1.5, "150"},     {"1,5", 1.5, 1.5, "150"},
      {"1e3", 1.5, 1.5, "150"},       {"5", 0.05, 0.05, "5"},       {"50", 0.5, 0.5, "50"},
      {"1000", 10, 10, "1000"},       {"1001", 10, 10, "1001"},     {"5000", 10, 10, "5000"},
      {"-50", 10, 10, "5000"},        {"150 %", 1.5, 1.5, "150 %"}, {"100001", 1.5, 1.5, "150 %"},
      {"12.5", 0.125, 0.125, "12.5"},
  };
  for (const Case& c : cases) {
    w->cmbZoom()->setCurrentText(c.zoom);
    EXPECT_DOUBLE_EQ(w->ScaleWidth, c.width) << c.zoom.toStdString();
    EXPECT_DOUBLE_EQ(w->ScaleHeight, c.height) << c.zoom.toStdString();
    EXPECT_EQ(Pref("preview zoom"), c.stored) << c.zoom.toStdString();
    const QString tip = w->cmbZoom()->lineEdit()->toolTip();
    EXPECT_EQ(tip.startsWith("Zoom: \"" + c.zoom + "\" "), c.stored != c.zoom) << tip.toStdString();
    EXPECT_EQ(w->cmbZoom()->currentText(), c.zoom) << "the typed text is kept";
  }
  // Typed into the box, as a user does.
  w->cmbZoom()->lineEdit()->selectAll();
  QTest::keyClicks(w->cmbZoom()->lineEdit(), QStringLiteral("200"));
  EXPECT_DOUBLE_EQ(w->ScaleWidth, 2.0);
  EXPECT_EQ(Pref("preview zoom"), "200");
}

TEST_F(PreviewWindow, FirstOpeningHidesTheCallerAndPagesThrough) {
  auto* caller = new MyWindow;
  caller->show();
  Preview* w = Open(caller, {Page(1), Page(2), Page(3)});
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_FALSE(caller->isVisible());
  EXPECT_EQ(w->windowTitle(), "Preview");
  EXPECT_EQ(w->cmbZoom()->currentText(), "100");
  EXPECT_EQ(w->ScaleWidth, 1.0);
  EXPECT_EQ(w->pos(), QPoint(50, 50));
  EXPECT_EQ(w->Content()->size(), QSize(386, 514));
  EXPECT_EQ(w->lblPageCount()->text(), "1 of 3");

  const std::vector<std::pair<QPushButton*, QString>> presses = {
      {w->btnPrevious(), "1 of 3"}, {w->btnNext(), "2 of 3"}, {w->btnNext(), "3 of 3"},
      {w->btnNext(), "3 of 3"},     {w->btnPrevious(), "2 of 3"}};
  for (const auto& [button, label] : presses) {
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(w->lblPageCount()->text(), label);
  }
  EXPECT_EQ(w->CurrPage, 2);

  QTest::mouseClick(w->btnClose(), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_TRUE(caller->isVisible());
  caller->close();
}

TEST_F(PreviewWindow, AClosedCallerIsNotShownAgain) {
  auto* caller = new MyWindow;
  caller->show();
  Preview* w = Open(caller, {Page(1)});
  ASSERT_NE(w, nullptr);
  caller->close();  // deletes itself, as the report window does after a run
  QApplication::processEvents();
  EXPECT_EQ(w->CallingWindow, nullptr);
  w->close();
  QApplication::processEvents();
  EXPECT_EQ(WindowList::Front(), nullptr);
}

TEST_F(PreviewWindow, TheRectangleIsRestoredAndStored) {
  struct Case {
    QString stored;
    QRect expected;  // left, top and the content area's size
  };
  const std::vector<Case> cases = {
      {"50,50,386,514", {50, 50, 386, 514}},
      {"10,20", {10, 20, 386, 514}},           // missing fields read as 0, the minimum applies
      {"abc", {0, 0, 386, 514}},
      {"40,30,x,1e", {40, 30, 386, 514}},
      {"30,40,600,700", {30, 40, 600, 700}},
      {"30,40,99999,100", {30, 40, 32000, 514}},
  };
  // A screen larger than any stored rectangle: each is restored as stored.
  const auto previous = platform::ScreenService::Install(
      std::make_shared<platform::FixedScreenService>(QList<QRect>{{0, 0, 40000, 40000}}));
  for (const Case& c : cases) {
    prefs->UpdatePreference(QStringLiteral("preview window size and pos"), c.stored);
    Preview* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(QRect(w->pos(), w->Content()->size()), c.expected) << c.stored.toStdString();
    w->close();
    QApplication::processEvents();
  }

  prefs->UpdatePreference(QStringLiteral("preview window size and pos"), QStringLiteral("50,50,386,514"));
  Preview* w = Open();
  w->move(100, 80);
  QApplication::processEvents();
  EXPECT_EQ(Pref("preview window size and pos"), "100,80,386,514");
  w->resize(500, w->height() + 100);
  QApplication::processEvents();
  EXPECT_EQ(Pref("preview window size and pos"), "100,80,500,614");
  // The canvas grew with the window, and a fitted page follows it.
  EXPECT_EQ(w->canPreview()->size(), QSize(442, 503));
  w->cmbZoom()->setCurrentText(QStringLiteral("Fit"));
  EXPECT_DOUBLE_EQ(w->ScaleWidth, 503.0 / 792.0);
  w->cmbZoom()->setCurrentText(QStringLiteral("Stretch"));
  EXPECT_DOUBLE_EQ(w->ScaleWidth, 442.0 / 612.0);
  w->close();
  QApplication::processEvents();
  platform::ScreenService::Install(previous);
}

TEST_F(PreviewWindow, ARectangleStoredOnALargerScreenOpensWhollyOnASmallerOne) {
  // Placed on a 1280x800 screen, reopened on 1024x768 (and on a second screen beside it).
  const auto previous = platform::ScreenService::Install(std::make_shared<platform::FixedScreenService>(
      QList<QRect>{{0, 0, 1024, 768}, {1024, 0, 1024, 768}}));
  struct Case {
    QString stored;
    QRect screen;
  };
  const std::vector<Case> cases = {
      {"50,50,900,740", {0, 0, 1024, 768}},     // too tall: the Zoom box and Close would be below
      {"400,300,900,600", {0, 0, 1024, 768}},   // fits, but reaches past the right and bottom edges
      {"1100,100,900,740", {1024, 0, 1024, 768}},  // stays on the screen it starts on
      {"-3000,-3000,500,600", {0, 0, 1024, 768}},  // on no screen: the main one
  };
  for (const Case& c : cases) {
    prefs->UpdatePreference(QStringLiteral("preview window size and pos"), c.stored);
    Preview* w = Open();
    ASSERT_NE(w, nullptr);
    const QRect frame = w->frameGeometry();
    EXPECT_TRUE(c.screen.contains(frame)) << c.stored.toStdString() << ": " << frame.x() << "," << frame.y() << " "
                                          << frame.width() << "x" << frame.height();
    EXPECT_TRUE(c.screen.contains(w->btnClose()->mapToGlobal(w->btnClose()->rect().bottomRight())))
        << c.stored.toStdString();
    w->close();
    QApplication::processEvents();
  }
  platform::ScreenService::Install(previous);
}

TEST_F(PreviewWindow, TheStoredZoomAppliesAtOpeningEvenWhenItIsTheLayoutsOwn) {
  prefs->UpdatePreference(QStringLiteral("preview zoom"), QStringLiteral("Fit"));
  Preview* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_DOUBLE_EQ(w->ScaleWidth, 403.0 / 792.0);
  EXPECT_EQ(w->PageRect(), QRect(0, 0, int(612 * 403.0 / 792.0), 403));
}

TEST_F(PreviewWindow, TheWholeZoomedPageIsReachableAndASmallPageStaysTopLeft) {
  Preview* w = Open(2);
  ASSERT_NE(w, nullptr);
  const QColor ground(100, 100, 100);
  // At zoom 50 the page fits: drawn at the top-left whatever the scroll bars say.
  w->cmbZoom()->setCurrentText(QStringLiteral("50"));
  EXPECT_EQ(w->scrollHorizontal()->maximum(), 0);
  EXPECT_EQ(w->scrollVertical()->maximum(), 0);
  EXPECT_EQ(w->PageRect(), QRect(0, 0, 306, 396));
  EXPECT_EQ(CanvasPixel(w, {2, 2}), QColor(Qt::white));
  EXPECT_EQ(CanvasPixel(w, {320, 2}), ground);
  EXPECT_EQ(CanvasPixel(w, {300, 390}), QColor(Qt::red));

  // At zoom 200 the scroll bars reach the page's bottom-right corner, without a resize first.
  w->cmbZoom()->setCurrentText(QStringLiteral("200"));
  EXPECT_EQ(w->scrollHorizontal()->maximum(), 1224 - 328);
  EXPECT_EQ(w->scrollVertical()->maximum(), 1584 - 403);
  w->scrollHorizontal()->setValue(w->scrollHorizontal()->maximum());
  w->scrollVertical()->setValue(w->scrollVertical()->maximum());
  EXPECT_EQ(w->PageRect().bottomRight(), QPoint(327, 402));
  EXPECT_EQ(CanvasPixel(w, {327, 402}), QColor(Qt::red));
  EXPECT_EQ(CanvasPixel(w, {0, 0}), QColor(Qt::white));
  // Paging keeps the offset but not past the new page's range.
  w->btnNext()->click();
  EXPECT_EQ(w->lblPageCount()->text(), "2 of 2");
  EXPECT_EQ(CanvasPixel(w, {327, 402}), QColor(Qt::red));
}

TEST_F(PreviewWindow, AnEmptyPageOrNoPageDrawsOnlyTheGround) {
  for (const QList<QImage>& pages : {QList<QImage>{}, QList<QImage>{QImage()}, QList<QImage>{QImage(0, 50, QImage::Format_RGB16)}}) {
    Preview* w = Open(nullptr, pages);
    ASSERT_NE(w, nullptr);
    for (const QString& zoom : {QStringLiteral("Fit"), QStringLiteral("Stretch"), QStringLiteral("100")}) {
      w->cmbZoom()->setCurrentText(zoom);
      EXPECT_TRUE(std::isfinite(w->ScaleWidth) && std::isfinite(w->ScaleHeight));
      EXPECT_EQ(CanvasPixel(w, {5, 5}), QColor(100, 100, 100));
      EXPECT_EQ(w->scrollVertical()->maximum(), 0);
    }
    w->btnNext()->click();
    w->btnPrevious()->click();
    EXPECT_EQ(w->CurrPage, 1);
    w->close();
    QApplication::processEvents();
  }
}

TEST_F(PreviewWindow, Screenshot) {
  const QString dir = qEnvironmentVariable("TABRIX_SCREENSHOT_DIR");
  if (dir.isEmpty()) GTEST_SKIP() << "taken under Xvfb only";
  prefs->UpdatePreference(QStringLiteral("preview zoom"), QStringLiteral("Fit"));
  Preview* w = Open(3);
  ASSERT_NE(w, nullptr);
  w->btnNext()->click();
  QTest::qWait(300);
  EXPECT_TRUE(w->grab().save(dir + QStringLiteral("/preview-fit.png")));
}

}  // namespace

// A long report's pages are drawn one at a time as they are shown, never all at once, and the
// page shown is the one asked for.
// A report's pages, drawn as they are shown: "Fit" typed into the zoom box, or chosen from
// its list, shows the whole page, its bottom-right corner (the red square) on the canvas.
TEST_F(PreviewWindow, FitTypedOrChosenShowsTheWholeDrawnPage) {
  Openers::PageDrawer drawer = [](int page) { return Page(page); };
  for (const bool typed : {true, false}) {
    SCOPED_TRACE(typed ? "typed" : "chosen");
    prefs->UpdatePreference(QStringLiteral("preview zoom"), QStringLiteral("100"));
    auto* w = qobject_cast<Preview*>(
        WindowFactory::OpenNamed(Openers::DrawnPagePreview, Openers::Caller(), 2, drawer, QString()));
    QApplication::processEvents();
    ASSERT_NE(w, nullptr);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    ASSERT_DOUBLE_EQ(w->ScaleWidth, 1.0);
    if (typed) {
      // A click at the end of "100", then the letters.
      QLineEdit* zoom = w->cmbZoom()->lineEdit();
      QTest::mouseClick(zoom, Qt::LeftButton, {}, QPoint(zoom->width() - 4, zoom->height() / 2));
      QApplication::processEvents();
      QTest::keyClicks(zoom, QStringLiteral("Fit"));
      EXPECT_EQ(zoom->text(), "Fit");
    } else {
      w->cmbZoom()->setCurrentIndex(w->cmbZoom()->findText(QStringLiteral("Fit")));
    }
    QApplication::processEvents();
    const QSize canvas = w->canPreview()->size();
    const double fit = std::min(canvas.width() / 612.0, canvas.height() / 792.0);
    EXPECT_DOUBLE_EQ(w->ScaleWidth, fit);
    EXPECT_DOUBLE_EQ(w->ScaleHeight, fit);
    const QPoint corner(int(602 * fit), int(782 * fit));
    const QColor pixel = CanvasPixel(w, corner);
    EXPECT_GT(pixel.red(), 200) << "the page's bottom-right corner shows";
    EXPECT_LT(pixel.green(), 60);
    EXPECT_EQ(Pref("preview zoom"), "Fit");
    w->close();
    QApplication::processEvents();
  }
}

TEST_F(PreviewWindow, DrawnPagesAreDrawnWhenShown) {
  QList<int> drawn;
  Openers::PageDrawer drawer = [&drawn](int page) {
    drawn << page;
    return Page(page);
  };
  auto* w = qobject_cast<Preview*>(
      WindowFactory::OpenNamed(Openers::DrawnPagePreview, Openers::Caller(), 500, drawer, QString()));
  QApplication::processEvents();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(drawn, QList<int>({1}));
  EXPECT_EQ(w->lblPageCount()->text(), "1 of 500");
  w->btnNext_Action();
  w->btnNext_Action();
  w->btnPrevious_Action();
  QApplication::processEvents();
  EXPECT_EQ(drawn, QList<int>({1, 2, 3, 2}));
  EXPECT_EQ(w->lblPageCount()->text(), "2 of 500");
  ASSERT_NE(w->Page(), nullptr);
  EXPECT_TRUE(*w->Page() == Page(2));
  // Repaints and zooms show the page already drawn.
  w->cmbZoom()->setCurrentText("Fit");
  w->canPreview()->repaint();
  EXPECT_EQ(drawn.size(), 4);
  w->CurrPage = 500;
  w->DrawPage();
  w->btnNext_Action();
  EXPECT_EQ(drawn.last(), 500);
  EXPECT_EQ(w->lblPageCount()->text(), "500 of 500");
}

// Closing the preview frees what its pages' maker holds (a long report's rows, an invoice run's
// pages) on a thread of the pool, not the window's: the window goes at once.
TEST_F(PreviewWindow, ClosingFreesThePagesMakerBesideTheWindow) {
  struct Held {
    std::promise<std::thread::id> freedOn;
    ~Held() { freedOn.set_value(std::this_thread::get_id()); }
  };
  auto held = std::make_shared<Held>();
  std::future<std::thread::id> freed = held->freedOn.get_future();
  Openers::PageDrawer drawer = [held](int page) { return Page(page); };
  held.reset();
  auto* w = qobject_cast<Preview*>(
      WindowFactory::OpenNamed(Openers::DrawnPagePreview, Openers::Caller(), 3, drawer, QString()));
  drawer = {};
  ASSERT_NE(w, nullptr);
  QApplication::processEvents();
  EXPECT_EQ(freed.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout) << "held while open";
  w->close();
  ASSERT_EQ(freed.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_NE(freed.get(), std::this_thread::get_id());
}
