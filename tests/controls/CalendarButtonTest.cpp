/*
 * Checks the small button that opens a calendar for a date field: its look, the month it opens on,
 * where the calendar appears and how a pick gets back into the field. The button learns its field
 * through the Setup signal, whose handler calls SetAssociatedTextField, so the tests that bind a
 * field connect it before the window is shown. A click then opens a CalendarPicker, which the
 * tests find among the visible top-level widgets. The fixture pins today to 10 February 2009 and
 * deletes calendars that a test leaves behind.
 */
#include "controls/calendar/CalendarButton.h"

#include "app/LocaleText.h"
#include "controls/DateEditField.h"
#include "tests/controls/CalendarTestSupport.h"
#include "tests/controls/ControlsFixture.h"

#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTabWidget>

namespace {

using calendartest::CalendarTest;
using calendartest::Click;
using calendartest::OpenPickers;

TEST(CalendarButton, OpensAsA22By22IconWithoutCaptionAndAsksForItsField) {
  controlstest::Host host;
  CalendarButton button(host.get());
  // The size and the caption are set wrong on purpose: opening must replace 40 by 30 with 22 by 22
  // and drop the text, while the position stays.
  button.setGeometry(30, 40, 40, 30);
  button.setText("Pick");
  int setups = 0;
  QObject::connect(&button, &CalendarButton::Setup, [&] { ++setups; });
  host.ShowAndFocus();
  EXPECT_EQ(button.size(), QSize(22, 22));
  EXPECT_EQ(button.pos(), QPoint(30, 40));
  EXPECT_TRUE(button.text().isEmpty());
  EXPECT_EQ(button.focusPolicy(), Qt::TabFocus);
  EXPECT_EQ(setups, 1);
  host->hide();
  host->show();
  EXPECT_EQ(setups, 1) << "raised once, when the button first opens";

  // The icon is painted 2 pixels in from the left.
  const QImage painted = button.grab().toImage();
  // Each x is the 2 pixel inset plus a column of the icon, so (2 + 0, 4) is the top left corner of
  // its frame. The same three icon pixels are checked without the inset in the next test.
  EXPECT_EQ(painted.pixelColor(2 + 0, 4), QColor(55, 55, 55));
  EXPECT_EQ(painted.pixelColor(2 + 1, 5), QColor(128, 0, 0));
  EXPECT_EQ(painted.pixelColor(2 + 12, 16), QColor(255, 255, 255));
}

TEST(CalendarButton, TheIconIsASmallCalendarPage) {
  const QImage icon = CalendarButton::CalendarIcon();
  ASSERT_EQ(icon.size(), QSize(22, 22));
  const QColor frame(55, 55, 55), red(128, 0, 0), white(255, 255, 255), grey(155, 155, 155);
  struct Pixel {
    int x, y;
    QColor colour;
  };
  for (const Pixel& p : {Pixel{0, 4, frame}, Pixel{13, 17, frame}, Pixel{13, 4, frame}, Pixel{0, 17, frame},
                         Pixel{1, 5, red}, Pixel{12, 6, red}, Pixel{1, 8, white}, Pixel{12, 16, white}, Pixel{3, 10, grey},
                         Pixel{4, 11, grey}, Pixel{10, 14, grey}, Pixel{5, 10, white}, Pixel{2, 10, white}, Pixel{11, 14, white}}) {
    EXPECT_EQ(icon.pixelColor(p.x, p.y), p.colour) << p.x << "," << p.y;
  }
  for (int x = 0; x <= 13; ++x) EXPECT_EQ(icon.pixelColor(x, 7), frame) << "row 7, column " << x;
  // Nothing is drawn outside the 14 by 14 calendar.
  for (int y = 0; y < 22; ++y) {
    for (int x = 0; x < 22; ++x) {
      // Columns 0 to 13 and rows 4 to 17 are the calendar itself; the remaining pixels of the 22
      // by 22 image must be fully transparent.
      if (x <= 13 && y >= 4 && y <= 17) continue;
      EXPECT_EQ(icon.pixelColor(x, y).alpha(), 0) << x << "," << y;
    }
  }
}

TEST_F(CalendarTest, AClickOpensTheMonthOfTheFieldsDate) {
  struct Case {
    const char* what;
    QString text;
    bool bound;
    QString monthName, yearText;
  };
  // February 2009 is the month of the pinned clock, the fallback when no date can be read. The
  // last row puts a valid date in the field but leaves it unbound, so that date must have no
  // effect.
  const std::vector<Case> cases = {
      {"empty field", "", true, "February", "2009"},
      {"no date", "next week", true, "February", "2009"},
      {"a date of another year", SharedLibrary::ShortDateText(QDate(1998, 11, 3)), true, "November", "1998"},
      {"no field bound", SharedLibrary::ShortDateText(QDate(1998, 11, 3)), false, "February", "2009"},
  };
  for (const Case& c : cases) {
    controlstest::Host host;
    DateEditField field(host.get());
    field.setGeometry(20, 20, 120, 22);
    field.setText(c.text);
    CalendarButton button(host.get());
    button.move(145, 20);
    // Connected before the window is shown, because Setup is raised once, when the button first
    // opens. A later connection would miss it and leave the button without a field.
    if (c.bound) QObject::connect(&button, &CalendarButton::Setup, [&] { button.SetAssociatedTextField(&field); });
    host.ShowAndFocus();
    Click(&button);
    const QList<CalendarPicker*> open = OpenPickers();
    ASSERT_EQ(open.size(), 1) << c.what;
    EXPECT_EQ(open[0]->lblMonth()->text(), c.monthName) << c.what;
    EXPECT_EQ(open[0]->lblYear()->text(), c.yearText) << c.what;
    EXPECT_EQ(field.text(), c.text) << c.what << ": a click alone writes nothing";
    // The calendar is modal and still open, so it has to go before the next round: it would block
    // that round's click and be counted by OpenPickers.
    delete open[0];
  }
}

TEST_F(CalendarTest, EveryClickOpensANewCalendarWhosePickFillsTheField) {
  controlstest::Host host;
  DateEditField field(host.get());
  field.setText(SharedLibrary::ShortDateText(QDate(2008, 8, 20)));
  CalendarButton button(host.get());
  button.move(150, 10);
  QObject::connect(&button, &CalendarButton::Setup, [&] { button.SetAssociatedTextField(&field); });
  host.ShowAndFocus();

  Click(&button);
  const QList<CalendarPicker*> first = OpenPickers();
  ASSERT_EQ(first.size(), 1);
  button.click();  // the first calendar is modal, so only code can click again
  QList<CalendarPicker*> open = OpenPickers();
  ASSERT_EQ(open.size(), 2) << "a new calendar each time; the earlier one stays open";
  // The order of the top-level widgets is not fixed, so the new calendar is found by taking out
  // the one already known.
  open.removeOne(first[0]);
  CalendarPicker* second = open[0];

  // 1 August 2008 is a Friday, column 5 of a week that starts on Sunday, so cell 9 holds 9 - 5 + 1
  // = 5.
  Click(second->lblDay(9));  // 5 August 2008
  EXPECT_EQ(field.text(), SharedLibrary::ShortDateText(QDate(2008, 8, 5)));
  // The first calendar can take this click because the pick has closed the second one, which was
  // modal above it. Closing it must not undo the date already written.
  Click(first[0]->lblClose());
  EXPECT_EQ(field.text(), SharedLibrary::ShortDateText(QDate(2008, 8, 5)));
  EXPECT_TRUE(OpenPickers().isEmpty());
}

TEST_F(CalendarTest, TheCalendarOpensRightUnderItsButton) {
  controlstest::Host host;
  // Moved away from the screen's origin, so that mixing up window and screen coordinates gives a
  // wrong position instead of passing by chance.
  host->move(120, 90);
  CalendarButton plain(host.get());
  plain.move(200, 150);
  QTabWidget tabs(host.get());
  tabs.setGeometry(20, 200, 300, 200);
  auto* page = new QWidget;
  tabs.addTab(new QWidget, "Details");
  tabs.addTab(page, "Recurring");
  CalendarButton inTab(page);
  inTab.move(40, 60);
  host.ShowAndFocus();
  // The second page is hidden until now, so its button first becomes visible here, after the host
  // has opened.
  tabs.setCurrentIndex(1);

  for (CalendarButton* button : {&plain, &inTab}) {
    Click(button);
    const QList<CalendarPicker*> open = OpenPickers();
    ASSERT_EQ(open.size(), 1);
    // For the plain button at (200, 150) this is (200, 172) inside the host. For the one in the
    // tab, mapTo also adds the offsets of the page and the tab widget.
    const QPoint bottomLeft = host->geometry().topLeft() + button->mapTo(host.get(), QPoint(0, 22));
    EXPECT_EQ(open[0]->geometry().topLeft(), bottomLeft) << "the content area, not the frame";
    EXPECT_EQ(open[0]->geometry().topLeft(), button->mapToGlobal(QPoint(0, button->height())));
    delete open[0];
  }

  // A button that is a window of its own has no window to open under: the calendar is centred.
  CalendarButton alone;
  alone.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&alone));
  alone.click();
  const QList<CalendarPicker*> open = OpenPickers();
  ASSERT_EQ(open.size(), 1);
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  EXPECT_EQ(open[0]->geometry().topLeft(),
            QPoint(screen.left() + (screen.width() - 160) / 2, screen.top() + (screen.height() - 245) / 2));
}

