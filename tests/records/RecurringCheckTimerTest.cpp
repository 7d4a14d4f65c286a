#include "platform/EventLoop.h"
#include "app/GlobalVariables.h"
#include "db/Connection.h"
#include "app/DateText.h"
#include "records/EntryTimeLog.h"
#include "records/Recurring.h"
#include "records/RecurringCheckTimer.h"
#include "tests/records/ProjectEntryFixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QDeadlineTimer>
#include <sqlite3.h>
#include <atomic>

namespace {

// A template entry of customer C1 ("One") with two taxes and two time logs, and the timer
// with its viewer refreshes recorded. Today is Tuesday 31 March 2009.
class RecurringCheck : public ProjectEntryTest {
protected:
  void SetUp() override {
    ProjectEntryTest::SetUp();
    RecurringCheckTimer::RefreshViewers = [this](const QString& id) { refreshed << id; };
    Sqlite("insert into tax (tax_id, tax_name) values (1, 'State'), (2, 'City'), (3, 'Unused')");
    templateID = NewTemplate("Weekly cleaning", 80);
  }
  void TearDown() override {
    RecurringCheckTimer::RefreshViewers = nullptr;
    ProjectEntryTest::TearDown();
  }

  int NewTemplate(const QString& description, double total) {
    Entry entry;
    entry.EntryID = entry.GetNextSequence();
    entry.Cust = std::make_shared<Customer>();
    entry.Cust->CustomerID = "C1";
    entry.Description = description;
    entry.EntryTotal = entry.FinalTotal = total;
    entry.EntryDate = platform::Date(2009, 3, 3, 9, 15);
    entry.TaxSet(1);
    entry.TaxSet(2);
    EXPECT_TRUE(entry.Create());
    for (int hour : {9, 13}) {
      EntryTimeLog log;
      log.EntryTimeLogID = log.GetNextSequence();
      log.EntryID = entry.EntryID;
      log.StartDateTime = platform::Date(2009, 3, 3, hour);
      log.EndDateTime = platform::Date(2009, 3, 3, hour + 2, 30);
      EXPECT_TRUE(log.Create());
    }
    return entry.EntryID;
  }

  void Schedule(int entryID, const QString& next, const QString& end, int dayOfWeek = 3) {
    Sqlite(QStringLiteral("insert into recurring values (%1, '2009 01 01 00 00 00', '%2', '%3', %4, 0, 0, null)")
               .arg(entryID)
               .arg(end, next)
               .arg(dayOfWeek));
  }
  QString NextDates() const { return Sqlite("select group_concat(next_entry_date, ',') from recurring"); }
  // The copies: "date|description|final total|tax ids|time log count".
  QString Copies() const {
    return Sqlite(QStringLiteral(
                      "select group_concat(entry_date || '|' || entry_desc || '|' || final_total || '|' || "
                      "(select group_concat(tax_id) from tax_relation t where t.entry_id = e.entry_id) || '|' || "
                      "(select count(*) from entry_time_log l where l.entry_id = e.entry_id), ';') "
                      "from entry e where entry_id not in (select entry_id from recurring)"))
        .replace(" 00 00 00", "");
  }
  QString EntrySequence() const { return Sqlite("select current_value from sequence where sequence_name = 'entry'"); }

