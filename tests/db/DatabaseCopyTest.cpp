#include "db/DatabaseCopy.h"
#include "app/FileHelpers.h"
#include "platform/CommittedStamp.h"
#include "platform/EngineFile.h"
#include "platform/EventLoop.h"
#include "tests/app/ReadOnlyFolder.h"
#include "tests/db/DbFixture.h"
#include "tests/support/ReadFaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QElapsedTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>
#include <optional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace {

using DatabaseCopyTest = DbTest;

QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs the copy's completion handler, which comes through the event loop.
std::optional<DatabaseCopy::Outcome> Finish(std::optional<DatabaseCopy::Outcome>& outcome) {
  DatabaseCopy::WaitForAll();
  // The worker's end reaches this thread as an event shortly after the copy is done.
  for (int i = 0; i < 2000 && !outcome; ++i) {
    QCoreApplication::processEvents();
    QThread::msleep(5);
  }
  return outcome;
}

TEST_F(DatabaseCopyTest, CopyIsTheWholeFileBeforeTheFirstWriteThatFollowsIt) {
  Sqlite("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
         "INSERT INTO status (status_id, status_name) SELECT i, printf('%0300d', i) FROM n");
  const QString before = file + ".before";
  QFile stale(before);
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.write("an earlier copy, longer than nothing");
  stale.close();
  const QByteArray original = Bytes(file);

  std::optional<DatabaseCopy::Outcome> copied;
  // A slow copy: the write below is asked for while it runs.
  const auto slowly = [](const QString& from, const QString& to) {
    QThread::msleep(300);
    return DatabaseCopy::CopyDurably(from, to);
  };
  DatabaseCopy::Start(file, before, [&](DatabaseCopy::Outcome outcome) { copied = outcome; }, slowly);
  {
    Connection conn("DatabaseCopyTest.Write", ctrl);
    conn.Open();
    conn.Execute("insert into status (status_id, status_name) values (?, ?)", {0, "after the copy"});
    ASSERT_FALSE(conn.Error()) << conn.GetErrorMessage().toStdString();
    conn.Close();
  }
  ASSERT_EQ(Finish(copied), std::optional(DatabaseCopy::Outcome::Copied));

  EXPECT_TRUE(Bytes(before) == original) << "the copy holds the write that came after it";
  EXPECT_EQ(testsupport::RunTool("sqlite3", {before, "PRAGMA integrity_check"}).trimmed(), "ok");
  EXPECT_EQ(testsupport::RunTool("sqlite3", {before, "select count(*) from status"}).trimmed(), "20000");
  EXPECT_EQ(Sqlite("select count(*) from status"), "20001");
  struct stat mode {};
  ASSERT_EQ(::stat(QFile::encodeName(before).constData(), &mode), 0);
  EXPECT_EQ(mode.st_mode & 0777, 0600u);
  EXPECT_EQ(QDir(QFileInfo(file).path()).entryList(QDir::Files | QDir::Hidden),
            QStringList({QFileInfo(file).fileName(), QFileInfo(before).fileName()}));
  EXPECT_TRUE(messages->shown.empty());
}

// A write waits for the copy to read the file, not for the check of what it read: the check
// (a whole one at the opening of a large business) holds nothing back.
TEST_F(DatabaseCopyTest, AWriteWaitsForTheReadingNotForTheCheck) {
  const QString before = file + ".before";
  std::promise<void> checkMayEnd;
  std::shared_future<void> mayEnd = checkMayEnd.get_future().share();
  std::optional<DatabaseCopy::Outcome> copied;
  const auto checkedSlowly = [mayEnd](const QString& from, const QString& to) {
    QFile::copy(from, to);
    DatabaseCopy::SourceRead();
    mayEnd.wait();  // the check, still running
    return DatabaseCopy::Outcome::Copied;
  };
  DatabaseCopy::Start(file, before, [&](DatabaseCopy::Outcome outcome) { copied = outcome; }, checkedSlowly);
  {
    Connection conn("DatabaseCopyTest.Write", ctrl);
    conn.Open();
    conn.Execute("insert into status (status_id, status_name) values (?, ?)", {0, "during the check"});
    ASSERT_FALSE(conn.Error()) << conn.GetErrorMessage().toStdString();
    conn.Close();
  }
  EXPECT_FALSE(copied) << "the write went on while the copy was still being checked";
  checkMayEnd.set_value();
  ASSERT_EQ(Finish(copied), std::optional(DatabaseCopy::Outcome::Copied));
}

