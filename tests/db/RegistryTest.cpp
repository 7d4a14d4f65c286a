/*
 * Checks how a controller tracks its open connections: when idle ones are dropped, what time is
 * kept for each, and what the debug dump writes. The tests move a controlled clock by hand, so
 * time limits are met to the millisecond without waiting. Results are read from the controller and
 * from the debug log on the private desktop, which needs TestMode on.
 */
#include "db/ConnectionCheckTimer.h"
#include "tests/db/DbFixture.h"

#include <QLocale>

namespace {

class Registry : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    // The log's dates follow the default locale; US English gives the "12/14/2026 9:00:00 AM"
    // expected below.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  }
  void TearDown() override {
    // The default locale is shared by the whole process, so later tests must not inherit this one.
    QLocale::setDefault(QLocale::c());
    DbTest::TearDown();
  }
  QString Log() const { return testsupport::ReadTextFile(home.Desktop() + "/Tabrix Debug.txt"); }

  testsupport::ScopedClock clock{QDateTime(QDate(2026, 12, 14), QTime(9, 0, 0))};
};

TEST_F(Registry, IdleConnectionsAreDroppedAfterFiveMinutes) {
  SharedLibrary::TestMode = true;
  Connection idle("Registry.Idle", ctrl), busy("Registry.Busy", ctrl);
  idle.Open();
  busy.Open();
  idle.Query("select 1");
  clock->AdvanceSeconds(300);
  busy.Query("select 1");  // exactly 300 s: kept
  EXPECT_EQ(ctrl->ConnectionCount(), 2);
  clock->AdvanceMilliseconds(1);
  busy.Query("select 1");  // just over: dropped with a debug line
  EXPECT_EQ(ctrl->ConnectionCount(), 1);
  EXPECT_FALSE(ctrl->IsRegistered(&idle));
  EXPECT_TRUE(Log().contains(": ConnectionController Cleanup : Registry.Idle\n"));
  // The last one dropped by the sweep closes the database; the next statement reopens it.
  clock->AdvanceSeconds(301);
  // Check sweeps without running a statement. Busy was last used at 9:05:00.001, so 301 seconds
  // puts it past the limit too.
  ctrl->Check();
  EXPECT_EQ(ctrl->ConnectionCount(), 0);
  EXPECT_FALSE(ctrl->IsDatabaseOpened());
  // A dropped connection that is used again is registered again.
  idle.Query("select 1");
  EXPECT_TRUE(ctrl->IsRegistered(&idle));
  EXPECT_TRUE(ctrl->IsDatabaseOpened());
}

TEST_F(Registry, RegisteringAgainKeepsTheTime) {
  Connection conn("Registry.Again", ctrl);
  conn.Open();
  clock->AdvanceSeconds(200);
  // Opening again at 9:03:20 must neither add a second entry nor move the stored 9:00:00.
  conn.Open();
  ASSERT_EQ(ctrl->LastAccessed.size(), 1u);
  EXPECT_EQ(ctrl->LastAccessed[0], QDateTime(QDate(2026, 12, 14), QTime(9, 0, 0)));
}

TEST_F(Registry, DumpOfTheConnections) {
  SharedLibrary::TestMode = true;
  ctrl->DebugConnections();
  Connection conn("Registry.Dump", ctrl);
  conn.Open();
  // Five statements run, but the dump expected below lists just the first three, with the double
  // space reduced to one.
  for (int i = 1; i <= 5; ++i) conn.Query(QString("select  %1").arg(i));
  GlobalVariables::ConnController = ctrl;
  ConnectionCheckTimer timer;
  timer.Event_Action();
  const QString p = "12/14/2026 9:00:00 AM: ";
  const QString stars(77, '*');
  EXPECT_EQ(Log(), p + stars + "\n" + p + "NO CURRENT CONNECTIONS\n" + p + "  Database is currently closed\n" + p +
                       stars + "\n" + p + stars + "\n" + p + "CURRENT CONNECTIONS\n" + p +
                       "  Database is currently open\n" + p + "\n" + p + "  Connection 1\n" + p +
                       "      Name          = Registry.Dump\n" + p +
                       "      Last Accessed = 12/14/2026 9:00:00 AM\n" + p +
                       "      History       = 1 : QUERY:     select 1\n" + p +
                       "      History       = 2 : QUERY:     select 2\n" + p +
                       "      History       = 3 : QUERY:     select 3\n" + p + stars + "\n");
  SharedLibrary::TestMode = false;
  const QString before = Log();
  // With TestMode off, the same tick must leave the log unchanged.
  timer.Event_Action();
  EXPECT_EQ(Log(), before);
}

}  // namespace
