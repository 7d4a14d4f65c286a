// A failing disk under each copy of a business: with the disk-fault library preloaded
// (tests/support/DiskFaults.cpp), each read, write, sync, rename and removal of the opening
// copy, the quiet-minute copy, the closing copy and the chooser's Duplicate fails in turn with
// an I/O error (and each write and sync with a full disk). Each time the words shown name the
// failure as what it is, never damage; the last good copy stays as it was and whole, no part of
// a copy is left beside it, the business itself is untouched, and the session's other copies
// are still made.
#include "app/DataFolders.h"
#include "app/GlobalVariables.h"
#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "db/DatabaseCopy.h"
#include "frame/App.h"
#include "frame/MainMenu.h"
#include "frame/MyWindow.h"
#include "frame/QuietCopies.h"
#include "frame/WindowFactory.h"
#include "frame/WindowList.h"
#include "tests/support/DiskFaults.h"
#include "tests/support/TestSupport.h"
#include "tests/windows/NoFirstRun.h"
#include "windows/access/MultipleBusinesses.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <unistd.h>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// One sweep: every call of the copy fails in turn with EIO, then every write and sync with ENOSPC.
struct Fault {
  int error;
  int kinds;
};
constexpr Fault kFaults[] = {{EIO, kAll}, {ENOSPC, kWrites | kSyncs}};