// A copy nobody waits for gives way to a write that meets its reading: the write goes on as
// soon as the copy sees it, not after the read (and sync) of the whole file, and the copy
// replaces nothing. One that does not give way holds the write until its reading ends.
TEST_F(DatabaseCopyTest, ACopyThatGivesWayStopsForAWriteAndReplacesNothing) {
  const QString before = file + ".before";
  QFile earlier(before);
  ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
  earlier.write("the earlier copy");
  earlier.close();
  std::atomic<bool> sawWriter{false};
  std::optional<DatabaseCopy::Outcome> copied;
  // A reading that would go on for a long time: it looks between its pieces, as CopyDurably does.
  const auto longReading = [&](const QString& from, const QString& to) {
    int asked = 0;
    const auto giveUp = [&] {
      if (++asked == 1) return false;  // before the copy's file is made: go on to the reading
      QElapsedTimer reading;
      reading.start();
      while (!DatabaseCopy::WriterWaiting() && reading.elapsed() < 20000) QThread::msleep(5);
      sawWriter = DatabaseCopy::WriterWaiting();
      return sawWriter.load();
    };
    return DatabaseCopy::CopyDurably(from, to, DatabaseCopy::Check::Full, giveUp);
  };
  DatabaseCopy::Start(file, before, [&](DatabaseCopy::Outcome outcome) { copied = outcome; }, longReading);
  {
    Connection conn("DatabaseCopyTest.Write", ctrl);
    conn.Open();
    conn.Execute("insert into status (status_id, status_name) values (?, ?)", {0, "while the copy reads"});
    ASSERT_FALSE(conn.Error()) << conn.GetErrorMessage().toStdString();
    conn.Close();
  }
  EXPECT_TRUE(sawWriter) << "the write waited for the whole reading";
  ASSERT_EQ(Finish(copied), std::optional(DatabaseCopy::Outcome::Stopped));
  EXPECT_EQ(Bytes(before), QByteArray("the earlier copy"));
  EXPECT_EQ(QDir(QFileInfo(file).path()).entryList(QDir::Files | QDir::Hidden),
            QStringList({QFileInfo(file).fileName(), QFileInfo(before).fileName()}))
      << "the part of the copy is left behind";
  EXPECT_EQ(Sqlite("select status_name from status where status_id = 0"), "while the copy reads");
}

// A copy that gives way does not hold the write back at all, and a write that comes after its
// last look between pieces still gives it up once the reading ends: what it read may be torn,
// so it replaces nothing.
TEST_F(DatabaseCopyTest, AWriteAfterTheLastLookStillGivesTheCopyUp) {
  const QString before = file + ".before";
  QFile earlier(before);
  ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
  earlier.write("the earlier copy");
  earlier.close();
  std::promise<void> written;
  const std::shared_future<void> wasWritten = written.get_future().share();
  std::optional<DatabaseCopy::Outcome> copied;
  const auto lateWrite = [&](const QString& from, const QString& to) {
    int asked = 0;
    const auto giveUp = [&] {
      ++asked;
      if (asked == 1) return false;  // before the copy's file is made
      // The look before the only piece: the write comes just after it.
      if (asked == 2) {
        wasWritten.wait_for(std::chrono::seconds(5));
        return false;
      }
      return DatabaseCopy::GivingWay();
    };
    return DatabaseCopy::CopyDurably(from, to, DatabaseCopy::Check::Full, giveUp);
  };
  DatabaseCopy::Start(file, before, [&](DatabaseCopy::Outcome outcome) { copied = outcome; }, lateWrite,
                      DatabaseCopy::ToAWrite::GivesWay);
  QElapsedTimer write;
  write.start();
  {
    Connection conn("DatabaseCopyTest.Write", ctrl);
    conn.Open();
    conn.Execute("insert into status (status_id, status_name) values (?, ?)", {0, "beside the reading"});
    ASSERT_FALSE(conn.Error()) << conn.GetErrorMessage().toStdString();
    conn.Close();
  }
  written.set_value();
  EXPECT_LT(write.elapsed(), 2000) << "the write waited for a copy that gives way";
  ASSERT_EQ(Finish(copied), std::optional(DatabaseCopy::Outcome::Stopped));
  EXPECT_EQ(Bytes(before), QByteArray("the earlier copy"));
  EXPECT_EQ(QDir(QFileInfo(file).path()).entryList(QDir::Files | QDir::Hidden),
            QStringList({QFileInfo(file).fileName(), QFileInfo(before).fileName()}))
      << "the part of the copy is left behind";
}

