// The time-log list of the Entry window: recording, checking and deleting logs through the
// list's own cells and buttons, the total that drives the hours fields, and what the save
// writes to entry_time_log.
#include "tests/windows/entry/EntryWindowFixture.h"

#include "records/EntryTimeLog.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>

namespace {

using testsupport::ScopedClock;

class EntryTimeLogs : public EntryWindowTest {
protected:
  void SetUp() override {
    EntryWindowTest::SetUp();
    Sqlite("INSERT INTO entry(entry_id, customer_id, project_id, entry_date, hours, quantity, paid_flg, "
           "payment_rcvd_flg) VALUES (7, 'C1', 0, '2026 03 05 00 00 00', 3.5, 1, 'N', 'N')");
    Sqlite("INSERT OR REPLACE INTO sequence VALUES('entry_time_log', 50)");
  }
  void TearDown() override {
    QLocale::setDefault(QLocale::c());
    EntryWindowTest::TearDown();
  }
  // Stored logs of entry 7: {id, start, end} as stored date texts.
  void Logs(std::initializer_list<std::tuple<int, const char*, const char*>> logs) {
    for (const auto& [id, start, end] : logs)
      Sqlite(QString("INSERT INTO entry_time_log(entry_time_log_id, entry_id, start_date_time, end_date_time) "
                     "VALUES (%1, 7, '%2', '%3')")
                 .arg(id)
                 .arg(start, end));
  }
  static QString Day(int y, int m, int d) { return SharedLibrary::ShortDateText(QDate(y, m, d)); }
  static QString Time(int h, int m, int s = 0) { return SharedLibrary::ShortTimeText(QTime(h, m, s)); }
  static QStringList Row(EntryWindow* w, int row) {
    return {w->lstTimeLog()->Cell(row, 0), w->lstTimeLog()->Cell(row, 1), w->lstTimeLog()->Cell(row, 2)};
  }
  static QLineEdit* Editor(EntryWindow* w, int row, int column) {
    IDHolderListBox* list = w->lstTimeLog();
    list->EditCell(row, column);
    return qobject_cast<QLineEdit*>(list->indexWidget(list->Model().index(row, column)));
  }
  // Types into a cell's editor as the user does; the editor stays open.
  static void Type(EntryWindow* w, int row, int column, const QString& text) {
    QLineEdit* editor = Editor(w, row, column);
    ASSERT_NE(editor, nullptr);
    editor->setText(text);
  }
  static EntryTimeLog* LogOf(EntryWindow* w, int id) {
    for (EntryTimeLog* log = w->Ent->TimeLogPtr.get(); log; log = log->NextPtr.get())
      if (log->EntryTimeLogID == id) return log;
    return nullptr;
  }
  static QString Stamp(const std::optional<platform::Date>& d) {
    return d && d->TotalSeconds() > 0 ? d->ToQDateTime().toString("yyyy-MM-dd HH:mm:ss") : QString("unset");
  }
  static QStringList Totals(EntryWindow* w) {
    return {w->lblTotalTime()->text(), w->txtHours()->text(), w->txtMinutes()->text(),
            w->txtHours()->isEnabled() ? "enabled" : "disabled"};
  }

  ScopedClock clock{QDateTime(QDate(2026, 3, 5), QTime(14, 0, 27), Qt::UTC)};
};

// "+" on a new entry, "t" in its "End" cell, then "+" again at once: the running log takes the
// typed end when its row is left, and the total takes over the hours fields.
TEST_F(EntryTimeLogs, RecordingTimingAndLeavingARow) {
  QPointer<EntryWindow> w = OpenNew();
  ASSERT_TRUE(w);
  w->tabAdditonal()->setCurrentIndex(0);
  EXPECT_FALSE(w->btnDeleteTime()->isEnabled());
  w->btnRecordTime()->click();

  ASSERT_EQ(w->lstTimeLog()->RowCount(), 1);
  EXPECT_EQ(Row(w, 0), QStringList({Day(2026, 3, 5), Time(14, 0, 27), ""}));
  EXPECT_EQ(w->lstTimeLog()->ListIndex(), 0);
  EXPECT_TRUE(w->btnDeleteTime()->isEnabled());
  EntryTimeLog* first = w->Ent->TimeLogPtr.get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->EntryTimeLogID, 51);
  EXPECT_EQ(first->EntryID, w->Ent->EntryID);
  EXPECT_TRUE(first->Created);
  EXPECT_EQ(Stamp(first->StartDateTime), "2026-03-05 14:00:27");  // to the second
  EXPECT_EQ(Stamp(first->EndDateTime), "unset");
  EXPECT_EQ(Totals(w), QStringList({"00:00", "", "", "enabled"}));
  EXPECT_EQ(Sqlite("SELECT count(*) FROM entry_time_log"), "0");