class CopyFaults : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(DiskFaultLibrary::Get().Loaded()) << "run with the disk-fault library in LD_PRELOAD";
    quiet = QuietCopies::QuietMs;
    every = QuietCopies::LookEveryMs;
  }
  void TearDown() override {
    QuietCopies::QuietMs = quiet;
    QuietCopies::LookEveryMs = every;
    CloseAll();
  }
  void CloseAll() {
    for (int guard = 0; WindowList::Front() && guard < 50; ++guard) {
      MyWindow* w = WindowList::Front();
      WindowList::Remove(w);
      w->close();
    }
    QCoreApplication::processEvents();
    App::Instance()->ClosingChecks();
    GlobalVariables::ReleaseAll();
    SharedLibrary::Pref.reset();
    SharedLibrary::TestMode = false;
  }

  QString Data() const { return home.Path() + "/data/Tabrix"; }
  QString Businesses() const { return Data() + "/Businesses"; }
  QString Folder() const { return Businesses() + "/Your Business Name"; }
  QString Database() const { return Folder() + "/Business Database"; }
  static QString Sqlite(const QString& file, const QString& sql) { return RunTool("sqlite3", {file, sql}).trimmed(); }
  static QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // Waits for the copies running and for their outcome to reach this thread (the end of a
  // copy's worker comes as an event after the copy is done).
  void Settle() {
    DatabaseCopy::WaitForAll();
    QElapsedTimer waited;
    waited.start();
    while (DatabaseCopy::IsCopying(Database()) && waited.elapsed() < 10000) {
      QCoreApplication::processEvents();
      QThread::msleep(2);
    }
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  // The business of the folder "Your Business Name" (the first start names it so at its quit).
  void Open(bool first = false) {
    ASSERT_TRUE(App::Instance()->Event_Open());
    if (!first) {
      ASSERT_EQ(GlobalVariables::BusinessDatabase, Database());
    }
  }
  void Quit() {
    MainMenu::Instance().FindItem("FileQuit")->trigger();
    QCoreApplication::processEvents();
    CloseAll();
  }
  // The business, opened and closed once: its opening and closing copies are good ones.
  void MakeBusiness() {
    Open(true);
    Settle();
    Quit();
    ASSERT_TRUE(QFileInfo::exists(Database() + ".before"));
    ASSERT_TRUE(QFileInfo::exists(Database() + ".after"));
    messages->shown.clear();
  }
  void AddCustomer(const QString& id) {
    Sqlite(Database(), "INSERT INTO customer (customer_id, customer_name, active_flg) VALUES ('" + id + "', 'Kept " +
                           id + "', 'Y')");
  }
  bool Holds(const QString& file, const QString& customer) {
    return Sqlite(file, "SELECT COUNT(*) FROM customer WHERE customer_id = '" + customer + "'") == "1";
  }

  // The one message of a failed copy to target: it names the copy, the step that failed and the
  // disk's error, and calls nothing damaged.
  void JudgeWords(const QString& target, int error, const QString& heading = "From Copy Failed") {
    const QStringList texts = messages->Texts();
    EXPECT_EQ(texts.size(), 1) << texts.join("\n----\n").toStdString();
    const QString said = texts.value(0);
    EXPECT_TRUE(said.startsWith(heading)) << said.toStdString();
    EXPECT_TRUE(said.contains(target)) << said.toStdString();
    EXPECT_TRUE(said.contains("the copy could not be made: ") || said.contains("the copy could not be checked: "))
        << said.toStdString();
    const QStringList words = error == ENOSPC ? QStringList{QString::fromLocal8Bit(std::strerror(ENOSPC)), "database or disk is full"}
                                              : QStringList{QString::fromLocal8Bit(std::strerror(EIO)), "disk I/O error"};
    EXPECT_TRUE(said.contains(words[0]) || said.contains(words[1])) << said.toStdString();
    EXPECT_FALSE(said.contains("damaged", Qt::CaseInsensitive)) << said.toStdString();
    EXPECT_FALSE(said.contains("did not pass its check")) << said.toStdString();
  }
  // The copy at target is the one it held before, or (only when the disk failed to confirm the
  // rename that put the new copy in place) the new whole copy; nothing of the copy lies beside it.
  void JudgeKept(const QString& target, const QByteArray& held, const QString& failedCall) {
    const QString folder = QFileInfo(target).absolutePath();
    const bool afterRename = failedCall == "fsync " + folder;
    if (!afterRename) {
      EXPECT_TRUE(Bytes(target) == held) << "the last good copy was replaced";
    }
    EXPECT_EQ(Sqlite(target, "PRAGMA integrity_check"), "ok");
    const QStringList beside = QDir(folder).entryList({"." + QFileInfo(target).fileName() + ".part*",
                                                       QFileInfo(target).fileName() + "-*"},
                                                      QDir::Files | QDir::Hidden | QDir::System);
    EXPECT_TRUE(beside.isEmpty()) << beside.join(", ").toStdString();
  }
  void JudgeBusiness(const QString& customer) {
    EXPECT_EQ(Sqlite(Database(), "PRAGMA integrity_check"), "ok");
    if (!customer.isEmpty()) {
      EXPECT_TRUE(Holds(Database(), customer)) << customer.toStdString();
    }
  }

  // Runs one copy under each fault at each call in turn until a run meets no call to fail; one
  // returns the name of the call that failed, empty when none did.
  void Sweep(const std::function<QString(const Fault&, int, const QString&)>& one) {
    for (const Fault& fault : kFaults) {
      int failAt = 1;
      for (; failAt < 400; ++failAt) {
        const QString tag = QString("%1 at call %2").arg(fault.error == EIO ? "EIO" : "ENOSPC").arg(failAt);
        SCOPED_TRACE(tag.toStdString());
        const QString failed = one(fault, failAt, "F" + QString::number(fault.error) + "_" + QString::number(failAt));
        if (HasFatalFailure()) return;
        if (failed.isEmpty()) break;
      }
      EXPECT_GT(failAt, 2) << "the copy touches its files step by step";
    }
  }

  TempHome home;
  ScopedMessages messages;
  NoFirstRun noFirstRun;
  int quiet = 0, every = 0;
};

