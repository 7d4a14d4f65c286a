/*
 * Follows an arrow button through window-system mouse events and checks the shape it draws. One
 * test puts it on a host window and tracks its position and a count of Action signals through
 * press, hold, release and double click. The other renders a free-standing arrow into a
 * transparent image and samples pixels inside and outside the triangle.
 */
#include "controls/calendar/ArrowButton.h"

#include "tests/controls/CalendarTestSupport.h"
#include "tests/controls/ControlsFixture.h"

#include <QImage>
#include <QPainter>

namespace {

using calendartest::InWindow;

TEST(ArrowButton, PressMovesInAndRaisesActionOnceReleaseMovesBack) {
  controlstest::Host host;
  ArrowButton arrow(host.get());
  EXPECT_EQ(arrow.ArrowDirection, 0);
  EXPECT_EQ(arrow.ArrowColor, QColor(102, 102, 102));
  arrow.setGeometry(20, 30, 14, 14);
  int actions = 0;
  QObject::connect(&arrow, &ArrowButton::Action, [&] { ++actions; });
  host.ShowAndFocus();
  EXPECT_EQ(arrow.OriginalLeft, 20);
  EXPECT_EQ(arrow.OriginalTop, 30);

  QWindow* window = host->windowHandle();
  // Taken once, before the press. The button then shifts by one pixel, but this point still lies
  // on it, so it serves for the release too.
  const QPoint centre = InWindow(&arrow, QPoint(7, 7));
  QTest::mousePress(window, Qt::LeftButton, {}, centre);
  EXPECT_EQ(arrow.pos(), QPoint(21, 31));
  EXPECT_EQ(actions, 1);
  QTest::qWait(300);  // held down: nothing repeats
  EXPECT_EQ(actions, 1);
  QTest::mouseRelease(window, Qt::LeftButton, {}, centre);
  EXPECT_EQ(arrow.pos(), QPoint(20, 30));
  EXPECT_EQ(actions, 1) << "the release raises nothing";

  QTest::mouseDClick(window, Qt::LeftButton, {}, centre);
  EXPECT_EQ(actions, 3) << "each press of a double click raises Action";
  EXPECT_EQ(arrow.pos(), QPoint(20, 30));
}

TEST(ArrowButton, PaintsOnlyTheTriangleOfItsDirection) {
  struct Case {
    int direction;
    bool right;
  };
  const QColor fill(200, 0, 0);
  // Direction 1 gives the right-hand triangle; 0, 2 and -1 must all give the left-hand one.
  for (const Case& c : {Case{1, true}, Case{0, false}, Case{2, false}, Case{-1, false}}) {
    ArrowButton arrow;
    arrow.resize(14, 14);
    arrow.ArrowDirection = c.direction;
    arrow.ArrowColor = fill;
    QImage image(14, 14, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // The empty flags leave out the window background that render() draws by default, so pixels
    // outside the triangle keep alpha 0.
    arrow.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    // Right: (0,0), (14,7), (0,14). Left: (14,0), (0,7), (14,14).
    const QPoint tip = c.right ? QPoint(12, 7) : QPoint(1, 7);
    // The samples sit a pixel or two inside the corners, because coordinate 14 is already off the
    // image, whose pixels run from 0 to 13.
    const QPoint baseTop = c.right ? QPoint(1, 1) : QPoint(12, 1);
    const QPoint baseBottom = c.right ? QPoint(1, 12) : QPoint(12, 12);
    const QPoint outsideTop = c.right ? QPoint(12, 1) : QPoint(1, 1);
    const QPoint outsideBottom = c.right ? QPoint(12, 12) : QPoint(1, 12);
    for (const QPoint p : {tip, baseTop, baseBottom, QPoint(7, 7)}) {
      EXPECT_EQ(image.pixelColor(p), fill) << "direction " << c.direction << " at " << p.x() << "," << p.y();
    }
    for (const QPoint p : {outsideTop, outsideBottom}) {
      EXPECT_EQ(image.pixelColor(p).alpha(), 0) << "direction " << c.direction << " at " << p.x() << "," << p.y();
    }
  }
}

}  // namespace