  clock->Set(QDateTime(QDate(2026, 3, 5), QTime(15, 30, 40), Qt::UTC));
  QLineEdit* editor = Editor(w, 0, 2);
  ASSERT_NE(editor, nullptr);
  QTest::keyClick(editor, Qt::Key_T);
  EXPECT_EQ(editor->text(), Time(15, 30, 40));  // the key itself is not typed
  w->btnRecordTime()->click();              // the open editor is committed first

  ASSERT_EQ(w->lstTimeLog()->RowCount(), 2);
  EXPECT_EQ(w->lstTimeLog()->ListIndex(), 1);
  EXPECT_EQ(w->Ent->TimeLogPtr->EntryTimeLogID, 52);  // the newest log heads the list
  EXPECT_TRUE(first->Changed);
  // The check keeps what the cells show: seconds only where the short form has them.
  const bool seconds = Time(14, 0, 27) != Time(14, 0);
  EXPECT_EQ(Stamp(first->StartDateTime), seconds ? "2026-03-05 14:00:27" : "2026-03-05 14:00:00");
  EXPECT_EQ(Stamp(first->EndDateTime), seconds ? "2026-03-05 15:30:40" : "2026-03-05 15:30:00");
  EXPECT_EQ(Row(w, 0), QStringList({Day(2026, 3, 5), Time(14, 0, 27), Time(15, 30, 40)}));
  EXPECT_EQ(Totals(w), QStringList({"01:30", "1", "30", "disabled"}));
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join(" / ").toStdString();

  // "t" in the date column gives today's date; other keys are typed as usual.
  QLineEdit* dateEditor = Editor(w, 1, 0);
  ASSERT_NE(dateEditor, nullptr);
  dateEditor->clear();
  QTest::keyClicks(dateEditor, "x");
  QTest::keyClick(dateEditor, Qt::Key_T);
  EXPECT_EQ(dateEditor->text(), Day(2026, 3, 5));
}

// Without an identifier from the counter, "+" records nothing: logs with identifier 0 would
// share one row key.
TEST_F(EntryTimeLogs, NoLogWithoutAnIdentifier) {
  QPointer<EntryWindow> w = OpenNew();
  ASSERT_TRUE(w);
  const auto sequences = GlobalVariables::Sequences;
  GlobalVariables::Sequences.reset();
  w->btnRecordTime()->click();
  GlobalVariables::Sequences = sequences;
  EXPECT_EQ(w->lstTimeLog()->RowCount(), 0);
  EXPECT_EQ(w->Ent->TimeLogPtr, nullptr);
  w->btnRecordTime()->click();
  EXPECT_EQ(w->lstTimeLog()->RowCount(), 1);
}

struct TotalCase {
  const char* name;
  std::vector<std::tuple<int, const char*, const char*>> logs;
  QStringList totals;  // label, hours, minutes, hours fields
};

TEST_F(EntryTimeLogs, OpeningTotalsTheCompleteLogs) {
  const TotalCase cases[] = {
      {"two logs",
       {{1, "2026 03 05 09 00 00", "2026 03 05 10 30 00"}, {2, "2026 03 05 13 00 00", "2026 03 05 13 45 00"}},
       {"02:15", "2", "15", "disabled"}},
      {"59 min 30 s carries into the hour", {{1, "2026 03 05 09 00 00", "2026 03 05 09 59 30"}}, {"01:00", "1", "0", "disabled"}},
      // Stored by another tool: work past midnight, never the distance back.
      {"end before start runs past midnight", {{1, "2026 03 05 10 00 00", "2026 03 05 09 15 00"}}, {"23:15", "23", "15", "disabled"}},
      {"equal times count nothing", {{1, "2026 03 05 09 00 00", "2026 03 05 09 00 00"}}, {"00:00", "3", "30", "enabled"}},
      {"a running log counts nothing",
       {{1, "2026 03 05 09 00 00", ""}, {2, "2026 03 05 11 00 00", "2026 03 05 11 20 00"}},
       {"00:20", "0", "20", "disabled"}},
  };
  for (const TotalCase& c : cases) {
    SCOPED_TRACE(c.name);
    Sqlite("DELETE FROM entry_time_log");
    for (const auto& [id, start, end] : c.logs) Logs({{id, start, end}});
    QPointer<EntryWindow> w = OpenEdit(7);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->lstTimeLog()->RowCount(), int(c.logs.size()));
    EXPECT_EQ(Totals(w), c.totals);
    w->close();
    QApplication::processEvents();
  }
}

struct CheckCase {
  const char* name;
  int column;
  QString typed;
  QStringList messages;
  QString start, end;  // the log afterwards
  QStringList row;     // the row afterwards
};