TEST_F(DatabaseCopyTest, AFailedCopyLeavesTheEarlierOneAndHoldsNoWriteBack) {
  const QString folder = home.Path() + "/locked";
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString before = folder + "/Business Database.before";
  QFile earlier(before);
  ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
  earlier.write("earlier");
  earlier.close();
  std::optional<DatabaseCopy::Outcome> copied;
  {
    ReadOnlyFolder lock(folder);
    DatabaseCopy::Start(file, before, [&](DatabaseCopy::Outcome outcome) { copied = outcome; });
    ASSERT_EQ(Finish(copied), std::optional(DatabaseCopy::Outcome::Failed));
  }
  EXPECT_EQ(Bytes(before), "earlier");
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"Business Database.before"});
  // A missing source is a failure too, not a crash or an empty copy.
  copied.reset();
  DatabaseCopy::Start(home.Path() + "/none", home.Path() + "/none.before", [&](DatabaseCopy::Outcome outcome) { copied = outcome; });
  ASSERT_EQ(Finish(copied), std::optional(DatabaseCopy::Outcome::Failed));
  EXPECT_FALSE(QFileInfo::exists(home.Path() + "/none.before"));

  Connection conn("DatabaseCopyTest.Write", ctrl);
  conn.Open();
  conn.Execute("insert into status (status_id, status_name) values (?, ?)", {1, "written"});
  EXPECT_FALSE(conn.Error());
  conn.Close();
  EXPECT_EQ(Sqlite("select status_name from status"), "written");
}

// A file whose pages are damaged is copied, found damaged and dropped: the earlier backup
// stays, and nothing is left beside it.
TEST_F(DatabaseCopyTest, ADamagedDatabaseNeverReplacesTheBackup) {
  Sqlite("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
         "INSERT INTO status (status_id, status_name) SELECT i, printf('%0300d', i) FROM n");
  const QString before = file + ".before";
  ASSERT_EQ(DatabaseCopy::CopyDurably(file, before), DatabaseCopy::Outcome::Copied);
  const QByteArray good = Bytes(before);
  {
    // The header of a page in the middle of the table: its type and cell pointers.
    const qint64 pageSize = Sqlite("PRAGMA page_size").toLongLong();
    QFile damaged(file);
    ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
    ASSERT_TRUE(damaged.seek(damaged.size() / pageSize / 2 * pageSize));
    damaged.write(QByteArray(16, '\xA5'));
  }
  std::optional<DatabaseCopy::Outcome> copied;
  DatabaseCopy::Start(file, before, [&](DatabaseCopy::Outcome outcome) { copied = outcome; });
  ASSERT_EQ(Finish(copied), std::optional(DatabaseCopy::Outcome::Damaged));
  EXPECT_TRUE(Bytes(before) == good);
  EXPECT_EQ(QDir(QFileInfo(file).path()).entryList(QDir::Files | QDir::Hidden),
            QStringList({QFileInfo(file).fileName(), QFileInfo(before).fileName()}));
  // A file that is no database at all is damaged too.
  const QString text = home.Path() + "/notes.txt";
  QFile notes(text);
  ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
  notes.write(QByteArray(4096, 'x'));
  notes.close();
  EXPECT_EQ(DatabaseCopy::CopyDurably(text, before), DatabaseCopy::Outcome::Damaged);
  EXPECT_TRUE(Bytes(before) == good);
}

