// The "Recurring" page of the Entry window: the enabling of its controls, typed dates,
// the schedule built from the page, and what the save does with a stored schedule.
#include "tests/windows/entry/EntryWindowFixture.h"

#include "controls/calendar/CalendarPicker.h"
#include "records/Recurring.h"

#include <QFocusEvent>

namespace {

using testsupport::ScopedClock;

// Drives the recurrence page of a real entry window against a test database and checks both the
// page and the stored row. Setup stores entry 7 without a schedule, and a test adds one with
// StoredSchedule before opening the window if it needs it. Tests then open the window, change the
// controls, and either press the action button or call CreateRecurring directly. Results are read
// back as text through ScheduleRow, Stamp and Enabled. The fixed clock matters throughout, because
// expected next dates are counted from its day, and a window that has saved successfully is gone
// and must not be used again.
class EntryRecurrence : public EntryWindowTest {
protected:
  void SetUp() override {
    EntryWindowTest::SetUp();
    Sqlite("INSERT INTO entry(entry_id, customer_id, project_id, entry_date, hours, quantity, paid_flg, "
           "payment_rcvd_flg) VALUES (7, 'C1', 0, '2026 03 05 00 00 00', 1, 1, 'N', 'N')");
  }
  // The default end, 30 December 9999, is how a schedule that runs forever is stored. The rule is
  // day 20 of the month, so from the clock's 5 April the next entry falls on 20 April. Call this
  // before opening the window, which reads the schedule as it opens.
  void StoredSchedule(const char* end = "9999 12 30 00 00 00") {
    Sqlite(QString("INSERT INTO recurring(entry_id, start_date, end_date, next_entry_date, recur_day_of_week, "
                   "recur_day_of_month, recur_every_n_days) VALUES (7, '2026 03 01 00 00 00', '%1', "
                   "'2026 04 20 00 00 00', 0, 20, 0)")
               .arg(end));
  }
  // Gives the columns joined by bars in table order: entry, start, end, next date, weekday, day of
  // month, every N days. The bar that closes the expected rows belongs to one more column, left
  // empty. With no schedule stored the text is empty.
  QString ScheduleRow() { return Sqlite("SELECT * FROM recurring ORDER BY entry_id"); }
  static QString Day(int y, int m, int d) { return SharedLibrary::ShortDateText(QDate(y, m, d)); }
  // A missing date becomes "nil", so a schedule without a next date can be compared as text like
  // the others. The time is included to show that dates are cut to midnight although the clock
  // stands at 10:30.
  static QString Stamp(const std::optional<platform::Date>& d) {
    return d ? d->ToQDateTime().toString("yyyy-MM-dd HH:mm:ss") : QString("nil");
  }
  // The enabled state of the page's eight controls and the box itself, as a string of 0 and 1:
  // start, end, month, week, days, end button, start button, forever, recurring.
  static QString Enabled(EntryWindow* w) {
    QString s;
    for (QWidget* c : std::initializer_list<QWidget*>{w->txtRecurStartDate(), w->txtRecurEndDate(), w->txtRecurMonth(),
                                                      w->popRecurWeek(), w->txtRecurDays(), w->btnRecurEndDate(),
                                                      w->btnRecurStartDate(), w->chkForever(), w->chkRecurring()})
      s += c->isEnabled() ? '1' : '0';
    return s;
  }
  // The event is sent straight to the field, so its focus-out handling runs before this returns
  // and does not depend on the test window really having the keyboard focus.
  static void LoseFocus(QWidget* field) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(field, &out);
  }
  // For saves that must succeed. The pointer turns null when the window is destroyed, which is the
  // sign of success here; if it stays open, the messages shown are printed as the likely reason.
  // Read what you need from the window before calling this.
  void Save(QPointer<EntryWindow>& w) {
    w->btnAction()->click();
    QApplication::processEvents();
    EXPECT_TRUE(w.isNull()) << messages->Texts().join(" / ").toStdString();
  }

  // Sunday, 5 April 2026.
  ScopedClock clock{QDateTime(QDate(2026, 4, 5), QTime(10, 30), Qt::UTC)};
};

