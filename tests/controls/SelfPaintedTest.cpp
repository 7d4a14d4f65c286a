/*
 * Drives three self-painted controls with simulated mouse input and checks the pixels they paint,
 * their geometry and the signals they raise. Where a test needs a live control, it places it on a
 * Host, connects its counters and calls ShowAndFocus before it clicks. Dialogs, the launcher and
 * message boxes are replaced by scoped fakes: a test queues their answers before a click and reads
 * the recorded calls after it. A caption's fitting is also checked without a window, from font
 * metrics alone.
 */
#include "controls/ColorBox.h"
#include "controls/FileLink.h"
#include "controls/ToolbarIcon.h"

#include "tests/controls/ControlsFixture.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using controlstest::Host;
using controlstest::PixelOf;

namespace {

TEST(ColorBox, PaintsItsColourAndRaisesChangedOncePerClick) {
  controlstest::ScopedColorPicker picker;
  Host host;
  ColorBox box(host.get());
  box.setGeometry(10, 10, 50, 22);
  int changed = 0;
  QObject::connect(&box, &ColorBox::Changed, [&] { ++changed; });
  host.ShowAndFocus();
  // The box is 50 by 22, so (0, 0) and (49, 21) are its opposite corners and belong to the frame,
  // while (10, 10) lies in the fill.
  EXPECT_EQ(PixelOf(&box, 10, 10), QColor(0, 0, 0)) << "a new box is black";
  EXPECT_EQ(PixelOf(&box, 0, 0), QColor(50, 50, 50)) << "framed";
  EXPECT_EQ(PixelOf(&box, 49, 21), QColor(50, 50, 50));

  box.SetColor(Qt::red);
  EXPECT_EQ(PixelOf(&box, 10, 10), QColor(Qt::red));
  EXPECT_EQ(changed, 0) << "SetColor raises nothing";

  // Green is set so that the box is not black when the picker opens; otherwise the black initials
  // checked below would prove nothing.
  box.SetColor(Qt::green);
  // One answer is used per click: blue for the first, a cancel for the second. The cancel keeps
  // blue but still raises Changed, so the count goes to 2.
  picker->answers = {QColor(Qt::blue), std::nullopt};
  QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(box.getColor(), QColor(Qt::blue));
  EXPECT_EQ(changed, 1);
  QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, 5));  // cancelled
  EXPECT_EQ(box.getColor(), QColor(Qt::blue));
  EXPECT_EQ(changed, 2);
  EXPECT_EQ(picker->prompts, QStringList({"Select a Color", "Select a Color"}));
  EXPECT_EQ(picker->initials, (std::vector<QColor>{QColor(0, 0, 0), QColor(0, 0, 0)})) << "always starts on black";
}

TEST(ToolbarIcon, ShiftsWhilePressedAndActsOnAReleaseInside) {
  struct Case {
    const char* what;
    QPoint release;
    int actions;
  };
  // Releases are in the icon's own coordinates. The icon is 40 by 52, so x counts as inside from 0
  // to 39 and y from 0 to 51; 40 and 52 are the first values outside.
  const std::vector<Case> cases = {
      {"inside", {20, 26}, 1},
      {"top left corner is inside", {0, 0}, 1},
      {"right edge is outside", {40, 10}, 0},
      {"bottom edge is outside", {10, 52}, 0},
  };
  for (const Case& c : cases) {
    Host host;
    ToolbarIcon icon(host.get());
    icon.setGeometry(100, 30, 40, 52);
    int actions = 0, opens = 0;
    // Both signals are connected before the host is shown, because Open has already been raised by
    // the time ShowAndFocus returns.
    QObject::connect(&icon, &ToolbarIcon::Action, [&] { ++actions; });
    QObject::connect(&icon, &ToolbarIcon::Open, [&] { ++opens; });
    host.ShowAndFocus();
    EXPECT_EQ(opens, 1);
    QTest::mousePress(&icon, Qt::LeftButton, {}, QPoint(20, 20));
    // Pressing moves the icon 2 right and 2 down from (100, 30). The release puts it back wherever
    // it happens, but raises Action only when inside.
    EXPECT_EQ(icon.pos(), QPoint(102, 32)) << c.what;
    QTest::mouseRelease(&icon, Qt::LeftButton, {}, c.release);
    EXPECT_EQ(icon.pos(), QPoint(100, 30)) << c.what;
    EXPECT_EQ(actions, c.actions) << c.what;
  }
}