// A flaky disk: an I/O error at each read of the check of the copy in turn. The copy fails by
// that name, never as damage of the business, and the earlier backup stays as it was; with no
// read failing, the same copy is made.
TEST_F(DatabaseCopyTest, AReadErrorWhileCheckingTheCopyIsAFailedCopyNotDamage) {
  Sqlite("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
         "INSERT INTO status (status_id, status_name) SELECT i, printf('%0300d', i) FROM n");
  const QString before = file + ".before";
  ASSERT_EQ(DatabaseCopy::CopyDurably(file, before), DatabaseCopy::Outcome::Copied);
  const QByteArray good = Bytes(before);
  int failAt = 1;
  for (; failAt < 5000; ++failAt) {
    SCOPED_TRACE("read " + std::to_string(failAt));
    testsupport::ReadFaults faults(".before.part", failAt);
    const DatabaseCopy::Outcome outcome = DatabaseCopy::CopyDurably(file, before);
    if (!faults.Failed()) {
      EXPECT_EQ(outcome, DatabaseCopy::Outcome::Copied);
      break;
    }
    ASSERT_EQ(outcome, DatabaseCopy::Outcome::Failed);
    EXPECT_TRUE(DatabaseCopy::FailureOf(before).startsWith("the copy could not be checked: disk I/O error reading "))
        << DatabaseCopy::FailureOf(before).toStdString();
    ASSERT_TRUE(Bytes(before) == good);
  }
  EXPECT_GT(failAt, 10) << "the check reads the copy page by page";
  EXPECT_TRUE(DatabaseCopy::FailureOf(before).isEmpty());
}

// Ctrl+Q, once the windows have closed, ends a running copy (the opening backup's) as a quit
// signal does: the quit waits only for it to give up, and the older backup stays.
TEST_F(DatabaseCopyTest, CtrlQEndsARunningCopyAsAQuitSignalDoes) {
  Sqlite("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
         "INSERT INTO status (status_id, status_name) SELECT i, printf('%0300d', i) FROM n");
  const QString before = file + ".before";
  ASSERT_EQ(DatabaseCopy::CopyDurably(file, before), DatabaseCopy::Outcome::Copied);
  const QByteArray good = Bytes(before);
  Sqlite("DELETE FROM status WHERE status_id > 100");
  std::optional<DatabaseCopy::Outcome> copied;
  const auto slowly = [](const QString& from, const QString& to) {
    QThread::msleep(300);
    return DatabaseCopy::CopyDurably(from, to, DatabaseCopy::Check::Full, DatabaseCopy::WhenStopRequested);
  };
  DatabaseCopy::Start(file, before, [&](DatabaseCopy::Outcome outcome) { copied = outcome; }, slowly);
  DatabaseCopy::GiveUpRunningCopies(true);
  EXPECT_TRUE(DatabaseCopy::WhenStopRequested());
  DatabaseCopy::WaitForEnd(file);
  DatabaseCopy::GiveUpRunningCopies(false);
  EXPECT_FALSE(DatabaseCopy::WhenStopRequested());
  EXPECT_EQ(Finish(copied), std::optional(DatabaseCopy::Outcome::Stopped));
  EXPECT_TRUE(Bytes(before) == good) << "the older backup stays";
}

