// What the bar draws and which cursor it shows, and the debug overlay.
#include "controls/splitter/CanvasDirodAzezovozDebugger.h"
#include "controls/splitter/DirodAzezovoz.h"
#include "platform/ScreenService.h"
#include "tests/controls/SplitterFixture.h"

#include <QApplication>
#include <QEnterEvent>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace splittertest;

namespace {

QRgb Grey(double brightness) { return QColor::fromHsvF(0, 0, brightness).rgb(); }

// A shown, active window with a vertical bar 15 wide and 201 high (centre 7, 100).
struct Painted {
  // Must stay declared before the bar, whose initializer places it in this window.
  SplitWindow window{{400, 300}};
  DirodAzezovoz* bar = window.Bar({100, 50, 15, 201});
  QRgb background = 0;
  Painted() {
    window.ShowActive();
    // Read only once the window is active; DrawnColumns takes whatever differs from this colour as
    // drawn.
    background = bar->palette().color(bar->backgroundRole()).rgb();
  }
  // RGB32 pixels read back fully opaque, so they compare directly with the opaque values of Grey
  // and the palette.
  QImage Shot() const { return bar->grab().toImage().convertToFormat(QImage::Format_RGB32); }
  // The columns of a row that differ from the background.
  QList<int> DrawnColumns(const QImage& shot, int y) const {
    QList<int> columns;
    for (int x = 0; x < shot.width(); ++x) {
      if (shot.pixel(x, y) != background) columns << x;
    }
    return columns;
  }
};

// Two pairs of a darker and a lighter line stand either side of the free centre column 7. They
// reach nine rows up and down from the centre row 100, so rows 91 and 109 are the last drawn and
// 90 and 110 are empty.
TEST(SplitterLook, TwoLargeBars) {
  Painted p;
  p.bar->setHandleType(2);
  const QImage shot = p.Shot();
  EXPECT_EQ(p.DrawnColumns(shot, 100), (QList<int>{5, 6, 8, 9}));
  EXPECT_EQ(shot.pixel(5, 100), Grey(0.62));
  EXPECT_EQ(shot.pixel(6, 100), Grey(0.75));
  EXPECT_EQ(shot.pixel(8, 100), Grey(0.62));
  EXPECT_EQ(shot.pixel(9, 100), Grey(0.75));
  EXPECT_EQ(shot.pixel(6, 91), Grey(0.62)) << "the cap covers the light line's end";
  EXPECT_EQ(shot.pixel(6, 109), Grey(0.62));
  EXPECT_TRUE(p.DrawnColumns(shot, 90).isEmpty());
  EXPECT_TRUE(p.DrawnColumns(shot, 110).isEmpty());
}

// Three single lines, one column apart around column 7, reach five rows either way from 100: rows
// 95 to 105 are drawn, 94 and 106 are not.
TEST(SplitterLook, ThreeSmallBars) {
  Painted p;
  p.bar->setHandleType(1);
  const QImage shot = p.Shot();
  for (const int y : {95, 100, 105}) {
    EXPECT_EQ(p.DrawnColumns(shot, y), (QList<int>{5, 7, 9})) << y;
    EXPECT_EQ(shot.pixel(7, y), Grey(0.55));
  }
  EXPECT_TRUE(p.DrawnColumns(shot, 94).isEmpty());
  EXPECT_TRUE(p.DrawnColumns(shot, 106).isEmpty());
}

// The small dimples repeat every six rows around the centre, at 94, 100 and 106, which leaves row
// 97 empty halfway between two of them. The large one at the centre spans columns 5 to 9.
TEST(SplitterLook, SmallAndLargeDimples) {
  Painted p;
  p.bar->setHandleType(3);
  QImage shot = p.Shot();
  for (const int cy : {94, 100, 106}) {
    EXPECT_EQ(shot.pixel(7, cy), Grey(0.3)) << cy;
    EXPECT_EQ(shot.pixel(6, cy), Grey(0.44));
    EXPECT_EQ(shot.pixel(8, cy), Grey(0.6));
    EXPECT_EQ(shot.pixel(6, cy - 1), Grey(0.8));
  }
  EXPECT_TRUE(p.DrawnColumns(shot, 97).isEmpty()) << "free rows between neighbours";

  p.bar->setHandleType(4);
  shot = p.Shot();
  EXPECT_EQ(shot.pixel(5, 98), p.background) << "corners are left alone";
  EXPECT_EQ(shot.pixel(9, 102), p.background);
  EXPECT_EQ(shot.pixel(6, 98), Grey(0.49 * 1.1));
  EXPECT_EQ(shot.pixel(8, 101), Grey(1.0)) << "a brightness above 1 is white";
  EXPECT_EQ(p.DrawnColumns(shot, 100), (QList<int>{5, 6, 7, 8, 9}));
}

// Bars and small dimples react differently. A bar line goes from 0.55 to 0.7 both when the control
// is disabled and when its window is in the background, while a small dimple ignores the disabled
// state and only changes in the background, from 0.3 to 0.5.
TEST(SplitterLook, DisabledAndBackgroundLooks) {
  Painted p;
  p.bar->setHandleType(1);
  p.bar->setEnabled(false);
  EXPECT_EQ(p.Shot().pixel(7, 100), Grey(0.7));
  p.bar->setHandleType(3);
  EXPECT_EQ(p.Shot().pixel(7, 100), Grey(0.3)) << "a disabled small dimple keeps its base greys";
  // Enabled again, so that the greys below come from the lost activation alone.
  p.bar->setEnabled(true);

  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  ASSERT_FALSE(p.bar->isActiveWindow());
  EXPECT_EQ(p.Shot().pixel(7, 100), Grey(0.5)) << "lifted by 0.2 in a background window";
  p.bar->setHandleType(1);
  EXPECT_EQ(p.Shot().pixel(7, 100), Grey(0.7));
}

TEST(SplitterLook, NoHandleForOtherTypes) {
  for (const int type : {-1, 5}) {
    Painted p;
    // Type 4 first sets the large and dimple flags. The unknown type that follows clears the count
    // but leaves those flags, so the empty picture has to come from the count.
    p.bar->setHandleType(4);
    p.bar->setHandleType(type);
    EXPECT_EQ(p.bar->handleCount, 0);
    EXPECT_TRUE(p.bar->handleLarge && p.bar->handleDimple);
    const QImage shot = p.Shot();
    for (int y = 0; y < shot.height(); ++y) ASSERT_TRUE(p.DrawnColumns(shot, y).isEmpty()) << type << " row " << y;
  }
}

TEST(SplitterLook, OutlineWhileTheControlsWait) {
  Painted p;
  // Without a handle the centre pixel stays background, and what is drawn during the press can
  // only be the outline.
  p.bar->setHandleType(-1);
  p.bar->DisableLiveDrag = true;
  p.bar->attach(p.window.Place({115, 50, 100, 100}, "after"));
  Press(p.bar, {105, 60});
  QImage shot = p.Shot();
  // The outline runs along the bar's own border: columns 0 and 14 of its 15, rows 0 and 200 of its
  // 201.
  EXPECT_EQ(shot.pixel(0, 100), Grey(0.62));
  EXPECT_EQ(shot.pixel(14, 100), Grey(0.62));
  EXPECT_EQ(shot.pixel(7, 0), Grey(0.62));
  EXPECT_EQ(shot.pixel(7, 200), Grey(0.62));
  EXPECT_EQ(shot.pixel(7, 100), p.background);
  Release(p.bar, {105, 60});
  shot = p.Shot();
  EXPECT_EQ(shot.pixel(0, 100), p.background);
}

TEST(SplitterLook, BackdropUnderTheHandle) {
  Painted p;
  // One black pixel is enough here: the bar's first pixel, far from the handle in rows 95 to 105,
  // must be black whether the image is tiled or stretched.
  QImage black(1, 1, QImage::Format_RGB32);
  black.fill(Qt::black);
  p.bar->Backdrop = black;
  p.bar->setHandleType(1);
  const QImage shot = p.Shot();
  EXPECT_EQ(shot.pixel(0, 0), qRgb(0, 0, 0));
  EXPECT_EQ(shot.pixel(7, 100), Grey(0.55));
}

// Sends the entry event by hand, because the bar picks its cursor when the pointer enters and no
// real pointer moves here.
Qt::CursorShape CursorAfterEntry(DirodAzezovoz* bar) {
  QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
  QApplication::sendEvent(bar, &enter);
  // Without a cursor of its own a widget reports its parent's, so the attribute is asked first and
  // a bar without one counts as showing the arrow.
  return bar->testAttribute(Qt::WA_SetCursor) ? bar->cursor().shape() : Qt::ArrowCursor;
}

TEST(SplitterLook, CursorPerState) {
  SplitWindow window({400, 300});
  auto* vertical = window.Bar({100, 0, 4, 300}, "vertical");
  auto* horizontal = window.Bar({0, 100, 400, 4}, "horizontal");
  // Called for its side effect: the window is never shown, and the first position() opens the bar,
  // which gives it its cursor.
  vertical->position();
  horizontal->position();
  EXPECT_EQ(vertical->cursor().shape(), Qt::SplitHCursor);
  EXPECT_EQ(horizontal->cursor().shape(), Qt::SplitVCursor);
  vertical->setConceal(true);
  EXPECT_EQ(vertical->cursor().shape(), Qt::SplitHCursor) << "the cursor follows at the next entry";
  EXPECT_EQ(CursorAfterEntry(vertical), Qt::ArrowCursor);
  vertical->setConceal(false);
  EXPECT_EQ(CursorAfterEntry(vertical), Qt::SplitHCursor);
  horizontal->setEnabled(false);
  EXPECT_EQ(CursorAfterEntry(horizontal), Qt::ArrowCursor);
  EXPECT_EQ(vertical->focusPolicy(), Qt::NoFocus);
}

TEST(SplitterDebug, WithoutAnOverlayTheBarSaysSo) {
  SplitWindow window({400, 300});
  auto* bar = window.Bar({100, 0, 4, 300}, "splitThings");
  // Installed before setDebug, which raises the message at once.
  ScopedMessages messages;
  bar->setDebug(true);
  EXPECT_FALSE(bar->InDebug());
  EXPECT_EQ(messages.texts(),
            QStringList{"DirodAzezovoz 'splitThings' needs a CanvasDirodAzezovozDebugger to be present in the window for debug mode to work."});
}

// The list is never attached by hand, yet it follows the bar. Of two overlays the bar takes the
// one placed first and leaves the other's debug state alone.
TEST(SplitterDebug, BarsClaimTheFirstOverlayAndDrawTheirMarks) {
  SplitWindow window({400, 300});
  window.Place<QListWidget>({104, 20, 250, 100}, "list");
  auto* bar = window.Bar({100, 0, 4, 300});
  auto* first = window.Place<CanvasDirodAzezovozDebugger>({0, 0, 10, 10}, "first");
  auto* second = window.Place<CanvasDirodAzezovozDebugger>({0, 0, 10, 10}, "second");
  window.ShowActive();
  EXPECT_EQ(At(first), QRect(0, 0, 400, 300)) << "the overlay covers the window";
  EXPECT_TRUE(first->testAttribute(Qt::WA_TransparentForMouseEvents));
  bar->setDebug(true);
  EXPECT_EQ(bar->DebugCanvas(), first);
  EXPECT_TRUE(first->debug);
  EXPECT_FALSE(second->debug);
  // A drag step clears the picture, marks the controls as they follow and then the bar.
  Press(bar, {101, 150});
  // Grabbed one pixel inside its edge, the bar goes to 151 - 1 = 150. The list's near edge follows
  // from 104 to 154 while its far edge stays at 354, where the limit rectangle ends.
  DragTo(bar, {151, 150});
  const QImage marks = first->Picture();
  EXPECT_EQ(marks.pixel(150, 150), qRgb(0, 150, 0)) << "the bar's box";
  EXPECT_EQ(marks.pixel(155, 21), qRgb(200, 0, 0)) << "the list's box";
  EXPECT_EQ(marks.pixel(268, 140), qRgb(0, 0, 150)) << "the upper offset's line";
  EXPECT_EQ(first->Mask().pixelColor(150, 150).red(), 68);
  EXPECT_EQ(first->DrawnRect(), QRect(0, 0, 354, 300)) << "the limit rectangle from 0 to the list's far edge";
  Release(bar, {151, 150});
  // The overlay's size follows the window through its locks.
  window.ResizeContent({500, 350});
  EXPECT_EQ(At(first), QRect(0, 0, 500, 350));

  // Leaving debug mode also gives up the overlay, so DebugCanvas is null again.
  bar->setDebug(false);
  EXPECT_FALSE(first->debug);
  EXPECT_EQ(bar->DebugCanvas(), nullptr);
}

// A screen of 300000 by 300000 pixels asks for a picture too large to be created. Clearing and
// then moving the bar both need that picture, but the overlay reports the failure a single time.
TEST(SplitterDebug, NoPictureIsReportedOncePerOverlay) {
  auto previous =
      platform::ScreenService::Install(std::make_shared<platform::FixedScreenService>(QList<QRect>{QRect(0, 0, 300000, 300000)}));
  SplitWindow window({400, 300});
  auto* bar = window.Bar({100, 0, 4, 300});
  auto* overlay = window.Place<CanvasDirodAzezovozDebugger>({0, 0, 10, 10}, "overlay");
  ScopedMessages messages;
  bar->setDebug(true);
  overlay->clearP();
  bar->setPosition(120);
  // Put back before the checks, so that a failing one cannot leave the huge screen to later tests.
  platform::ScreenService::Install(previous);
  EXPECT_TRUE(overlay->Picture().isNull());
  EXPECT_EQ(messages.texts(), QStringList{"CanvasDirodAzezovozDebugger can not be initialized.   Not enough available memory."});
}

}  // namespace