// The opening copy fails at each step: said as that, the earlier opening copy stays, and the
// session's closing copy is still made.
TEST_F(CopyFaults, EachStepOfTheOpeningCopy) {
  MakeBusiness();
  const QString before = Database() + DataFolders::BeforeSuffix;
  Sweep([&](const Fault& fault, int failAt, const QString& customer) {
    const QByteArray held = Bytes(before);
    QString failed;
    {
      DiskFaults faults({"Business Database.before", "=" + Folder()}, fault.kinds, failAt, fault.error);
      Open();
      Settle();
      faults.Stop();
      failed = faults.Failed();
    }
    SCOPED_TRACE(failed.toStdString());
    if (failed.isEmpty()) {
      EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join("|").toStdString();
    } else {
      JudgeWords(before, fault.error);
      JudgeKept(before, held, failed);
    }
    AddCustomer(customer);
    messages->shown.clear();
    Quit();
    EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join("|").toStdString();
    EXPECT_TRUE(Holds(Database() + DataFolders::AfterSuffix, customer)) << "the closing copy was made";
    JudgeBusiness(customer);
    messages->shown.clear();
    return failed;
  });
}

// The quiet-minute copy fails at each step: said as that, the closing copy before it stays, and
// the closing copy of the same session is still made.
TEST_F(CopyFaults, EachStepOfTheQuietMinuteCopy) {
  MakeBusiness();
  QuietCopies::QuietMs = 100;
  QuietCopies::LookEveryMs = 10;
  const QString after = Database() + DataFolders::AfterSuffix;
  Sweep([&](const Fault& fault, int failAt, const QString& customer) {
    Open();
    Settle();
    const QByteArray held = Bytes(after);
    AddCustomer(customer);
    QString failed;
    {
      DiskFaults faults({"Business Database.after", "=" + Folder()}, fault.kinds, failAt, fault.error);
      QElapsedTimer waited;
      waited.start();
      // The copy begins after the quiet time: its first call is counted, then it ends.
      while (faults.Calls() == 0 && waited.elapsed() < 10000) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
      }
      EXPECT_GT(faults.Calls(), 0) << "no quiet-minute copy began";
      Settle();
      faults.Stop();
      failed = faults.Failed();
    }
    SCOPED_TRACE(failed.toStdString());
    if (failed.isEmpty()) {
      EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join("|").toStdString();
      EXPECT_TRUE(Holds(after, customer));
    } else {
      JudgeWords(after, fault.error);
      JudgeKept(after, held, failed);
    }
    JudgeBusiness(customer);
    const QString later = customer + "L";
    AddCustomer(later);
    messages->shown.clear();
    Quit();
    EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join("|").toStdString();
    EXPECT_TRUE(Holds(after, later)) << "the closing copy was made";
    messages->shown.clear();
    return failed;
  });
}

// The closing copy fails at each step: said as that, the quit still ends the business with its
// settings saved, and the closing copy before it stays.
TEST_F(CopyFaults, EachStepOfTheClosingCopy) {
  MakeBusiness();
  const QString after = Database() + DataFolders::AfterSuffix;
  Sweep([&](const Fault& fault, int failAt, const QString& customer) {
    Open();
    Settle();
    const QByteArray held = Bytes(after);
    AddCustomer(customer);
    SharedLibrary::Pref->UpdatePreference("phone", customer);
    QString failed;
    {
      DiskFaults faults({"Business Database.after", "=" + Folder()}, fault.kinds, failAt, fault.error);
      Quit();
      faults.Stop();
      failed = faults.Failed();
    }
    SCOPED_TRACE(failed.toStdString());
    if (failed.isEmpty()) {
      EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join("|").toStdString();
      EXPECT_TRUE(Holds(after, customer));
    } else {
      JudgeWords(after, fault.error);
      JudgeKept(after, held, failed);
    }
    EXPECT_TRUE(GlobalVariables::BusinessDatabase.isEmpty()) << "the business was closed";
    JudgeBusiness(customer);
    EXPECT_EQ(Sqlite(Database(), "SELECT preference_value FROM preference WHERE preference_name = 'phone'"), customer)
        << "the settings were saved";
    messages->shown.clear();
    return failed;
  });
}