TEST_F(EntryRecurrence, TheBoxesEnableThePage) {
  QPointer<EntryWindow> w = OpenNew();
  ASSERT_TRUE(w);
  struct Step {
    const char* name;
    std::function<void()> act;
    QString enabled;
    QString endText;
  };
  // The steps build on each other in one window, so their order is part of the test. In
  // "101110111" the zeros are the second and sixth places, the end date and its button, which
  // Forever closes. Unticking Forever opens them again but does not bring back the erased 1 May.
  const Step steps[] = {
      {"as built", [] {}, "000000001", ""},
      {"recurring ticked", [&] { w->chkRecurring()->SetValue(true); }, "111111111", ""},
      {"end date typed", [&] { w->txtRecurEndDate()->setText(Day(2026, 5, 1)); }, "111111111", Day(2026, 5, 1)},
      {"forever ticked", [&] { w->chkForever()->SetValue(true); }, "101110111", ""},
      {"forever unticked", [&] { w->chkForever()->SetValue(false); }, "111111111", ""},
      {"forever ticked again", [&] { w->chkForever()->SetValue(true); }, "101110111", ""},
      {"recurring unticked", [&] { w->chkRecurring()->SetValue(false); }, "000000001", ""},
      {"recurring ticked again", [&] { w->chkRecurring()->SetValue(true); }, "111111111", ""},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    EXPECT_EQ(Enabled(w), step.enabled);
    EXPECT_EQ(w->txtRecurEndDate()->text(), step.endText);
  }
  EXPECT_FALSE(w->chkForever()->isChecked());  // unticked with the recurring box
}

