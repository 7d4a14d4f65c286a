// The business's copies on a disk that takes long to write (a network or USB home): a save never
// waits for the opening copy, and no copy writes or syncs on the window's thread. Run with the
// slow disk library preloaded (tests/support/SlowDisk.cpp), which holds each write and sync of
// the files under a folder and names those made on the window's thread.
#include "tests/windows/access/AccessFixture.h"

#include "db/Connection.h"
#include "db/DatabaseCopy.h"
#include "frame/MainMenu.h"
#include "frame/QuietCopies.h"
#include "frame/WindowFactory.h"
#include "platform/EventLoop.h"
#include "windows/access/MultipleBusinesses.h"

#include <QAction>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTest>
#include <QThread>
#include <dlfcn.h>
#include <functional>

namespace {

using Set = void (*)(const char*, int);
using Count = long (*)(int);
using Written = void (*)(char*, size_t);
using Most = long long (*)();

class CopiesOnASlowDisk : public AccessTest {
protected:
  void SetUp() override {
    set = reinterpret_cast<Set>(::dlsym(RTLD_DEFAULT, "tabrix_slow_disk_set"));
    writes = reinterpret_cast<Count>(::dlsym(RTLD_DEFAULT, "tabrix_slow_disk_count"));
    written = reinterpret_cast<Written>(::dlsym(RTLD_DEFAULT, "tabrix_slow_disk_written_on_main"));
    mostAtOnce = reinterpret_cast<Most>(::dlsym(RTLD_DEFAULT, "tabrix_slow_disk_most_synced_at_once"));
    ASSERT_TRUE(set && writes && written && mostAtOnce) << "run with the slow disk library in LD_PRELOAD";
  }
  void TearDown() override {
    if (set) set("", 0);
    AccessTest::TearDown();
  }
  QStringList WrittenOnMain() const {
    std::vector<char> text(1 << 20);
    written(text.data(), text.size());
    return QString::fromLocal8Bit(text.data()).split(u'\n', Qt::SkipEmptyParts);
  }
  // Turns the event loop until done says so, at most ms.
  static bool Within(int ms, const std::function<bool()>& done) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < ms) {
      QCoreApplication::processEvents();
      QThread::msleep(10);
    }
    return done();
  }

  Set set = nullptr;
  Count writes = nullptr;
  Written written = nullptr;
  Most mostAtOnce = nullptr;
};

// A save that meets the opening copy while it reads goes on at once; the copy gives way and is
// made again after it (not under long work that writes beside the window, as an entry move
// does), whole and holding the save. The earlier backup stays until then.
TEST_F(CopiesOnASlowDisk, ASaveDoesNotWaitForTheOpeningCopyWhichIsMadeAgainAfterIt) {
  const QString folder = MakeBusiness("Acme", "Acme");
  const QString database = DataFolders::BusinessDatabase(folder);
  const QString before = database + DataFolders::BeforeSuffix;
  // Only the copy's own file is slow: each piece of its reading takes 1.5 s.
  set(QFile::encodeName(folder + "/." + QFileInfo(before).fileName() + ".part").constData(), 1500);
  ASSERT_TRUE(Start());
  QElapsedTimer save;
  save.start();
  {
    Connection conn("CopiesOnASlowDisk.Save", GlobalVariables::ConnController);
    conn.Open();
    conn.Execute("INSERT INTO customer (customer_id, customer_name, active_flg) VALUES (?, ?, 'Y')",
                 {QStringLiteral("S1"), QStringLiteral("Saved Meanwhile")});
    ASSERT_FALSE(conn.Error()) << conn.GetErrorMessage().toStdString();
    conn.Close();
  }
  EXPECT_LT(save.elapsed(), 700) << "the save waited for the opening copy's reading";
  EXPECT_FALSE(QFileInfo::exists(before)) << "a copy that gave way replaced the backup";
  ASSERT_TRUE(Within(5000, [&] { return !DatabaseCopy::IsCopying(database); }));
  bool begunMeanwhile = false;
  platform::RunBesideEventLoop([] { QThread::msleep(1000); },
                               [&] { begunMeanwhile = begunMeanwhile || DatabaseCopy::IsCopying(database); });
  EXPECT_FALSE(begunMeanwhile) << "the copy was begun again under work that writes beside the window";
  // The copy renames its checked file into place: once the name is there, the copy is whole.
  ASSERT_TRUE(Within(15000, [&] { return QFileInfo::exists(before); })) << "the copy was not made again";
  DatabaseCopy::WaitForAll();
  EXPECT_EQ(Sqlite(before, "SELECT customer_name FROM customer WHERE customer_id = 'S1'"), "Saved Meanwhile");
  EXPECT_EQ(Sqlite(before, "PRAGMA integrity_check"), "ok");
  EXPECT_GE(writes(0), 2) << "the copy was not begun again";
  EXPECT_EQ(writes(1), 0);
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join("|").toStdString();
}

