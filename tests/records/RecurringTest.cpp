/*
 * Tests the recurring schedule on two levels: pure calculations of the next date and the weekday,
 * and fixture tests that write schedules through the record class and check the stored rows with
 * raw SQL or a fresh load. Dates are compared as text, with an absent date showing as an empty
 * string. Where today's date matters, a scoped clock pins it. The fixture tests also check which
 * messages were shown, since some failures are reported and others only return false.
 */
#include "app/DateText.h"
#include "records/Recurring.h"
#include "tests/records/RecordsFixture.h"


namespace {

using RecurringSchedule = RecordsTest;

platform::Date D(int y, int m, int d, int h = 0, int min = 0) { return platform::Date(y, m, d, h, min); }

QDateTime At(int y, int m, int d, int h = 12) { return QDateTime(QDate(y, m, d), QTime(h, 0), Qt::UTC); }

std::optional<platform::Date> Next(int dayOfMonth, int dayOfWeek, int everyN, platform::Date base) {
  Recurring r;
  r.RecurDayOfMonth = dayOfMonth;
  r.RecurDayOfWeek = dayOfWeek;
  r.RecurEveryNDays = everyN;
  // The calculation takes its base by reference and rewrites it, so it needs a named optional
  // rather than a temporary.
  std::optional<platform::Date> b = base;
  return r.CalculateNextEntryDate(b);
}

QString Text(const std::optional<platform::Date>& d) { return SharedLibrary::DateToText(d); }

TEST(RecurringNextDate, RulesGiveTheEarliestCandidateAfterTheBase) {
  // Zero leaves a rule unset. Weekdays run from 1 for Sunday to 7 for Saturday. The result lies
  // strictly after the base, even when the base itself fits the rule, and with several rules the
  // earliest candidate wins: from 1 March, day 15 gives 15 March but every 10 days gives 11 March.
  struct Case {
    int dom, dow, n;
    platform::Date base;
    QString expected;
  } const cases[] = {
      {31, 0, 0, D(2009, 1, 31), "2009 03 31 00 00 00"},  // February has no 31st: passed over
      {31, 0, 0, D(2009, 1, 30), "2009 01 31 00 00 00"},
      {31, 0, 0, D(2009, 3, 31), "2009 05 31 00 00 00"},  // the longest search
      {30, 0, 0, D(2009, 1, 30), "2009 03 30 00 00 00"},
      {29, 0, 0, D(2009, 1, 29), "2009 03 29 00 00 00"},  // common year
      {29, 0, 0, D(2008, 1, 29), "2008 02 29 00 00 00"},  // leap year
      {1, 0, 0, D(2008, 12, 15), "2009 01 01 00 00 00"},
      {0, 2, 0, D(2009, 3, 30), "2009 04 06 00 00 00"},   // Monday to the next Monday
      {0, 2, 0, D(2009, 3, 29), "2009 03 30 00 00 00"},   // Sunday to the next day
      {0, 1, 0, D(2009, 3, 28), "2009 03 29 00 00 00"},   // Saturday to Sunday
      {0, 7, 0, D(2009, 3, 28), "2009 04 04 00 00 00"},   // Saturday to the next Saturday
      {0, 0, 1, D(2009, 12, 31), "2010 01 01 00 00 00"},
      {0, 0, 45, D(2009, 1, 1), "2009 02 15 00 00 00"},
      {15, 0, 10, D(2009, 3, 1), "2009 03 11 00 00 00"},  // the earlier of two rules
      {15, 0, 14, D(2009, 3, 1), "2009 03 15 00 00 00"},  // equal candidates
      {0, 0, 0, D(2009, 3, 1), ""},                         // no rule
      {45, 8, -3, D(2009, 3, 1), ""},                       // out of range counts as unset
      {0, 0, 7, D(2009, 3, 1, 15, 42), "2009 03 08 00 00 00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text(Next(c.dom, c.dow, c.n, c.base)), c.expected)
        << c.dom << '/' << c.dow << '/' << c.n << " from " << Text(c.base).toStdString();
  }
}

// The time of day is dropped in the caller's own variable too, not just in the result.
TEST(RecurringNextDate, TheBaseDateIsSetToMidnight) {
  Recurring r;
  r.RecurEveryNDays = 1;
  std::optional<platform::Date> base = D(2009, 3, 1, 15, 42);
  EXPECT_EQ(Text(r.CalculateNextEntryDate(base)), "2009 03 02 00 00 00");
  EXPECT_EQ(Text(base), "2009 03 01 00 00 00");
}

TEST_F(RecurringSchedule, ANilBaseIsReportedAndTodayUsed) {
  // This is a Monday, the very weekday of the rule, so falling back to today must give the Monday
  // a week later.
  testsupport::ScopedClock clock(At(2009, 3, 30, 23));
  Recurring r;
  r.RecurDayOfWeek = 2;
  std::optional<platform::Date> none;
  EXPECT_EQ(Text(r.CalculateNextEntryDate(none)), "2009 04 06 00 00 00");
  // The fallback date is not written back: an empty base stays empty.
  EXPECT_FALSE(none);
  EXPECT_EQ(messages->Texts(),
            QStringList{"An invalid date was used to calculate the next recurring entry date, today's date was used "
                        "instead.\n\nPlease report this error to Orlam Support"});
}

TEST(RecurringNextDate, DayOfWeekFollowsTheCalendar) {
  // 1 January 1904 (the zero point) was a Friday, 1 January 1900 a Monday, 1 January 2000 a Saturday.
  EXPECT_EQ(recurring_dates::DayOfWeek(D(1904, 1, 1)), 6);
  // A date before the zero point must still land in 1 to 7: it lies 1460 days earlier, 1460 mod 7
  // is 4, and 6 - 4 = 2.
  EXPECT_EQ(recurring_dates::DayOfWeek(D(1900, 1, 1)), 2);
  EXPECT_EQ(recurring_dates::DayOfWeek(D(2000, 1, 1, 23, 59)), 7);
  EXPECT_EQ(recurring_dates::DayOfWeek(D(2038, 1, 19)), 3);
}

// Only builds the record in memory; callers store it with Create. An empty next date leaves the
// field unset.
std::unique_ptr<Recurring> Schedule(int entryID, const QString& next, const QString& end) {
  auto r = std::make_unique<Recurring>();
  Recurring& s = *r;
  s.EntryID = entryID;
  s.StartDate = D(2009, 1, 1);
  s.EndDate = SharedLibrary::TextToDate(end);
  if (!next.isEmpty()) s.NextEntryDate = SharedLibrary::TextToDate(next);
  s.RecurEveryNDays = 7;
  return r;
}

TEST_F(RecurringSchedule, CreateLoadSaveAndDeleteAreSeenInTheFile) {
  auto schedule = Schedule(5, "2009 03 08 00 00 00", "9999 12 30 00 00 00");
  Recurring& r = *schedule;
  // Out of range for the calculation, yet it must be stored and loaded back unchanged.
  r.RecurDayOfMonth = 45;
  ASSERT_TRUE(r.Create());
  EXPECT_EQ(Sqlite("select * from recurring"),
            "5|2009 01 01 00 00 00|9999 12 30 00 00 00|2009 03 08 00 00 00|0|45|7|");
  // The row text above ends in an empty field, which could be NULL or an empty string; this
  // settles it.
  EXPECT_EQ(Sqlite("select delete_flg is null from recurring"), "1");

  Recurring loaded;
  // Set beforehand so that the check below proves Load clears the flags, instead of passing on
  // their defaults.
  loaded.Changed = loaded.Created = loaded.Deleted = true;
  ASSERT_TRUE(loaded.Load(5, ctrl));
  EXPECT_EQ(loaded.EntryID, 5);
  EXPECT_EQ(Text(loaded.EndDate), Text(Recurring::ForeverEndDate()));
  EXPECT_EQ(loaded.RecurDayOfMonth, 45);
  EXPECT_EQ(loaded.RecurEveryNDays, 7);
  EXPECT_FALSE(loaded.Changed || loaded.Created || loaded.Deleted);

  loaded.NextEntryDate.reset();
  loaded.RecurDayOfWeek = 3;
  ASSERT_TRUE(loaded.Save());
  // In SQL, joining NULL to text gives NULL, so "|3" shows that a cleared date is stored as an
  // empty string.
  EXPECT_EQ(Sqlite("select next_entry_date || '|' || recur_day_of_week from recurring"), "|3");

  // A missing row makes Load return false without a message.
  Recurring missing;
  EXPECT_FALSE(missing.Load(6, ctrl));
  EXPECT_TRUE(messages->shown.empty());

  ASSERT_TRUE(loaded.Delete());
  EXPECT_EQ(Sqlite("select count(*) from recurring"), "0");
  EXPECT_TRUE(loaded.Delete(5));  // no row: still true
  Recurring noID;
  EXPECT_FALSE(noID.Delete());
  EXPECT_TRUE(messages->shown.empty());
}

TEST_F(RecurringSchedule, FailuresAreReported) {
  auto schedule = Schedule(5, "2009 03 08 00 00 00", "2010 01 01 00 00 00");
  Recurring& r = *schedule;
  ASSERT_TRUE(r.Create());
  EXPECT_FALSE(r.Create());
  // Save only updates: an entry that was never created is reported as not found, not inserted.
  EXPECT_FALSE(Schedule(6, "2009 03 08 00 00 00", "2010 01 01 00 00 00")->Save());
  // A refused write is a failure, and the row stays as it was.
  Sqlite("CREATE TRIGGER full BEFORE UPDATE ON recurring BEGIN SELECT RAISE(ABORT, 'disk is full'); END;");
  r.RecurEveryNDays = 1;
  EXPECT_FALSE(r.Save());
  EXPECT_EQ(Sqlite("select recur_every_n_days from recurring"), "7");
  Sqlite("CREATE TRIGGER full2 BEFORE DELETE ON recurring BEGIN SELECT RAISE(ABORT, 'disk is full'); END;");
  EXPECT_FALSE(r.Delete());
  EXPECT_EQ(Sqlite("select count(*) from recurring"), "1");
  const QStringList texts = messages->Texts();
  // Four operations fail but three messages appear, because the refused delete just returns false.
  ASSERT_EQ(texts.size(), 3);
  EXPECT_TRUE(texts[0].startsWith("Database Error: Could not create recurring entry record\n\n")) << texts[0].toStdString();
  EXPECT_EQ(texts[1], "Recurring entry not found in database.\n\nIt may have been changed in another Window.");
  EXPECT_TRUE(texts[2].startsWith("Database Error: Could not save recurring entry\n\n")) << texts[2].toStdString();
  EXPECT_TRUE(texts[2].contains("disk is full")) << texts[2].toStdString();
}

TEST_F(RecurringSchedule, TheDueListHoldsWhatIsDueAndNotEnded) {
  testsupport::ScopedClock clock(At(2009, 3, 31, 15));
  struct Row {
    int id;
    QString next, end;
  } const rows[] = {
      {1, "2009 03 31 00 00 00", "2009 03 31 00 00 00"},  // ends today: due
      {2, "2009 03 01 00 00 00", "2009 03 30 00 00 00"},  // ended yesterday
      {3, "2009 03 10 00 00 00", "9999 12 30 00 00 00"},  // forever
      {4, "2009 04 01 00 00 00", "9999 12 30 00 00 00"},  // not yet
      {5, "", "2009 12 31 00 00 00"},                     // no rule: empty next date, always due
  };
  for (const Row& row : rows) ASSERT_TRUE(Schedule(row.id, row.next, row.end)->Create());
  Recurring finder;
  std::unique_ptr<Recurring> due = finder.GetAllByDate(recurring_dates::Today());
  QStringList ids;
  // Each record owns the next one, so the head must stay alive during the walk.
  for (const Recurring* r = due.get(); r; r = r->NextPtr.get()) {
    ids << QString::number(r->EntryID);
    EXPECT_FALSE(r->Changed || r->Created || r->Deleted);
  }
  // The order counts as well: the empty next date first, then 10 March, then 31 March.
  EXPECT_EQ(ids, QStringList({"5", "3", "1"}));
  // No date gives an empty list and no message, which the message count at the end confirms.
  EXPECT_EQ(finder.GetAllByDate(std::nullopt), nullptr);
  // The upper bound is the due date with its own time of day.
  EXPECT_EQ(finder.GetAllByDate(D(2009, 3, 9, 23))->NextPtr, nullptr);

  // With the table gone the query itself fails, which also returns null but, unlike an empty
  // result, shows a message.
  Sqlite("alter table recurring rename to recurring_gone");
  EXPECT_EQ(finder.GetAllByDate(recurring_dates::Today()), nullptr);
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_TRUE(messages->shown[0].text.startsWith("Database Error: Could not load recurring entries\n\n"));
}

}  // namespace