// Row 0 holds 09:00 to 10:30 on 5 March; it is edited and left for row 1 at 14:00.
TEST_F(EntryTimeLogs, LeavingARowChecksItsCells) {
  // Two-line messages show with an empty line between the lines.
  const QString nl = SharedLibrary::EndOfLine + SharedLibrary::EndOfLine;
  const auto pastMidnight = [&](int h, int m) {
    return "The end time is before the start time" + nl + "The time is counted as running past midnight, to " +
           Time(h, m) + " on " + Day(2026, 3, 6) + ".";
  };
  const CheckCase cases[] = {
      {"unedited: marked changed, nothing moves", -1, "", {}, "2026-03-05 09:00:00", "2026-03-05 10:30:00",
       {Day(2026, 3, 5), Time(9, 0), Time(10, 30)}},
      {"midnight start is a time", 1, Time(0, 0), {}, "2026-03-05 00:00:00", "2026-03-05 10:30:00",
       {Day(2026, 3, 5), Time(0, 0), Time(10, 30)}},
      {"free-form time", 2, "11.15a", {}, "2026-03-05 09:00:00", "2026-03-05 11:15:00",
       {Day(2026, 3, 5), Time(9, 0), Time(11, 15)}},
      {"another date moves both times", 0, Day(2026, 3, 2), {}, "2026-03-02 09:00:00", "2026-03-02 10:30:00",
       {Day(2026, 3, 2), Time(9, 0), Time(10, 30)}},
      {"24-hour time read as written, whatever the hour now", 2, "12:45", {}, "2026-03-05 09:00:00",
       "2026-03-05 12:45:00", {Day(2026, 3, 5), Time(9, 0), Time(12, 45)}},
      {"end at midnight runs to the next day", 2, "12am", {pastMidnight(0, 0)}, "2026-03-05 09:00:00",
       "2026-03-06 00:00:00", {Day(2026, 3, 5), Time(9, 0), Time(0, 0)}},
      {"end before start runs past midnight", 2, Time(8, 0), {pastMidnight(8, 0)}, "2026-03-05 09:00:00",
       "2026-03-06 08:00:00", {Day(2026, 3, 5), Time(9, 0), Time(8, 0)}},
      {"cleared start", 1, "", {}, "unset", "2026-03-05 10:30:00", {Day(2026, 3, 5), "", Time(10, 30)}},
      {"cleared end", 2, "", {}, "2026-03-05 09:00:00", "unset", {Day(2026, 3, 5), Time(9, 0), ""}},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    Sqlite("DELETE FROM entry_time_log");
    Logs({{1, "2026 03 05 09 00 00", "2026 03 05 10 30 00"}, {2, "2026 03 06 08 00 00", "2026 03 06 08 30 00"}});
    messages->shown.clear();
    QPointer<EntryWindow> w = OpenEdit(7);
    ASSERT_TRUE(w);
    w->lstTimeLog()->SetListIndex(0);
    if (c.column >= 0) Type(w, 0, c.column, c.typed);
    w->lstTimeLog()->CommitEdit();
    w->lstTimeLog()->SetListIndex(1);
    EXPECT_EQ(messages->Texts(), c.messages);
    EntryTimeLog* log = LogOf(w, 1);
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(log->Changed);
    EXPECT_FALSE(LogOf(w, 2)->Changed);
    EXPECT_EQ(Stamp(log->StartDateTime), c.start);
    EXPECT_EQ(Stamp(log->EndDateTime), c.end);
    EXPECT_EQ(Row(w, 0), c.row);
    w->close();
    QApplication::processEvents();
  }
}

// An unreadable date leaves the log and the typed cells alone, every time the row is left.
TEST_F(EntryTimeLogs, AnInvalidDateIsReportedEachTimeAndChangesNothing) {
  Logs({{1, "2026 03 05 09 00 00", "2026 03 05 10 30 00"}, {2, "2026 03 06 08 00 00", "2026 03 06 08 30 00"}});
  QPointer<EntryWindow> w = OpenEdit(7);
  ASSERT_TRUE(w);
  w->lstTimeLog()->SetListIndex(0);
  Type(w, 0, 0, "");
  w->lstTimeLog()->CommitEdit();
  Type(w, 0, 2, Time(11, 0));
  w->lstTimeLog()->SetListIndex(1);
  w->lstTimeLog()->SetListIndex(0);
  w->lstTimeLog()->SetListIndex(1);
  const QString message = "Invalid Date entered. Please correct and try again";
  EXPECT_EQ(messages->Texts(), QStringList({message, message}));
  EntryTimeLog* log = LogOf(w, 1);
  EXPECT_FALSE(log->Changed);
  EXPECT_EQ(Stamp(log->EndDateTime), "2026-03-05 10:30:00");
  EXPECT_EQ(Row(w, 0), QStringList({"", Time(9, 0), Time(11, 0)}));
}