TEST(ToolbarIcon, NewRestPositionPushAndEnableMe) {
  Host host;
  ToolbarIcon icon(host.get());
  icon.setGeometry(10, 10, 14, 14);
  int actions = 0;
  QObject::connect(&icon, &ToolbarIcon::Action, [&] { ++actions; });
  host.ShowAndFocus();
  // The arguments are top, then left: (40, 60) ends up as the point (60, 40). The new place takes
  // effect when the next click releases the icon.
  icon.SetNewPosition(40, 60);
  EXPECT_EQ(icon.pos(), QPoint(10, 10)) << "SetNewPosition does not move";
  QTest::mouseClick(&icon, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(icon.pos(), QPoint(60, 40));

  QImage picture(8, 8, QImage::Format_ARGB32);
  picture.fill(Qt::red);
  icon.EnableMe(false, picture);
  EXPECT_FALSE(icon.isEnabled());
  // An 8-wide picture centred in a 14-wide icon starts at (14 - 8) / 2 = 3 and covers x 3 to 10,
  // so (7, 2) lies on it.
  EXPECT_EQ(PixelOf(&icon, 7, 2), QColor(Qt::red)) << "the picture shows, centred at the top";
  icon.Push();
  // The first of the two actions came from the click above, the second from Push.
  EXPECT_EQ(actions, 2) << "Push acts even when disabled";
}

TEST(ToolbarIcon, CaptionAtTheBottomShrinksOnlyForAWideWord) {
  Host host;
  // A white ground, filled by each icon itself, keeps the grabbed images free of any colour near
  // the grey of the caption.
  host->setStyleSheet("background: white");
  auto make = [&](const QString& text, int left) {
    auto* icon = new ToolbarIcon(host.get());
    icon->setGeometry(left, 0, 40, 52);
    icon->ToolbarText = text;
    icon->TextSize = 10;
    icon->TextColor = QColor(127, 127, 127);
    icon->setAutoFillBackground(true);
    return icon;
  };
  ToolbarIcon* fits = make("Rpt", 0);
  ToolbarIcon* wide = make("Wwwwwwwwwwww", 50);
  host.ShowAndFocus();
  const QImage fitImage = fits->grab().toImage();
  // Baseline at 52 - 10/5 = 50: ink above it, none below.
  EXPECT_TRUE(controlstest::AnyPixelNear(fitImage, QRect(0, 40, 40, 10), QColor(127, 127, 127), 60));
  EXPECT_FALSE(controlstest::AnyPixelNear(fitImage, QRect(0, 0, 40, 30), QColor(127, 127, 127), 60)) << "no picture, nothing on top";
  const QImage wideImage = wide->grab().toImage();
  EXPECT_TRUE(controlstest::AnyPixelNear(wideImage, QRect(0, 40, 40, 10), QColor(127, 127, 127), 60));
  EXPECT_FALSE(controlstest::AnyPixelNear(wideImage, QRect(0, 51, 40, 1), QColor(127, 127, 127), 60));
}

TEST(ToolbarIcon, FitCaption) {
  QFont font;
  font.setPixelSize(10);
  // The widths below are derived from the measured word, so the cases hold for whichever font the
  // machine supplies.
  const int wordAt10 = QFontMetrics(font).horizontalAdvance("Invoices");
  struct Case {
    const char* what;
    QString text;
    int width;
    QStringList lines;
    bool shrinks;
  };
  // A width equal to the word still fits. One more point holds one "Invoices" but not two with a
  // space, so the text is split rather than shrunk. Eight points less cannot hold even the single
  // word, which has no place to split, so the size drops.
  const std::vector<Case> cases = {
      {"fits: one line at the size", "Invoices", wordAt10, {"Invoices"}, false},
      {"fits: only up to a line ending", "Two\nlines", 200, {"Two"}, false},
      {"words that fit are split and keep the size", "Invoices Invoices", wordAt10 + 1, {"Invoices", "Invoices"}, false},
      {"a wide word shrinks", "Invoices", wordAt10 - 8, {"Invoices"}, true},
  };
  for (const Case& c : cases) {
    const ToolbarIcon::Caption caption = ToolbarIcon::FitCaption(c.text, font, c.width);
    EXPECT_EQ(caption.lines, c.lines) << c.what;
    if (!c.shrinks) {
      EXPECT_EQ(caption.size, 10) << c.what;
      continue;
    }
    // The size is pinned from both sides: the text fits at the size returned and no longer fits
    // one pixel size above it.
    QFont fitted = font;
    fitted.setPixelSize(caption.size);
    EXPECT_LT(caption.size, 10) << c.what;
    EXPECT_LE(QFontMetrics(fitted).horizontalAdvance(c.text), c.width) << "fits at the size reached";
    fitted.setPixelSize(caption.size + 1);
    EXPECT_GT(QFontMetrics(fitted).horizontalAdvance(c.text), c.width) << "the largest size that fits";
  }
}

// The test framework builds a new fixture for each test, so recorded calls and queued answers
// never carry over. Members are destroyed in reverse order, so the fakes and the directory go
// before the host.
class FileLinkTest : public ::testing::Test {
protected:
  void SetUp() override {
    link = new FileLink(host.get());
    link->setGeometry(10, 10, 250, 35);
    host.ShowAndFocus();
  }
  void Click(int x, int y) { QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(x, y)); }
  QString MakeFile(const QString& name, bool executable = false) {
    const QString path = dir.filePath(name);
    QFile file(path);
    // EXPECT is used because the ASSERT macros return without a value and so do not compile in a
    // function that returns a path.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    if (executable) file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    return path;
  }

  Host host;
  FileLink* link = nullptr;
  QTemporaryDir dir;
  controlstest::ScopedFileDialogs dialogs;
  controlstest::ScopedLauncher launcher;
  testsupport::ScopedMessages messages;
};