// The chooser's Duplicate fails at each step of its copy of the database: the refusal names the
// failure, no half duplicate is left, and the business it was made from is untouched.
TEST_F(CopyFaults, EachStepOfTheDuplicatesCopy) {
  MakeBusiness();
  const QString copy = Businesses() + "/Your Business Name Copy";
  const QString copied = copy + "/Business Database";
  // Made under its hidden name, and moved into place whole.
  const QString staging = Businesses() + "/.duplicating " + QString::number(QCoreApplication::applicationPid()) +
                          " Your Business Name Copy";
  Sweep([&](const Fault& fault, int failAt, const QString&) {
    const QByteArray business = Bytes(Database());
    GlobalVariables::TabrixDataFolder = Data();
    GlobalVariables::BusinessesFolder = Businesses();
    MultipleBusinesses* w = WindowFactory::Open<MultipleBusinesses>(QStringLiteral("SETUP"));
    EXPECT_NE(w, nullptr);
    if (!w) return QString();
    w->lstBusinesses()->SetListIndex(0);
    QString failed;
    {
      // The database's copy only: the other files of the folder are copied one by one after it.
      DiskFaults faults({"Your Business Name Copy/.Business Database.part", "=" + staging + "/Business Database",
                         "=" + staging},
                        fault.kinds, failAt, fault.error);
      QTest::mouseClick(w->btnDuplicate(), Qt::LeftButton);
      faults.Stop();
      failed = faults.Failed();
    }
    SCOPED_TRACE(failed.toStdString());
    if (failed.isEmpty()) {
      EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join("|").toStdString();
      EXPECT_EQ(Sqlite(copied, "PRAGMA integrity_check"), "ok");
    } else {
      JudgeWords(copied, fault.error, "Duplication Failed");
      EXPECT_FALSE(QFileInfo::exists(copy)) << "a half duplicate is left";
      EXPECT_FALSE(QFileInfo::exists(staging)) << "a half duplicate is left";
    }
    EXPECT_TRUE(Bytes(Database()) == business) << "the business itself changed";
    EXPECT_EQ(Sqlite(Database(), "PRAGMA integrity_check"), "ok");
    QDir(copy).removeRecursively();
    CloseAll();
    messages->shown.clear();
    return failed;
  });
}

// The chooser's Duplicate in a process of its own, killed at the call of the disk given by
// TABRIX_KILL_AT, in the data folder given by TABRIX_DATA_FOLDER; prints DONE when no call of
// that number came. Counted: the calls that change what the disk holds (writes, syncs, renames
// and removals of every file of the business and its copy); a kill before a read leaves what a
// kill before the next of them leaves.
TEST_F(CopyFaults, DISABLED_ChildDuplicateKilledAtACall) {
  const QString data = qEnvironmentVariable("TABRIX_DATA_FOLDER");
  ASSERT_FALSE(data.isEmpty());
  GlobalVariables::TabrixDataFolder = data;
  GlobalVariables::BusinessesFolder = data + "/Businesses";
  MultipleBusinesses* w = WindowFactory::Open<MultipleBusinesses>(QStringLiteral("SETUP"));
  ASSERT_NE(w, nullptr);
  w->lstBusinesses()->SetListIndex(0);
  {
    DiskFaults kill({"/Businesses/Your Business Name", "/Businesses/.duplicating"}, kWrites | kSyncs | kNames,
                    qEnvironmentVariableIntValue("TABRIX_KILL_AT"), -SIGKILL);
    QTest::mouseClick(w->btnDuplicate(), Qt::LeftButton);
    kill.Stop();
    std::printf("DONE %d\n", kill.Calls());
  }
  std::fflush(stdout);
  ::_exit(messages->shown.empty() ? 0 : 3);
}