// A quit signal ends the whole check of a copy (the opening backup's) as it reads: the quit does
// not wait for it, and the copy that was not checked replaces nothing.
TEST_F(DatabaseCopyTest, AQuitSignalEndsTheCheckAndTheUncheckedCopyReplacesNothing) {
  Sqlite("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
         "INSERT INTO status (status_id, status_name) SELECT i, printf('%0300d', i) FROM n");
  const QString before = file + ".before";
  ASSERT_EQ(DatabaseCopy::CopyDurably(file, before), DatabaseCopy::Outcome::Copied);
  const QByteArray good = Bytes(before);
  Sqlite("DELETE FROM status WHERE status_id > 100");
  platform::RequestStop();
  const DatabaseCopy::Outcome outcome =
      DatabaseCopy::CopyDurably(file, before, DatabaseCopy::Check::Full, DatabaseCopy::WhenStopRequested);
  const bool whole = DatabaseCopy::IsWhole(file, DatabaseCopy::Check::Full);
  // The closing backup's check of pages is what a quit makes on its way out.
  const bool pagesWhole = DatabaseCopy::IsWhole(file, DatabaseCopy::Check::Pages);
  platform::ClearStopRequest();
  EXPECT_EQ(outcome, DatabaseCopy::Outcome::Stopped);
  EXPECT_FALSE(whole) << "not known to be whole";
  EXPECT_TRUE(pagesWhole);
  EXPECT_TRUE(Bytes(before) == good);
  EXPECT_EQ(QDir(QFileInfo(file).path()).entryList(QDir::Files | QDir::Hidden),
            QStringList({QFileInfo(file).fileName(), QFileInfo(before).fileName()}));
  EXPECT_EQ(DatabaseCopy::CopyDurably(file, before), DatabaseCopy::Outcome::Copied);
  EXPECT_FALSE(Bytes(before) == good);

  // The signal coming while the whole check of a larger file reads: it ends there.
  Sqlite("CREATE INDEX status_name_index ON status(status_name); WITH RECURSIVE n(i) AS (SELECT 200 UNION ALL "
         "SELECT i + 1 FROM n WHERE i < 150000) INSERT INTO status (status_id, status_name) "
         "SELECT i, printf('%0300d', i) FROM n");
  std::thread signal([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    platform::RequestStop();
  });
  QElapsedTimer timer;
  timer.start();
  const bool checkedWhole = DatabaseCopy::IsWhole(file, DatabaseCopy::Check::Full);
  const qint64 stoppedAfter = timer.elapsed();
  signal.join();
  platform::ClearStopRequest();
  timer.restart();
  EXPECT_TRUE(DatabaseCopy::IsWhole(file, DatabaseCopy::Check::Full));
  const qint64 wholeCheck = timer.elapsed();
  EXPECT_FALSE(checkedWhole) << "stopped after " << stoppedAfter << " ms of a check that takes " << wholeCheck << " ms";
}