TEST_F(FileLinkTest, OpensAtItsSizeShowingNone) {
  // A height of 35 is raised to 36, and below a width of 60 is raised to 88, while 250 is kept.
  EXPECT_EQ(link->size(), QSize(250, 36));
  FileLink narrow(host.get());
  narrow.setGeometry(0, 0, 60, 35);
  // The host is already visible, and a child added to a visible parent stays hidden until it is
  // shown itself.
  narrow.show();
  EXPECT_EQ(narrow.size(), QSize(88, 36));
  const QImage image = link->grab().toImage();
  EXPECT_TRUE(controlstest::AnyPixelNear(image, QRect(10, 0, 40, 13), QColor(100, 100, 100), 40)) << "(none) in grey";
  EXPECT_EQ(link->CurrLinkWidth, 0);
}

TEST_F(FileLinkTest, IconsChooseAndClearTheLink) {
  const QString file = MakeFile("Contract.pdf");
  // The answers serve the three dialog clicks in order: a file, a folder, then an empty path for a
  // cancel. Clearing by the X icon asks nothing.
  dialogs->answers = {file, dir.path(), ""};
  Click(18, 28);  // file icon
  EXPECT_EQ(link->LinkName, "Contract.pdf");
  EXPECT_EQ(link->LinkValue, file);
  // grab() forces a paint, so CurrLinkWidth is read for the text now set.
  link->grab();
  EXPECT_GT(link->CurrLinkWidth, 0);
  EXPECT_TRUE(controlstest::AnyPixelNear(link->grab().toImage(), QRect(10, 0, 60, 13), QColor(0, 0, 160), 30));
  Click(44, 28);  // folder icon
  EXPECT_EQ(link->LinkValue, dir.path());
  EXPECT_EQ(link->LinkName, QDir(dir.path()).dirName());
  Click(18, 28);  // cancelled: nothing changes
  EXPECT_EQ(link->LinkValue, dir.path());
  Click(62, 36);  // X icon, at its inclusive corner
  EXPECT_TRUE(link->LinkName.isEmpty());
  EXPECT_TRUE(link->LinkValue.isEmpty());
  EXPECT_EQ(dialogs->calls, QStringList({"open", "folder", "open"}));

  link->HasFolderOption = false;
  // The link was just cleared, so it is set again to give the X icon something to clear.
  link->SetLink("a", file);
  Click(70, 28);  // nothing sits at the third place now
  EXPECT_EQ(link->LinkValue, file);
  Click(44, 28);  // the X icon moved to the second place
  EXPECT_TRUE(link->LinkValue.isEmpty());
  EXPECT_EQ(dialogs->calls.size(), 3) << "no folder dialog without the folder option";
}