// Duplicate killed at each call it makes of the disk: the next start lists no half business.
// The copy is there whole, with every file of the business, or not at all, and nothing is left
// under its hidden name.
TEST_F(CopyFaults, DuplicateKilledAtEachCallLeavesNoHalfBusiness) {
  MakeBusiness();
  AddCustomer("K1");
  const QString copy = Businesses() + "/Your Business Name Copy";
  const QStringList files = QDir(Folder()).entryList(QDir::Files | QDir::Hidden);
  bool done = false;
  int killAt = 1;
  for (; !done && killAt <= 200; ++killAt) {
    SCOPED_TRACE("killed at call " + std::to_string(killAt));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TABRIX_DATA_FOLDER", Data());
    environment.insert("TABRIX_KILL_AT", QString::number(killAt));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_also_run_disabled_tests", "--gtest_filter=CopyFaults.DISABLED_ChildDuplicateKilledAtACall"});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    const QString err = QString::fromUtf8(child.readAllStandardError());
    done = out.contains("DONE ");
    if (done) {
      ASSERT_EQ(child.exitStatus(), QProcess::NormalExit);
      ASSERT_EQ(child.exitCode(), 0) << "the duplicate said something: " << out.toStdString();
    } else {
      ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << out.toStdString() << err.toStdString();
    }
    SCOPED_TRACE(err.section("KILLED AT ", 1).section('\n', 0, 0).toStdString());

    // The next start.
    ASSERT_TRUE(App::Instance()->Event_Open());
    Settle();
    const QStringList folders = QDir(Businesses()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    if (auto* chooser = qobject_cast<MultipleBusinesses*>(WindowList::Front())) {
      for (int row = 0; row < chooser->lstBusinesses()->RowCount(); ++row) {
        EXPECT_EQ(chooser->lstBusinesses()->Cell(row, 0), "Your Business Name");
      }
    }
    if (folders.contains("Your Business Name Copy")) {
      EXPECT_EQ(folders, (QStringList{"Your Business Name", "Your Business Name Copy"}));
      EXPECT_EQ(Sqlite(copy + "/Business Database", "PRAGMA integrity_check"), "ok");
      EXPECT_TRUE(Holds(copy + "/Business Database", "K1"));
      for (const QString& file : files) {
        if (!file.startsWith("Business Database")) continue;
        EXPECT_TRUE(QFileInfo::exists(copy + "/" + file)) << "the copy lacks " << file.toStdString();
      }
    } else {
      EXPECT_FALSE(done) << "a duplicate that ended made nothing";
      EXPECT_EQ(folders, QStringList{"Your Business Name"}) << "a half duplicate is left";
    }
    JudgeBusiness("K1");
    CloseAll();
    messages->shown.clear();
    QDir(copy).removeRecursively();
  }
  EXPECT_TRUE(done) << "a duplicate that is not killed ends";
  EXPECT_GT(killAt, 5) << "the duplicate touches its files step by step";
}

// Each read of a business's files refused in turn while the chooser lists the businesses (it
// reads each one's name): whatever is said names the file and the read that failed, never damage,
// and the file is left as it was.
TEST_F(CopyFaults, EachReadOfABusinessTheChooserLists) {
  MakeBusiness();
  const QByteArray business = Bytes(Database());
  int failAt = 1;
  for (; failAt < 400; ++failAt) {
    SCOPED_TRACE("EIO at read " + std::to_string(failAt));
    GlobalVariables::TabrixDataFolder = Data();
    GlobalVariables::BusinessesFolder = Businesses();
    QString failed;
    MultipleBusinesses* w = nullptr;
    {
      DiskFaults faults({"Your Business Name/Business Database"}, kReads, failAt, EIO);
      w = WindowFactory::Open<MultipleBusinesses>(QStringLiteral("SETUP"));
      faults.Stop();
      failed = faults.Failed();
    }
    SCOPED_TRACE(failed.toStdString());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->lstBusinesses()->RowCount(), 1);
    for (const QString& said : messages->Texts()) {
      EXPECT_FALSE(said.contains("damaged", Qt::CaseInsensitive)) << said.toStdString();
      EXPECT_TRUE(said.contains(Database())) << said.toStdString();
    }
    EXPECT_TRUE(Bytes(Database()) == business) << "a business whose name was not read was written to";
    CloseAll();
    messages->shown.clear();
    if (failed.isEmpty()) break;
  }
  EXPECT_GT(failAt, 2) << "the chooser reads the business";
}

}  // namespace