// A time that cannot be read is refused with the text quoted: the log, its cells and the books
// keep what they held, and a save stops there with the window open.
TEST_F(EntryTimeLogs, AnUnreadableTimeIsRefusedAndNothingIsStored) {
  const QString nl = SharedLibrary::EndOfLine + SharedLibrary::EndOfLine;
  struct Refused {
    int column;
    const char* typed;
  };
  const Refused cases[] = {{1, "abc"},  {1, "-1:00"}, {2, "25:00"}, {2, "1,5"}, {2, "12:60"},
                           {1, "１２"}, {2, "13pm"},  {1, "9:5"},   {2, "1e3"}};
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.typed);
    Sqlite("DELETE FROM entry_time_log");
    Logs({{1, "2026 03 05 09 00 00", "2026 03 05 10 30 00"}, {2, "2026 03 06 08 00 00", "2026 03 06 08 30 00"}});
    messages->shown.clear();
    QPointer<EntryWindow> w = OpenEdit(7);
    ASSERT_TRUE(w);
    const QString typed = QString::fromUtf8(c.typed);
    w->lstTimeLog()->SetListIndex(0);
    Type(w, 0, c.column, typed);
    w->lstTimeLog()->CommitEdit();
    w->lstTimeLog()->SetListIndex(1);
    const QString which = c.column == 1 ? "Start" : "End";
    EXPECT_EQ(messages->Texts(),
              QStringList({"Invalid " + which + " Time Entered" + nl + "\"" + typed +
                           "\" is not a time of day. Type it on the 24-hour clock, such as 13:30, or with am or pm; "
                           "nothing was changed."}));
    EXPECT_FALSE(LogOf(w, 1)->Changed);
    EXPECT_EQ(Stamp(LogOf(w, 1)->StartDateTime), "2026-03-05 09:00:00");
    EXPECT_EQ(Stamp(LogOf(w, 1)->EndDateTime), "2026-03-05 10:30:00");
    EXPECT_EQ(w->lstTimeLog()->Cell(0, c.column), typed);

    // Back on the row and saved: refused again, nothing stored, the window stays.
    w->lstTimeLog()->SetListIndex(0);
    messages->shown.clear();
    w->btnAction()->click();
    QApplication::processEvents();
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(Sqlite("SELECT start_date_time, end_date_time FROM entry_time_log WHERE entry_time_log_id = 1"),
              "2026 03 05 09 00 00|2026 03 05 10 30 00");
    EXPECT_EQ(Sqlite("SELECT hours FROM entry WHERE entry_id = 7"), "3.5");
    w->close();
    QApplication::processEvents();
  }
}

