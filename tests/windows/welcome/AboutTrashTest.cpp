/*
 * Checks the About box, the welcome icon, the Trash windows and the frame and place of the welcome
 * windows by driving real windows and reading their widgets. The base fixture opens a business
 * whose first viewer brings up the agreement and the welcome. AboutTrash closes both, while the
 * last two tests run on the base fixture because they need them open. Windows are opened through
 * WindowFactory, and Settle runs queued work and deferred deletes before the visible ones are
 * looked up.
 */
#include "tests/windows/welcome/WelcomeFixture.h"

#include "app/Pictures.h"
#include "platform/FileLauncher.h"
#include "frame/Openers.h"
#include "frame/WindowFactory.h"
#include "windows/welcome/About.h"
#include "windows/welcome/EULAWindow.h"
#include "windows/welcome/FirstTimeWelcome.h"
#include "windows/welcome/TrashWindow.h"

#include <QDir>
#include <QLabel>
#include <QFileInfo>
#include <QPainter>
#include <QScreen>

using namespace testsupport;

namespace {

// Takes the place of the platform launcher and notes what it is asked to open, so no browser
// starts. Files and addresses share one list, in the order of the calls.
class RecordingLauncher : public platform::FileLauncher {
public:
  bool Launch(const QString& path) override {
    opened << path;
    return true;
  }
  bool OpenURL(const QString& address) override {
    opened << address;
    return true;
  }
  QStringList opened;
};

class AboutTrash : public WelcomeWindows {
protected:
  // The base must run first, since its viewer opens the two windows closed here. Settle then runs
  // their deferred deletion, so a later Open finds neither.
  void SetUp() override {
    WelcomeWindows::SetUp();
    // The first-run windows are not the subject here.
    for (EULAWindow* w : Open<EULAWindow>()) w->close();
    for (FirstTimeWelcome* w : Open<FirstTimeWelcome>()) w->close();
    Settle();
  }
  // Null when no About window is visible, so callers assert the result before use. The check
  // inside is an EXPECT because a GoogleTest ASSERT cannot stand in a function that returns a
  // value.
  static About* OpenAbout() {
    EXPECT_TRUE(WindowFactory::OpenNamed(QStringLiteral("AppleAbout")));
    Settle();
    return Open<About>().value(0);
  }
};

TEST_F(AboutTrash, TheVersionLineShowsTheVersionRecordedInTheBusiness) {
  struct Case {
    const char* sql;  // run on the business file before the window opens; empty: none
    QString line;
  };
  const std::vector<Case> cases = {
      {"update sys_config set version = '7.4.2b3' where config_type = 'APP VERSION'", "Tabrix - v7.4.2b3"},
      {"update sys_config set version = null where config_type = 'APP VERSION'", "Tabrix - v"},
      {"delete from sys_config where config_type = 'APP VERSION'", "Tabrix - v"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    // The file is changed from outside the process while the business is open, so the new window
    // has to read the version afresh. The rows build on each other: the second empties the
    // version, the third removes the row, and both must leave the bare "Tabrix - v".
    RunTool("sqlite3", {GlobalVariables::BusinessDatabase, c.sql});
    About* about = OpenAbout();
    ASSERT_TRUE(about);
    EXPECT_EQ(about->lblVersion()->text(), c.line);
    about->close();
    Settle();
  }
  // Before any business is open.
  GlobalVariables::ReleaseAll();
  About* about = OpenAbout();
  ASSERT_TRUE(about);
  EXPECT_EQ(about->lblVersion()->text(), "Tabrix - v");
  EXPECT_TRUE(messages->shown.empty());
}

TEST_F(AboutTrash, APressOnTheLogoOpensTheWebSiteAndAPressElsewhereCloses) {
  auto launcher = std::make_shared<RecordingLauncher>();
  const auto previous = platform::FileLauncher::Install(launcher);
  About* about = OpenAbout();
  ASSERT_TRUE(about);
  EXPECT_TRUE(about->isModal());
  EXPECT_TRUE(about->lblInfo(0)->text().contains(App::SupportAddress));
  EXPECT_TRUE(about->lblInfo(0)->text().contains(About::WebAddress));

  QTest::mouseClick(about->Canvas1(), Qt::LeftButton, {}, QPoint(100, 80));
  Settle();
  EXPECT_EQ(launcher->opened, QStringList{About::WebAddress});
  EXPECT_TRUE(platform::IsWebAddress(About::WebAddress));
  ASSERT_EQ(Open<About>().size(), 1);

  // On a label, which hands the press to the window.
  QTest::mouseClick(about->lblInfo(1), Qt::LeftButton, {}, QPoint(200, 30));
  Settle();
  EXPECT_TRUE(Open<About>().isEmpty());

  // Each command makes a new window; Escape closes it.
  About* first = OpenAbout();
  ASSERT_TRUE(first);
  QTest::keyClick(first, Qt::Key_Escape);
  Settle();
  EXPECT_TRUE(Open<About>().isEmpty());
  EXPECT_EQ(launcher->opened.size(), 1);
  platform::FileLauncher::Install(previous);
}

TEST_F(AboutTrash, TheWelcomeIconIsStretchedOverItsCanvasThroughItsMask) {
  // A 128x64 picture: red left half, blue right half; the mask leaves its top-left corner out.
  Pictures::SetSource([](const QString& file) {
    QImage picture(128, 64, QImage::Format_RGB32);
    // White in the mask leaves the picture out, black lets it through.
    if (file == "iconMask.tif") {
      picture.fill(Qt::black);
      QPainter(&picture).fillRect(0, 0, 16, 16, Qt::white);
    } else if (file == "icon.tif") {
      picture.fill(Qt::red);
      QPainter(&picture).fillRect(64, 0, 64, 64, Qt::blue);
    } else {
      return Pictures::DrawnPicture(file);
    }
    return picture;
  });
  // SetUp has already shown a welcome with the ordinary pictures, so cached copies must go before
  // the new source counts.
  Pictures::ClearCache();
  FirstTimeWelcome* welcome = FirstTimeWelcome::Instance();
  welcome->show();
  Settle();
  const QImage canvas = welcome->canIcon()->grab().toImage();
  ASSERT_EQ(canvas.size(), QSize(64, 64));
  const QColor background = welcome->canIcon()->palette().color(QPalette::Window);
  // The width is halved and the height kept: x 31 comes from about 62, still red, and x 33 from
  // about 66, past the colour edge at 64.
  EXPECT_EQ(canvas.pixelColor(20, 40), QColor(Qt::red));
  EXPECT_EQ(canvas.pixelColor(31, 60), QColor(Qt::red));
  EXPECT_EQ(canvas.pixelColor(33, 60), QColor(Qt::blue));
  EXPECT_EQ(canvas.pixelColor(63, 0), QColor(Qt::blue));
  // The masked corner, 8 wide and 16 high once the width is halved.
  EXPECT_EQ(canvas.pixelColor(2, 2), background);
  EXPECT_EQ(canvas.pixelColor(6, 14), background);
  EXPECT_EQ(canvas.pixelColor(10, 14), QColor(Qt::red));
  // Both steps keep the test pictures from later tests: one drops the source, the other what was
  // drawn from it.
  Pictures::SetSource(nullptr);
  Pictures::ClearCache();
}

TEST_F(AboutTrash, TrashWindowsAreMadeAnewAndKeepTheirFootOnResizing) {
  auto* first = static_cast<TrashWindow*>(WindowFactory::OpenNamed(Openers::Trash));
  auto* second = static_cast<TrashWindow*>(WindowFactory::OpenNamed(Openers::Trash));
  Settle();
  ASSERT_TRUE(first && second);
  ASSERT_EQ(Open<TrashWindow>().size(), 2);
  EXPECT_EQ(first->windowTitle(), "Tabrix Trash");
  EXPECT_TRUE(first->lblHelp()->text().isEmpty());
  EXPECT_FALSE(first->isModal());
  QPushButton* close = first->btnCancel();
  // In the 700x500 content the button ends at 581 + 99 = 680 and 460 + 20 = 480, which leaves 20
  // pixels to the right and bottom edges.
  EXPECT_EQ(close->geometry(), QRect(581, 460, 99, 20));
  EXPECT_EQ(first->lblHelp()->geometry(), QRect(20, 456, 535, 29));

  const QSize start = first->size();
  first->resize(start + QSize(100, 40));
  Settle();
  // Growing by 100x40 moves the button by both amounts; the help text moves down 40 and takes the
  // 100 as width, 535 to 635.
  EXPECT_EQ(close->geometry(), QRect(681, 500, 99, 20));
  EXPECT_EQ(first->lblHelp()->geometry(), QRect(20, 496, 635, 29));
  first->resize(300, 200);
  Settle();
  // 300x200 is below the design size, so the content stops at 700x500 and the foot returns to its
  // first place.
  EXPECT_EQ(first->Content()->size(), QSize(700, 500));
  EXPECT_EQ(close->geometry(), QRect(581, 460, 99, 20));

  Click(close);
  EXPECT_EQ(Open<TrashWindow>(), QList<TrashWindow*>{second});
  QTest::keyClick(second, Qt::Key_Escape);
  Settle();
  EXPECT_TRUE(Open<TrashWindow>().isEmpty());
}

TEST_F(WelcomeWindows, EachWindowHasItsSizeFrameAndPlace) {
  ASSERT_TRUE(WindowFactory::OpenNamed(QStringLiteral("AppleAbout")));
  struct Case {
    MyWindow* window;
    QString title;
    QSize content;
    bool modal, fixedSize, closeBox;
  };
  const std::vector<Case> cases = {
      {Open<EULAWindow>().value(0), "License Agreement", {640, 500}, true, true, true},
      {Open<FirstTimeWelcome>().value(0), "First Time Welcome", {404, 274}, false, true, false},
      {Open<About>().value(0), "About", {564, 291}, true, false, true},
      {static_cast<MyWindow*>(WindowFactory::OpenNamed(Openers::Trash)), "Tabrix Trash", {700, 500}, false, false, true},
  };
  Settle();
  const QPoint screenCentre = QApplication::primaryScreen()->availableGeometry().center();
  for (const Case& c : cases) {
    ASSERT_TRUE(c.window);
    SCOPED_TRACE(c.title.toStdString());
    EXPECT_EQ(c.window->windowTitle(), c.title);
    EXPECT_EQ(c.window->Content()->size(), c.content);
    EXPECT_EQ(c.window->isModal(), c.modal);
    EXPECT_EQ(c.window->minimumSize() == c.window->maximumSize(), c.fixedSize);
    EXPECT_EQ(c.window->windowFlags().testFlag(Qt::WindowCloseButtonHint), c.closeBox);
    // For About the second half is false, so its maximize button is not judged; the other windows
    // must have none.
    EXPECT_FALSE(c.window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint) && c.title != "About");
    if (c.title != "Tabrix Trash") {
      EXPECT_LE((c.window->geometry().center() - screenCentre).manhattanLength(), 4);  // rounding of odd sizes
    }
  }
}

TEST_F(WelcomeWindows, Screenshots) {
  const QString folder = qEnvironmentVariable("TABRIX_SCREENSHOT_DIR", QDir::tempPath());
  // A failed ASSERT returns from the lambda alone, so one bad picture does not stop the next from
  // being taken.
  auto save = [&](QWidget* window, const char* name) {
    ASSERT_TRUE(window);
    Settle();
    const QString target = folder + "/" + name;
    ASSERT_TRUE(window->grab().save(target));
    EXPECT_GT(QFileInfo(target).size(), 0);
  };
  save(Open<EULAWindow>().value(0), "welcome-agreement.png");
  save(Open<FirstTimeWelcome>().value(0), "welcome-first-time.png");
  ASSERT_TRUE(WindowFactory::OpenNamed(QStringLiteral("AppleAbout")));
  save(Open<About>().value(0), "welcome-about.png");
  save(WindowFactory::OpenNamed(Openers::Trash), "welcome-trash.png");
}

}  // namespace
