// Where the bar goes: limits, offsets, snapping, proportion, and the drag protocol.
#include "controls/splitter/DirodAzezovoz.h"
#include "tests/controls/SplitterFixture.h"

#include <QListWidget>
#include <QSignalSpy>
#include <cmath>
#include <gtest/gtest.h>

using namespace splittertest;

namespace {

struct LimitCase {
  const char* name;
  int distance;
  bool stopAtMinOffset;
  int expected;
  bool snapped;
};

// With an offset of 100 the zone next to the limit is split at 50. From 150, a distance of -101
// aims at 49 and snaps to 0, while -100 aims at 50 and ends at 100. StopAtMinOffset drops the
// snapping half, so even a target of -10 ends at 100.
TEST(SplitterMove, LowerLimitSnapsOrStopsAtTheOffset) {
  // MinLimit 0, MinLimitOffset 100, bar at 150, upper limit far away.
  const std::vector<LimitCase> cases = {
      {"target 49 snaps", -101, false, 0, true},
      {"target 50 stops at the zone's end", -100, false, 100, false},
      {"beyond the limit snaps", -160, false, 0, true},
      {"with StopAtMinOffset never snaps", -101, true, 100, false},
      {"with StopAtMinOffset beyond the limit", -160, true, 100, false},
      {"inside the free range", -40, false, 110, false},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.name);
    SplitWindow window({1000, 600});
    auto* bar = window.Bar({150, 0, 4, 600});
    bar->MinLimitOffset = 100;
    bar->StopAtMinOffset = c.stopAtMinOffset;
    // The second argument says whether the move comes from a window resize; false makes it an
    // ordinary one that uses the distance.
    bar->moveDistance(c.distance, false);
    EXPECT_EQ(bar->MinLimit, 0) << "not assigned (9999) counts as 0";
    EXPECT_EQ(bar->position(), c.expected);
    EXPECT_EQ(bar->AtMinLimit(), c.snapped);
  }
}

TEST(SplitterMove, SnappedBarStaysUntilDraggedIntoTheZonesSecondHalf) {
  SplitWindow window({1000, 600});
  // Locked to the right only, so the bar itself shifts when the window gets wider.
  auto* bar = window.Bar({150, 0, 4, 600}, "bar", Locks::Top | Locks::Right);
  bar->MinLimitOffset = 100;
  QSignalSpy moved(bar, &DirodAzezovoz::Moved);
  bar->moveDistance(-101, false);
  ASSERT_EQ(bar->position(), 0);
  // Forgets the signal of the first move, so that the counts below start at zero.
  moved.clear();

  window.ShowActive();
  // Widening by 200 carries the snapped bar from 0 to 200, a place that would be valid for a free
  // bar. Only the remembered snap makes behave() bring it back, which Moved reports as -200.
  window.ResizeContent({1200, 600});
  bar->behave();
  EXPECT_EQ(bar->position(), 0) << "a snapped bar goes back onto its limit after its right lock moved it";
  EXPECT_TRUE(bar->AtMinLimit());
  ASSERT_EQ(moved.count(), 1);
  EXPECT_EQ(moved.takeFirst().at(0).toInt(), -200);

  // Aims at 30, still in the snapping half, so the bar stays; the next move aims at 60 and is
  // pushed on to the offset, 100.
  bar->moveDistance(30, false);
  EXPECT_EQ(bar->position(), 0);
  EXPECT_EQ(moved.count(), 0) << "a move that the limits reduce to nothing raises nothing";
  bar->moveDistance(60, false);
  EXPECT_EQ(bar->position(), 100);
  EXPECT_FALSE(bar->AtMinLimit());
}

TEST(SplitterMove, CrossingLimitsEndAtTheUpperOne) {
  for (const int distance : {-100, 0, 500}) {
    SplitWindow window({1000, 600});
    auto* bar = window.Bar({150, 0, 4, 600});
    bar->MinLimit = 300;
    bar->MaxLimit = 200;
    // The 0 case runs as a move by 1. The targets are then 50, 151 and 650: below both limits
    // twice and above both once, each ending at 200.
    bar->moveDistance(distance == 0 ? 1 : distance, false);
    EXPECT_EQ(bar->position(), 200) << distance;
  }
}