// A row refused when it was left (a time that is no time, a day before the program's first
// day) keeps the entry from being stored wherever the selection went: Create says why again
// and stores nothing, neither the log as "+" made it nor one nobody typed; mended, it bills
// what was typed.
TEST_F(EntryTimeLogs, ARefusedRowKeepsTheEntryFromBeingStoredUntilItIsMended) {
  const QString nl = SharedLibrary::EndOfLine + SharedLibrary::EndOfLine;
  const QString badTime = "Invalid Start Time Entered" + nl +
                          "\"14h30\" is not a time of day. Type it on the 24-hour clock, such as 13:30, or with am "
                          "or pm; nothing was changed.";
  const QString badDay = "Invalid Date entered. Please correct and try again" + nl + "A time log can be dated from " +
                         Day(1904, 1, 1) + " on; nothing was changed.";
  {
    SCOPED_TRACE("a new entry, its recorded log given a time that is no time");
    QPointer<EntryWindow> w = OpenNew();
    ASSERT_TRUE(w);
    w->btnRecordTime()->click();
    Type(w, 0, 1, "14h30");
    w->lstTimeLog()->CommitEdit();
    w->lstTimeLog()->SetListIndex(-1);  // a click on the list's empty space
    EXPECT_EQ(messages->Texts(), QStringList{badTime});
    messages->shown.clear();
    w->btnAction()->click();
    QApplication::processEvents();
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(messages->Texts(), QStringList{badTime});
    EXPECT_EQ(Sqlite("SELECT count(*) FROM entry WHERE entry_id > 100"), "0");
    EXPECT_EQ(Sqlite("SELECT count(*) FROM entry_time_log"), "0");
    messages->shown.clear();
    w->lstTimeLog()->SetListIndex(0);
    Type(w, 0, 1, "14:30");
    w->lstTimeLog()->CommitEdit();
    Type(w, 0, 2, "15:00");
    w->lstTimeLog()->CommitEdit();
    w->btnAction()->click();
    QApplication::processEvents();
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join(" / ").toStdString();
    EXPECT_EQ(Sqlite("SELECT start_date_time || '|' || end_date_time FROM entry_time_log"),
              "2026 03 05 14 30 00|2026 03 05 15 00 00");
    EXPECT_EQ(Sqlite("SELECT hours FROM entry WHERE entry_id > 100"), "0.5");
  }
  {
    SCOPED_TRACE("a stored log moved to a day before the first");
    Logs({{1, "2026 03 05 09 00 00", "2026 03 05 10 30 00"}, {2, "2026 03 06 08 00 00", "2026 03 06 08 30 00"}});
    messages->shown.clear();
    QPointer<EntryWindow> w = OpenEdit(7);
    ASSERT_TRUE(w);
    w->lstTimeLog()->SetListIndex(0);
    Type(w, 0, 0, Day(1903, 12, 31));
    w->lstTimeLog()->CommitEdit();
    Type(w, 0, 1, Time(10, 0));
    w->lstTimeLog()->CommitEdit();
    Type(w, 0, 2, Time(11, 30));
    w->lstTimeLog()->CommitEdit();
    w->lstTimeLog()->SetListIndex(1);
    EXPECT_EQ(messages->Texts(), QStringList{badDay});
    EXPECT_FALSE(LogOf(w, 1)->Changed);
    EXPECT_EQ(Stamp(LogOf(w, 1)->StartDateTime), "2026-03-05 09:00:00");
    messages->shown.clear();
    w->btnAction()->click();
    QApplication::processEvents();
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(messages->Texts(), QStringList{badDay});
    EXPECT_EQ(Sqlite("SELECT start_date_time || '|' || end_date_time FROM entry_time_log WHERE entry_time_log_id = 1"),
              "2026 03 05 09 00 00|2026 03 05 10 30 00");
    EXPECT_EQ(Sqlite("SELECT hours FROM entry WHERE entry_id = 7"), "3.5");
    // Deleted, the refused row goes with what was typed into it, and the entry is stored.
    messages->shown.clear();
    w->lstTimeLog()->SetListIndex(0);
    messages->shown.clear();
    w->btnDeleteTime()->click();
    w->btnAction()->click();
    QApplication::processEvents();
    EXPECT_TRUE(w.isNull()) << messages->Texts().join(" / ").toStdString();
    EXPECT_EQ(Sqlite("SELECT group_concat(entry_time_log_id) FROM entry_time_log WHERE entry_id = 7"), "2");
    EXPECT_EQ(Sqlite("SELECT hours FROM entry WHERE entry_id = 7"), "0.5");
  }
}

// Typed as a person in the United States types them, at 8 in the morning: 9:00 to 12:45 is
// three hours and three quarters, 23:00 to 1:40 runs past midnight; what the save stores
// bills those hours.
TEST_F(EntryTimeLogs, TypedTimesBillWhatWasWorked) {
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  clock->Set(QDateTime(QDate(2026, 3, 5), QTime(8, 0), Qt::UTC));
  struct Worked {
    const char *start, *end;
    const char* storedEnd;
    const char* hours;
  };
  const Worked cases[] = {{"9:00", "12:45", "2026 03 05 12 45 00", "3.75"},
                          {"23:00", "1:40", "2026 03 06 01 40 00", "2.66666666666667"},
                          {"9:00 AM", "12:45 PM", "2026 03 05 12 45 00", "3.75"},
                          {"23:00", "22:00", "2026 03 06 22 00 00", "23.0"}};
  for (const Worked& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " to " + c.end);
    Sqlite("DELETE FROM entry_time_log");
    Logs({{1, "2026 03 05 10 00 00", "2026 03 05 11 00 00"}});
    QPointer<EntryWindow> w = OpenEdit(7);
    ASSERT_TRUE(w);
    w->lstTimeLog()->SetListIndex(0);
    Type(w, 0, 1, c.start);
    w->lstTimeLog()->CommitEdit();
    Type(w, 0, 2, c.end);
    w->lstTimeLog()->CommitEdit();
    w->btnAction()->click();
    QApplication::processEvents();
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(Sqlite("SELECT end_date_time FROM entry_time_log WHERE entry_time_log_id = 1"), c.storedEnd);
    EXPECT_EQ(Sqlite("SELECT hours FROM entry WHERE entry_id = 7"), c.hours);
    if (w) w->close();
    QApplication::processEvents();
    messages->shown.clear();
  }
}

