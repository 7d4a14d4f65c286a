// The main viewer's two bars as the viewer places them: lists, button bars and both bars at
// the viewer's design size, configured in their Open handlers, stored through Moved, and
// following the window's resizes (edge locks first, then behave on the outer bar first).
#include "app/Pictures.h"
#include "controls/splitter/CanvasDirodAzezovozDebugger.h"
#include "controls/splitter/DirodAzezovoz.h"
#include "tests/controls/SplitterFixture.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

using namespace splittertest;

namespace {

constexpr int L = Locks::Left, T = Locks::Top, R = Locks::Right, B = Locks::Bottom;

// The controls are built by the member initializers, which run in declaration order. Each panel
// must therefore stay above the buttons that take it as their parent.
class ViewerLike : public SplitWindow {
public:
  // Both stored positions differ from where the bars are placed, 166 and 264, so opening has to
  // move the bars by 56 and -4.
  QMap<QString, QString> settings{{"cust entry splitter pos", "222"}, {"proj entry splitter pos", "260"}};
  QWidget* rectProject = Rect({167, 227, 548, 38}, "rectProject", L | T | R);
  // Given in window coordinates although the panel is the parent: inside the panel at (167, 227)
  // this button sits at (43, 8).
  QPushButton* btnDeleteProject = Button({210, 235, 32, 22}, "btnDeleteProject", "-", L | T, rectProject);
  QPushButton* btnNewProject = Button({174, 235, 32, 22}, "btnNewProject", "+", L | T, rectProject);
  QPushButton* btnEditProject = Button({246, 235, 32, 22}, "btnEditProject", "e", L | T, rectProject);
  QWidget* rectEntry = Rect({0, 477, 715, 38}, "rectEntry", L | R | B);
  QPushButton* btnNewEntry = Button({173, 485, 32, 22}, "btnNewEntry", "+", L | B, rectEntry);
  QPushButton* btnPaymentReceived = Button({300, 485, 32, 22}, "btnPaymentReceived", "$", L | B, rectEntry);
  QPushButton* btnNewCustomer = Button({10, 485, 32, 22}, "btnNewCustomer", "+", L | B, rectEntry);
  QPushButton* btnEditEntry = Button({246, 485, 32, 22}, "btnEditEntry", "e", L | B, rectEntry);
  QPushButton* btnDeleteEntry = Button({209, 485, 32, 22}, "btnDeleteEntry", "-", L | B, rectEntry);
  QListWidget* lstCustomers = List({0, 64, 166, 414}, "lstCustomers", L | T | B, {"Adams & Co", "Baker Ltd", "Carter"});
  QListWidget* lstProjects = List({167, 64, 548, 164}, "lstProjects", L | T | R, {"Website", "Brochure"});
  QListWidget* lstEntries = List({167, 266, 548, 212}, "lstEntries", L | T | R | B, {"Design 3 h", "Printing"});
  DirodAzezovoz* splitProjEntry = Bar({166, 264, 548, 1}, "splitProjEntry", L | T | R);
  DirodAzezovoz* splitCustEntry = Bar({166, 64, 1, 413}, "splitCustEntry", L | T | B);

  ViewerLike() : SplitWindow({715, 515}) {
    setWindowTitle("Viewer");
    splitProjEntry->Backdrop = *Pictures::horizontal_black_bar();
    splitCustEntry->Backdrop = *Pictures::vertical_black_bar();
    // The offsets count from limits set by the attached lists. For this bar the lower limit is 0
    // less its own width of 1, so it stops at -1 + 100 = 99; the upper one is 715, so it stops at
    // 715 - 300 = 415.
    splitCustEntry->MinLimitOffset = 100;
    splitCustEntry->MaxLimitOffset = 300;
    splitProjEntry->MinLimitOffset = 100;
    splitProjEntry->MaxLimitOffset = 80;
    for (DirodAzezovoz* bar : {splitCustEntry, splitProjEntry}) {
      // Turns snapping off at both ends, so that neither list can be closed by a drag.
      bar->StopAtMinOffset = true;
      bar->StopAtMaxOffset = true;
    }
    connect(splitCustEntry, &DirodAzezovoz::Open, this, &ViewerLike::splitCustEntry_Open);
    connect(splitProjEntry, &DirodAzezovoz::Open, this, &ViewerLike::splitProjEntry_Open);
    // Stores moves made by dragging or by behave(). The setPosition calls in the Open handlers
    // raise no Moved, so opening does not write the settings.
    connect(splitCustEntry, &DirodAzezovoz::Moved, this,
            [this] { settings["cust entry splitter pos"] = QString::number(splitCustEntry->position()); });
    connect(splitProjEntry, &DirodAzezovoz::Moved, this,
            [this] { settings["proj entry splitter pos"] = QString::number(splitProjEntry->position()); });
  }

protected:
  void resizeEvent(QResizeEvent* event) override {
    // Goes first because it applies the edge locks, and behave() then corrects the positions they
    // produced.
    SplitWindow::resizeEvent(event);
    // The outer bar goes before the inner one, because it resizes the inner bar and the lists that
    // bar works on.
    splitCustEntry->behave();
    splitProjEntry->behave();
  }

private:
  QWidget* Rect(QRect r, const QString& name, int locks) {
    auto* rect = Place<QFrame>(r, name, locks);
    rect->setStyleSheet("QFrame { background: rgb(219, 219, 219); border: 1px solid rgb(195, 195, 195); }");
    return rect;
  }
  QPushButton* Button(QRect r, const QString& name, const QString& caption, int locks, QWidget* parent) {
    auto* button = Place<QPushButton>(r, name, locks, parent);
    button->setText(caption);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
  }
  QListWidget* List(QRect r, const QString& name, int locks, const QStringList& rows) {
    auto* list = Place<QListWidget>(r, name, locks);
    list->addItems(rows);
    return list;
  }