// A bar at 300 between a list that starts at 104 and one that ends at 500: proportion 0 at
// 100 (the near edge less the bar's width), 1 at 500.
struct ProportionWindow {
  SplitWindow window{{1000, 600}};
  QListWidget* before = window.Place<QListWidget>({104, 0, 150, 600}, "before");
  QListWidget* after = window.Place<QListWidget>({304, 0, 196, 600}, "after");
  DirodAzezovoz* bar = window.Bar({300, 0, 4, 600});
  // With 0 for both limits the attached controls bound the bar's travel, from 100 to 500.
  explicit ProportionWindow(int maxLimit = 0, int minLimit = 0) {
    bar->MaxLimit = maxLimit;
    bar->MinLimit = minLimit;
    // Has to be connected before position(), whose first call raises Open; connected later, the
    // handler would miss it and attach nothing.
    QObject::connect(bar, &DirodAzezovoz::Open, [this] {
      bar->attach(before);
      bar->attach(after);
    });
    bar->position();
  }
};

TEST(SplitterMove, ProportionAimsBetweenTheLimitControls) {
  ProportionWindow w;
  EXPECT_DOUBLE_EQ(w.bar->proportion(), 0.5);
  // Aims at 100 + 0.25 * 400 = 200. The move by -100 takes 100 off the width of the list before
  // and adds 100 to the one after, while their outer edges at 104 and 500 stay.
  w.bar->setProportion(0.25);
  EXPECT_EQ(w.bar->position(), 200);
  EXPECT_DOUBLE_EQ(w.bar->proportion(), 0.25);
  EXPECT_EQ(At(w.before), QRect(104, 0, 50, 600));
  EXPECT_EQ(At(w.after), QRect(204, 0, 296, 600));

  // From a resize a proportional bar aims at its proportion, whatever distance was passed.
  w.bar->StayProportional = true;
  w.bar->moveDistance(77, true);
  EXPECT_EQ(w.bar->position(), 200);

  w.bar->setProportion(platform::Variant(1));
  EXPECT_EQ(w.bar->position(), 500) << "the Integer 1 passes and aims at the far end, where the bar snaps";
}

TEST(SplitterMove, ProportionOfAnotherTypeIsRefusedWhileWarningsAreOn) {
  ProportionWindow w;
  ScopedMessages messages;
  w.bar->showWarningsDialogs = true;
  // An integer is refused with a message and no move, except for 0 and 1, which equal the two ends
  // and pass despite their type.
  w.bar->setProportion(platform::Variant(2));
  EXPECT_EQ(w.bar->position(), 300);
  EXPECT_EQ(messages.texts(),
            QStringList{"The value type passed to the DirodAzezovoz 'bar' method 'setProportion' is not a single or double.\n\n"
                        "Proportion must be referenced as a single or double - double is preferred as that is how it is referenced "
                        "internally."});
  w.bar->setProportion(platform::Variant(0));
  EXPECT_EQ(w.bar->position(), 100) << "the Integer 0 passes and aims at the near end, where the bar snaps";
}

TEST(SplitterMove, ProportionIsClampedWhenLargerLimitsHoldTheBar) {
  // Limits given by number are wider than the controls' span of 100 to 500, so the bar can leave
  // that span. At 700 the plain ratio would be 600 / 400 = 1.5 and at 50 it would be -0.125; both
  // are cut to the range 0 to 1.
  ProportionWindow w(900, 50);
  w.bar->moveDistance(400, false);
  EXPECT_EQ(w.bar->position(), 700);
  EXPECT_DOUBLE_EQ(w.bar->proportion(), 1.0);
  w.bar->moveDistance(-650, false);
  EXPECT_EQ(w.bar->position(), 50);
  EXPECT_DOUBLE_EQ(w.bar->proportion(), 0.0);
}