// In zones whose clock goes forward or back that night, what is billed is the time that passed:
// a time the clock skips is refused with nothing stored, one it shows twice is said.
TEST_F(EntryTimeLogs, AnHourWorkedBillsAnHourAcrossTheNightsTheClockMoves) {
  const QString nl = SharedLibrary::EndOfLine + SharedLibrary::EndOfLine;
  struct Night {
    const char* zone;
    QDate day;
    QTime start, end;
    const char* hours;  // stored; 3.5 when refused
    QStringList said;
  };
  const QDate spring(2026, 3, 29), autumn(2026, 11, 1);
  const Night cases[] = {
      {"Europe/Berlin", spring, QTime(1, 30), QTime(3, 30), "1.0", {}},
      {"America/New_York", autumn, QTime(0, 30), QTime(2, 30), "3.0", {}},
      {"UTC", spring, QTime(1, 30), QTime(3, 30), "2.0", {}},
      {"America/New_York", autumn, QTime(0, 30), QTime(1, 30), "1.0",
       {Time(1, 30) + " comes twice on " + Day(2026, 11, 1) + ": the clock goes back an hour that night" + nl +
        "The end is counted at the first " + Time(1, 30) + ", before the clock goes back."}},
      {"America/New_York", autumn, QTime(1, 50), QTime(1, 10), "0.333333333333333",
       {Time(1, 50) + " comes twice on " + Day(2026, 11, 1) + ": the clock goes back an hour that night" + nl +
            "The start is counted at the first " + Time(1, 50) + ", before the clock goes back.",
        Time(1, 10) + " comes twice on " + Day(2026, 11, 1) + ": the clock goes back an hour that night" + nl +
           "The end is counted at the second " + Time(1, 10) + ", after the clock went back."}},
      {"Europe/Berlin", spring, QTime(1, 30), QTime(2, 30), "3.5",
       {"Invalid End Time Entered" + nl + Time(2, 30) + " is not on the clock on " + Day(2026, 3, 29) +
        ": the clock goes forward over that hour. Nothing was changed."}},
  };
  for (const Night& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + c.start.toString().toStdString() + " to " + c.end.toString().toStdString());
    testsupport::ScopedTimeZone zone(c.zone);
    Sqlite("DELETE FROM entry_time_log");
    Sqlite("UPDATE entry SET hours = 3.5 WHERE entry_id = 7");
    const QString stored = c.day.toString("yyyy MM dd ");
    Logs({{1, qPrintable(stored + "10 00 00"), qPrintable(stored + "11 00 00")}});
    messages->shown.clear();
    QPointer<EntryWindow> w = OpenEdit(7);
    ASSERT_TRUE(w);
    w->lstTimeLog()->SetListIndex(0);
    Type(w, 0, 1, SharedLibrary::ShortTimeText(c.start));
    w->lstTimeLog()->CommitEdit();
    Type(w, 0, 2, SharedLibrary::ShortTimeText(c.end));
    w->lstTimeLog()->CommitEdit();
    w->btnAction()->click();
    QApplication::processEvents();
    EXPECT_EQ(messages->Texts(), c.said);
    EXPECT_EQ(Sqlite("SELECT hours FROM entry WHERE entry_id = 7"), c.hours);
    EXPECT_EQ(w.isNull(), QString(c.hours) != "3.5");
    if (w) w->close();
    QApplication::processEvents();
  }
}

// The project's hours count the logs of the entry just stored, new or edited: the logs are
// written after the entry, and the project's figures follow them.
TEST_F(EntryTimeLogs, TheProjectsHoursCountTheEntryJustSaved) {
  Sqlite("INSERT INTO project(project_id, customer_id, project_name, status, active_flg, current_balance, "
         "hours_current) VALUES (5, 'C1', 'Roof repair', 'OPEN', 'Y', 0, '00:00')");
  struct Logged {
    std::vector<std::pair<QTime, QTime>> logs;
    bool edit;
    const char* hoursCurrent;
  };
  const Logged cases[] = {{{{QTime(8, 0), QTime(9, 30)}}, false, "01:30"},
                          {{{QTime(8, 0), QTime(10, 0)}, {QTime(13, 0), QTime(14, 30)}}, false, "03:30"},
                          {{{QTime(8, 0), QTime(9, 30)}}, true, "01:30"}};
  for (const Logged& c : cases) {
    SCOPED_TRACE(c.hoursCurrent + std::string(c.edit ? " edited" : " new"));
    Sqlite("DELETE FROM entry_time_log");
    Sqlite("DELETE FROM entry WHERE entry_id <> 7");
    Sqlite("UPDATE entry SET project_id = 5 WHERE entry_id = 7");
    Sqlite("UPDATE project SET hours_current = '00:00' WHERE project_id = 5");
    QPointer<EntryWindow> w;
    if (c.edit) {
      w = OpenEdit(7);
    } else {
      w = OpenNew("C1", 5);
    }
    ASSERT_TRUE(w);
    for (const auto& [start, end] : c.logs) {
      w->btnRecordTime()->click();
      const int row = w->lstTimeLog()->LastIndex();
      Type(w, row, 1, SharedLibrary::ShortTimeText(start));
      w->lstTimeLog()->CommitEdit();
      Type(w, row, 2, SharedLibrary::ShortTimeText(end));
      w->lstTimeLog()->CommitEdit();
    }
    w->btnAction()->click();
    QApplication::processEvents();
    EXPECT_TRUE(w.isNull()) << messages->Texts().join(" / ").toStdString();
    EXPECT_EQ(Sqlite("SELECT hours_current FROM project WHERE project_id = 5"), c.hoursCurrent);
    if (w) w->close();
    QApplication::processEvents();
  }
}