  // Runs when the bar opens. Flags are set on controls that are already attached, and setPosition
  // comes last so that the move to the stored position treats each control by its flags.
  // btnNewCustomer is left out on purpose of the layout: it lies under the left list and stays at
  // 10.
  void splitCustEntry_Open() {
    DirodAzezovoz* s = splitCustEntry;
    s->setHandleType(-1);
    s->handleCount = 0;
    for (QWidget* c : std::initializer_list<QWidget*>{lstCustomers, lstProjects, rectProject, btnNewProject, btnDeleteProject,
                                                      btnEditProject, splitProjEntry, lstEntries, btnNewEntry, btnDeleteEntry,
                                                      btnEditEntry, btnPaymentReceived}) {
      s->attach(c);
    }
    // These keep their outer edge and change width. The three project buttons get neither this
    // flag nor the move flag below; they shift along with their panel.
    for (QWidget* c : std::initializer_list<QWidget*>{lstCustomers, lstProjects, rectProject, splitProjEntry, lstEntries}) {
      s->setAttachedControlShouldResize(c, true);
    }
    for (QWidget* c : std::initializer_list<QWidget*>{btnNewEntry, btnDeleteEntry, btnEditEntry, btnPaymentReceived}) {
      s->setAttachedControlShouldMove(c, true);
    }
    // The flag does not hide them by itself: the opening test finds no control hidden.
    for (QWidget* c : std::initializer_list<QWidget*>{lstProjects, rectProject, btnNewProject, btnDeleteProject, btnEditProject,
                                                      splitProjEntry}) {
      s->setAttachedControlNormallyVisible(c, false);
    }
    s->setPosition(settings["cust entry splitter pos"].toInt());
  }

