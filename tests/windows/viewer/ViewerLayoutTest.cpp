// The viewer's controls, rectangle, title, bars and banner.
#include "tests/windows/viewer/ViewerFixture.h"

#include "controls/EntryList.h"
#include "controls/IDHolderListBox.h"
#include "controls/MyEditField.h"
#include "controls/ProjectList.h"
#include "controls/ToolbarIcon.h"
#include "controls/splitter/DirodAzezovoz.h"
#include "platform/ScreenService.h"
#include "windows/viewer/Viewer.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace viewertest;

namespace {

// These tests check a live viewer's geometry, button states, window titles, bar positions, version
// banner and button palettes against fixed expected values. Most first store settings or database
// rows, because a viewer takes them up while it is built, and then build one or take the one
// already in front. Settle runs after a change and before the reading, so that pending layout work
// is finished. Positions go through At, which maps a widget's origin into the viewer's content
// area, so widgets with different parents compare in one coordinate system.
QRect At(Viewer* v, QWidget* w) { return QRect(w->mapTo(v->Content(), QPoint()), w->size()); }

// One control's expected rectangle in content coordinates at two sizes: design at 715 x 515, wide
// after the content has grown. The difference between the two shows which edges the control is
// locked to.
struct Place {
  const char* name;
  QRect design;
  QRect wide;  // at 1000 x 700
};

class ViewerLayout : public ViewerTest {
protected:
  // Pairs each control with the name used in the tables, so that one loop can check them all and a
  // failure prints the name. A control added to the table of places must be added here too, since
  // the lookup by at() throws for an unknown name.
  std::map<QString, QWidget*> Controls(Viewer* v) {
    return {{"lblLabels", v->lblLabels(0)},
            {"btnDebug", v->btnDebug()},
            {"toolReport", v->toolReport()},
            {"toolInvoice", v->toolInvoice()},
            {"toolPrefs", v->toolPrefs()},
            {"toolClearSearch", v->toolClearSearch()},
            {"toolReceive", v->toolReceive()},
            {"rectProject", v->rectProject()},
            {"btnDeleteProject", v->btnDeleteProject()},
            {"btnNewProject", v->btnNewProject()},
            {"btnEditProject", v->btnEditProject()},
            {"rectEntry", v->rectEntry()},
            {"btnNewEntry", v->btnNewEntry()},
            {"lblCurrentBalance", v->lblCurrentBalance()},
            {"lblCurrentBalanceText", v->lblCurrentBalanceText()},
            {"btnPaymentReceived", v->btnPaymentReceived()},
            {"btnNewCustomer", v->btnNewCustomer()},
            {"btnDeleteCustomer", v->btnDeleteCustomer()},
            {"btnEditCustomer", v->btnEditCustomer()},
            {"btnEditEntry", v->btnEditEntry()},
            {"btnDeleteEntry", v->btnDeleteEntry()},
            {"txtSearch", v->txtSearch()},
            {"lstCustomers", v->lstCustomers()},
            {"lstProjects", v->lstProjects()},
            {"lstEntries", v->lstEntries()},
            {"splitProjEntry", v->splitProjEntry()},
            {"splitCustEntry", v->splitCustEntry()},
            {"lblPreReleaseMsg", v->lblPreReleaseMsg()},
            {"lstSearchResults", v->lstSearchResults()},
            {"toolTrash", v->toolTrash()}};
  }
};

TEST_F(ViewerLayout, ControlsSitAtTheirPlacesAndFollowTheirEdgeLocks) {
  // The bars at their design places, and no customer, so that nothing moves the lists.
  SetSetting("cust entry splitter pos", "166");
  // The expected lists depend on these two numbers: at 166 the customer list is 166 wide and the
  // other lists start at 167; at 264 the entry list starts at 266.
  SetSetting("proj entry splitter pos", "264");
  Sqlite("delete from customer");
  Viewer* v = FreshViewer();
  ASSERT_TRUE(v);
  // The wide column follows from a growth of 285 (1000 - 715) across and 185 (700 - 515) down. A
  // control locked to the right moves, as lblLabels from 521 to 806; one locked to the bottom
  // moves down, as btnNewEntry from 485 to 670; one locked to opposite edges stretches, as
  // lstSearchResults from 38 x 35 to 323 x 220.
  const std::vector<Place> places = {
      {"lblLabels", {521, 41, 155, 12}, {806, 41, 155, 12}},
      {"btnDebug", {403, 18, 80, 20}, {688, 18, 80, 20}},
      {"toolReport", {118, 7, 40, 52}, {118, 7, 40, 52}},
      {"toolInvoice", {17, 7, 40, 52}, {17, 7, 40, 52}},
      {"toolPrefs", {169, 7, 40, 52}, {169, 7, 40, 52}},
      {"toolClearSearch", {682, 22, 14, 14}, {967, 22, 14, 14}},
      {"toolReceive", {67, 7, 40, 52}, {67, 7, 40, 52}},
      {"rectProject", {167, 227, 548, 38}, {167, 227, 833, 38}},
      {"btnDeleteProject", {210, 235, 32, 22}, {210, 235, 32, 22}},
      {"btnNewProject", {174, 235, 32, 22}, {174, 235, 32, 22}},
      {"btnEditProject", {246, 235, 32, 22}, {246, 235, 32, 22}},
      {"rectEntry", {0, 477, 715, 38}, {0, 662, 1000, 38}},
      {"btnNewEntry", {173, 485, 32, 22}, {173, 670, 32, 22}},
      {"lblCurrentBalance", {596, 497, 100, 12}, {881, 682, 100, 12}},
      {"lblCurrentBalanceText", {596, 483, 100, 12}, {881, 668, 100, 12}},
      {"btnPaymentReceived", {300, 485, 32, 22}, {300, 670, 32, 22}},
      {"btnNewCustomer", {10, 485, 32, 22}, {10, 670, 32, 22}},
      {"btnDeleteCustomer", {46, 485, 32, 22}, {46, 670, 32, 22}},
      {"btnEditCustomer", {83, 485, 32, 22}, {83, 670, 32, 22}},
      {"btnEditEntry", {246, 485, 32, 22}, {246, 670, 32, 22}},
      {"btnDeleteEntry", {209, 485, 32, 22}, {209, 670, 32, 22}},
      {"txtSearch", {521, 18, 155, 22}, {806, 18, 155, 22}},
      {"lstCustomers", {0, 64, 166, 414}, {0, 64, 166, 599}},
      {"lstProjects", {167, 64, 548, 164}, {167, 64, 833, 164}},
      {"lstEntries", {167, 266, 548, 212}, {167, 266, 833, 397}},
      {"splitProjEntry", {166, 264, 548, 1}, {166, 264, 833, 1}},
      {"splitCustEntry", {166, 64, 1, 413}, {166, 64, 1, 598}},
      {"lblPreReleaseMsg", {30, -1, 675, 20}, {315, -1, 675, 20}},
      {"lstSearchResults", {354, 15, 38, 35}, {354, 15, 323, 220}},
      {"toolTrash", {221, 7, 40, 52}, {221, 7, 40, 52}},
  };
  auto controls = Controls(v);
  for (const Place& p : places) EXPECT_EQ(At(v, controls.at(p.name)), p.design) << p.name;

  // Right after building only the new-customer button is enabled; four controls are hidden.
  for (const char* name : {"btnDeleteProject", "btnNewProject", "btnEditProject", "btnNewEntry", "btnPaymentReceived",
                           "btnDeleteCustomer", "btnEditCustomer", "btnEditEntry", "btnDeleteEntry"}) {
    // isEnabled also takes the parents into account, so a disabled bar would make its buttons
    // count as disabled here.
    EXPECT_FALSE(controls.at(name)->isEnabled()) << name;
  }
  EXPECT_TRUE(v->btnNewCustomer()->isEnabled());
  for (const char* name : {"btnDebug", "toolTrash", "lblPreReleaseMsg", "lstSearchResults"}) {
    // isHidden asks for the control's own hidden state; isVisible would also be false merely
    // because a parent is not shown.
    EXPECT_TRUE(controls.at(name)->isHidden()) << name;
  }
  EXPECT_EQ(v->lblLabels(0)->text(), "Search");
  // Index 0 is the only search label; the next index must give null, not a stray widget.
  EXPECT_EQ(v->lblLabels(1), nullptr);
  EXPECT_EQ(v->lblCurrentBalance()->text(), "");
  EXPECT_EQ(v->tmrViewerUpdate()->interval(), 50);
  EXPECT_TRUE(v->tmrViewerUpdate()->isActive());
  EXPECT_EQ(v->lstEntries()->selectionMode(), QAbstractItemView::ExtendedSelection);
  EXPECT_EQ(v->lstCustomers()->selectionMode(), QAbstractItemView::SingleSelection);

  // The window is taller than its content, so that extra height is added to make the content
  // itself 700 high. The ASSERT below stops the test if the sum does not come out, as every wide
  // rectangle would then be wrong.
  v->resize(1000, 700 + (v->height() - v->Content()->height()));
  Settle();
  ASSERT_EQ(v->Content()->size(), QSize(1000, 700));
  for (const Place& p : places) EXPECT_EQ(At(v, controls.at(p.name)), p.wide) << p.name;

  // Never smaller than the design size.
  v->resize(300, 200);
  Settle();
  EXPECT_EQ(v->Content()->size(), QSize(715, 515));
}

// A rectangle stored on a larger screen (or a second one since unplugged) reopens wholly on
// the screen there is now.
TEST_F(ViewerLayout, AStoredRectangleOffTheScreenIsBroughtOntoIt) {
  // The screen service is shared by the whole process, so the previous one is kept and put back at
  // the end. The loop uses only EXPECT checks, which do not leave the function, so a failed check
  // cannot skip that step.
  const auto previous =
      platform::ScreenService::Install(std::make_shared<platform::FixedScreenService>(QList<QRect>{QRect(0, 0, 1024, 768)}));
  const struct {
    const char* stored;
    bool whole;  // the stored size fits the screen and is kept
  } cases[] = {{"600,400,715,515", true}, {"1500,900,715,515", true}, {"-300,-50,715,515", true}, {"100,100,1200,900", false}};
  // Each of the first three fits by size but not by place: 600 + 715 = 1315 lies past the right
  // edge at 1024, and 400 + 515 = 915 past the bottom at 768. The last, 1200 x 900, is larger than
  // the screen, so only containment is required of it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    auto* v = new Viewer(QString::fromLatin1(c.stored));
    Settle();
    // The frame includes the title bar and borders, which must be on the screen as well as the
    // content.
    const QRect frame = v->frameGeometry();
    EXPECT_TRUE(QRect(0, 0, 1024, 768).contains(frame))
        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    if (c.whole) {
      EXPECT_EQ(v->Content()->size(), QSize(715, 515));
    }
    v->close();
    Settle();
  }
  platform::ScreenService::Install(previous);
}

