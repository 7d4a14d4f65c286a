// A transaction run beside the event loop: the windows' events go on meanwhile, and a handler
// that uses the database waits for the transaction's end instead of running inside it.
#include "platform/EventLoop.h"
#include "tests/db/DbFixture.h"

#include <QTimer>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

using Lend = DbTest;
using namespace std::chrono_literals;

const QString kInsert = "insert into status (status_id, status_name) values (?, ?)";

// Waits (on the work's thread) until done says so, for at most a few seconds.
bool Await(const std::atomic<bool>& done) {
  for (int i = 0; i < 5000 && !done; ++i) std::this_thread::sleep_for(1ms);
  return done;
}

TEST_F(Lend, EventsAreHandledWhileTheTransactionIsPending) {
  std::atomic<bool> handled = false;
  bool pendingSeen = false;
  QString onDiskSeen;
  QTimer::singleShot(0, [&] {
    pendingSeen = ConnectionController::AnyTransactionPending();
    onDiskSeen = Sqlite("select count(*) from status");
    handled = true;
  });
  bool handledDuringWork = false;
  ctrl->RunBesideEventLoop([&] {
    Connection conn("Lend.Store", ctrl);
    ASSERT_TRUE(conn.Begin());
    conn.Execute(kInsert, {1, "first"});
    handledDuringWork = Await(handled);
    conn.Execute(kInsert, {2, "second"});
    conn.Commit();
    EXPECT_FALSE(conn.Error()) << conn.GetErrorMessage().toStdString();
  });
  EXPECT_TRUE(handledDuringWork);
  EXPECT_TRUE(pendingSeen);  // timer-driven database work skips its tick
  EXPECT_EQ(onDiskSeen, "0");
  EXPECT_EQ(Sqlite("select count(*) from status"), "2");
  EXPECT_FALSE(ConnectionController::AnyTransactionPending());
  EXPECT_FALSE(platform::YieldsBlocked());
}

TEST_F(Lend, AHandlersStatementWaitsForTheEndAndItsMessageForTheCommit) {
  std::atomic<bool> querying = false;
  std::atomic<bool> workEnded = false;
  bool endedBeforeItsQuery = false;
  int countSeen = -1;
  bool pendingWhileShown = true;
  messages->whileShown = [&] { pendingWhileShown = ConnectionController::AnyTransactionPending(); };
  QTimer::singleShot(0, [&] {
    SharedLibrary::MyMsgBox("From a handler");
    querying = true;
    Connection conn("Lend.Handler", ctrl);
    countSeen = conn.QuerySingle("select count(*) from status").IntegerValue();
    endedBeforeItsQuery = workEnded;
  });
  ctrl->RunBesideEventLoop([&] {
    Connection conn("Lend.Store", ctrl);
    ASSERT_TRUE(conn.Begin());
    conn.Execute(kInsert, {1, "first"});
    ASSERT_TRUE(Await(querying));
    // The handler is waiting for the database now; running its statement here would let it
    // see one row of two.
    std::this_thread::sleep_for(20ms);
    conn.Execute(kInsert, {2, "second"});
    conn.Commit();
    workEnded = true;
  });
  EXPECT_TRUE(endedBeforeItsQuery);
  EXPECT_EQ(countSeen, 2);
  EXPECT_EQ(messages->Texts(), QStringList{"From a handler"});
  EXPECT_FALSE(pendingWhileShown);
}

TEST_F(Lend, AFailingWorkGivesTheDatabaseBackAndInsideATransactionItRunsInPlace) {
  EXPECT_THROW(ctrl->RunBesideEventLoop([&] {
    Connection conn("Lend.Failing", ctrl);
    conn.Execute(kInsert, {1, "first"});
    conn.RollBack();
    throw std::runtime_error("failed");
  }),
               std::runtime_error);
  EXPECT_FALSE(ConnectionController::AnyTransactionPending());

  Connection outer("Lend.Outer", ctrl);
  ASSERT_TRUE(outer.Begin());
  std::thread::id ranOn;
  ctrl->RunBesideEventLoop([&] {
    ranOn = std::this_thread::get_id();
    Connection inner("Lend.Inner", ctrl);
    inner.Execute(kInsert, {3, "inner"});
    inner.Commit();
  });
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  outer.Commit();
  EXPECT_EQ(Sqlite("select status_id from status"), "3");
}

}  // namespace