TEST_F(FileLinkTest, LinkTextOpensOnlyExistingItems) {
  const QString file = MakeFile("Notes.txt");
  link->SetLink("Notes.txt", file);
  link->grab();
  // The text starts at x 10, and its right edge and y 12 still count as hits. One point further,
  // right + 1 or y 13, misses.
  const int right = 10 + link->CurrLinkWidth;
  Click(right, 12);
  EXPECT_EQ(launcher->launched, QStringList({file}));
  Click(right + 1, 5);
  Click(12, 13);
  EXPECT_EQ(launcher->launched.size(), 1) << "outside the text";

  QFile::remove(file);
  Click(12, 5);
  EXPECT_EQ(messages->Texts(), QStringList({"Could not open file. It may have been moved or no longer exists"}));
  EXPECT_EQ(link->LinkValue, file) << "the link stays";
  link->SetLink("Relative", "Notes.txt");
  link->grab();
  Click(12, 5);
  EXPECT_EQ(messages->shown.size(), 2u) << "a path that is not absolute opens nothing";
  EXPECT_EQ(launcher->launched.size(), 1);

  link->saveMode = true;
  // The folder exists, so it is save mode and not a missing item that keeps the click from opening
  // it.
  link->SetLink("Backup", dir.path());
  link->grab();
  EXPECT_EQ(link->CurrLinkWidth, 0);
  Click(12, 5);
  EXPECT_EQ(launcher->launched.size(), 1) << "save mode never opens";
  dialogs->answers = {dir.filePath("copy.db")};
  Click(18, 28);
  EXPECT_EQ(dialogs->calls, QStringList({"save"}));
  EXPECT_EQ(link->LinkValue, dir.filePath("copy.db"));
}

TEST_F(FileLinkTest, AsksBeforeOpeningAProgram) {
  // Either trait is enough to be asked about: the first file has the execute permission, the
  // second just the .desktop ending.
  for (const QString& path : {MakeFile("tool.sh", true), MakeFile("app.desktop")}) {
    link->SetLink("program", path);
    link->grab();
    messages->answers = {false, true};
    Click(12, 5);
    EXPECT_TRUE(launcher->launched.isEmpty()) << "declined";
    Click(12, 5);
    EXPECT_EQ(launcher->launched, QStringList({path}));
    // Cleared so that the next path is compared alone. The messages are not cleared: two paths
    // asked twice make the 4 below.
    launcher->launched.clear();
  }
  EXPECT_EQ(messages->shown.size(), 4u);
  EXPECT_TRUE(messages->shown.front().question);
}

}  // namespace