TEST_F(ViewerLayout, TheRectangleIsKeptAndCascadesAndTheTitleCountsTheOtherWindows) {
  EXPECT_EQ(Setting("viewer window size and pos"), "10,50,715,515");
  Viewer* first = qobject_cast<Viewer*>(WindowList::Front());
  ASSERT_TRUE(first);
  Reactivate(first);  // titled anew at each activation
  EXPECT_EQ(first->windowTitle(), "Tabrix : Acme Books");
  App::Instance()->CreateNewViewer();
  Settle();
  auto* second = qobject_cast<Viewer*>(WindowList::Front());
  ASSERT_NE(second, first);
  // Each new viewer opens 20 pixels right of and below the stored place: 10 + 20 = 30 and 50 + 20
  // = 70.
  EXPECT_EQ(second->geometry().topLeft(), QPoint(30, 70));
  EXPECT_EQ(second->Content()->size(), QSize(715, 515));
  EXPECT_EQ(Setting("viewer window size and pos"), "30,70,715,515") << "stored at once";
  EXPECT_EQ(second->windowTitle(), "Tabrix 1 : Acme Books");
  second->close();
  Settle();
  // Closing the second viewer must leave its rectangle stored, not bring back the first one's.
  EXPECT_EQ(Setting("viewer window size and pos"), "30,70,715,515");

  // The number follows the highest number among the other windows' titles.
  struct Case {
    QStringList others;
    QString title;
  };
  // The highest number is 4 in the first case, so the title gets 5. A title without a number
  // counts as 0 and gives 1, letter case aside, and any Tabrix window counts, not just viewers.
  // Where no title begins with that word, no number is shown.
  const std::vector<Case> cases = {
      {{"Tabrix : Acme Books", "Tabrix 4 : Acme Books"}, "Tabrix 5 : Acme Books"},
      {{"Tabrix"}, "Tabrix 1 : Acme Books"},
      {{"tabrix Trash"}, "Tabrix 1 : Acme Books"},
      {{"Preferences"}, "Tabrix : Acme Books"},
      {{}, "Tabrix : Acme Books"},
  };
  for (const Case& c : cases) {
    std::vector<MyWindow*> windows;
    for (const QString& title : c.others) {
      windows.push_back(new MyWindow);
      windows.back()->setWindowTitle(title);
      windows.back()->show();
    }
    first->setWindowTitle("Preferences");  // the viewer itself never counts
    first->SetTitle();
    EXPECT_EQ(first->windowTitle(), c.title) << c.others.join("|").toStdString();
    // Each case needs a window list holding only its own titles. A "Tabrix 4" left over from the
    // first case would turn the next expected 1 into 5.
    for (MyWindow* w : windows) {
      WindowList::Remove(w);
      w->close();
    }
    Settle();
  }
}