// A name the copy writes or leaves beside the backup (the backup itself, the copy in the
// making, the journals of both) that holds a FIFO, a directory or a link is refused: the copy
// never waits on it, writes through it or replaces it, the backup stays as it was, and the
// refusal names it.
TEST_F(DatabaseCopyTest, ASpecialFileBesideTheBackupIsRefusedAndLeftAsItIs) {
  QTemporaryDir elsewhere;
  const QString outside = elsewhere.filePath("not the books");
  const QString before = file + ".before";
  const QString part = QFileInfo(before).absolutePath() + "/." + QFileInfo(before).fileName() + ".part";
  const QByteArray outsideBytes("42 bytes that are nobody's business at all");
  enum class Kind { Fifo, Directory, Link, Device };
  // A device node (the null device's numbers) can be made only by the superuser.
  std::vector<Kind> kinds = {Kind::Fifo, Kind::Directory, Kind::Link};
  if (::geteuid() == 0) kinds.push_back(Kind::Device);
  for (const QString& planted : {before, part, before + "-journal", part + "-journal", before + "-wal"}) {
    for (const Kind kind : kinds) {
      const char* kindName = kind == Kind::Fifo        ? "a FIFO"
                             : kind == Kind::Directory ? "a directory"
                             : kind == Kind::Link      ? "a link"
                                                       : "a device";
      SCOPED_TRACE(planted.toStdString() + " holding " + kindName);
      {
        QFile target(outside);
        ASSERT_TRUE(target.open(QIODevice::WriteOnly | QIODevice::Truncate));
        target.write(outsideBytes);
      }
      const QByteArray name = QFile::encodeName(planted);
      if (kind == Kind::Fifo) {
        ASSERT_EQ(::mkfifo(name.constData(), 0600), 0);
      }
      if (kind == Kind::Directory) {
        ASSERT_TRUE(QDir().mkdir(planted));
      }
      if (kind == Kind::Link) {
        ASSERT_TRUE(QFile::link(outside, planted));
      }
      if (kind == Kind::Device) {
        ASSERT_EQ(::mknod(name.constData(), S_IFCHR | 0600, ::makedev(1, 3)), 0);
      }

      EXPECT_EQ(DatabaseCopy::SpecialNameBeside(before), planted + " is " + kindName);
      EXPECT_EQ(DatabaseCopy::CopyDurably(file, before), DatabaseCopy::Outcome::Failed);
      EXPECT_EQ(Bytes(outside), outsideBytes);
      struct stat info {};
      ASSERT_EQ(::lstat(name.constData(), &info), 0) << "left as it is";
      EXPECT_EQ(S_ISFIFO(info.st_mode), kind == Kind::Fifo);
      EXPECT_EQ(S_ISDIR(info.st_mode), kind == Kind::Directory);
      EXPECT_EQ(S_ISLNK(info.st_mode), kind == Kind::Link);
      EXPECT_EQ(S_ISCHR(info.st_mode), kind == Kind::Device);
      if (planted != before) {
        EXPECT_FALSE(QFileInfo::exists(before));
      }
      ::unlink(name.constData());
      ::rmdir(name.constData());
    }
  }
  EXPECT_EQ(DatabaseCopy::SpecialNameBeside(before), "");
  EXPECT_EQ(DatabaseCopy::CopyDurably(file, before), DatabaseCopy::Outcome::Copied);
  EXPECT_TRUE(Bytes(before) == Bytes(file));
}

// A journal a killed writer left beside the backup belongs to the copy it replaces: it goes
// with it, so the new backup opened read-write is what was copied, not rolled back into the
// old one.
TEST_F(DatabaseCopyTest, AJournalLeftBesideTheBackupGoesWithTheCopyItReplaced) {
  Sqlite("INSERT INTO status (status_id, status_name) VALUES (1, 'as copied')");
  const QString before = file + ".before";
  ASSERT_EQ(DatabaseCopy::CopyDurably(file, before), DatabaseCopy::Outcome::Copied);
  // A hot journal of the old backup: a writer killed inside its transaction, after some of its
  // pages reached the file.
  testsupport::RunTool("python3", {"-c",
                                   "import sqlite3, os, sys\n"
                                   "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                                   "c.execute('PRAGMA cache_size=1')\n"
                                   "c.execute('BEGIN')\n"
                                   "c.execute(\"UPDATE status SET status_name = 'half written'\")\n"
                                   "c.execute('CREATE TABLE filler(x)')\n"
                                   "c.execute('INSERT INTO filler SELECT randomblob(2000) FROM sqlite_master, "
                                   "(SELECT 1 UNION SELECT 2 UNION SELECT 3 UNION SELECT 4)')\n"
                                   "os._exit(0)\n",
                                   before});
  ASSERT_TRUE(QFileInfo::exists(before + "-journal"));
  Sqlite("UPDATE status SET status_name = 'changed since' WHERE status_id = 1");
  ASSERT_EQ(DatabaseCopy::CopyDurably(file, before), DatabaseCopy::Outcome::Copied);
  EXPECT_FALSE(QFileInfo::exists(before + "-journal"));
  EXPECT_EQ(testsupport::RunTool("sqlite3", {before, "UPDATE status SET status_id = status_id; "
                                                     "SELECT status_name FROM status WHERE status_id = 1"})
                .trimmed(),
            "changed since");
}

}  // namespace

