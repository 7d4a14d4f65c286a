// The attached controls follow the bar: grow, shrink, slide, centre, hide and come back.
#include "controls/splitter/DirodAzezovoz.h"
#include "tests/controls/SplitterFixture.h"

#include <QEvent>
#include <QGroupBox>
#include <QListWidget>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace splittertest;

namespace {

// Counts the move and resize events a control gets.
class GeometryEvents : public QObject {
public:
  // The filter just watches. Qt drops a destroyed filter object by itself, so the counter may go
  // before the control.
  explicit GeometryEvents(QWidget* w) { w->installEventFilter(this); }
  int count = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Move || e->type() == QEvent::Resize) ++count;
    // False passes the event on, so the control still handles it as usual.
    return false;
  }
};

// A vertical bar at 196, 4 wide; a list after it that moves and resizes, a list before it that
// resizes, a plain control after it that only moves, and one that stays put.
struct Beside {
  SplitWindow window{{1000, 600}};
  QListWidget* after = window.Place<QListWidget>({200, 0, 300, 100}, "after");
  QListWidget* before = window.Place<QListWidget>({46, 0, 150, 100}, "before");
  QWidget* slides = window.Place({200, 200, 50, 50}, "slides");
  QWidget* stays = window.Place({600, 300, 50, 50}, "stays");
  DirodAzezovoz* bar = window.Bar({196, 0, 4, 600});
  Beside() {
    // The handler keeps a pointer to this object, so a Beside must stay where it was built.
    QObject::connect(bar, &DirodAzezovoz::Open, [this] {
      for (QWidget* c : {static_cast<QWidget*>(after), static_cast<QWidget*>(before), slides, stays}) bar->attach(c);
      bar->setAttachedControlShouldMove(stays, false);
    });
    // Called for its effect, not its value: the first use sets the bar up and raises Open, where
    // the controls are attached.
    bar->position();
  }
};

TEST(SplitterAdjust, MoveByTen) {
  Beside b;
  GeometryEvents untouched(b.stays);
  b.window.ShowActive();
  // Showing the window may itself send move and resize events, so the count starts again just
  // before the bar moves.
  untouched.count = 0;
  // The bar goes 10 to the right. The list after it keeps its right edge at 500, so its width
  // falls from 300 to 290; the list before it grows from 150 to 160.
  b.bar->setPosition(206);
  EXPECT_EQ(At(b.after), QRect(210, 0, 290, 100));
  EXPECT_EQ(At(b.before), QRect(46, 0, 160, 100));
  EXPECT_EQ(At(b.slides), QRect(210, 200, 50, 50));
  EXPECT_EQ(At(b.stays), QRect(600, 300, 50, 50));
  EXPECT_EQ(untouched.count, 0) << "a control that does not change is not written";
}

TEST(SplitterAdjust, ControlHiddenBelowOnePointComesBackWithItsSize) {
  Beside b;
  b.bar->setPosition(42);  // snaps onto the lower limit: the list's left less the bar's width
  EXPECT_EQ(b.bar->position(), 42);
  EXPECT_TRUE(b.before->isHidden());
  // The kept width is 42 - 46 = -4, while the widget itself cannot go below 0. Keeping the
  // negative value is what lets the way back add up: -4 + 154 = 150.
  EXPECT_EQ(At(b.before).width(), -4);
  EXPECT_EQ(b.before->width(), 0);
  b.bar->setPosition(196);
  EXPECT_FALSE(b.before->isHidden());
  EXPECT_EQ(At(b.before), QRect(46, 0, 150, 100));
}