TEST_F(ViewerLayout, DraggingABarStoresItsPlaceForTheNextViewer) {
  Viewer* v = FreshViewer();
  ASSERT_TRUE(v);
  // The drag below is reckoned from this position: 222 + 28 = 250. If the starting position
  // changes, the stored value expected further down changes with it.
  EXPECT_EQ(v->splitCustEntry()->position(), 222);
  EXPECT_EQ(v->splitProjEntry()->position(), 260);
  DirodAzezovoz* bar = v->splitCustEntry();
  const QPoint grab(0, 100);
  QTest::mousePress(bar, Qt::LeftButton, {}, grab);
  // A move event names no button as its cause, hence NoButton, but lists the left button as held
  // down, which is what makes the move a drag.
  QMouseEvent drag(QEvent::MouseMove, QPointF(grab + QPoint(28, 0)), bar->mapToGlobal(QPointF(grab + QPoint(28, 0))),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(bar, &drag);
  QTest::mouseRelease(bar, Qt::LeftButton, {}, grab + QPoint(28, 0));
  Settle();
  EXPECT_EQ(Setting("cust entry splitter pos"), "250");
  // A second viewer is built because the first already has its bar at 250; only a new one shows
  // that the stored value is read back and applied to the list's width.
  Viewer* next = FreshViewer();
  ASSERT_TRUE(next);
  EXPECT_EQ(next->splitCustEntry()->position(), 250);
  EXPECT_EQ(At(next, next->lstCustomers()).width(), 250);
}

TEST_F(ViewerLayout, TheBannerFollowsTheVersionsStage) {
  struct Case {
    const char* version;
    const char* banner;  // empty: hidden
  };
  // The letter after the digits picks the stage: d for development, a for alpha, b for beta, in
  // either case as "1.0.0B1" shows. A version without a letter has no banner.
  const std::vector<Case> cases = {
      {"1.0.0d12", "THIS IS A DEVELOPMENT VERSION, NOT INTENDED FOR PUBLIC RELEASE. USE AT YOUR OWN RISK."},
      {"1.0.0a3", "THIS IS A ALPHA VERSION, NOT INTENDED FOR PUBLIC RELEASE. USE AT YOUR OWN RISK."},
      {"1.0.0B1", "THIS IS A BETA VERSION, NOT INTENDED FOR PUBLIC RELEASE. USE AT YOUR OWN RISK."},
      {"1.0.0", ""},
  };
  for (const Case& c : cases) {
    // This is a static member, so it must be set before the viewer is built, and it is cleared
    // after the loop so that later viewers do not inherit the last version.
    Viewer::VersionForBanner = c.version;
    Viewer* v = FreshViewer();
    ASSERT_TRUE(v);
    EXPECT_EQ(v->lblPreReleaseMsg()->isHidden(), QString(c.banner).isEmpty()) << c.version;
    if (*c.banner) {
      EXPECT_EQ(v->lblPreReleaseMsg()->text(), c.banner);
    }
  }
  Viewer::VersionForBanner.clear();
}

}  // namespace

