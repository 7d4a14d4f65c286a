// Which controls a bar takes on, with what options, and what it says about misuse.
#include "controls/splitter/DirodAzezovoz.h"
#include "tests/controls/SplitterFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <functional>
#include <gtest/gtest.h>

using namespace splittertest;

namespace {

// Keeps the order of the rows, so comparing with this list also checks the order in which controls
// were taken on.
QList<QWidget*> Attached(const DirodAzezovoz* bar) {
  QList<QWidget*> controls;
  for (const auto& row : bar->AttachedRows()) controls << row.control;
  return controls;
}

TEST(SplitterAttach, NearbyControlsMustOverlapAndTouch) {
  SplitWindow window;
  // A vertical bar at left 200, 4 wide, from top 100 to 300.
  auto* in196 = window.Place({100, 150, 96, 50}, "right edge 196");
  // The gap to the bar may be 4 at most. Right edges 196 and 195 lie 4 and 5 before the bar's left
  // edge 200; left edges 208 and 209 lie 4 and 5 after its right edge 204.
  auto* out195 = window.Place({100, 210, 95, 50}, "right edge 195");
  auto* in208 = window.Place({208, 120, 50, 50}, "left 208");
  auto* out209 = window.Place({209, 200, 50, 50}, "left 209");
  // Its right edge is 200, so it touches the bar sideways; the missing vertical overlap alone
  // keeps it out.
  auto* above = window.Place({150, 20, 50, 75}, "wholly above");  // bottom 95: 5 above the bar
  auto* barTop = window.Place({204, 60, 50, 44}, "bottom just inside");  // bottom 104
  auto* bar = window.Bar({200, 100, 4, 200});
  // Nothing was attached by hand, so the bar's set-up, set off by this call, looks for nearby
  // controls itself.
  bar->position();
  EXPECT_EQ(Attached(bar), (QList<QWidget*>{in196, in208, barTop}));
  Q_UNUSED(out195);
  Q_UNUSED(out209);
  Q_UNUSED(above);
}

TEST(SplitterAttach, NearbyOnATabPanelStaysOnItsPage) {
  SplitWindow window;
  auto* tabs = window.Place<QTabWidget>({10, 10, 500, 400}, "tabs");
  tabs->addTab(new QWidget, "one");
  tabs->addTab(new QWidget, "two");
  auto* samePage = window.Place({20, 60, 100, 100}, "same page", kLT, tabs->widget(0));
  // It starts at 124, exactly where the bar ends, and would be taken on by position alone. Being
  // on another page rules it out.
  auto* otherPage = window.Place({124, 60, 100, 100}, "other page", kLT, tabs->widget(1));
  auto* bar = window.Bar({120, 60, 4, 100}, "bar", kLT, tabs->widget(0));
  window.ShowActive();  // a tab panel places its pages' controls once it is laid out
  bar->position();
  EXPECT_EQ(Attached(bar), QList<QWidget*>{samePage});
  Q_UNUSED(otherPage);
}

// One kind of control beside a bar of one orientation, with the values the bar is expected to
// choose when it is attached.
struct KindCase {
  const char* name;
  bool vertical;
  std::function<QWidget*(SplitWindow&, QRect)> make;
  int minSize;
  bool resize;
  int offset;
};

template <class W>
std::function<QWidget*(SplitWindow&, QRect)> Make(std::function<void(W*)> setUp = nullptr, int locks = kLT) {
  // Returns a factory rather than a control, because each case builds its control in a window of
  // its own. The captures are copies, so they outlive this call.
  return [=](SplitWindow& w, QRect r) {
    W* control = w.Place<W>(r, "c", locks);
    // Runs before the control reaches attach, since scroll bar policy, word wrap and kind all
    // influence the values chosen there.
    if (setUp) setUp(control);
    return static_cast<QWidget*>(control);
  };
}

TEST(SplitterAttach, KindAndOrientationSuggestSizeResizeAndOffset) {
  const auto noHScroll = [](QListWidget* l) { l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff); };
  const auto noVScroll = [](QPlainTextEdit* e) { e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff); };
  const auto wrap = [](QLabel* l) { l->setWordWrap(true); };
  const auto hline = [](QFrame* f) { f->setFrameShape(QFrame::HLine); };
  // A plain QWidget has no class to tell a rectangle from a placard or an image well, so the kind
  // is given as a dynamic property.
  const auto mark = [](const char* kind) { return [kind](QWidget* w) { w->setProperty("controlKind", kind); }; };
  // Orientation matters as much as kind: a line edit is resized beside a vertical bar but not
  // beside a horizontal one. A visible scroll bar raises the offset, from 30 to 66 for a list
  // under a horizontal bar. A button is resized when locked on both edges across the bar, so left
  // and right count for a vertical bar while top and bottom do not.
  const std::vector<KindCase> cases = {
      {"list, vertical bar", true, Make<QListWidget>(), 20, true, 86},
      {"list, horizontal bar, scroll bar", false, Make<QListWidget>(), 20, true, 66},
      {"list, horizontal bar, no scroll bar", false, Make<QListWidget>(noHScroll), 20, true, 30},
      {"check box, vertical bar", true, Make<QCheckBox>(), 18, false, 60},
      {"check box, horizontal bar", false, Make<QCheckBox>(), 2, false, 30},
      {"line edit, vertical bar", true, Make<QLineEdit>(), 20, true, 60},
      {"line edit, horizontal bar", false, Make<QLineEdit>(), 2, false, 30},
      {"text area, vertical bar", true, Make<QPlainTextEdit>(), 20, true, 80},
      {"text area without vertical scroll bar", true, Make<QPlainTextEdit>(noVScroll), 20, true, 60},
      {"text area, horizontal bar", false, Make<QPlainTextEdit>(), 2, true, 46},
      {"pop-up menu, vertical bar", true, Make<QComboBox>(), 18, true, 40},
      {"pop-up menu, horizontal bar", false, Make<QComboBox>(), 2, false, 30},
      {"label, vertical bar", true, Make<QLabel>(), 2, false, 40},
      {"wrapping label, horizontal bar", false, Make<QLabel>(wrap), 2, true, 30},
      {"group box", false, Make<QGroupBox>(), 28, true, 100},
      {"page panel", true, Make<QStackedWidget>(), 28, true, 100},
      {"tab panel", true, Make<QTabWidget>(), 28, true, 140},
      {"separator", true, Make<QFrame>(hline), 2, true, 30},
      {"rectangle", true, Make<QWidget>(mark("rectangle")), 2, true, 30},
      {"placard", false, Make<QWidget>(mark("placard")), 2, true, 30},
      {"image well", false, Make<QWidget>(mark("imageWell")), 2, true, 30},
      {"plain button", true, Make<QPushButton>(), 2, false, 30},
      {"button locked left and right", true, Make<QPushButton>(nullptr, Locks::Left | Locks::Right), 2, true, 30},
      {"button locked top and bottom, vertical bar", true, Make<QPushButton>(nullptr, Locks::Top | Locks::Bottom), 2, false, 30},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    SplitWindow window;
    auto* bar = c.vertical ? window.Bar({100, 0, 4, 600}) : window.Bar({0, 100, 800, 4});
    // The control starts at 104, the bar's far edge, so its offset shows up in MaxLimitOffset
    // rather than MinLimitOffset.
    QWidget* control = c.make(window, c.vertical ? QRect(104, 50, 120, 100) : QRect(50, 104, 300, 120));
    bar->attach(control);
    // first() must not be called on an empty list, so a refused control ends the test here.
    ASSERT_EQ(bar->AttachedRows().size(), 1);
    const auto row = bar->AttachedRows().first();
    EXPECT_EQ(row.minSizeVisible, c.minSize);
    EXPECT_EQ(row.shouldResize, c.resize);
    EXPECT_TRUE(row.shouldMove);
    EXPECT_FALSE(row.behind);
    EXPECT_EQ(bar->MaxLimitOffset, c.offset);
  }
}