TEST(SplitterMove, LimitsAndOffsetsByNumberAndByControl) {
  SplitWindow window({1000, 600});
  auto* target = window.Place({400, 0, 50, 50}, "target");
  auto* bar = window.Bar({300, 100, 5, 400});
  bar->MaxLimit = 600;
  bar->StopAtMaxOffset = true;
  // The offset is worked out from the control's near edge: 600 - 400 + 5 = 205, the bar's width
  // included. The bar then stops at 600 - 205 = 395 and its far edge meets the control at 400.
  bar->setMaxLimitOffset(target);
  EXPECT_EQ(bar->MaxLimitOffset, 205);
  // A null control leaves the offset as it was.
  bar->setMaxLimitOffset(nullptr);
  EXPECT_EQ(bar->MaxLimitOffset, 205);
  bar->moveDistance(200, false);
  EXPECT_EQ(bar->position(), 395) << "stops with its far edge on the control";

  bar->setMinLimitOffset(-5);
  EXPECT_EQ(bar->MinLimitOffset, 0);
  auto* left = window.Place({10, 0, 60, 50}, "left");
  bar->attach(left);
  EXPECT_EQ(bar->MinAttachedControl(), left);
  // A limit given by number replaces the control that served as the limit.
  bar->setMinLimit(50);
  EXPECT_EQ(bar->MinAttachedControl(), nullptr);
  Press(bar, {396, 200});
  Release(bar, {396, 200});
  EXPECT_EQ(bar->MinLimit, 50) << "a press recomputes the limits but keeps one given by number";
}

// The opening position moves with the bar's locks: after 100 more in width, a bar locked to the
// right returns to 400 and one locked to the left to 300.
TEST(SplitterMove, ResetPositionReturnsToWhereTheBarOpened) {
  for (const bool lockedRight : {false, true}) {
    SCOPED_TRACE(lockedRight);
    SplitWindow window({1000, 600});
    window.Place<QListWidget>({304, 0, 400, 600}, "after");
    auto* bar = window.Bar({300, 0, 4, 600}, "bar", lockedRight ? Locks::Top | Locks::Right : kLT);
    window.ShowActive();
    window.ResizeContent({1100, 600});
    bar->setPosition(350);
    bar->resetPosition();
    EXPECT_EQ(bar->position(), lockedRight ? 400 : 300);
  }
  ProportionWindow w;
  w.bar->StayProportional = true;
  w.bar->setProportion(0.25);
  w.bar->resetPosition();
  EXPECT_EQ(w.bar->position(), 300) << "back to the proportion it opened with, 0.5";
}

TEST(SplitterMove, ZeroProportionSpanGivesZero) {
  SplitWindow window({1000, 600});
  auto* after = window.Place<QListWidget>({304, 0, 196, 600}, "after");
  auto* bar = window.Bar({300, 0, 4, 600});
  // Starts outside the valid range, so that reading 0 afterwards also proves that the handler ran.
  double inOpen = -1;
  QObject::connect(bar, &DirodAzezovoz::Open, [&] {
    bar->attach(after);
    bar->setPosition(260);
    // Read while the bar is still opening; dividing by a span of zero would give NaN here.
    inOpen = bar->proportion();
  });
  bar->position();
  EXPECT_FALSE(std::isnan(inOpen));
  EXPECT_EQ(inOpen, 0.0);
  EXPECT_EQ(bar->position(), 260);
}

// Records the distance of each Moved signal. The list is not attached by the test but still
// follows the bar, with its far edge fixed at 704.
struct DragWindow {
  SplitWindow window{{1000, 600}};
  QListWidget* after = window.Place<QListWidget>({304, 0, 400, 600}, "after");
  DirodAzezovoz* bar = window.Bar({300, 0, 4, 600});
  QList<int> moves;
  explicit DragWindow(bool liveDrag) {
    bar->DisableLiveDrag = !liveDrag;
    QObject::connect(bar, &DirodAzezovoz::Moved, [this](int d) { moves << d; });
    // Opens the bar now, so that a test starts from a settled state.
    bar->position();
  }
};