namespace {

// Visible sibling buttons drawn over one another, as "a over b" lines.
QStringList OverlappingButtons(Viewer* v) {
  QStringList found;
  const QList<QPushButton*> buttons = v->findChildren<QPushButton*>();
  for (QPushButton* a : buttons) {
    for (QPushButton* b : buttons) {
      // Comparing the addresses takes each pair once and never a button with itself. Hidden
      // buttons are passed over, as they may share a place with a visible one without being drawn.
      if (a >= b || !a->isVisible() || !b->isVisible()) continue;
      if (At(v, a).intersects(At(v, b))) found << a->objectName() + " over " + b->objectName();
    }
  }
  return found;
}

TEST_F(ViewerLayout, NoButtonIsDrawnOverAnotherAtEitherEndOfEitherBar) {
  AddThreeCustomers();
  v = FreshViewer();
  ASSERT_TRUE(v);
  Choose("C1");  // with projects: the project bar shows too
  for (DirodAzezovoz* bar : {v->splitCustEntry(), v->splitProjEntry()}) {
    // 100000 lies far beyond any window size used here, so it asks for the far end whatever the
    // bar's length or direction.
    for (int end : {0, 100000}) {
      SCOPED_TRACE(bar->objectName().toStdString() + (end ? " at its far end" : " at its near end"));
      bar->setPosition(end);
      Settle();
      // The pairs are joined into one string so that a failure prints which buttons collide.
      EXPECT_EQ(OverlappingButtons(v).join(", ").toStdString(), "");
    }
  }
}

// The style keeps its pictures of a button under the button's palette: a new viewer whose
// buttons each had a palette of their own cached them all anew, window after window.
TEST_F(ViewerLayout, ASecondViewersButtonsDrawWithThePalettesOfTheFirsts) {
  Viewer* first = qobject_cast<Viewer*>(WindowList::Front());
  ASSERT_TRUE(first);
  App::Instance()->CreateNewViewer();
  Settle();
  auto* second = qobject_cast<Viewer*>(WindowList::Front());
  ASSERT_TRUE(second);
  ASSERT_NE(second, first);
  std::map<QString, qint64> keys;
  // Copies of a palette share one cache key until one of them is changed, while palettes built
  // separately differ in key even with equal colours. Comparing colours alone would therefore miss
  // a palette made anew for each button.
  for (const QPushButton* b : first->Content()->findChildren<QPushButton*>()) keys[b->objectName()] = b->palette().cacheKey();
  const auto buttons = second->Content()->findChildren<QPushButton*>();
  // Without a minimum count the loop below would pass on a viewer in which no buttons were found.
  ASSERT_GE(buttons.size(), 10);
  for (const QPushButton* b : buttons) {
    SCOPED_TRACE(b->objectName().toStdString());
    // Checked before the lookup, because operator[] on a missing name would insert a key of 0 and
    // the comparison would fail with a misleading number.
    ASSERT_TRUE(keys.count(b->objectName()));
    EXPECT_EQ(b->palette().cacheKey(), keys[b->objectName()]);
    // Enabled text black, as before; disabled text the style's grey.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
      EXPECT_EQ(b->palette().color(group, QPalette::ButtonText), QColor(Qt::black));
    }
    EXPECT_NE(b->palette().color(QPalette::Disabled, QPalette::ButtonText), QColor(Qt::black));
  }
  second->close();
  Settle();
}

}  // namespace