  testsupport::ScopedClock clock{QDateTime(QDate(2009, 3, 31), QTime(12, 0), Qt::UTC)};
  RecurringCheckTimer timer;
  QStringList refreshed;
  int templateID = 0;
};

TEST_F(RecurringCheck, AScheduleBehindIsCaughtUpOneOccurrencePerTick) {
  SharedLibrary::TestMode = true;
  Schedule(templateID, "2009 03 10 00 00 00", "9999 12 30 00 00 00");
  const QString copy = "Weekly cleaning|80.0|1,2|2";
  const struct {
    QString copies, next;
  } ticks[] = {
      {"2009 03 10|" + copy, "2009 03 17 00 00 00"},
      {"2009 03 10|" + copy + ";2009 03 17|" + copy, "2009 03 24 00 00 00"},
      {"2009 03 10|" + copy + ";2009 03 17|" + copy + ";2009 03 24|" + copy, "2009 03 31 00 00 00"},
      {"2009 03 10|" + copy + ";2009 03 17|" + copy + ";2009 03 24|" + copy + ";2009 03 31|" + copy,
       "2009 04 07 00 00 00"},
  };
  for (const auto& tick : ticks) {
    timer.Event_Action();
    EXPECT_EQ(Copies(), tick.copies);
    EXPECT_EQ(NextDates(), tick.next);
  }
  EXPECT_EQ(refreshed, QStringList({"C1", "C1", "C1", "C1"}));
  // The copies' time logs: new identifiers, the template's times.
  EXPECT_EQ(Sqlite("select count(distinct entry_time_log_id) || '|' || count(distinct start_date_time || "
                   "end_date_time) from entry_time_log"),
            "10|2");
  EXPECT_EQ(Sqlite("select count(*) from recurring r join entry e on e.entry_id = r.entry_id"), "1");
  EXPECT_EQ(Sqlite("select current_balance from customer where customer_id = 'C1'"), "400.0");
  EXPECT_EQ(EntrySequence(), "5");

  // Nothing due: no entry, no refresh, only the first debug line.
  const qsizetype logged = DebugLog().size();
  timer.Event_Action();
  EXPECT_EQ(Sqlite("select count(*) from entry"), "5");
  EXPECT_EQ(refreshed.size(), 4);
  EXPECT_EQ(DebugLog().mid(logged).count("Checking for recurring entries..."), 1);
  EXPECT_FALSE(DebugLog().mid(logged).contains("new recurring entries"));
  EXPECT_TRUE(DebugLog().contains("Created 1 new recurring entries"));
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
}

TEST_F(RecurringCheck, TheEndDateIsComparedWithToday) {
  const int endsToday = NewTemplate("Ends today", 10);
  const int endedYesterday = NewTemplate("Ended yesterday", 20);
  Schedule(templateID, "2009 03 31 00 00 00", "9999 12 30 00 00 00");
  Schedule(endsToday, "2009 03 24 00 00 00", "2009 03 31 00 00 00");
  Schedule(endedYesterday, "2009 03 24 00 00 00", "2009 03 30 00 00 00");
  timer.Event_Action();
  EXPECT_EQ(Copies(), "2009 03 24|Ends today|10.0|1,2|2;2009 03 31|Weekly cleaning|80.0|1,2|2");
  // Two copies for one customer: one refresh.
  EXPECT_EQ(refreshed, QStringList({"C1"}));
}

TEST_F(RecurringCheck, AScheduleWithoutRuleOrTemplateIsReportedOnceAndUsesNoIdentifier) {
  Schedule(templateID, "", "9999 12 30 00 00 00", 0);
  Schedule(999, "2009 03 30 00 00 00", "9999 12 30 00 00 00");
  const QString sequence = EntrySequence();
  for (int tick = 0; tick < 3; ++tick) timer.Event_Action();
  EXPECT_EQ(messages->Texts(),
            QStringList({"Could not create the recurring entry for One", "Entry was not found to load (999)"}));
  EXPECT_EQ(EntrySequence(), sequence);
  EXPECT_EQ(Copies(), "");
  EXPECT_EQ(NextDates(), ",2009 03 30 00 00 00");
  EXPECT_TRUE(refreshed.isEmpty());

  // A new business opening reports them again.
  RecurringCheckTimer reopened;
  reopened.Event_Action();
  EXPECT_EQ(messages->shown.size(), 4u);
}

TEST_F(RecurringCheck, AFailedCopyLeavesTheScheduleAndStoresNothing) {
  Schedule(templateID, "2009 03 24 00 00 00", "9999 12 30 00 00 00");
  BreakTable("entry_time_log", "INSERT");
  const QString before = Sqlite("select * from recurring");
  timer.Event_Action();
  timer.Event_Action();  // reported once
  EXPECT_EQ(messages->Texts(), QStringList({"Could not copy over the time logs for the recurring entry",
                                            "Could not create the recurring entry for One"}));
  EXPECT_EQ(Sqlite("select * from recurring"), before);
  EXPECT_EQ(Copies(), "");
  EXPECT_EQ(Sqlite("select count(*) from tax_relation"), "2");
  EXPECT_TRUE(refreshed.isEmpty());

  // Once the database takes writes again, the next opening makes the same occurrence.
  Sqlite("drop trigger break_entry_time_log");
  RecurringCheckTimer reopened;
  reopened.Event_Action();
  EXPECT_EQ(Copies(), "2009 03 24|Weekly cleaning|80.0|1,2|2");
  EXPECT_EQ(NextDates(), "2009 03 31 00 00 00");
}

// The copies of a check are committed together: a commit the file refuses (another program
// reads it past the wait for it) stores none of them and moves no schedule on. It is said, not
// again at the next tick, and the next opening makes the same entries.
TEST_F(RecurringCheck, ACommitTheFileRefusesStoresNothingAndIsSaidOnce) {
  Schedule(templateID, "2009 03 24 00 00 00", "9999 12 30 00 00 00");
  const QString before = Sqlite("select * from recurring");
  sqlite3* reader = nullptr;
  ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(file).constData(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM entry;", nullptr, nullptr, nullptr), SQLITE_OK);
  timer.Event_Action();
  sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(reader);
  const QStringList said = messages->Texts();
  ASSERT_FALSE(said.isEmpty());
  EXPECT_TRUE(said[0].startsWith("Database Error: Could not save the changes to the database") &&
              said[0].contains("database is locked"))
      << said.join("\n--\n").toStdString();
  EXPECT_EQ(Sqlite("select * from recurring"), before);
  EXPECT_EQ(Copies(), "");
  timer.Event_Action();
  EXPECT_EQ(messages->Texts(), said) << "said once";
  RecurringCheckTimer reopened;
  reopened.Event_Action();
  EXPECT_EQ(Copies(), "2009 03 24|Weekly cleaning|80.0|1,2|2");
  EXPECT_EQ(NextDates(), "2009 03 31 00 00 00");
}

// A disk that fails as the check's group is committed (an I/O error, a full disk) makes the
// engine take the whole transaction back by itself: that refusal is said too, once, with the
// engine's reason, and the next opening makes the same entries. The failure comes from a file
// layer beneath the engine that fails the journal's sync while it is armed.
namespace failing_sync {
std::atomic<bool> armed{false};
sqlite3_vfs* below = nullptr;
sqlite3_vfs vfs{};
struct File {
  sqlite3_file base;
  const sqlite3_io_methods* belowMethods;
  bool journal;
  // The file of the layer below follows.
  sqlite3_file* Below() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};
File* Of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
sqlite3_io_methods methods{};
int Close(sqlite3_file* f) { return Of(f)->belowMethods->xClose(Of(f)->Below()); }
int Read(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return Of(f)->belowMethods->xRead(Of(f)->Below(), b, n, o); }
int Write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
  return Of(f)->belowMethods->xWrite(Of(f)->Below(), b, n, o);
}
int Truncate(sqlite3_file* f, sqlite3_int64 n) { return Of(f)->belowMethods->xTruncate(Of(f)->Below(), n); }
int Sync(sqlite3_file* f, int flags) {
  if (armed && Of(f)->journal) return SQLITE_IOERR_FSYNC;
  return Of(f)->belowMethods->xSync(Of(f)->Below(), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* n) { return Of(f)->belowMethods->xFileSize(Of(f)->Below(), n); }
int Lock(sqlite3_file* f, int l) { return Of(f)->belowMethods->xLock(Of(f)->Below(), l); }
int Unlock(sqlite3_file* f, int l) { return Of(f)->belowMethods->xUnlock(Of(f)->Below(), l); }
int CheckReserved(sqlite3_file* f, int* r) { return Of(f)->belowMethods->xCheckReservedLock(Of(f)->Below(), r); }
int Control(sqlite3_file* f, int op, void* a) { return Of(f)->belowMethods->xFileControl(Of(f)->Below(), op, a); }
int SectorSize(sqlite3_file* f) { return Of(f)->belowMethods->xSectorSize(Of(f)->Below()); }
int Characteristics(sqlite3_file* f) { return Of(f)->belowMethods->xDeviceCharacteristics(Of(f)->Below()); }
int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out) {
  File* file = Of(f);
  const int rc = below->xOpen(below, name, file->Below(), flags, out);
  if (rc != SQLITE_OK || !file->Below()->pMethods) {
    f->pMethods = nullptr;
    return rc;
  }
  file->belowMethods = file->Below()->pMethods;
  file->journal = (flags & SQLITE_OPEN_MAIN_JOURNAL) != 0;
  f->pMethods = &methods;
  return rc;
}
void Install() {
  if (below) return;
  below = sqlite3_vfs_find(nullptr);
  vfs = *below;
  vfs.iVersion = 2;
  vfs.szOsFile = int(sizeof(File)) + below->szOsFile;
  vfs.zName = "failing-sync";
  vfs.pNext = nullptr;
  vfs.xOpen = Open;
  methods.iVersion = 1;
  methods.xClose = Close;
  methods.xRead = Read;
  methods.xWrite = Write;
  methods.xTruncate = Truncate;
  methods.xSync = Sync;
  methods.xFileSize = FileSize;
  methods.xLock = Lock;
  methods.xUnlock = Unlock;
  methods.xCheckReservedLock = CheckReserved;
  methods.xFileControl = Control;
  methods.xSectorSize = SectorSize;
  methods.xDeviceCharacteristics = Characteristics;
  sqlite3_vfs_register(&vfs, 1);
}
}  // namespace failing_sync

TEST_F(RecurringCheck, ACommitTheEngineTakesBackIsSaidOnce) {
  failing_sync::Install();
  Schedule(templateID, "2009 03 24 00 00 00", "9999 12 30 00 00 00");
  const QString before = Sqlite("select * from recurring");
  // A controller of its own opens the file through the failing layer.
  const std::shared_ptr<ConnectionController> opened = GlobalVariables::ConnController;
  GlobalVariables::ConnController = std::make_shared<ConnectionController>(file);
  failing_sync::armed = true;
  timer.Event_Action();
  failing_sync::armed = false;
  const QStringList said = messages->Texts();
  ASSERT_EQ(said.size(), 1) << said.join("\n--\n").toStdString();
  EXPECT_TRUE(said[0].startsWith("Database Error: Could not save the changes to the database") &&
              said[0].contains("disk I/O error"))
      << said[0].toStdString();
  EXPECT_EQ(Sqlite("select * from recurring"), before);
  EXPECT_EQ(Copies(), "");
  timer.Event_Action();
  EXPECT_EQ(messages->Texts(), said) << "said once";
  RecurringCheckTimer reopened;
  reopened.Event_Action();
  EXPECT_EQ(Copies(), "2009 03 24|Weekly cleaning|80.0|1,2|2");
  EXPECT_EQ(NextDates(), "2009 03 31 00 00 00");
  GlobalVariables::ConnController->Close();
  GlobalVariables::ConnController = opened;
}

TEST_F(RecurringCheck, AFailedScheduleSaveStoresNoCopy) {
  Schedule(templateID, "2009 03 24 00 00 00", "9999 12 30 00 00 00");
  BreakTable("recurring", "UPDATE");
  timer.Event_Action();
  ASSERT_EQ(messages->shown.size(), 2u);
  EXPECT_TRUE(messages->shown[0].text.startsWith("Database Error: Could not save recurring entry"));
  EXPECT_EQ(messages->shown[1].text, "Could not create the recurring entry for One");
  EXPECT_EQ(Copies(), "");
  EXPECT_EQ(Sqlite("select count(*) from entry_time_log"), "2");
  EXPECT_EQ(NextDates(), "2009 03 24 00 00 00");
}

TEST_F(RecurringCheck, ATickDuringARunningOneIsSkipped) {
  Schedule(999, "2009 03 30 00 00 00", "9999 12 30 00 00 00");  // its template is gone: a message box
  Schedule(templateID, "2009 03 31 00 00 00", "9999 12 30 00 00 00");
  int nested = 0;
  messages->whileShown = [&] {
    if (++nested == 1) timer.Event_Action();  // the next period comes while the box is open
  };
  timer.Event_Action();
  EXPECT_EQ(nested, 1);
  EXPECT_EQ(Copies(), "2009 03 31|Weekly cleaning|80.0|1,2|2");
  EXPECT_EQ(refreshed, QStringList({"C1"}));
}

// Ends the long steps of records/RecurringCheckTimer.cpp.
// A quit (or Ctrl+".") ends the check between two copies: every copy made is whole with its
// schedule advanced, and the next check catches up the rest.
TEST_F(RecurringCheck, AStopEndsTheCheckBetweenCopiesAndTheNextCatchesUp) {
  const int second = NewTemplate("Monthly audit", 120);
  Schedule(templateID, "2009 03 31 00 00 00", "9999 12 30 00 00 00");
  Schedule(second, "2009 03 31 00 00 00", "9999 12 30 00 00 00");
  const auto copies = [this] { return Copies().isEmpty() ? 0 : Copies().count(';') + 1; };
  // The copies of a group reach the file together: the request comes once the business, as
  // the check itself sees it, holds the first copy.
  bool asking = false;
  platform::SetUserCancelledTest([&] {
    if (asking) return false;  // the count's own statement asks too
    asking = true;
    Connection conn(QStringLiteral("test"), GlobalVariables::ConnController);
    const bool made = conn.QuerySingle(QStringLiteral("SELECT count(*) FROM entry WHERE entry_id NOT IN "
                                                      "(SELECT entry_id FROM recurring)"))
                          .IntegerValue() >= 1;
    asking = false;
    return made;
  });
  timer.Event_Action();
  platform::SetUserCancelledTest(nullptr);
  EXPECT_EQ(copies(), 1) << "stopped after the first copy";
  EXPECT_EQ(Sqlite("select count(*) from recurring where next_entry_date = '2009 03 31 00 00 00'"), "1")
      << "the schedule not served stays due";
  timer.Event_Action();
  EXPECT_EQ(copies(), 2);
  EXPECT_EQ(Sqlite("select count(*) from recurring where next_entry_date = '2009 03 31 00 00 00'"), "0");
}

TEST_F(RecurringCheck, TheTimerRunsTheCheckOnEachPeriod) {
  Schedule(templateID, "2009 03 24 00 00 00", "9999 12 30 00 00 00");
  timer.start(1);
  const QDeadlineTimer deadline(5000);
  while (refreshed.size() < 2 && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  timer.stop();
  EXPECT_EQ(refreshed, QStringList({"C1", "C1"}));
  EXPECT_EQ(NextDates(), "2009 04 07 00 00 00");
}

}  // namespace