TEST(SplitterAttach, NestedBarsResizeOnlyAcrossTheBar) {
  SplitWindow window;
  auto* bar = window.Bar({100, 0, 4, 600});
  auto* across = window.Bar({104, 300, 500, 4}, "across");
  auto* along = window.Bar({300, 0, 4, 600}, "along");
  bar->attach(across);
  bar->attach(along);
  ASSERT_EQ(bar->AttachedRows().size(), 2);
  // The crossing bar changes its length as the outer bar moves; the parallel one keeps its size
  // and may just slide.
  EXPECT_TRUE(bar->AttachedRows()[0].shouldResize);
  EXPECT_FALSE(bar->AttachedRows()[1].shouldResize);
}

TEST(SplitterAttach, ControlsInAnAttachedContainer) {
  SplitWindow window;
  auto* box = window.Place<QGroupBox>({10, 10, 200, 300}, "box");
  // The box ends at 210. This list ends at 206, within 4 of that edge, and so grows with the box;
  // the next ends at 205 and keeps its size.
  auto* at4 = window.Place<QListWidget>({20, 20, 186, 50}, "4 from the edge", kLT, box);
  auto* at5 = window.Place<QListWidget>({20, 80, 185, 50}, "5 from the edge", kLT, box);
  auto* after = window.Place<QGroupBox>({300, 10, 200, 300}, "after");
  auto* inside = window.Place<QListWidget>({310, 20, 100, 100}, "inside after", kLT, after);
  auto* bar = window.Bar({250, 0, 4, 600});
  bar->attach(box);
  bar->attach(after);
  const auto rows = bar->AttachedRows();
  // Each container is followed by the controls inside it. The row numbers used below rely on this
  // order, so a difference stops the test.
  ASSERT_EQ(Attached(bar), (QList<QWidget*>{box, at4, at5, after, inside}));
  EXPECT_TRUE(rows[1].shouldResize && !rows[1].shouldMove && rows[1].behind);
  EXPECT_FALSE(rows[2].shouldResize || rows[2].shouldMove);
  EXPECT_FALSE(rows[4].shouldResize || rows[4].shouldMove || rows[4].behind);
  EXPECT_EQ(bar->MinAttachedControl(), box);

  // Letting go of a container also lets go of the controls that came with it.
  bar->unAttach(after);
  EXPECT_EQ(Attached(bar), (QList<QWidget*>{box, at4, at5}));

  SplitWindow plain;
  auto* box2 = plain.Place<QGroupBox>({10, 10, 200, 300}, "box");
  plain.Place<QListWidget>({20, 20, 100, 50}, "list", kLT, box2);
  auto* bar2 = plain.Bar({250, 0, 4, 600});
  QObject::connect(bar2, &DirodAzezovoz::Open, [bar2, box2] {
    // Set before attach, because that call is where a container's controls are taken on.
    bar2->doNotAttachEmbeddedControls = true;
    bar2->attach(box2);
  });
  bar2->position();
  EXPECT_EQ(Attached(bar2), QList<QWidget*>{box2});
}