// The locks a write of this process holds on the business stay while the file is copied and
// checked beside it: another program (the sqlite3 tool here) can neither write nor take the
// pending change for a crashed one's and roll it back.
// What another program (the sqlite3 tool) meets when it asks to write the business: a write of
// this process pending, it must be told the database is locked.
void ExpectAnotherWriterRefused(const QString& file) {
  QProcess other;
  other.start("sqlite3", {file, "BEGIN IMMEDIATE; SELECT 'written by another'; ROLLBACK;"});
  ASSERT_TRUE(other.waitForFinished(10000));
  const QString said = QString::fromUtf8(other.readAllStandardOutput() + other.readAllStandardError());
  EXPECT_FALSE(said.contains("written by another")) << "another program took the business's write lock";
  EXPECT_TRUE(said.contains("database is locked")) << said.toStdString();
}

TEST_F(DatabaseCopyTest, CopyingTheBusinessLeavesItsWritersLocksInPlace) {
  const struct {
    const char* name;
    std::function<void()> besideTheWrite;
  } cases[] = {
      {"a copy", [&] { EXPECT_EQ(DatabaseCopy::CopyDurably(file, file + ".before"), DatabaseCopy::Outcome::Copied); }},
      {"a copy that fails after opening the business",
       [&] { EXPECT_EQ(DatabaseCopy::CopyDurably(file, home.Path() + "/no such folder/copy"), DatabaseCopy::Outcome::Failed); }},
      {"a check of the business", [&] { EXPECT_TRUE(DatabaseCopy::IsWhole(file)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Connection conn("DatabaseCopyTest.Write", ctrl);
    conn.Open();
    conn.Execute("insert into status (status_id, status_name) values (?, ?)", {0, "pending"});
    ASSERT_FALSE(conn.Error()) << conn.GetErrorMessage().toStdString();
    c.besideTheWrite();
    ExpectAnotherWriterRefused(file);
    conn.RollBack();
    conn.Close();
  }
  EXPECT_EQ(Sqlite("select count(*) from status where status_id = 0"), "0");
}

// Every other read of the business's bytes beside the engine (the look for a file cut short, the
// viewer's look for commits, the controller's copy) goes through the engine's own file too.
TEST_F(DatabaseCopyTest, ReadingTheBusinessLeavesItsWritersLocksInPlace) {
  QByteArray readWhole;
  const struct {
    const char* name;
    std::function<void()> besideTheWrite;
  } cases[] = {
      {"the look for damage", [&] { EXPECT_FALSE(SharedLibrary::DatabaseCorrupt(file, ctrl)); }},
      {"the look for commits", [&] { EXPECT_TRUE(platform::CommittedStamp(file).has_value()); }},
      {"the controller's copy", [&] { EXPECT_TRUE(ctrl->Copy(file, file + ".copy")); }},
      {"a read of the whole file",
       [&] {
         EXPECT_TRUE(platform::EngineFile(file).ReadAll(&readWhole));
         EXPECT_EQ(readWhole.size(), QFileInfo(file).size());
         EXPECT_TRUE(readWhole.startsWith(QByteArray("SQLite format 3\0", 16)));
       }},
      {"a file that cannot be read whole",
       [&] {
         QByteArray bytes = "left over";
         platform::EngineFile missing(file + ".missing");
         EXPECT_FALSE(missing.ReadAll(&bytes));
         EXPECT_TRUE(bytes.isEmpty());
         EXPECT_FALSE(missing.Failure().isEmpty());
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Connection conn("DatabaseCopyTest.Write", ctrl);
    conn.Open();
    conn.Execute("insert into status (status_id, status_name) values (?, ?)", {0, "pending"});
    ASSERT_FALSE(conn.Error()) << conn.GetErrorMessage().toStdString();
    c.besideTheWrite();
    ExpectAnotherWriterRefused(file);
    conn.RollBack();
    conn.Close();
  }
  EXPECT_EQ(Sqlite("select count(*) from status where status_id = 0"), "0");
  // The copy is the business as committed: the pending row never reached it.
  EXPECT_EQ(testsupport::RunTool("sqlite3", {file + ".copy", "select count(*) from status where status_id = 0"}).trimmed(), "0");
}
