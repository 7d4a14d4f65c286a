/*
 * Checks the calendar window from its layout to the date it hands back. Most tests open a calendar
 * with the fixture's Show, act on it through clicks, keys or pointer moves, and read the result
 * from its labels, its grid of 42 cells or a bound line edit. The clock is pinned to 10 February
 * 2009, which fixes both the marked day and what TODAY writes. A closed calendar deletes itself by
 * a deferred delete, so tests that look for its end run those deletes first. The last two tests
 * cover placement, one of them on a made-up screen.
 */
#include "controls/calendar/CalendarPicker.h"

#include "app/DateText.h"
#include "app/LocaleText.h"
#include "controls/calendar/ArrowButton.h"
#include "tests/controls/CalendarTestSupport.h"
#include "platform/ScreenService.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>

namespace {

using calendartest::CalendarTest;
using calendartest::Click;
using calendartest::Key;
using calendartest::RunDeferredDeletes;

QColor TextColour(QLabel* label) { return label->palette().color(QPalette::WindowText); }

// The day numbers of the grid, "" for an empty cell.
QStringList Grid(CalendarPicker* picker) {
  QStringList cells;
  // Six rows of seven cells, read row by row, so cell i is column i % 7 of row i / 7.
  for (int i = 0; i < 42; ++i) cells << picker->lblDay(i)->text();
  return cells;
}

QStringList ExpectedGrid(int firstCell, int days) {
  QStringList cells;
  // With firstCell 5 and 31 days, cell 5 gives "1", cell 35 gives "31", and cells 0 to 4 and 36 to
  // 41 stay empty.
  for (int i = 0; i < 42; ++i) cells << (i >= firstCell && i < firstCell + days ? QString::number(i - firstCell + 1) : "");
  return cells;
}

// The cells shown as today (bold, 14 pixels, dark red); every other cell must be plain.
QList<int> MarkedCells(CalendarPicker* picker) {
  QList<int> marked;
  for (int i = 0; i < 42; ++i) {
    QLabel* day = picker->lblDay(i);
    const bool isMarked = day->font().bold() && day->font().pixelSize() == 14 && TextColour(day) == QColor(128, 0, 0);
    const bool isPlain = !day->font().bold() && day->font().pixelSize() == 12 && TextColour(day) == QColor(0, 0, 0);
    // A cell with just some of the marks, such as bold but black, matches neither style and fails
    // here. EXPECT lets the loop go on to the other cells, and ASSERT could not be used in a
    // function that returns a value.
    EXPECT_TRUE(isMarked || isPlain) << "cell " << i << " is neither plain nor today";
    if (isMarked) marked << i;
  }
  return marked;
}

TEST_F(CalendarTest, TheWindowAndItsControlsSitWhereTheyBelong) {
  CalendarPicker* picker = Show(2009, 2, 1);
  EXPECT_EQ(picker->windowTitle(), "Calendar");
  EXPECT_EQ(picker->size(), QSize(160, 245));
  EXPECT_EQ(picker->minimumSize(), picker->maximumSize()) << "fixed size";
  EXPECT_FALSE(picker->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  EXPECT_EQ(picker->windowModality(), Qt::ApplicationModal);
  EXPECT_FALSE(CalendarPicker().isVisible()) << "built hidden";

  // Cell i sits at x = 10 + 20 * (i % 7) and y = 100 + 20 * (i / 7). The four corners are checked:
  // cell 41 is column 6 of row 5, hence (130, 200). An index past the last cell gives null.
  EXPECT_EQ(picker->lblDay(0)->geometry(), QRect(10, 100, 20, 20));
  EXPECT_EQ(picker->lblDay(6)->geometry(), QRect(130, 100, 20, 20));
  EXPECT_EQ(picker->lblDay(35)->geometry(), QRect(10, 200, 20, 20));
  EXPECT_EQ(picker->lblDay(41)->geometry(), QRect(130, 200, 20, 20));
  EXPECT_EQ(picker->lblDay(42), nullptr);
  const QStringList weekdays = {"Su", "M", "T", "W", "Th", "F", "S"};
  for (int i = 0; i < 7; ++i) {
    QLabel* label = picker->lblDayOfWeek(i);
    EXPECT_EQ(label->text(), weekdays[i]);
    // The same left edge and width as the day columns below, so each heading stands over its days.
    EXPECT_EQ(label->geometry(), QRect(10 + 20 * i, 79, 20, 20));
    EXPECT_TRUE(label->font().bold());
    EXPECT_EQ(label->font().pixelSize(), 12);
  }

  struct Label {
    QLabel* label;
    QRect rect;
    Qt::Alignment alignment;
    QColor colour;
    int textSize;  // 0: the application's standard size
  };
  const QFont standard = QApplication::font();
  for (const Label& l : {Label{picker->lblMonth(), {30, 14, 100, 18}, Qt::AlignHCenter, {51, 51, 51}, 0},
                         Label{picker->lblYear(), {30, 42, 100, 18}, Qt::AlignHCenter, {51, 51, 51}, 0},
                         Label{picker->lblToday(), {10, 223, 70, 16}, Qt::AlignHCenter, {128, 0, 0}, 10},
                         Label{picker->lblClose(), {110, 223, 40, 16}, Qt::AlignRight, {102, 102, 102}, 10}}) {
    const std::string name = l.label->objectName().toStdString();
    EXPECT_EQ(l.label->geometry(), l.rect) << name;
    EXPECT_TRUE(l.label->alignment() & l.alignment) << name;
    EXPECT_EQ(TextColour(l.label), l.colour) << name;
    EXPECT_TRUE(l.label->font().bold()) << name;
    if (l.textSize > 0) {
      EXPECT_EQ(l.label->font().pixelSize(), l.textSize) << name;
    } else {
      // A QFont holds its size either in points or in pixels and reports -1 for the other, so both
      // are compared with the application font.
      EXPECT_EQ(l.label->font().pointSizeF(), standard.pointSizeF()) << name;
      EXPECT_EQ(l.label->font().pixelSize(), standard.pixelSize()) << name;
    }
  }
  EXPECT_EQ(picker->lblToday()->text(), "TODAY");
  EXPECT_EQ(picker->lblClose()->text(), "(close)");

  struct Arrow {
    ArrowButton* arrow;
    QPoint at;
    int direction;
  };
  for (const Arrow& a : {Arrow{picker->arrowMonthDown(), {16, 17}, 0}, Arrow{picker->arrowMonthUp(), {131, 17}, 1},
                         Arrow{picker->arrowYearDown(), {16, 44}, 0}, Arrow{picker->arrowYearUp(), {131, 44}, 1}}) {
    EXPECT_EQ(a.arrow->geometry(), QRect(a.at, QSize(14, 14)));
    // Compares just whether each arrow points right, since a direction other than 1 is drawn as
    // left.
    EXPECT_EQ(a.arrow->ArrowDirection == 1, a.direction == 1);
    EXPECT_EQ(a.arrow->ArrowColor, QColor(127, 127, 127));
  }
  EXPECT_EQ(picker->Separator3()->geometry(), QRect(10, 75, 140, 4));
  EXPECT_EQ(picker->Separator1()->geometry(), QRect(10, 97, 140, 4));
  EXPECT_EQ(picker->Separator2()->geometry(), QRect(10, 218, 140, 4));
  // With no child able to take the focus, key presses go to the calendar window, which has to
  // handle Enter, Return and Escape.
  for (QWidget* child : picker->findChildren<QWidget*>()) EXPECT_EQ(child->focusPolicy(), Qt::NoFocus);
}

TEST_F(CalendarTest, TheGridStartsInTheColumnOfTheFirstsWeekday) {
  struct Case {
    int year, month;
    QString monthName;
    int firstCell, days;
  };
  // The first cell is the weekday of the 1st, counted from Sunday as 0. March 2008 starts on a
  // Saturday, so its 31 days fill cells 6 to 36, and the 30th and 31st land in the sixth row,
  // which begins at cell 35.
  const std::vector<Case> cases = {
      {2009, 2, "February", 0, 28},  // a Sunday: rows 4 and 5 stay empty
      {2008, 3, "March", 6, 31},     // a Saturday, into the sixth row
      {2008, 11, "November", 6, 30},
      {2008, 8, "August", 5, 31},    // a Friday
      {2008, 2, "February", 5, 29},  // a leap year
      {1, 1, "January", 1, 31},      // a Monday
      {3000, 12, "December", 1, 31},
  };
  for (const Case& c : cases) {
    CalendarPicker* picker = Show(c.year, c.month, 15);
    EXPECT_EQ(picker->lblMonth()->text(), c.monthName);
    EXPECT_EQ(picker->lblYear()->text(), QString::number(c.year)) << "no leading zeros";
    EXPECT_EQ(Grid(picker), ExpectedGrid(c.firstCell, c.days)) << c.year << "-" << c.month;
    // February 2009 starts in cell 0, so the 10th is cell 9. The day the calendar was opened on,
    // the 15th, gets no mark in any case.
    EXPECT_EQ(MarkedCells(picker), (c.year == 2009 && c.month == 2) ? QList<int>{9} : QList<int>{}) << c.year << "-" << c.month;
    delete picker;
  }
}

TEST_F(CalendarTest, TodayIsMarkedWheneverItsMonthIsShown) {
  // Opened on the 20th, yet the mark must be on the 10th: it shows the clock's date and not the
  // date passed in.
  CalendarPicker* picker = Show(2009, 2, 20);
  EXPECT_EQ(MarkedCells(picker), QList<int>{9});
  Click(picker->arrowMonthUp());
  EXPECT_EQ(picker->lblMonth()->text(), "March");
  EXPECT_EQ(MarkedCells(picker), QList<int>{});
  Click(picker->arrowMonthDown());
  EXPECT_EQ(MarkedCells(picker), QList<int>{9});
  Click(picker->arrowYearUp());
  EXPECT_EQ(MarkedCells(picker), QList<int>{}) << "February 2010";
  Click(picker->arrowYearDown());
  EXPECT_EQ(MarkedCells(picker), QList<int>{9});

  // Today follows the clock's local date, not the date the calendar opened with.
  clock_->Set(QDateTime(QDate(2009, 2, 28), QTime(12, 0), Qt::UTC));
  // Going a month on and back has February shown afresh under the new clock; the 28th is then cell
  // 27.
  Click(picker->arrowMonthUp());
  Click(picker->arrowMonthDown());
  EXPECT_EQ(MarkedCells(picker), QList<int>{27});
}

TEST_F(CalendarTest, ArrowsStepTheMonthAndYearWithinTheirLimits) {
  struct Case {
    const char* what;
    int year, month;
    // A pointer to the getter, because the calendar whose arrow is meant does not exist until the
    // loop creates it.
    ArrowButton* (CalendarPicker::*arrow)() const;
    QString monthName, yearText;
    QString firstDayCell;  // the cell that shows "1" afterwards
  };
  // The cell of the "1" proves that the grid moved along with the labels: 1 January 2009 is a
  // Thursday, so cell 4. Where a limit stops the step, the expected month, year and cell are those
  // the calendar opened with.
  const std::vector<Case> cases = {
      {"back from January", 2009, 1, &CalendarPicker::arrowMonthDown, "December", "2008", "1"},
      {"on from December", 2008, 12, &CalendarPicker::arrowMonthUp, "January", "2009", "4"},
      {"a year back", 2009, 6, &CalendarPicker::arrowYearDown, "June", "2008", "0"},
      {"a year on", 2009, 6, &CalendarPicker::arrowYearUp, "June", "2010", "2"},
      {"year 1 is the first", 1, 6, &CalendarPicker::arrowYearDown, "June", "1", "5"},
      {"year 3000 is the last", 3000, 6, &CalendarPicker::arrowYearUp, "June", "3000", "0"},
      {"nothing before January of year 1", 1, 1, &CalendarPicker::arrowMonthDown, "January", "1", "1"},
      {"the month goes on past 3000", 3000, 12, &CalendarPicker::arrowMonthUp, "January", "3001", "4"},
  };
  for (const Case& c : cases) {
    CalendarPicker* picker = Show(c.year, c.month, 1);
    Click((picker->*c.arrow)());
    EXPECT_EQ(picker->lblMonth()->text(), c.monthName) << c.what;
    EXPECT_EQ(picker->lblYear()->text(), c.yearText) << c.what;
    EXPECT_EQ(picker->lblDay(c.firstDayCell.toInt())->text(), "1") << c.what;
    EXPECT_TRUE(picker->isVisible()) << c.what;
    delete picker;
  }
}

TEST_F(CalendarTest, TheMonthAndYearLabelsGoBackToTheCurrentOnes) {
  // Show builds its date at 9:30, so the time must match here for the comparison at the end to
  // hold.
  const platform::Date opened(1999, 7, 4, 9, 30);
  CalendarPicker* picker = Show(1999, 7, 4);
  // The year label changes the year alone: July 1999 becomes July 2009.
  Click(picker->lblYear());
  EXPECT_EQ(picker->lblMonth()->text(), "July");
  EXPECT_EQ(picker->lblYear()->text(), "2009");
  // One step back gives July 2008. The month label then changes the month alone, giving February
  // 2008 and not February 2009.
  Click(picker->arrowYearDown());
  Click(picker->lblMonth());
  EXPECT_EQ(picker->lblMonth()->text(), "February");
  EXPECT_EQ(picker->lblYear()->text(), "2008");
  EXPECT_TRUE(picker->isVisible());
  EXPECT_EQ(picker->GetCalendarDate(), opened) << "looking around picks nothing";
}

TEST_F(CalendarTest, EachWayOfClosingWritesThePickOrNothing) {
  // Today is 10 February 2009; the calendar opens on 20 August 2008, whose 1st is a Friday.
  struct Case {
    const char* what;
    std::function<void(CalendarPicker*)> act;
    QDate written;  // null: the field keeps its text
    bool closes;
  };
  const std::vector<Case> cases = {
      {"a day", [](CalendarPicker* p) { Click(p->lblDay(9)); }, QDate(2008, 8, 5), true},
      {"a day of another month",
       [](CalendarPicker* p) {
         Click(p->arrowMonthUp());
         // 1 September 2008 is a Monday, so cell 1 holds the 1st.
         Click(p->lblDay(1));
       },
       QDate(2008, 9, 1), true},
      {"TODAY while another month is shown",
       [](CalendarPicker* p) {
         // August 2007 is on view now, so the date written must come from the clock and not from
         // the month shown.
         Click(p->arrowYearDown());
         Click(p->lblToday());
       },
       QDate(2009, 2, 10), true},
      {"(close)", [](CalendarPicker* p) { Click(p->lblClose()); }, {}, true},
      {"Enter", [](CalendarPicker* p) { Key(p, Qt::Key_Enter); }, {}, true},
      {"Return", [](CalendarPicker* p) { Key(p, Qt::Key_Return); }, {}, true},
      {"Escape", [](CalendarPicker* p) { Key(p, Qt::Key_Escape); }, {}, true},
      {"the window manager", [](CalendarPicker* p) { p->windowHandle()->close(); }, {}, true},
      {"another key", [](CalendarPicker* p) { Key(p, Qt::Key_A); }, {}, false},
      {"an empty cell", [](CalendarPicker* p) { Click(p->lblDay(0)); }, {}, false},
  };
  for (const char* localeName : {"en_US", "de_DE"}) {
    // Replaces the fixture's en_US for one pass. Its destructor sets the C locale and does not
    // bring en_US back, so code added after this loop would run under C.
    calendartest::ScopedLocale locale{QString::fromLatin1(localeName)};
    for (const Case& c : cases) {
      QLineEdit field;
      field.setText("unchanged");
      // The QPointer turns null when the calendar is deleted, which is how closing is told from
      // staying open.
      QPointer<CalendarPicker> picker = Show(2008, 8, 20, &field);
      c.act(picker);
      // The delete of a closed calendar is still waiting as a posted event; without this call the
      // pointer would not be null yet.
      RunDeferredDeletes();
      EXPECT_EQ(picker.isNull(), c.closes) << localeName << ": " << c.what;
      if (c.written.isNull()) {
        EXPECT_EQ(field.text(), "unchanged") << localeName << ": " << c.what;
        // The rest needs a written date. A calendar that stayed open is left for TearDown to
        // delete.
        continue;
      }
      EXPECT_EQ(field.text(), SharedLibrary::ShortDateText(c.written)) << localeName << ": " << c.what;
      EXPECT_TRUE(field.text().contains(QString::number(c.written.year()))) << "four-digit year";
      // Reading the text back catches a swap of day and month: 5 August must not return as 8 May
      // in either locale.
      const platform::Date read = SharedLibrary::ParseDate(field.text());
      EXPECT_EQ(QDate(read.Year(), read.Month(), read.Day()), c.written) << localeName << ": " << c.what << " reads back";
      // Normally null by now, which delete accepts; it matters when the calendar wrongly stayed
      // open.
      delete picker;
    }
  }
}

TEST_F(CalendarTest, AFieldThatWentAwayIsNotWrittenAndNoFieldIsFine) {
  auto* field = new QLineEdit;
  QPointer<CalendarPicker> picker = Show(2008, 8, 20, field);
  // The field goes while the calendar still refers to it. The pick must then close the calendar
  // without touching the deleted field.
  delete field;
  Click(picker->lblDay(9));
  RunDeferredDeletes();
  EXPECT_TRUE(picker.isNull());

  picker = Show(2008, 8, 20);
  Click(picker->lblDay(10));
  RunDeferredDeletes();
  EXPECT_TRUE(picker.isNull()) << "a closed calendar deletes itself";

  // Sent straight to the label, so the closed calendar is not deleted yet and can be asked.
  picker = Show(2008, 8, 20);
  QTest::mouseClick(picker->lblClose(), Qt::LeftButton);
  ASSERT_FALSE(picker.isNull());
  EXPECT_FALSE(picker->isVisible());
  // Two separate readings of the current time can be equal here because the fixture's clock stands
  // still.
  EXPECT_EQ(picker->GetCalendarDate(), platform::Date::Now()) << "closed without a date";
  picker = Show(2008, 8, 20);
  QTest::mouseClick(picker->lblDay(10), Qt::LeftButton);
  ASSERT_FALSE(picker.isNull());
  // August 2008 starts in cell 5, so cell 10 is the 6th. The 9:30 comes from the date that Show
  // passed in, not from the clock, which says 10:00.
  EXPECT_EQ(picker->GetCalendarDate(), platform::Date(2008, 8, 6, 9, 30)) << "a pick keeps the time of day";
  EXPECT_EQ(CalendarPicker().GetCalendarDate(), platform::Date::Now());
}

TEST_F(CalendarTest, TheCursorPointsOverWhatCanBeClicked) {
  CalendarPicker* picker = Show(2009, 2, 1);  // cells 0 to 27 hold days
  // This point lies above the month label, which starts at y = 14, and over no other label. The
  // loop returns to it after each label to see the arrow cursor come back.
  QTest::mouseMove(picker->windowHandle(), QPoint(80, 5));  // the pointer enters the window
  struct Case {
    QLabel* label;
    bool pointing;
  };
  for (const Case& c : {Case{picker->lblDay(3), true}, Case{picker->lblDay(30), false}, Case{picker->lblToday(), true},
                        Case{picker->lblClose(), true}, Case{picker->lblMonth(), true}, Case{picker->lblYear(), true}}) {
    QTest::mouseMove(picker->windowHandle(), calendartest::InWindow(c.label, c.label->rect().center()));
    EXPECT_EQ(c.label->cursor().shape(), c.pointing ? Qt::PointingHandCursor : Qt::ArrowCursor) << c.label->objectName().toStdString();
    QTest::mouseMove(picker->windowHandle(), QPoint(80, 5));
    EXPECT_EQ(c.label->cursor().shape(), Qt::ArrowCursor) << c.label->objectName().toStdString();
  }
}

TEST_F(CalendarTest, WithoutAWindowOrAControlTheCalendarIsCentred) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // The window is 160 by 245, so on a screen of 800 by 600 at the origin this would be (320, 177).
  const QPoint centred(screen.left() + (screen.width() - 160) / 2, screen.top() + (screen.height() - 245) / 2);
  QWidget window;
  QWidget control(&window);
  const platform::Date date(2009, 2, 1);
  // Each of the four lacks the window, the control or both. The third has a window and the fourth
  // a control, which shows that one alone is not enough to place the calendar.
  for (CalendarPicker* picker : {new CalendarPicker(), new CalendarPicker(date), new CalendarPicker(date, &window, nullptr, nullptr),
                                 new CalendarPicker(date, nullptr, &control, nullptr)}) {
    picker->show();
    EXPECT_EQ(picker->geometry().topLeft(), centred);
    delete picker;
  }
}

// On a small screen the calendar of a field near the bottom opens above the field, and never
// past an edge: at 800x600 its TODAY and close box were 38 pixels below the screen.
TEST_F(CalendarTest, TheCalendarOpensWhollyOnTheScreenBelowOrAboveItsField) {
  const QRect screen(0, 0, 800, 600);
  // Install returns the service that was in place, which is kept so that it can be put back at the
  // end. Until then the calendar sees a single 800 by 600 screen, whatever the real one is.
  auto previous = platform::ScreenService::Install(std::make_shared<platform::FixedScreenService>(QList<QRect>{screen}));
  struct Case {
    QPoint control;  // the field's button, on the screen
    bool below;
  };
  // Under a button at y = 100 the calendar spans 122 to 367 and fits. At 500 it would reach 767,
  // so it goes above. At x = 760 it fits below but would end at 920, so it must shift left; the
  // button at x = -50 needs a shift to the right.
  for (const Case& c : {Case{{100, 100}, true}, Case{{100, 500}, false}, Case{{760, 300}, true}, Case{{-50, 560}, false}}) {
    SCOPED_TRACE(QStringLiteral("button at %1,%2").arg(c.control.x()).arg(c.control.y()).toStdString());
    QWidget window;
    window.setGeometry(0, 0, 800, 600);
    QWidget control(&window);
    // Turns the wanted screen position into window coordinates, so the button lands there even if
    // the window is not exactly at the origin.
    control.setGeometry(QRect(window.mapFromGlobal(c.control), QSize(22, 22)));
    auto* picker = new CalendarPicker(platform::Date(2009, 2, 1), &window, &control, nullptr);
    // Read without showing the calendar: its place is already settled when the constructor
    // returns.
    const QRect place = picker->geometry();
    EXPECT_TRUE(screen.contains(place)) << place.x() << "," << place.y();
    // The 22 is the height of the button, so "below" means that the calendar starts at or under
    // its lower edge.
    EXPECT_EQ(place.top() >= c.control.y() + 22, c.below) << place.y();
    if (!c.below) EXPECT_LE(place.bottom(), c.control.y()) << "over its field";
    delete picker;
  }
  // Needed so that later tests see the former screens again. The checks in the loop are all
  // EXPECT, so a failed one does not skip this line.
  platform::ScreenService::Install(previous);
}

}  // namespace