TEST(SplitterAttach, OffsetsOnlyGrowUnlessGivenAtDesignTime) {
  for (const int designed : {0, 50}) {
    SCOPED_TRACE(designed);
    SplitWindow window;
    auto* tabs = window.Place<QTabWidget>({10, 10, 200, 300}, "tabs");
    auto* check = window.Place<QCheckBox>({10, 320, 100, 20}, "check");
    auto* bar = window.Bar({250, 0, 4, 600});
    // Has to be in place before the first attach. Zero means that no value was given.
    bar->MinLimitOffset = designed;
    bar->attach(tabs);
    bar->attach(check);
    // Undesigned, the tab panel raises the offset to 140 and the check box, which asks for less,
    // does not lower it. The designed 50 stays, although the tab panel would want more.
    EXPECT_EQ(bar->MinLimitOffset, designed ? designed : 140);
  }
}

TEST(SplitterAttach, MisuseIsReportedOnlyWhileWarningsAreOn) {
  SplitWindow window;
  auto* list = window.Place<QListWidget>({300, 10, 100, 100}, "lstThings");
  auto* stray = window.Place({500, 10, 100, 100}, "stray");
  auto* bar = window.Bar({250, 0, 4, 600}, "splitThings");
  // The first attach below runs the set-up, which switches this off again, so the misuse that
  // follows is silent.
  bar->showWarningsDialogs = true;  // a layout value: the set-up turns it off
  ScopedMessages messages;
  bar->attach(list);
  bar->attach(list);
  bar->unAttach(stray);
  bar->setAttachedControlShouldMove(nullptr, true);
  EXPECT_TRUE(messages.texts().isEmpty());
  EXPECT_EQ(bar->AttachedRows().size(), 1);

  // The set-up has run by now, so this value lasts and the same kinds of misuse are reported.
  bar->showWarningsDialogs = true;
  bar->attach(list);
  bar->unAttach(stray);
  // With true as the second argument a control that is not attached is passed over without a
  // message, so it has no entry in the list below.
  bar->unAttach(stray, true);
  bar->setAttachedControlShouldMove(nullptr, true);
  bar->setAttachedControlMinSizeVisible(stray, 5);
  // A valid call, and silent. It leaves the bar without controls, so setPosition is refused and
  // the bar stays at 250.
  bar->unAttach(list);
  bar->setPosition(100);
  EXPECT_EQ(messages.texts(),
            (QStringList{"The control 'lstThings' is already attached to dirodAzezovoz 'splitThings'.   This attach request will be ignored.",
                         "The control 'stray' passed to the DirodAzezovoz 'splitThings' method 'unAttach' has not been attached.\n\n"
                         "Control must be attached BEFORE calling this method.",
                         "The control passed to the DirodAzezovoz 'splitThings' method 'setAttachedControlShouldMove' is NIL.\n\n"
                         "Don't go calling this method with nonexistent controls!",
                         "The control 'stray' passed to the DirodAzezovoz 'splitThings' method 'setAttachedControlMinSizeVisible' has not been "
                         "attached.\n\nControl must be attached BEFORE calling this method.",
                         "DirodAzezovoz 'splitThings' method 'setPosition' WARNING:\n\n"
                         "All controls should be attached BEFORE calling this method.   Call will be ignored."}));
  EXPECT_EQ(bar->position(), 250);
}

TEST(SplitterAttach, NoneItselfAndLinesAreIgnored) {
  SplitWindow window;
  auto* line = window.Place<QFrame>({300, 10, 100, 2}, "line");
  // The property sets it apart: a QFrame shaped as a horizontal line but without this kind is
  // attached like other controls.
  line->setProperty("controlKind", "line");
  auto* bar = window.Bar({250, 0, 4, 600});
  QObject::connect(bar, &DirodAzezovoz::Open, [bar, line] {
    bar->attach(nullptr);
    bar->attach(bar);
    bar->attach(line);
  });
  // The line starts 46 beyond the bar's right edge 254, too far to be found as a nearby control,
  // so the empty result reflects the three ignored calls.
  bar->position();
  EXPECT_TRUE(bar->AttachedRows().isEmpty());
}

}  // namespace