// With a 12-hour form, a row that shows midnight or a morning time keeps them when it is left
// in the afternoon.
TEST_F(EntryTimeLogs, ShownTimesReadBackUnchangedInA12HourForm) {
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  Logs({{1, "2026 03 05 00 00 00", "2026 03 05 09 00 00"}, {2, "2026 03 06 08 00 00", "2026 03 06 08 30 00"}});
  QPointer<EntryWindow> w = OpenEdit(7);
  ASSERT_TRUE(w);
  w->lstTimeLog()->SetListIndex(0);
  w->lstTimeLog()->SetListIndex(1);
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join(" / ").toStdString();
  EXPECT_EQ(Stamp(LogOf(w, 1)->StartDateTime), "2026-03-05 00:00:00");
  EXPECT_EQ(Stamp(LogOf(w, 1)->EndDateTime), "2026-03-05 09:00:00");
  EXPECT_EQ(w->lblTotalTime()->text(), "09:30");  // with log 2's half hour
}

// A row whose identifier has no log is reported; the logs are totalled all the same.
TEST_F(EntryTimeLogs, ARowWithoutItsLogIsReported) {
  Logs({{1, "2026 03 05 09 00 00", "2026 03 05 10 00 00"}});
  QPointer<EntryWindow> w = OpenEdit(7);
  ASSERT_TRUE(w);
  w->lstTimeLog()->Add(Day(2026, 3, 5), 999);
  w->lstTimeLog()->SetListIndex(1);
  w->txtHours()->setText("5");
  w->lstTimeLog()->SetListIndex(0);
  EXPECT_EQ(messages->Texts(), QStringList({"Could not locate record to modify"}));
  EXPECT_FALSE(LogOf(w, 1)->Changed);
  EXPECT_EQ(w->txtHours()->text(), "1");  // totalled again
}

// A header sort moves the selected row without checking it; a later check of a moved row
// changes that row's log only.
TEST_F(EntryTimeLogs, SortingKeepsRowsTiedToTheirLogs) {
  Logs({{1, "2026 03 06 09 00 00", "2026 03 06 10 00 00"}, {2, "2026 03 05 13 00 00", "2026 03 05 14 00 00"}});
  QPointer<EntryWindow> w = OpenEdit(7);
  ASSERT_TRUE(w);
  IDHolderListBox* list = w->lstTimeLog();
  ASSERT_EQ(list->GetID(0).IntegerValue(), 2);
  list->SetListIndex(0);
  Type(w, 0, 2, Time(14, 30));
  // A click on the "Start" heading sorts as text: 09:00 before 13:00.
  QHeaderView* header = list->horizontalHeader();
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                    QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
  ASSERT_EQ(list->GetID(0).IntegerValue(), 1);
  EXPECT_EQ(list->ListIndex(), 1);
  EXPECT_EQ(list->PrevListIndex, 1);
  EXPECT_FALSE(LogOf(w, 1)->Changed);
  EXPECT_FALSE(LogOf(w, 2)->Changed);
  EXPECT_EQ(list->Cell(1, 2), Time(14, 30));  // the open editor was kept

  list->SetListIndex(0);
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join(" / ").toStdString();
  EXPECT_TRUE(LogOf(w, 2)->Changed);
  EXPECT_EQ(Stamp(LogOf(w, 2)->EndDateTime), "2026-03-05 14:30:00");
  EXPECT_FALSE(LogOf(w, 1)->Changed);
  EXPECT_EQ(Stamp(LogOf(w, 1)->EndDateTime), "2026-03-06 10:00:00");
}

struct DeleteCase {
  const char* name;
  int logs;
  int row;
  int selectedAfter;
  std::vector<int> idsAfter;
};