TEST(SplitterDrag, LiveDragMovesTheControlsAtEveryStep) {
  DragWindow w(true);
  // Grabs the bar two pixels from its edge; the drags keep that distance, so a pointer at 332 puts
  // the bar at 330.
  Press(w.bar, {302, 100});
  for (const int x : {312, 322, 332}) DragTo(w.bar, {x, 100});
  EXPECT_EQ(w.moves, (QList<int>{10, 10, 10}));
  EXPECT_EQ(At(w.after), QRect(334, 0, 370, 600));
  Release(w.bar, {332, 100});
  EXPECT_EQ(w.moves.size(), 3);
}

TEST(SplitterDrag, WithoutLiveDragTheControlsFollowAtTheRelease) {
  DragWindow w(false);
  Press(w.bar, {302, 100});
  for (const int x : {312, 322, 332}) DragTo(w.bar, {x, 100});
  EXPECT_EQ(w.bar->position(), 330);
  EXPECT_TRUE(w.moves.isEmpty());
  EXPECT_EQ(At(w.after), QRect(304, 0, 400, 600));
  Release(w.bar, {332, 100});
  // The three steps of 10 arrive as one move of 30, raised at the release.
  EXPECT_EQ(w.moves, QList<int>{30});
  EXPECT_EQ(At(w.after), QRect(334, 0, 370, 600));

  // setPosition adjusts the controls itself and raises nothing.
  w.bar->setPosition(320);
  EXPECT_EQ(At(w.after), QRect(324, 0, 380, 600));
  EXPECT_EQ(w.moves.size(), 1);
}

TEST(SplitterDrag, ClickWithoutMovement) {
  for (const bool live : {true, false}) {
    DragWindow w(live);
    Press(w.bar, {302, 100});
    Release(w.bar, {302, 100});
    // Without live drag the release reports its total even when that is 0; with live drag no step
    // moved anything and nothing is raised.
    EXPECT_EQ(w.moves, live ? QList<int>{} : QList<int>{0}) << live;
  }
}

TEST(SplitterDrag, PointerPastALimitAndBack) {
  DragWindow w(true);
  w.bar->setMaxLimit(400);
  w.bar->StopAtMaxOffset = true;
  w.bar->setMaxLimitOffset(10);
  Press(w.bar, {302, 100});
  DragTo(w.bar, {450, 100});
  EXPECT_EQ(w.bar->position(), 390);
  // The pointer has turned back, but 420 - 2 = 418 is still past the stop at 390. The position
  // follows from the grab point and not from the last step, which would have given 360.
  DragTo(w.bar, {420, 100});
  EXPECT_EQ(w.bar->position(), 390) << "the bar waits until the pointer is back over its grab point";
  DragTo(w.bar, {380, 100});
  EXPECT_EQ(w.bar->position(), 378);
  Release(w.bar, {380, 100});
}

TEST(SplitterDrag, ConcealedBarStartsNothing) {
  DragWindow w(true);
  w.bar->setConceal(true);
  QSignalSpy down(w.bar, &DirodAzezovoz::MouseDown);
  QSignalSpy up(w.bar, &DirodAzezovoz::MouseUp);
  Press(w.bar, {302, 100});
  DragTo(w.bar, {350, 100});
  Release(w.bar, {350, 100});
  EXPECT_EQ(w.bar->position(), 300);
  EXPECT_TRUE(w.moves.isEmpty());
  EXPECT_EQ(down.count() + up.count(), 0);

  w.bar->setConceal(false);
  Press(w.bar, {302, 100});
  DragTo(w.bar, {350, 100});
  Release(w.bar, {350, 100});
  EXPECT_EQ(w.bar->position(), 348);
  EXPECT_EQ(down.count(), 1);
  EXPECT_EQ(up.count(), 1);
}

}  // namespace