TEST(SplitterAdjust, KeptExtentFollowsTheEdgeLocks) {
  SplitWindow window({1000, 600});
  // Locked left and right, the list's width follows the window's width as well as the bar.
  auto* before = window.Place<QListWidget>({46, 0, 150, 100}, "before", kLT | Locks::Right);
  auto* bar = window.Bar({196, 0, 4, 600});
  bar->attach(before);
  window.ShowActive();
  bar->setPosition(42);
  ASSERT_EQ(At(before).width(), -4);
  window.ResizeContent({1100, 600});
  // The window's 100 extra points are added to the kept -4, not to the widget's 0. Starting from 0
  // would give 100, and the list would not return to 150 at the end.
  EXPECT_EQ(At(before).width(), 96);
  EXPECT_TRUE(before->isHidden()) << "only the bar shows it again";
  window.ResizeContent({1000, 600});
  EXPECT_EQ(At(before).width(), -4);
  EXPECT_EQ(before->width(), 0);
  bar->setPosition(196);
  EXPECT_EQ(At(before), QRect(46, 0, 150, 100));
  EXPECT_FALSE(before->isHidden());
}

TEST(SplitterAdjust, MinimumVisibleSize) {
  Beside b;
  b.bar->setAttachedControlMinSizeVisible(b.before, 140);
  // The width is the position less 46: 185 gives 139, just under the minimum, and 186 gives
  // exactly 140, which is enough. The return to 185 shows that a visible list is hidden again.
  for (const auto& [position, hidden] : {std::pair{185, true}, {186, false}, {185, true}}) {
    b.bar->setPosition(position);
    EXPECT_EQ(At(b.before).width(), position - 46);
    EXPECT_EQ(b.before->isHidden(), hidden) << position;
  }
}

TEST(SplitterAdjust, NotNormallyVisibleIsOnlyEverHidden) {
  Beside b;
  b.before->hide();
  b.bar->setAttachedControlNormallyVisible(b.before, false);
  // At 150 the list is 104 wide, ample room to show, so the flag alone keeps it hidden.
  b.bar->setPosition(150);
  EXPECT_TRUE(b.before->isHidden());
  b.bar->setAttachedControlNormallyVisible(b.before, true);
  b.bar->setPosition(160);
  EXPECT_FALSE(b.before->isHidden());
}

struct StationaryCase {
  bool vertical;
  int position;
  bool hidden;
};

TEST(SplitterAdjust, StationaryControlMayBeCoveredByOneOrTwoPoints) {
  // The bar is 5 thick and the control starts at 100. A vertical bar at 96 covers one column of it
  // (100), at 97 two, and two hide it. A horizontal bar may cover two rows (at 97); the third, at
  // 98, hides it.
  const std::vector<StationaryCase> cases = {{true, 96, false}, {true, 97, true}, {false, 97, false}, {false, 98, true}};
  for (const StationaryCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.vertical << " " << c.position);
    SplitWindow window({1000, 600});
    QWidget* control = window.Place(c.vertical ? QRect(100, 0, 50, 50) : QRect(0, 100, 50, 50), "control");
    auto* bar = c.vertical ? window.Bar({90, 0, 5, 600}) : window.Bar({0, 90, 1000, 5});
    QObject::connect(bar, &DirodAzezovoz::Open, [&] {
      bar->attach(control);
      bar->setAttachedControlShouldMove(control, false);
    });
    bar->setPosition(c.position);
    // Stops here if a limit held the bar elsewhere, since the hidden state would then belong to
    // another position.
    ASSERT_EQ(bar->position(), c.position);
    EXPECT_EQ(control->isHidden(), c.hidden);
  }
}