// What the user typed in a recurrence date is never replaced: leaving the field keeps it, a
// form people write is stored as that date, and one that is no date is refused at the save with
// the field's message, the window staying open with the text.
TEST_F(EntryRecurrence, ATypedRecurrenceDateIsKeptReadOrRefused) {
  // 16 cannot be a month, so 16/10/2026 and 10/16/2026 have one possible reading each, and both
  // must be stored as 16 October. The last case has trailing text and must be refused whole, not
  // read in part.
  const struct {
    const char* typed;
    const char* stored;  // the schedule's start date; nullptr: refused
  } cases[] = {{"2026/10/16", "2026 10 16 00 00 00"},
               {"16/10/2026", "2026 10 16 00 00 00"},
               {"10/16/2026", "2026 10 16 00 00 00"},
               {"someday", nullptr},
               {"31/31/2026x", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // An earlier case may have saved a schedule for entry 7. Without this the next window would
    // open with it, and the count of 0 expected after a refusal would fail.
    Sqlite("DELETE FROM recurring");
    messages->shown.clear();
    QPointer<EntryWindow> w = OpenEdit(7);
    ASSERT_TRUE(w);
    w->chkRecurring()->SetValue(true);
    // Forever and the 7-day rule make the rest of the page valid, so the start date alone decides
    // whether the save goes through.
    w->chkForever()->SetValue(true);
    w->txtRecurDays()->setText("7");
    w->txtRecurStartDate()->setText(c.typed);
    LoseFocus(w->txtRecurStartDate());
    EXPECT_EQ(w->txtRecurStartDate()->text(), c.typed);
    if (c.stored) {
      Save(w);
      EXPECT_EQ(Sqlite("SELECT start_date FROM recurring"), c.stored);
    } else {
      // Save cannot be used here, since it expects the window to close.
      w->btnAction()->click();
      QApplication::processEvents();
      ASSERT_FALSE(w.isNull());
      EXPECT_EQ(messages->Texts(), QStringList{"Recurrence start date entered is invalid, please enter a valid date"});
      EXPECT_EQ(w->txtRecurStartDate()->text(), c.typed);
      EXPECT_EQ(Sqlite("SELECT count(*) FROM recurring"), "0");
      w->close();
    }
  }
}

// One filling of the page and the schedule expected from it. The week is a list index: 0 is no
// weekday, 1 is Sunday and 7 is Saturday. The three expected dates are in the form Stamp gives.
struct ScheduleCase {
  const char* name;
  QString start, end;
  bool foreverTicked;
  QString month;
  int week;
  QString days;
  QString startAfter, endAfter, next;
  int dayOfMonth, dayOfWeek, everyN;
};

TEST_F(EntryRecurrence, CreateRecurringBuildsTheScheduleFromThePage) {
  const QString today = "2026-04-05 00:00:00";
  // The next date is the earliest match after the later of today and the start, never that day
  // itself: day 1 from 1 May gives 1 June, and every 7 days from a past 1 March gives 12 April,
  // counted from today. Months too short are skipped, so day 31 from 5 April gives 31 May. With
  // two rules the earlier date wins: Monday 6 April comes before day 20.
  const ScheduleCase cases[] = {
      {"all empty", "", "", false, "", 0, "", today, today, "nil", 0, 0, 0},
      {"unreadable dates", "soon", "later", false, "", 0, "", today, today, "nil", 0, 0, 0},
      {"forever", Day(2026, 4, 1), Day(2026, 5, 1), true, "", 0, "", "2026-04-01 00:00:00", "9999-12-30 00:00:00",
       "nil", 0, 0, 0},
      {"past start, every 7 days", Day(2026, 3, 1), Day(2026, 12, 31), false, "", 0, "7", "2026-03-01 00:00:00",
       "2026-12-31 00:00:00", "2026-04-12 00:00:00", 0, 0, 7},
      {"future 1st, day 1", Day(2026, 5, 1), "", false, "1", 0, "", "2026-05-01 00:00:00", today,
       "2026-06-01 00:00:00", 1, 0, 0},
      {"31 from 5 April", "", "", false, "31", 0, "", today, today, "2026-05-31 00:00:00", 31, 0, 0},
      {"30 from 31 January", Day(2027, 1, 31), "", false, "30", 0, "", "2027-01-31 00:00:00", today,
       "2027-03-30 00:00:00", 30, 0, 0},
      {"weekday before day of month", "", "", false, "20", 2, "", today, today, "2026-04-06 00:00:00", 20, 2, 0},
      {"day of month before weekday", "", "", false, "7", 7, "", today, today, "2026-04-07 00:00:00", 7, 7, 0},
      {"Tuesday from a Tuesday", Day(2026, 4, 7), "", false, "", 3, "", "2026-04-07 00:00:00", today,
       "2026-04-14 00:00:00", 0, 3, 0},
      {"start today, every 7 days", Day(2026, 4, 5), "", false, "", 0, "7", today, today, "2026-04-12 00:00:00", 0, 0, 7},
  };
  QPointer<EntryWindow> w = OpenNew();
  ASSERT_TRUE(w);
  w->chkRecurring()->SetValue(true);
  for (const ScheduleCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with Forever off so that its end date goes into an open field. Ticking it
    // afterwards erases that text, which is why the "forever" case ends in 9999 and not on 1 May.
    w->chkForever()->SetValue(false);
    w->txtRecurStartDate()->setText(c.start);
    w->txtRecurEndDate()->setText(c.end);
    w->chkForever()->SetValue(c.foreverTicked);
    w->txtRecurMonth()->setText(c.month);
    w->popRecurWeek()->SetListIndex(c.week);
    w->txtRecurDays()->setText(c.days);
    const std::shared_ptr<Recurring> schedule = w->CreateRecurring();
    ASSERT_TRUE(schedule);
    EXPECT_EQ(Stamp(schedule->StartDate), c.startAfter);
    EXPECT_EQ(Stamp(schedule->EndDate), c.endAfter);
    EXPECT_EQ(Stamp(schedule->NextEntryDate), c.next);
    EXPECT_EQ(schedule->RecurDayOfMonth, c.dayOfMonth);
    EXPECT_EQ(schedule->RecurDayOfWeek, c.dayOfWeek);
    EXPECT_EQ(schedule->RecurEveryNDays, c.everyN);
    EXPECT_EQ(schedule->EntryID, w->Ent->EntryID);
    EXPECT_TRUE(schedule->Created);
    EXPECT_FALSE(schedule->Changed);
    EXPECT_EQ(w->Ent->RecurringPtr, nullptr);  // the save assigns it
  }
  // CreateRecurring falls back to today for empty or unreadable dates without a message. Refusing
  // such input is left to the save, which the tests of refused dates and schedules cover.
  EXPECT_TRUE(messages->shown.empty());
}

// A stored schedule fills the page without being marked; saving the entry untouched leaves its
// row as it was.
TEST_F(EntryRecurrence, AStoredScheduleSavedUntouchedKeepsItsRow) {
  StoredSchedule("2026 02 01 00 00 00");  // stored ending before its start: still left alone
  const QString before = ScheduleRow();
  QPointer<EntryWindow> w = OpenEdit(7);
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->chkRecurring()->isChecked());
  EXPECT_FALSE(w->chkForever()->isChecked());
  EXPECT_EQ(w->txtRecurEndDate()->text(), Day(2026, 2, 1));
  EXPECT_EQ(w->txtRecurMonth()->text(), "20");
  ASSERT_TRUE(w->Ent->RecurringPtr);
  // Filling the page sets the same controls a user would edit, so this checks that loading alone
  // does not count as a change.
  EXPECT_FALSE(w->Ent->RecurringPtr->Changed);
  // Changes the entry but not its schedule. The save refuses an end before the start on a newly
  // ticked schedule, so getting through with this row shows that an unmarked one is left out of
  // that check.
  w->txtDescription()->SetText("another description");
  Save(w);
  EXPECT_EQ(ScheduleRow(), before);
}