TEST_F(EntryTimeLogs, DeletingMarksTheLogAndMovesTheSelectionWithoutAChecking) {
  const DeleteCase cases[] = {
      {"the only row", 1, 0, -1, {}},
      {"the last row", 3, 2, 1, {1, 2}},
      {"a middle row", 3, 1, 1, {1, 3}},
  };
  for (const DeleteCase& c : cases) {
    SCOPED_TRACE(c.name);
    Sqlite("DELETE FROM entry_time_log");
    Logs({{1, "2026 03 05 08 00 00", "2026 03 05 09 00 00"}});
    if (c.logs > 1) Logs({{2, "2026 03 05 10 00 00", "2026 03 05 10 30 00"}, {3, "2026 03 05 11 00 00", ""}});
    messages->shown.clear();
    QPointer<EntryWindow> w = OpenEdit(7);
    ASSERT_TRUE(w);
    IDHolderListBox* list = w->lstTimeLog();
    list->SetListIndex(c.row);
    Type(w, c.row, 2, "typed and dropped");
    w->btnDeleteTime()->click();
    EXPECT_EQ(list->ListIndex(), c.selectedAfter);
    std::vector<int> ids;
    for (int r = 0; r < list->RowCount(); ++r) ids.push_back(list->GetID(r).IntegerValue());
    EXPECT_EQ(ids, c.idsAfter);
    EntryTimeLog* deleted = LogOf(w, c.row + 1);
    ASSERT_NE(deleted, nullptr);  // kept in the entry's list for the save
    EXPECT_TRUE(deleted->Deleted);
    for (EntryTimeLog* log = w->Ent->TimeLogPtr.get(); log; log = log->NextPtr.get()) EXPECT_FALSE(log->Changed);
    EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join(" / ").toStdString();
    EXPECT_EQ(w->btnDeleteTime()->isEnabled(), c.selectedAfter >= 0);
    w->close();
    QApplication::processEvents();
  }
}

// The only complete log deleted: the hours fields open again and keep the last total.
TEST_F(EntryTimeLogs, DeletingTheLastCompleteLogKeepsTheLastTotal) {
  Logs({{1, "2026 03 05 08 00 00", "2026 03 05 09 15 00"}});
  QPointer<EntryWindow> w = OpenEdit(7);
  ASSERT_TRUE(w);
  w->lstTimeLog()->SetListIndex(0);
  w->btnDeleteTime()->click();
  EXPECT_EQ(Totals(w), QStringList({"01:15", "1", "15", "enabled"}));
}

// What the save writes: edited, deleted and added logs by their marks, nothing for a log added
// and deleted again, and a report for a stored log whose row went away meanwhile.
TEST_F(EntryTimeLogs, SavingWritesTheLogsByTheirMarks) {
  Logs({{1, "2026 03 05 08 00 00", "2026 03 05 09 00 00"},
        {2, "2026 03 05 10 00 00", "2026 03 05 10 30 00"},
        {3, "2026 03 05 11 00 00", "2026 03 05 11 30 00"},
        {4, "2026 03 05 12 00 00", "2026 03 05 12 30 00"}});
  QPointer<EntryWindow> w = OpenEdit(7);
  ASSERT_TRUE(w);
  IDHolderListBox* list = w->lstTimeLog();
  list->SetListIndex(1);
  w->btnDeleteTime()->click();  // log 2; row 1 now log 3
  w->btnDeleteTime()->click();  // log 3
  list->SetListIndex(0);
  Type(w, 0, 2, Time(9, 45));   // log 1, checked as "+" selects the new row
  w->btnRecordTime()->click();  // log 51, running; checked by the save
  w->btnRecordTime()->click();  // log 52
  w->btnDeleteTime()->click();  // log 52 again
  Sqlite("DELETE FROM entry_time_log WHERE entry_time_log_id = 3");  // behind the window's back
  w->btnAction()->click();
  QApplication::processEvents();
  EXPECT_TRUE(w.isNull());
  EXPECT_EQ(messages->Texts(),
            QStringList({"Could not delete time log: " + Day(2026, 3, 5) + ", " + Time(11, 0) + " to " + Time(11, 30)}));
  const QString second = Time(0, 0, 27) != Time(0, 0) ? "27" : "00";  // as the short time form shows it
  EXPECT_EQ(Sqlite("SELECT entry_time_log_id, entry_id, start_date_time, end_date_time FROM entry_time_log "
                   "ORDER BY entry_time_log_id"),
            "1|7|2026 03 05 08 00 00|2026 03 05 09 45 00\n"
            "4|7|2026 03 05 12 00 00|2026 03 05 12 30 00\n"
            "51|7|2026 03 05 14 00 " + second + "|1904 01 01 00 00 00");  // the records' stored form of "no end"
  // 08:00 to 09:45 and 12:00 to 12:30 make the entry's hours.
  EXPECT_EQ(Sqlite("SELECT hours FROM entry WHERE entry_id = 7"), "2.25");
}

}  // namespace