// A large copy goes to the disk a piece at a time, each piece synced before the next is written:
// left to one sync at its end, the whole copy went to the disk at once, and a save's commit
// meeting that sync (the file system writes what is pending before the commit) waited for all of
// it on the window's thread.
TEST_F(CopiesOnASlowDisk, ACopyGoesToTheDiskAPieceAtATime) {
  const QString folder = MakeBusiness("Acme", "Acme");
  const QString database = DataFolders::BusinessDatabase(folder);
  Sqlite(database, "CREATE TABLE padding (b BLOB); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                   "WHERE i < 40) INSERT INTO padding SELECT randomblob(1000000) FROM n");
  ASSERT_GT(QFileInfo(database).size(), 40'000'000);
  const QString after = database + DataFolders::AfterSuffix;
  set(QFile::encodeName(folder + "/." + QFileInfo(after).fileName() + ".part").constData(), 0);
  ASSERT_EQ(DatabaseCopy::CopyDurably(database, after), DatabaseCopy::Outcome::Copied) << DatabaseCopy::FailureOf(after).toStdString();
  EXPECT_GE(writes(1) + writes(0), 10) << "the copy's writes were not seen";
  EXPECT_LE(mostAtOnce(), 8 << 20) << "one sync of the copy wrote " << mostAtOnce() << " bytes";
  EXPECT_EQ(testsupport::RunTool("cmp", {database, after}), "");
}

// A quit does not begin a closing copy it cannot finish in its share of the quit's seconds (the
// business's opening copy of this run took longer): the closing backup stays as it was, and the
// next opening's copy holds the business as the quit left it.
TEST_F(CopiesOnASlowDisk, AQuitLeavesAClosingCopyThatWouldRunLongToTheNextOpening) {
  const qint64 budget = App::ClosingBackupBudgetMs;
  App::ClosingBackupBudgetMs = 100;
  const auto restore = qScopeGuard([&] { App::ClosingBackupBudgetMs = budget; });
  const QString folder = MakeBusiness("Acme", "Acme");
  const QString database = DataFolders::BusinessDatabase(folder);
  const QString before = database + DataFolders::BeforeSuffix;
  const QString after = database + DataFolders::AfterSuffix;
  ASSERT_TRUE(QFile::copy(database, after));
  const QString held = Sqlite(after, "SELECT COUNT(*) FROM customer");
  // Each write and sync of the opening copy takes 80 ms; those of a closing copy are counted.
  const auto part = [&](const QString& backup) { return folder + "/." + QFileInfo(backup).fileName() + ".part"; };
  set(QFile::encodeName(part(before) + "|" + part(after)).constData(), 80);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(Within(10000, [&] { return QFileInfo::exists(before) && !DatabaseCopy::IsCopying(database); }));
  QCoreApplication::processEvents();
  ASSERT_GE(writes(0), 2) << "the opening copy was not slow";
  {
    Connection conn("CopiesOnASlowDisk.Save", GlobalVariables::ConnController);
    conn.Open();
    conn.Execute("INSERT INTO customer (customer_id, customer_name, active_flg) VALUES (?, ?, 'Y')",
                 {QStringLiteral("Q1"), QStringLiteral("Before The Quit")});
    ASSERT_FALSE(conn.Error()) << conn.GetErrorMessage().toStdString();
    conn.Close();
  }
  const long copiesBefore = writes(0);
  MainMenu::Instance().FindItem("FileQuit")->trigger();
  QCoreApplication::processEvents();
  EXPECT_TRUE(GlobalVariables::BusinessDatabase.isEmpty()) << "the quit did not close the business";
  EXPECT_EQ(writes(0), copiesBefore) << "the quit began a closing copy it could not finish";
  EXPECT_EQ(Sqlite(after, "SELECT COUNT(*) FROM customer"), held) << "the closing backup was replaced";
  EXPECT_EQ(Sqlite(after, "PRAGMA integrity_check"), "ok");
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join("|").toStdString();

  // The next opening copies the business as the quit left it.
  set("", 0);
  GlobalVariables::ReleaseAll();
  SharedLibrary::Pref.reset();
  const QDateTime madeBefore = QFileInfo(before).lastModified();
  ASSERT_TRUE(Start());
  ASSERT_TRUE(Within(10000, [&] { return QFileInfo(before).lastModified() != madeBefore && !DatabaseCopy::IsCopying(database); }));
  EXPECT_EQ(Sqlite(before, "SELECT customer_name FROM customer WHERE customer_id = 'Q1'"), "Before The Quit");
}