// The calendar open beside a date field, as a person sees it; kept in the build folder.
TEST_F(CalendarTest, ScreenshotBesideADateField) {
  QWidget window;
  window.setWindowTitle("Entry");
  window.resize(300, 320);
  window.move(40, 40);
  auto* caption = new QLabel("Date:", &window);
  caption->setGeometry(20, 22, 40, 22);
  auto* field = new DateEditField(&window);
  field->setGeometry(60, 22, 100, 22);
  field->setText(SharedLibrary::ShortDateText(QDate(2009, 2, 3)));
  auto* button = new CalendarButton(&window);
  button->move(164, 22);
  QObject::connect(button, &CalendarButton::Setup, [&] { button->SetAssociatedTextField(field); });
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  Click(button);
  const QList<CalendarPicker*> open = OpenPickers();
  ASSERT_EQ(open.size(), 1);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(open[0]));
  QTest::qWait(200);

  // The smallest rectangle that holds both windows, in screen coordinates, with a margin of 10
  // pixels on each side.
  const QRect area = window.geometry().united(open[0]->geometry()).adjusted(-10, -10, 10, 10);
  QImage shot;
  // On X11 the real screen is captured. Elsewhere the picture is put together from the two
  // windows, each drawn at its screen position less the corner of the area, with the calendar last
  // so that it lies on top.
  if (QGuiApplication::platformName() == "xcb") {
    shot = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
  } else {
    shot = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
    shot.fill(Qt::darkGray);
    QPainter painter(&shot);
    painter.drawPixmap(window.geometry().topLeft() - area.topLeft(), window.grab());
    painter.drawPixmap(open[0]->geometry().topLeft() - area.topLeft(), open[0]->grab());
  }
  ASSERT_FALSE(shot.isNull());
  // Today's cell (10 February, cell 9) shows in dark red on the screen.
  const QRect todayCell(open[0]->geometry().topLeft() - area.topLeft() + QPoint(10 + 20 * 2, 100 + 20), QSize(20, 20));
  // Cell 9 is column 2 of row 1, so its corner is at (50, 120) inside the calendar; the rectangle
  // is shifted into the coordinates of the picture.
  EXPECT_TRUE(controlstest::AnyPixelNear(shot, todayCell, QColor(128, 0, 0), 40));
  const QString target = qEnvironmentVariable("TABRIX_SCREENSHOT_DIR", QDir::tempPath()) + "/calendar-picker.png";
  // Saving does not create folders, so the target folder must exist or this expectation fails.
  EXPECT_TRUE(shot.save(target));
}

}  // namespace