TEST(SplitterAdjust, CentredControls) {
  SplitWindow window({1000, 600});
  QWidget* left = window.Place({10, 0, 100, 50}, "left");
  QWidget* right = window.Place({400, 0, 100, 50}, "right");
  auto* bar = window.Bar({300, 0, 4, 600});
  bar->attach(left);
  bar->attach(right);
  bar->setAttachedControlShouldMove(right, false);
  // With fixed limits the room on each side of the bar is known, and so are the centred places.
  bar->setMinLimit(0);
  bar->setMaxLimit(800);
  bar->setAttachedControlShouldResize(left, true);
  bar->setAttachedControlShouldCenter(left, true);
  // The middle of 0 to the bar's far edge 304, less half the width: 152 - 50 = 102. On the other
  // side, 304 to 800 has its middle at 552, which gives 502.
  EXPECT_EQ(At(left), QRect(102, 0, 100, 50));
  // Resizing and centring exclude each other: switching either on switches the other off, as the
  // end of this test shows the other way round.
  EXPECT_FALSE(bar->AttachedRows()[0].shouldResize);
  bar->setAttachedControlShouldCenter(right, true);
  EXPECT_EQ(At(right), QRect(502, 0, 100, 50));
  EXPECT_FALSE(right->isHidden());

  // The bar comes so close that the centred control would lie under it.
  bar->moveDistance(-100, false);  // bar at 200: left is centred at 52
  EXPECT_EQ(At(left).left(), 52);
  bar->setAttachedControlShouldResize(left, true);
  EXPECT_FALSE(bar->AttachedRows()[0].shouldCenter);
}

TEST(SplitterAdjust, CentredControlOverlappingTheBarIsHidden) {
  SplitWindow window({1000, 600});
  QWidget* left = window.Place({10, 0, 100, 50}, "left");
  auto* bar = window.Bar({300, 0, 4, 600});
  bar->attach(left);
  bar->setMinLimit(0);
  bar->setAttachedControlShouldCenter(left, true);
  // The control spans 102 to 202, clear of the bar at 300, so the hiding below comes from the
  // move.
  ASSERT_FALSE(left->isHidden());
  bar->moveDistance(-220, false);  // bar at 80: the 100-wide control centred at -8 reaches 92
  EXPECT_TRUE(left->isHidden());
}

TEST(SplitterAdjust, LeavingItsGroupBoxHides) {
  SplitWindow window({1000, 600});
  auto* box = window.Place<QGroupBox>({0, 0, 400, 300}, "box");
  QWidget* inside = window.Place({300, 50, 80, 50}, "inside", kLT, box);
  auto* bar = window.Bar({200, 10, 4, 280}, "bar", kLT, box);
  bar->attach(inside);
  // The box ends at 400. The control slides with the bar to 330 and would end at 410, so it is
  // hidden. With the bar at 220 it ends exactly at 400 and is shown.
  bar->setPosition(230);
  EXPECT_EQ(At(inside).left(), 330);
  EXPECT_TRUE(inside->isHidden());
  bar->setPosition(220);
  EXPECT_FALSE(inside->isHidden());
}

TEST(SplitterAdjust, NestedBarOfTheSameOrientationFollowsAfterADragOnly) {
  SplitWindow window({1000, 600});
  auto* outer = window.Bar({100, 0, 4, 600}, "outer");
  auto* along = window.Bar({300, 0, 4, 600}, "along");
  auto* across = window.Bar({104, 300, 600, 4}, "across");
  QObject::connect(outer, &DirodAzezovoz::Open, [&] {
    outer->attach(along);
    outer->attach(across);
  });
  QSignalSpy alongMoved(along, &DirodAzezovoz::Moved);
  QSignalSpy acrossMoved(across, &DirodAzezovoz::Moved);
  // Both bars follow: the parallel one slides from 300 to 310, the crossing one starts 10 later
  // and loses 10 of its width, keeping its right end at 704. Of the two, just the parallel one
  // raises Moved.
  outer->moveDistance(10, false);
  EXPECT_EQ(At(along).left(), 310);
  EXPECT_EQ(alongMoved.count(), 1) << "its behave ran";
  EXPECT_EQ(acrossMoved.count(), 0);
  EXPECT_EQ(At(across), QRect(114, 300, 590, 4));
  // Calling behave() directly does not run the nested bar's own, so its count stays at 1.
  outer->behave();
  EXPECT_EQ(alongMoved.count(), 1) << "not after a resize";
}

}  // namespace