  // The project buttons are not attached here, since they follow rectProject as its children: when
  // the bar goes from 264 to 260, their top goes from 235 to 231.
  void splitProjEntry_Open() {
    DirodAzezovoz* s = splitProjEntry;
    s->setHandleType(-1);
    s->handleCount = 0;
    s->attach(lstProjects);
    s->attach(rectProject);
    s->attach(lstEntries);
    s->setAttachedControlShouldResize(lstProjects, true);
    s->setAttachedControlShouldMove(rectProject, true);
    s->setAttachedControlShouldResize(lstEntries, true);
    s->setPosition(settings["proj entry splitter pos"].toInt());
  }
};

// Sideways, the bar's 56 pixels go to the customer list and come off the right-hand controls, 548
// - 56 = 492. Upwards, the 4 pixels come off the project list, 164 to 160, and go to the entry
// list, 212 to 216.
TEST(SplitterViewer, OpensAtTheStoredPositions) {
  ViewerLike v;
  v.ShowActive();
  EXPECT_EQ(At(v.splitProjEntry), QRect(222, 260, 492, 1));
  EXPECT_EQ(At(v.splitCustEntry), QRect(222, 64, 1, 413));
  EXPECT_EQ(At(v.lstCustomers), QRect(0, 64, 222, 414));
  EXPECT_EQ(At(v.lstProjects), QRect(223, 64, 492, 160));
  EXPECT_EQ(At(v.rectProject), QRect(223, 223, 492, 38));
  EXPECT_EQ(At(v.btnNewProject), QRect(230, 231, 32, 22)) << "moved along with its bar";
  EXPECT_EQ(At(v.lstEntries), QRect(223, 262, 492, 216));
  EXPECT_EQ(At(v.btnNewEntry), QRect(229, 485, 32, 22));
  EXPECT_EQ(At(v.btnPaymentReceived), QRect(356, 485, 32, 22));
  EXPECT_EQ(At(v.btnNewCustomer), QRect(10, 485, 32, 22));
  for (QWidget* c : v.Controls()) EXPECT_FALSE(c->isHidden()) << c->objectName().toStdString();
  EXPECT_EQ(v.settings["cust entry splitter pos"], "222");
  EXPECT_EQ(v.settings["proj entry splitter pos"], "260");
}

TEST(SplitterViewer, DragLimitsAtTheDesignSize) {
  ViewerLike v;
  v.ShowActive();
  const auto dragTo = [](DirodAzezovoz* bar, QPoint grab, QPoint to) {
    Press(bar, grab);
    DragTo(bar, to);
    // Read while the button is still held, so the result is what the drag itself reached.
    const int reached = bar->position();
    Release(bar, to);
    return reached;
  };
  EXPECT_EQ(dragTo(v.splitCustEntry, {222, 200}, {0, 200}), 99);
  EXPECT_EQ(At(v.lstCustomers).width(), 99);
  // Each grab has to lie on the bar, so it starts from the position the previous drag reached.
  EXPECT_EQ(dragTo(v.splitCustEntry, {99, 200}, {700, 200}), 415);
  EXPECT_EQ(v.settings["cust entry splitter pos"], "415");
  // Along the height the same sums give 64 - 1 + 100 = 163 at the top and 478 - 80 = 398 at the
  // bottom.
  EXPECT_EQ(dragTo(v.splitProjEntry, {500, 260}, {500, 0}), 163);
  EXPECT_EQ(dragTo(v.splitProjEntry, {500, 163}, {500, 510}), 398);
  // The list begins one pixel right of the outer bar and two below the inner one, and keeps its
  // far corner: 715 - 416 = 299 wide, 478 - 400 = 78 high.
  EXPECT_EQ(At(v.lstEntries), QRect(416, 400, 299, 78));
  EXPECT_EQ(v.settings["proj entry splitter pos"], "398");
}

TEST(SplitterViewer, ResizeAppliesTheLocksThenBehave) {
  ViewerLike v;
  v.ShowActive();
  v.ResizeContent({515, 515});
  // The locks shrink the right-hand lists by 200; the vertical bar's upper offset then pushes
  // it from 222 to 515 - 300 = 215, and the controls follow.
  EXPECT_EQ(At(v.splitCustEntry), QRect(215, 64, 1, 413));
  EXPECT_EQ(At(v.lstCustomers), QRect(0, 64, 215, 414));
  EXPECT_EQ(At(v.lstProjects), QRect(216, 64, 299, 160));
  EXPECT_EQ(At(v.splitProjEntry), QRect(215, 260, 299, 1));
  EXPECT_EQ(At(v.lstEntries), QRect(216, 262, 299, 216));
  EXPECT_EQ(At(v.btnNewProject), QRect(223, 231, 32, 22));
  EXPECT_EQ(At(v.btnNewEntry), QRect(222, 485, 32, 22));
  // The push by behave() counts as a move, so the new position is stored although nobody dragged
  // the bar.
  EXPECT_EQ(v.settings["cust entry splitter pos"], "215");

  // With more room the upper stop returns to 415, but a bar is not pulled back to an earlier
  // place: it stays at 215. The extra width goes to the right-hand lists, 299 + 200 = 499, and the
  // extra height to the entry list, 216 + 100 = 316.
  v.ResizeContent({715, 615});
  EXPECT_EQ(At(v.splitCustEntry), QRect(215, 64, 1, 513));
  EXPECT_EQ(At(v.lstEntries), QRect(216, 262, 499, 316));
  EXPECT_EQ(At(v.btnNewEntry), QRect(222, 585, 32, 22));
  EXPECT_EQ(At(v.splitProjEntry).top(), 260);
}

TEST(SplitterViewer, ScreenshotWithOverlay) {
  ViewerLike v;
  // Placed after the viewer's own controls, so it is stacked above them and its marks stay
  // visible.
  auto* overlay = v.Place<CanvasDirodAzezovozDebugger>({0, 0, 715, 515}, "overlay", L | T | R | B);
  v.ShowActive();
  v.splitCustEntry->setDebug(true);
  v.splitProjEntry->setDebug(true);
  // A drag of the horizontal bar leaves its marks and those of its controls on the overlay.
  Press(v.splitProjEntry, {400, 260});
  // No release yet: the picture is taken in the middle of the drag. The target 300 lies between
  // the stops at 163 and 398, so the bar reaches it.
  DragTo(v.splitProjEntry, {400, 300});
  overlay->update();
  QApplication::processEvents();
  // Gives the window system time to show the repainted overlay before the screen is read.
  QTest::qWait(100);
  // The near end of the dragged bar, which starts at the outer bar's 222 and now lies at 300.
  EXPECT_EQ(overlay->Picture().pixel(222, 300), qRgb(0, 150, 0));
  QImage shot;
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    // What the X server shows, with the window manager's absence: the window's own area.
    const QRect area(v.Content()->mapToGlobal(QPoint()), v.Content()->size());
    shot = v.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
  } else {
    // Elsewhere the widget tree is rendered by Qt itself, with no need for a real screen.
    shot = v.Content()->grab().toImage();
  }
  Release(v.splitProjEntry, {400, 300});
  // The temporary directory is used when the variable is not set.
  const QString target = qEnvironmentVariable("TABRIX_SCREENSHOT_DIR", QDir::tempPath()) + "/splitter-viewer.png";
  ASSERT_TRUE(shot.save(target));
  EXPECT_GT(QFileInfo(target).size(), 0);
}

}  // namespace