TEST_F(EntryRecurrence, SavingWritesTheScheduleThePageShows) {
  struct Case {
    const char* name;
    bool stored;
    std::function<void(EntryWindow*)> edit;
    QString row;
  };
  // Changing a rule counts the next date anew from 5 April: every 3 days gives 8 April, and Monday
  // gives 6 April, both ahead of day 20. Changing just the end date leaves 20 April in place. An
  // end equal to the start is accepted, even though that day is already past.
  const Case cases[] = {
      {"every X days changed: rewritten from today", true, [](EntryWindow* w) { w->txtRecurDays()->setText("3"); },
       "7|2026 03 01 00 00 00|9999 12 30 00 00 00|2026 04 08 00 00 00|0|20|3|"},
      {"week changed", true, [](EntryWindow* w) { w->popRecurWeek()->SetListIndex(2); },
       "7|2026 03 01 00 00 00|9999 12 30 00 00 00|2026 04 06 00 00 00|2|20|0|"},
      {"forever unticked, an end date typed", true,
       [](EntryWindow* w) {
         // Forever has to go first, because while it is ticked the end date is closed and empty.
         w->chkForever()->SetValue(false);
         w->txtRecurEndDate()->setText(Day(2026, 12, 31));
       },
       "7|2026 03 01 00 00 00|2026 12 31 00 00 00|2026 04 20 00 00 00|0|20|0|"},
      {"an end on the start day", true,
       [](EntryWindow* w) {
         w->chkForever()->SetValue(false);
         w->txtRecurEndDate()->setText(Day(2026, 3, 1));
       },
       "7|2026 03 01 00 00 00|2026 03 01 00 00 00|2026 04 20 00 00 00|0|20|0|"},
      {"unticked: deleted", true, [](EntryWindow* w) { w->chkRecurring()->SetValue(false); }, ""},
      {"ticked on a stored entry without one: created", false,
       [](EntryWindow* w) {
         w->chkRecurring()->SetValue(true);
         w->chkForever()->SetValue(true);
         w->popRecurWeek()->SetListIndex(1);
       },
       "7|2026 04 05 00 00 00|9999 12 30 00 00 00|2026 04 12 00 00 00|1|0|0|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sqlite("DELETE FROM recurring");
    // Cases without a stored schedule show the row being created, the others show it being updated
    // or deleted.
    if (c.stored) StoredSchedule();
    QPointer<EntryWindow> w = OpenEdit(7);
    ASSERT_TRUE(w);
    c.edit(w);
    Save(w);
    EXPECT_EQ(ScheduleRow(), c.row);
  }
}

// A schedule is stored only when it can make entries and end when the user said: a day of the
// month beyond 31, no rule at all and an empty end date are refused with the field shown, the
// window open and nothing stored.
TEST_F(EntryRecurrence, AScheduleThatCouldNotRecurOrWouldEndTodayIsRefused) {
  const QString nl = SharedLibrary::EndOfLine + SharedLibrary::EndOfLine;
  struct Case {
    const char* name;
    std::function<void(EntryWindow*)> edit;
    // The start of the expected message; the comparison below is by prefix, so the day-of-month
    // cases leave the wording after the quoted value open.
    QString message;
  };
  const Case cases[] = {
      {"day of month 45", [](EntryWindow* w) { w->txtRecurMonth()->setText("45"); }, "Day of Month: \"45\""},
      {"day of month 1,5", [](EntryWindow* w) { w->txtRecurMonth()->setText("1,5"); }, "Day of Month: \"1,5\""},
      {"no rule", [](EntryWindow* w) { w->txtRecurMonth()->clear(); },
       "The recurring entry has no day to recur on" + nl +
           "Type a Day of Month, choose a day of the week or type Every X Days; nothing was stored."},
      {"empty end date",
       [](EntryWindow* w) {
         w->chkForever()->SetValue(false);
         w->txtRecurEndDate()->clear();
       },
       "Recurrence end date is empty" + nl + "Type the last date the entry recurs on, or tick Forever; nothing was stored."},
      {"end before the start",
       [](EntryWindow* w) {
         w->chkForever()->SetValue(false);
         w->txtRecurStartDate()->setText(Day(2026, 12, 19));
         w->txtRecurEndDate()->setText(Day(2026, 1, 1));
       },
       "Recurrence end date is before its start date" + nl + "Type an end date on or after " + Day(2026, 12, 19) +
           ", or tick Forever; nothing was stored."},
      {"no start (today) and an end before today",
       [](EntryWindow* w) {
         // With the start cleared, today stands in for it: 4 April is one day too early, and the
         // message names 5 April as the first end date allowed.
         w->chkForever()->SetValue(false);
         w->txtRecurStartDate()->clear();
         w->txtRecurEndDate()->setText(Day(2026, 4, 4));
       },
       "Recurrence end date is before its start date" + nl + "Type an end date on or after " + Day(2026, 4, 5) +
           ", or tick Forever; nothing was stored."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sqlite("DELETE FROM recurring");
    messages->shown.clear();
    QPointer<EntryWindow> w = OpenEdit(7);
    ASSERT_TRUE(w);
    w->chkRecurring()->SetValue(true);
    w->chkForever()->SetValue(true);
    // Together with Forever this makes a schedule that could be saved, so the edit that follows
    // brings in the single fault the case is about.
    w->txtRecurMonth()->setText("20");
    c.edit(w);
    w->btnAction()->click();
    QApplication::processEvents();
    ASSERT_FALSE(w.isNull());
    // Exactly one message: a refused save must stop at the first problem. The check also has to
    // come before the text is read.
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_TRUE(messages->Texts().value(0).startsWith(c.message)) << messages->Texts().value(0).toStdString();
    EXPECT_EQ(Sqlite("SELECT count(*) FROM recurring"), "0");
    w->close();
    QApplication::processEvents();
  }
}

TEST_F(EntryRecurrence, TickedOnANewEntryTheScheduleIsCreatedAfterIt) {
  QPointer<EntryWindow> w = OpenNew();
  ASSERT_TRUE(w);
  // Taken now because the window and its entry are gone once the save succeeds.
  const int id = w->Ent->EntryID;
  w->chkRecurring()->SetValue(true);
  w->chkForever()->SetValue(true);
  w->txtRecurDays()->setText("14");
  Save(w);
  EXPECT_EQ(Sqlite(QString("SELECT count(*) FROM entry WHERE entry_id = %1").arg(id)), "1");
  // The first entry made by the schedule comes 14 days after today, 5 April, so on 19 April.
  EXPECT_EQ(ScheduleRow(), QString("%1|2026 04 05 00 00 00|9999 12 30 00 00 00|2026 04 19 00 00 00|0|0|14|").arg(id));
}

// The calendar buttons serve their fields: the picker's date goes into the field, which marks a
// stored schedule changed.
TEST_F(EntryRecurrence, ACalendarCloseWritesItsDateAndMarksTheSchedule) {
  // A real end date is needed here: under Forever the end button would be disabled and its click
  // would do nothing.
  StoredSchedule("2026 12 31 00 00 00");
  QPointer<EntryWindow> w = OpenEdit(7);
  ASSERT_TRUE(w);
  w->tabAdditonal()->setCurrentIndex(3);  // a calendar button names its field when first shown
  struct Case {
    QPushButton* button;
    QLineEdit* field;
    QString before;
    bool marks;
  };
  // The entry date has a calendar button too but is not part of the schedule, so picking a date
  // there must leave the schedule unmarked.
  const Case cases[] = {{w->btnRecurStartDate(), w->txtRecurStartDate(), Day(2026, 3, 1), true},
                        {w->btnRecurEndDate(), w->txtRecurEndDate(), Day(2026, 12, 31), true},
                        {w->btnEntryDate(), w->txtDate(), Day(2026, 3, 5), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field->objectName().toStdString());
    EXPECT_EQ(c.field->text(), c.before);
    c.field->setText("no date");
    // Cleared after the text is replaced, since that edit may set the mark itself; what is checked
    // below then comes from the picker.
    w->Ent->RecurringPtr->Changed = false;
    c.button->click();
    CalendarPicker* picker = nullptr;
    // The picker is a window of its own, so it is looked for among the top-level ones. The
    // visibility test passes over a picker from an earlier case that is closed but not yet
    // destroyed.
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* p = qobject_cast<CalendarPicker*>(top); p && p->isVisible()) picker = p;
    ASSERT_NE(picker, nullptr);
    // The label picks the clock's day, 5 April, which differs from the three dates the fields
    // began with, so a match proves that the picker wrote it.
    QTest::mousePress(picker->lblToday(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(c.field->text(), Day(2026, 4, 5));
    EXPECT_EQ(w->Ent->RecurringPtr->Changed, c.marks);
  }
}

}  // namespace