// Every copy of a business: the opening one, the quiet minute's, the closing ones (beside the
// file and at the additional place) and the chooser's Duplicate. Their writes and syncs all run
// beside the window; only the business's own saves (its settings, once at the closing) write
// there.
TEST_F(CopiesOnASlowDisk, NoCopyWritesOrSyncsOnTheWindowsThread) {
  const int quiet = QuietCopies::QuietMs, every = QuietCopies::LookEveryMs;
  QuietCopies::QuietMs = 300;
  QuietCopies::LookEveryMs = 20;
  const auto restore = qScopeGuard([&] {
    QuietCopies::QuietMs = quiet;
    QuietCopies::LookEveryMs = every;
  });
  const QString folder = MakeBusiness("Acme", "Acme");
  const QString database = DataFolders::BusinessDatabase(folder);
  const QString elsewhere = home.Path() + "/elsewhere";
  ASSERT_TRUE(QDir().mkpath(elsewhere));
  Sqlite(database, "INSERT INTO preference (preference_name, preference_value) VALUES ('additional backup', '" +
                       elsewhere + "/Acme backup')");
  const QByteArray slow = QFile::encodeName(home.Path());
  set(slow.constData(), 30);
  QStringList copies;  // the copies' files written on the window's thread
  const auto collect = [&] {
    for (const QString& path : WrittenOnMain()) {
      if (path.endsWith(".before") || path.endsWith(".after") || path.endsWith(".part") ||
          path.startsWith(Folder("Acme Copy")) || path.startsWith(elsewhere)) {
        copies << path;
      }
    }
  };

  ASSERT_TRUE(Start());
  DatabaseCopy::WaitForAll();
  ASSERT_TRUE(Within(5000, [&] { return QFileInfo::exists(database + DataFolders::BeforeSuffix); }));
  // A change, then a quiet minute: its copy replaces the closing backup.
  Sqlite(database, "INSERT INTO customer (customer_id, customer_name, active_flg) VALUES ('Q1', 'Quiet One', 'Y')");
  ASSERT_TRUE(Within(10000, [&] { return QFileInfo::exists(database + DataFolders::AfterSuffix); }));
  DatabaseCopy::WaitForAll();
  QCoreApplication::processEvents();
  collect();
  // The settings saved once, as the closing saves them: a save's writes on the window's thread.
  set(slow.constData(), 30);
  SharedLibrary::Pref->SavePreferences();
  const long oneSave = writes(1);
  set(slow.constData(), 30);
  App::Instance()->ClosingChecks();
  EXPECT_LE(writes(1), oneSave) << "the closing wrote more than its settings on the window's thread";
  collect();
  EXPECT_EQ(Sqlite(elsewhere + "/Acme backup", "SELECT customer_name FROM customer WHERE customer_id = 'Q1'"), "Quiet One");

  MultipleBusinesses* chooser = WindowFactory::Open<MultipleBusinesses>(QStringLiteral("SETUP"));
  ASSERT_NE(chooser, nullptr);
  chooser->lstBusinesses()->SetListIndex(0);
  QTest::mouseClick(chooser->btnDuplicate(), Qt::LeftButton);
  const QString copy = Folder("Acme Copy");
  for (const QString file : {"Business Database", "Business Database.before", "Business Database.after"}) {
    EXPECT_EQ(testsupport::RunTool("cmp", {folder + "/" + file, copy + "/" + file}), "") << file.toStdString();
  }

  collect();
  EXPECT_TRUE(copies.isEmpty()) << "written on the window's thread: " << copies.join(", ").toStdString();
  EXPECT_GT(writes(0), 3) << "the slow disk saw no copy";
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join("|").toStdString();
}

}  // namespace
