#include "app/DataFolders.h"
#include "app/GlobalVariables.h"
#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "platform/EventLoop.h"
#include "platform/Failures.h"
#include "platform/LockHolder.h"
#include "platform/MessageService.h"
#include "platform/RandomSource.h"
#include "platform/RegularFiles.h"
#include "records/RecurringCheckTimer.h"
#include "tests/support/ReadFaults.h"
#include "tests/support/TestSupport.h"
#include "frame/App.h"
#include "frame/QuietCopies.h"
#include "records/InvoiceRunJournal.h"
#include "frame/MainMenu.h"
#include "frame/MyWindow.h"
#include "db/DatabaseCopy.h"
#include "frame/Openers.h"
#include "windows/viewer/Viewer.h"
#include "frame/WindowList.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTest>
#include <QThread>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <functional>
#include <iostream>
#include <mutex>
#include <string>
#include <vector>
#include <QTimer>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include "tests/windows/NoFirstRun.h"

using namespace testsupport;

namespace {

class AppFrame : public ::testing::Test {
protected:
  // These tests are about the frame and its viewers: a new business's first-run windows stay away.
  NoFirstRun noFirstRun;

  void TearDown() override {
    for (int guard = 0; WindowList::Front() && guard < 50; ++guard) {
      MyWindow* w = WindowList::Front();
      WindowList::Remove(w);
      w->close();
    }
    QCoreApplication::processEvents();
    GlobalVariables::ReleaseAll();
    SharedLibrary::Pref.reset();
    SharedLibrary::TestMode = false;
  }

  QString Data() const { return home.Path() + "/data/Tabrix"; }
  QString Businesses() const { return Data() + "/Businesses"; }
  QString Sqlite(const QString& file, const QString& sql) { return RunTool("sqlite3", {file, sql}).trimmed(); }
  bool Open() { return App::Instance()->Event_Open(); }
  void QuitThroughMenu() {
    MainMenu::Instance().FindItem("FileQuit")->trigger();
    QCoreApplication::processEvents();
  }

  TempHome home;
  ScopedMessages messages;
};

TEST_F(AppFrame, FirstStartCreatesABusinessAndQuittingClosesIt) {
  ASSERT_TRUE(Open());
  EXPECT_TRUE(QFileInfo(Data() + "/Templates/Invoice").isDir());
  const QStringList businesses = QDir(Businesses()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  ASSERT_EQ(businesses.size(), 1);
  EXPECT_TRUE(QRegularExpression("^Your Business Name ([0-9]|[1-9][0-9]{1,2}|1000)$").match(businesses[0]).hasMatch());
  const QString folder = Businesses() + "/" + businesses[0];
  EXPECT_EQ(Sqlite(folder + "/Business Database", "select count(*) from sqlite_master where type='table'"), "21");
  // The opening backup is made while the viewer opens.
  DatabaseCopy::WaitForAll();
  EXPECT_TRUE(QFileInfo::exists(folder + "/Business Database.before"));
  ASSERT_EQ(WindowList::WindowCount(), 1);
  EXPECT_NE(qobject_cast<Viewer*>(WindowList::Front()), nullptr);
  ASSERT_TRUE(dynamic_cast<RecurringCheckTimer*>(GlobalVariables::tmrRecurringCheck.get()));
  EXPECT_TRUE(GlobalVariables::tmrRecurringCheck->isActive());
  EXPECT_EQ(GlobalVariables::tmrRecurringCheck->interval(), 60000);

  QuitThroughMenu();
  // Closing renamed the folder after the business name.
  const QString closed = Businesses() + "/Your Business Name";
  ASSERT_TRUE(QFileInfo(closed).isDir()) << QDir(Businesses()).entryList().join(",").toStdString();
  EXPECT_TRUE(QFileInfo::exists(closed + "/Business Database.after"));
  EXPECT_EQ(Sqlite(closed + "/Business Database", "select count(*) from preference"), "84");
  EXPECT_EQ(Sqlite(closed + "/Business Database", "select group_concat(config_type) from sys_config"),
            "APP VERSION,DB VERSION");
  EXPECT_TRUE(GlobalVariables::BusinessDatabase.isEmpty());
  EXPECT_FALSE(GlobalVariables::tmrRecurringCheck);
  EXPECT_TRUE(messages->shown.empty());
}

TEST_F(AppFrame, OnlyVisibleFoldersCountAsBusinesses) {
  struct Case {
    QStringList folders;
    int expectedBusinesses;  // after the opening
    QString opened;          // the folder opened, empty for a new one
  };
  const std::vector<Case> cases = {
      {{}, 1, ""},
      {{"Acme"}, 1, "Acme"},
  };
  for (const Case& c : cases) {
    TempHome caseHome;
    ASSERT_TRUE(QDir().mkpath(caseHome.Path() + "/data/Tabrix/Businesses/.hidden"));
    QFile file(caseHome.Path() + "/data/Tabrix/Businesses/plain file");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    for (const QString& f : c.folders) QDir().mkpath(caseHome.Path() + "/data/Tabrix/Businesses/" + f);
    ASSERT_TRUE(Open());
    EXPECT_EQ(DataFolders::BusinessFolders(caseHome.Path() + "/data/Tabrix/Businesses").size(),
              static_cast<qsizetype>(c.expectedBusinesses));
    if (!c.opened.isEmpty()) {
      EXPECT_EQ(QFileInfo(GlobalVariables::BusinessFolder).fileName(), c.opened);
    }
    EXPECT_TRUE(QFileInfo::exists(GlobalVariables::BusinessDatabase));
    TearDown();
  }
}

TEST_F(AppFrame, ClosingNamesTheFolderAfterTheBusiness) {
  struct Case {
    QString businessName;
    QStringList taken;
    QString expected;
  };
  const std::vector<Case> cases = {
      {"Acme Corporation International", {}, "Acme Corporation Int"},
      {"Acme", {"Acme"}, "Acme 1"},
      {"Acme", {"Acme", "Acme 1"}, "Acme 2"},
      {"A/B Trading", {}, "A-B Trading"},
      {"..hidden name", {}, "hidden name"},
      {"  ", {}, "Business"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(QDir().mkpath(Businesses() + "/Start"));
    // Items that hold a name without being businesses (files), so only "Start" is opened.
    for (const QString& t : c.taken) {
      QFile item(Businesses() + "/" + t);
      ASSERT_TRUE(item.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(Open());
    SharedLibrary::Pref->UpdatePreference("business name", c.businessName);
    App::Instance()->ClosingChecks();
    EXPECT_TRUE(QFileInfo(Businesses() + "/" + c.expected + "/Business Database").isFile()) << c.expected.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Businesses() + "/Start"));
    TearDown();
    QDir(Businesses()).removeRecursively();
  }
}

TEST_F(AppFrame, AdditionalBackup) {
  ASSERT_TRUE(Open());
  const QString target = home.Path() + "/backup.db";
  SharedLibrary::Pref->UpdatePreference("additional backup", target);
  // Through the quit, which closes the windows before the business.
  QuitThroughMenu();
  EXPECT_TRUE(QFileInfo::exists(target));
  TearDown();
  ASSERT_TRUE(Open());
  SharedLibrary::Pref->UpdatePreference("additional backup", home.Path() + "/missing/backup.db");
  const QString database = GlobalVariables::BusinessDatabase;
  QuitThroughMenu();
  EXPECT_EQ(messages->Texts(), QStringList{"Could not create additional backup\n\nCould not copy to location: " +
                                           home.Path() + "/missing/backup.db\n\nClearing location preference"});
  const QString renamed = Businesses() + "/Your Business Name/Business Database";
  EXPECT_EQ(Sqlite(renamed, "select preference_value from preference where preference_name = 'additional backup'"),
            "");
}

// A business whose file was damaged since its last opening (a page of a table the opening
// does not read): the opening, closing and additional backups are each checked and replace
// nothing, the good copies stay as they were, and the user is told once where the last one is.
// The bytes of a file, empty when it cannot be read.
namespace {
QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}  // namespace

TEST_F(AppFrame, ADamagedBusinessKeepsItsGoodBackups) {
  ASSERT_TRUE(Open());
  const QString extra = home.Path() + "/extra.db";
  SharedLibrary::Pref->UpdatePreference("additional backup", extra);
  QuitThroughMenu();
  TearDown();
  const QString database = Businesses() + "/Your Business Name/Business Database";
  Sqlite(database, "CREATE TABLE filler(n INTEGER, t TEXT); WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                   "FROM r WHERE i < 5000) INSERT INTO filler SELECT i, printf('%0200d', i) FROM r");
  const QByteArray goodBefore = Bytes(database + ".before");
  const QByteArray goodAfter = Bytes(database + ".after");
  const QByteArray goodExtra = Bytes(extra);
  ASSERT_FALSE(goodBefore.isEmpty() || goodAfter.isEmpty() || goodExtra.isEmpty());
  {
    // 16 bytes of the last page's header and cell pointers overwritten.
    const int pageSize = Sqlite(database, "PRAGMA page_size").toInt();
    QFile file(database);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(file.size() - pageSize));
    file.write(QByteArray(16, '\xA5'));
  }
  {
    QProcess check;
    check.setProcessChannelMode(QProcess::MergedChannels);
    check.start("sqlite3", {database, "PRAGMA quick_check"});
    ASSERT_TRUE(check.waitForFinished(60000));
    ASSERT_NE(check.readAll().trimmed(), "ok") << "the file is damaged";
  }
  ASSERT_EQ(Sqlite(database, "SELECT count(*) > 0 FROM preference"), "1") << "the opening's own test passes";

  messages->shown.clear();
  ASSERT_TRUE(Open());
  DatabaseCopy::WaitForAll();
  for (int i = 0; i < 20 && messages->shown.empty(); ++i) QCoreApplication::processEvents();
  QuitThroughMenu();
  EXPECT_EQ(Bytes(database + ".before"), goodBefore);
  EXPECT_EQ(Bytes(database + ".after"), goodAfter);
  EXPECT_EQ(Bytes(extra), goodExtra);
  ASSERT_EQ(messages->Texts().size(), 1) << messages->Texts().join("|").toStdString();
  const QString text = messages->Texts()[0];
  EXPECT_TRUE(text.startsWith("The business file is damaged, so no backup was made of it:")) << text.toStdString();
  EXPECT_TRUE(text.contains(QFileInfo(database).absoluteFilePath()));
  EXPECT_TRUE(text.contains("The last good copy is kept, made on ")) << text.toStdString();
  // The newest good copy: the last closing's, kept as it was.
  EXPECT_TRUE(text.endsWith(QFileInfo(database + ".after").absoluteFilePath())) << text.toStdString();
  const QStringList left = QDir(QFileInfo(database).path()).entryList(QDir::Files | QDir::Hidden);
  EXPECT_TRUE(left.filter(".part").isEmpty()) << left.join(",").toStdString();
}

// Damage found at the closing names the newest good copy, the opening backup made this time;
// damage only a whole check sees (an index entry whose row changed) is found by the opening
// backup's check, or, with no opening backup, by the closing backup's own whole check, and no
// backup is replaced by the damaged file.
// The damaged business's message names its good copy; putting that copy in the business's
// place, as the message tells, gives the business back whole: its name, its settings and its
// records, opened without a word.
TEST_F(AppFrame, PuttingBackTheCopyTheDamageMessageNamesGivesTheBusinessBack) {
  ASSERT_TRUE(Open());
  SharedLibrary::Pref->UpdatePreference("business name", "Harbour Books");
  SharedLibrary::Pref->UpdatePreference("currency", "€");
  SharedLibrary::Pref->UpdatePreference("late fee", "1.5");
  const QString opened = GlobalVariables::BusinessDatabase;
  Sqlite(opened, "INSERT INTO customer (customer_id, customer_name, active_flg) VALUES ('K1', 'Kept Customer', 'Y')");
  QuitThroughMenu();
  TearDown();
  const QString database = Businesses() + "/Harbour Books/Business Database";
  ASSERT_TRUE(QFileInfo::exists(database + ".after"));
  // Rows written after the closing copy, then the last page damaged.
  Sqlite(database, "CREATE TABLE filler(n INTEGER, t TEXT); WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                   "FROM r WHERE i < 5000) INSERT INTO filler SELECT i, printf('%0200d', i) FROM r");
  {
    const int pageSize = Sqlite(database, "PRAGMA page_size").toInt();
    QFile file(database);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(file.size() - pageSize));
    file.write(QByteArray(16, '\xA5'));
  }
  messages->shown.clear();
  ASSERT_TRUE(Open());
  DatabaseCopy::WaitForAll();
  for (int i = 0; i < 20 && messages->shown.empty(); ++i) QCoreApplication::processEvents();
  if (!GlobalVariables::BusinessDatabase.isEmpty()) QuitThroughMenu();
  TearDown();
  ASSERT_EQ(messages->Texts().size(), 1) << messages->Texts().join("|").toStdString();
  const QString text = messages->Texts()[0];
  const QString named = text.mid(text.lastIndexOf(Businesses())).trimmed();
  ASSERT_TRUE(QFileInfo(named).isFile()) << text.toStdString();

  ASSERT_TRUE(QFile::remove(database));
  ASSERT_TRUE(QFile::copy(named, database));
  messages->shown.clear();
  ASSERT_TRUE(Open());
  DatabaseCopy::WaitForAll();
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join("|").toStdString();
  EXPECT_EQ(GlobalVariables::BusinessDatabase, database);
  EXPECT_EQ(SharedLibrary::Pref->GetPreferenceString("business name"), "Harbour Books");
  EXPECT_EQ(SharedLibrary::Pref->GetPreferenceString("currency"), "€");
  EXPECT_EQ(SharedLibrary::Pref->GetPreferenceString("late fee"), "1.5");
  EXPECT_EQ(Sqlite(database, "SELECT customer_name FROM customer WHERE customer_id = 'K1'"), "Kept Customer");
  EXPECT_EQ(Sqlite(database, "PRAGMA integrity_check"), "ok");
  QuitThroughMenu();
}

// Damage found while the business is open is a question: how to put the named copy back, and
// whether to go on in the damaged file. Quit leaves the file and its folder as they are (a
// setting changed meanwhile is not written into it); Go On works on and the closing writes it.
TEST_F(AppFrame, DamageFoundWhileOpenAsksAndQuitWritesNothingMoreIntoTheFile) {
  for (const bool goOn : {false, true}) {
    SCOPED_TRACE(goOn ? "Go On" : "Quit");
    ASSERT_TRUE(Open());
    SharedLibrary::Pref->UpdatePreference("business name", "Harbour Books");
    QuitThroughMenu();
    TearDown();
    const QString database = Businesses() + "/Harbour Books/Business Database";
    Sqlite(database, "CREATE TABLE filler(n INTEGER, t TEXT); WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                     "FROM r WHERE i < 5000) INSERT INTO filler SELECT i, printf('%0200d', i) FROM r");
    {
      const int pageSize = Sqlite(database, "PRAGMA page_size").toInt();
      QFile file(database);
      ASSERT_TRUE(file.open(QIODevice::ReadWrite));
      ASSERT_TRUE(file.seek(file.size() - pageSize));
      file.write(QByteArray(16, '\xA5'));
    }
    messages->shown.clear();
    messages->answers = {goOn};
    QByteArray asked;
    messages->whileShown = [&] {
      asked = Bytes(database);
      SharedLibrary::Pref->UpdatePreference("business name", "Renamed Meanwhile");
    };
    ASSERT_TRUE(Open());
    DatabaseCopy::WaitForAll();
    for (int i = 0; i < 20 && messages->shown.empty(); ++i) QCoreApplication::processEvents();
    // Quit comes once the work that showed the question has returned.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < (goOn ? 300 : 3000) && !GlobalVariables::BusinessDatabase.isEmpty()) {
      QCoreApplication::processEvents();
      QThread::msleep(5);
    }
    messages->whileShown = nullptr;
    ASSERT_EQ(messages->shown.size(), 1u) << messages->Texts().join("|").toStdString();
    const auto& question = messages->shown[0];
    EXPECT_TRUE(question.question);
    EXPECT_TRUE(question.text.contains("To put it back, quit Tabrix and copy it in place of the business file:\n" +
                                       database + ".after"))
        << question.text.toStdString();
    EXPECT_EQ(question.actionCaption, "Go On");
    EXPECT_EQ(question.cancelCaption, "Quit");
    EXPECT_EQ(GlobalVariables::BusinessDatabase.isEmpty(), !goOn) << "Quit closes the business";
    if (goOn) QuitThroughMenu();
    if (goOn) {
      EXPECT_TRUE(QFileInfo::exists(Businesses() + "/Renamed Meanwhile/Business Database")) << "written and renamed";
    } else {
      EXPECT_TRUE(Bytes(database) == asked) << "nothing more written into the damaged file";
      EXPECT_FALSE(QFileInfo::exists(Businesses() + "/Renamed Meanwhile"));
    }
    TearDown();
    QDir(Businesses()).removeRecursively();
  }
}

TEST_F(AppFrame, DamageNamesTheNewestGoodCopyAndAnIndexOutOfStepReplacesNoBackup) {
  for (const char* kind : {"damaged while open", "index out of step with its table", "index out of step, no opening backup"}) {
    SCOPED_TRACE(kind);
    const bool indexDamage = std::string(kind) != "damaged while open";
    const bool noOpeningBackup = std::string(kind) == "index out of step, no opening backup";
    ASSERT_TRUE(Open());
    QuitThroughMenu();
    TearDown();
    // Quitting names the folder after the business.
    const QString database = Businesses() + "/Your Business Name/Business Database";
    if (indexDamage) {
      // One byte of an indexed value changed in the table's row, not in the index: every page
      // reads, so quick_check passes, and only integrity_check sees the index out of step.
      Sqlite(database, "CREATE TABLE tagged(t TEXT); CREATE INDEX tagged_t ON tagged(t); "
                       "WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r WHERE i < 300) "
                       "INSERT INTO tagged SELECT printf('TAG%05dX', i) FROM r");
      QByteArray file = Bytes(database);
      const QByteArray tag = "TAG00150X";
      bool done = false;
      for (qsizetype at = file.indexOf(tag); at >= 0 && !done; at = file.indexOf(tag, at + 1)) {
        QByteArray changed = file;
        changed[at + 8] = 'Y';
        QFile out(database);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(changed);
        out.close();
        done = Sqlite(database, "PRAGMA quick_check") == "ok" && Sqlite(database, "PRAGMA integrity_check") != "ok";
      }
      ASSERT_TRUE(done) << "no byte gave damage that only the whole check sees";
      if (noOpeningBackup) {
        Sqlite(database, "UPDATE preference SET preference_value = 'FALSE' WHERE preference_name = 'backup before'");
      }
    }
    const QByteArray goodAfter = Bytes(database + ".after");
    const QByteArray oldBefore = Bytes(database + ".before");
    messages->shown.clear();
    ASSERT_TRUE(Open());
    DatabaseCopy::WaitForAll();
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    if (!indexDamage) {
      // The opening backup of a whole file is made; the file is damaged afterwards.
      ASSERT_NE(Bytes(database + ".before"), oldBefore);
      const int pageSize = Sqlite(database, "PRAGMA page_size").toInt();
      QFile file(database);
      ASSERT_TRUE(file.open(QIODevice::ReadWrite));
      ASSERT_TRUE(file.seek(file.size() - pageSize));
      file.write(QByteArray(16, '\xA5'));
    }
    const QByteArray before = Bytes(database + ".before");
    QuitThroughMenu();
    EXPECT_EQ(Bytes(database + ".after"), goodAfter) << "the closing backup replaced nothing";
    EXPECT_EQ(Bytes(database + ".before"), before);
    if (indexDamage) {
      EXPECT_EQ(before, oldBefore) << "the opening backup replaced nothing";
    }
    ASSERT_EQ(messages->Texts().size(), 1) << messages->Texts().join("|").toStdString();
    const QString text = messages->Texts()[0];
    EXPECT_TRUE(text.startsWith("The business file is damaged, so no backup was made of it:")) << text.toStdString();
    const QString newest = indexDamage ? ".after" : ".before";
    EXPECT_TRUE(text.endsWith(QFileInfo(database + newest).absoluteFilePath())) << text.toStdString();
    TearDown();
    QDir(Businesses()).removeRecursively();
  }
}

// A name beside the business that is not a regular file (a FIFO a start would wait on for ever,
// a directory that would pass for damage, a link) is named at the opening; nothing of the
// business is opened, the name is left as it is, and once it is gone the business opens whole.
TEST_F(AppFrame, ASpecialFileBesideTheBusinessIsNamedAndTheBusinessIsNotOpened) {
  ASSERT_TRUE(Open());
  QuitThroughMenu();
  TearDown();
  const QString database = Businesses() + "/Your Business Name/Business Database";
  Sqlite(database, "UPDATE preference SET preference_value = 'Kept Books' WHERE preference_name = 'business name'");
  const QString lock = Businesses() + "/Your Business Name/.invoice run lock";
  for (const QString& planted : {database + "-journal", lock}) {
    for (const char* kind : {"a FIFO", "a directory", "a link"}) {
      SCOPED_TRACE(planted.toStdString() + " holding " + kind);
      const QByteArray name = QFile::encodeName(planted);
      QFile::remove(planted);
      if (std::string(kind) == "a FIFO") {
        ASSERT_EQ(::mkfifo(name.constData(), 0600), 0);
      }
      if (std::string(kind) == "a directory") {
        ASSERT_TRUE(QDir().mkdir(planted));
      }
      if (std::string(kind) == "a link") {
        ASSERT_TRUE(QFile::link(database + ".after", planted));
      }
      messages->shown.clear();
      Open();
      for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
      ASSERT_EQ(messages->Texts().size(), 1) << messages->Texts().join("|").toStdString();
      EXPECT_TRUE(messages->Texts()[0].startsWith(
          "The business cannot be opened: a name beside its file is not a file of this program's:"));
      EXPECT_TRUE(messages->Texts()[0].contains(QFileInfo(planted).absoluteFilePath() + " is " + kind))
          << messages->Texts()[0].toStdString();
      EXPECT_EQ(qobject_cast<Viewer*>(WindowList::Front()), nullptr);
      EXPECT_TRUE(GlobalVariables::BusinessDatabase.isEmpty());
      struct stat info {};
      EXPECT_EQ(::lstat(name.constData(), &info), 0) << "left as it is";
      TearDown();
      ::unlink(name.constData());
      ::rmdir(name.constData());
    }
  }
  ASSERT_TRUE(Open());
  DatabaseCopy::WaitForAll();
  EXPECT_EQ(SharedLibrary::Pref->GetPreferenceString("business name"), "Kept Books");
  QuitThroughMenu();
}

// The names beside a business are found from what the program really opens through the
// database engine over an opening, a backup and a quit (not from a list), with the run's lock;
// a FIFO, a directory, a link or a device planted at each of them is named by a message, never
// waited on, written into or through, and left as it is.
TEST_F(AppFrame, ASpecialFileAtEveryNameTheProgramOpensBesideTheBusinessIsNamed) {
  std::mutex mutex;
  QSet<QString> opened;
  platform::WatchDatabaseOpens([&](const QString& name) {
    const std::lock_guard lock(mutex);
    opened.insert(name);
  });
  ASSERT_TRUE(Open());
  DatabaseCopy::WaitForAll();
  QuitThroughMenu();
  TearDown();
  ASSERT_TRUE(Open());  // the second opening writes into a file that exists
  DatabaseCopy::WaitForAll();
  QuitThroughMenu();
  TearDown();
  platform::WatchDatabaseOpens({});
  const QString folder = Businesses() + "/Your Business Name";
  QStringList names = {".invoice run lock"};
  for (const QString& name : opened) {
    if (QFileInfo(name).absolutePath().startsWith(Businesses() + "/")) names << QFileInfo(name).fileName();
  }
  names.removeDuplicates();
  names.sort();
  for (const char* expected : {"Business Database", "Business Database-journal", ".Business Database.before.part",
                               ".Business Database.after.part"}) {
    EXPECT_TRUE(names.contains(expected)) << expected << " not among " << names.join(", ").toStdString();
  }
  // Each kind of special file at each name: named in the message, and left as it was. A link
  // points at a file elsewhere, which must not be written through it. A device needs the right
  // to make one (a machine's root); without it that kind is said to be left out.
  QTemporaryDir elsewhere;
  const QString target = elsewhere.filePath("not the books");
  {
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("someone else's file");
  }
  struct Kind {
    const char* name;
    std::function<int(const QByteArray&)> plant;
    std::function<bool(const struct stat&)> is;
  };
  const std::vector<Kind> kinds = {
      {"a FIFO", [](const QByteArray& p) { return ::mkfifo(p.constData(), 0600); },
       [](const struct stat& i) { return S_ISFIFO(i.st_mode); }},
      {"a directory", [](const QByteArray& p) { return ::mkdir(p.constData(), 0700); },
       [](const struct stat& i) { return S_ISDIR(i.st_mode); }},
      {"a link", [&](const QByteArray& p) { return ::symlink(QFile::encodeName(target).constData(), p.constData()); },
       [](const struct stat& i) { return S_ISLNK(i.st_mode); }},
      {"a device", [](const QByteArray& p) { return ::mknod(p.constData(), S_IFCHR | 0600, makedev(1, 3)); },
       [](const struct stat& i) { return S_ISCHR(i.st_mode); }},
  };
  for (const Kind& kind : kinds) {
    for (const QString& name : names) {
      SCOPED_TRACE(name.toStdString() + " as " + kind.name);
      const QString planted = folder + "/" + name;
      const QByteArray path = QFile::encodeName(planted);
      // The business's own file waits aside while the special file takes its name.
      const QString aside = folder + "/../kept aside";
      if (QFileInfo::exists(planted)) {
        ASSERT_TRUE(QFile::rename(planted, aside));
      }
      if (kind.plant(path) != 0) {
        ASSERT_EQ(std::string(kind.name), "a device") << std::strerror(errno);
        std::cout << "[   NOTE   ] no device planted: this user may not make one (" << std::strerror(errno) << ")"
                  << std::endl;
        if (QFileInfo::exists(aside)) {
          ASSERT_TRUE(QFile::rename(aside, planted));
        }
        break;
      }
      messages->shown.clear();
      Open();
      DatabaseCopy::WaitForAll();
      for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
      if (!GlobalVariables::BusinessDatabase.isEmpty()) QuitThroughMenu();
      DatabaseCopy::WaitForAll();
      for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
      const QString said = messages->Texts().join("|");
      EXPECT_TRUE(said.contains(planted + " is " + kind.name)) << said.toStdString();
      struct stat info {};
      ASSERT_EQ(::lstat(path.constData(), &info), 0);
      EXPECT_TRUE(kind.is(info)) << "left as it is";
      if (S_ISDIR(info.st_mode)) {
        EXPECT_TRUE(QDir(planted).isEmpty()) << "nothing written into it";
      }
      TearDown();
      if (S_ISDIR(info.st_mode)) {
        ::rmdir(path.constData());
      } else {
        ::unlink(path.constData());
      }
      if (QFileInfo::exists(aside)) {
        ASSERT_TRUE(QFile::rename(aside, planted));
      }
    }
  }
  QFile file(target);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), "someone else's file") << "nothing written through a link";
}

// Once the business has changed and the user has left the program alone for a quiet minute
// (shortened here), a checked copy replaces the closing backup beside the windows: a quit that
// cannot wait for its own closing copy still leaves one this recent. Keys typed keep the minute
// from being quiet; an unchanged business is not copied again.
TEST_F(AppFrame, AChangedBusinessIsCopiedInTheUsersQuietMinute) {
  const int quiet = QuietCopies::QuietMs, every = QuietCopies::LookEveryMs;
  QuietCopies::QuietMs = 400;
  QuietCopies::LookEveryMs = 20;
  const auto restore = qScopeGuard([&] {
    QuietCopies::QuietMs = quiet;
    QuietCopies::LookEveryMs = every;
  });
  const auto wait = [](int ms) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < ms) {
      QCoreApplication::processEvents();
      QThread::msleep(5);
    }
    DatabaseCopy::WaitForAll();
    QCoreApplication::processEvents();
  };
  ASSERT_TRUE(Open());
  DatabaseCopy::WaitForAll();
  const QString database = GlobalVariables::BusinessDatabase;
  const QString after = database + DataFolders::AfterSuffix;
  wait(800);
  EXPECT_FALSE(QFileInfo::exists(after)) << "nothing changed since the opening's copy";

  Sqlite(database, "INSERT INTO customer (customer_id, customer_name, active_flg) VALUES ('Q1', 'Quiet One', 'Y')");
  MyWindow* viewer = WindowList::Front();
  ASSERT_NE(viewer, nullptr);
  QElapsedTimer typing;
  typing.start();
  while (typing.elapsed() < 1000) {
    QTest::keyClick(viewer, Qt::Key_Shift);
    wait(50);
  }
  EXPECT_FALSE(QFileInfo::exists(after)) << "no copy while the user types";

  wait(1200);
  ASSERT_TRUE(QFileInfo::exists(after));
  EXPECT_EQ(Sqlite(after, "SELECT customer_name FROM customer WHERE customer_id = 'Q1'"), "Quiet One");
  EXPECT_EQ(Sqlite(after, "PRAGMA integrity_check"), "ok");
  const QDateTime made = QFileInfo(after).lastModified();
  wait(800);
  EXPECT_EQ(QFileInfo(after).lastModified(), made) << "an unchanged business is not copied again";
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join("|").toStdString();
  QuitThroughMenu();
}

// A flaky disk while the opening copy is checked: the failure is said by its name and the file
// it was reading, nothing calls the business damaged, and the session's closing copy is still
// made and whole.
TEST_F(AppFrame, AReadErrorCheckingACopyIsSaidAsThatAndTheClosingCopyIsStillMade) {
  ASSERT_TRUE(Open());
  QuitThroughMenu();
  TearDown();
  const QString database = Businesses() + "/Your Business Name/Business Database";
  QFile::remove(database + ".after");
  messages->shown.clear();
  {
    testsupport::ReadFaults faults(".before.part", 3);
    ASSERT_TRUE(Open());
    DatabaseCopy::WaitForAll();
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    ASSERT_TRUE(faults.Failed());
  }
  Sqlite(database, "INSERT INTO customer (customer_id, customer_name, active_flg) VALUES ('K1', 'Kept', 'Y')");
  QuitThroughMenu();
  const QString said = messages->Texts().join("|");
  ASSERT_EQ(messages->Texts().size(), 1) << said.toStdString();
  EXPECT_TRUE(said.startsWith("From Copy Failed")) << said.toStdString();
  EXPECT_TRUE(said.contains("the copy could not be checked: disk I/O error reading the new copy " + database + ".before")) << said.toStdString();
  EXPECT_FALSE(said.contains("damaged")) << said.toStdString();
  EXPECT_EQ(Sqlite(database + ".after", "SELECT customer_name FROM customer WHERE customer_id = 'K1'"), "Kept");
}

// A copy that ended mid-commit while it held the business by another name (a hard link in
// another business folder) left the change's journal beside that name. Opened by this name, the
// business rolls the change back through the other one: nothing reads the file half-written,
// nothing calls it damaged.
TEST_F(AppFrame, AChangeLeftUnfinishedBesideAnotherNameOfTheFileIsRolledBack) {
  ASSERT_TRUE(Open());
  QuitThroughMenu();
  TearDown();
  const QString database = Businesses() + "/Your Business Name/Business Database";
  const QString elsewhere = home.Path() + "/elsewhere";
  ASSERT_TRUE(QDir().mkpath(elsewhere));
  const QString other = elsewhere + "/Business Database";
  ASSERT_EQ(::link(QFile::encodeName(database).constData(), QFile::encodeName(other).constData()), 0);
  {
    // What the copy that held it by the other name noted on the file.
    QFile held(other);
    ASSERT_TRUE(held.open(QIODevice::ReadOnly));
    platform::NoteLockHolder(held.handle(), other);
  }
  const QString customers = Sqlite(database, "SELECT COUNT(*) FROM customer");
  // The change, spilt into the file under its journal, and its writer killed.
  QProcess writer;
  writer.start("sqlite3", {other});
  ASSERT_TRUE(writer.waitForStarted());
  writer.write("PRAGMA cache_size = 1; BEGIN; WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r WHERE i < "
               "3000) INSERT INTO customer (customer_id, customer_name, active_flg) SELECT 'W' || i, printf('%0300d', i), "
               "'Y' FROM r;\n.shell sleep 30\n");
  ASSERT_TRUE(writer.waitForBytesWritten());
  QElapsedTimer waited;
  waited.start();
  const QByteArray before = Bytes(database);
  while (waited.elapsed() < 10000 && (QFileInfo(other + "-journal").size() == 0 || Bytes(database) == before)) {
    QThread::msleep(20);
  }
  QThread::msleep(300);
  writer.kill();
  ASSERT_TRUE(writer.waitForFinished());
  ASSERT_GT(QFileInfo(other + "-journal").size(), 0) << "the change is left unfinished";

  messages->shown.clear();
  ASSERT_TRUE(Open());
  DatabaseCopy::WaitForAll();
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join("|").toStdString();
  EXPECT_EQ(GlobalVariables::BusinessDatabase, database);
  EXPECT_FALSE(QFileInfo::exists(other + "-journal")) << "rolled back through the name it lay beside";
  EXPECT_EQ(Sqlite(database, "SELECT COUNT(*) FROM customer"), customers);
  EXPECT_EQ(Sqlite(database, "PRAGMA integrity_check"), "ok");
  QuitThroughMenu();
}

// One read of the business's file fails at the opening (a flaky disk): the refusal names the
// file and the read error, never damage, and the next opening finds the business whole.
TEST_F(AppFrame, AReadErrorAtTheOpeningIsSaidAsThatNotAsDamage) {
  ASSERT_TRUE(Open());
  QuitThroughMenu();
  TearDown();
  const QString database = Businesses() + "/Your Business Name/Business Database";
  messages->shown.clear();
  {
    testsupport::ReadFaults faults("/Business Database", 1);
    Open();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    ASSERT_TRUE(faults.Failed());
  }
  ASSERT_EQ(messages->Texts().size(), 1) << messages->Texts().join("|").toStdString();
  const QString said = messages->Texts()[0];
  EXPECT_TRUE(said.startsWith("The business file could not be read, so it was not opened:")) << said.toStdString();
  EXPECT_TRUE(said.contains(database)) << said.toStdString();
  EXPECT_TRUE(said.contains("disk I/O error")) << said.toStdString();
  EXPECT_FALSE(said.contains("damaged")) << said.toStdString();
  EXPECT_TRUE(GlobalVariables::BusinessDatabase.isEmpty());
  TearDown();
  messages->shown.clear();
  ASSERT_TRUE(Open());
  DatabaseCopy::WaitForAll();
  EXPECT_EQ(GlobalVariables::BusinessDatabase, database);
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join("|").toStdString();
  QuitThroughMenu();
}

// A box left waiting (a run's summary nobody closes) does not hold the quiet-minute copy back:
// it is made while the box waits, from inside the work that showed it.
TEST_F(AppFrame, TheQuietMinuteCopyIsMadeWhileABoxWaits) {
  const int quiet = QuietCopies::QuietMs, every = QuietCopies::LookEveryMs;
  QuietCopies::QuietMs = 300;
  QuietCopies::LookEveryMs = 20;
  const auto restore = qScopeGuard([&] {
    QuietCopies::QuietMs = quiet;
    QuietCopies::LookEveryMs = every;
  });
  ASSERT_TRUE(Open());
  DatabaseCopy::WaitForAll();
  const QString database = GlobalVariables::BusinessDatabase;
  const QString after = database + DataFolders::AfterSuffix;
  Sqlite(database, "INSERT INTO customer (customer_id, customer_name, active_flg) VALUES ('Q1', 'Quiet One', 'Y')");
  QString copiedWhileOpen;
  QElapsedTimer open;
  QTimer look;
  look.setInterval(20);
  QObject::connect(&look, &QTimer::timeout, [&] {
    if (QFileInfo::exists(after)) copiedWhileOpen = Sqlite(after, "SELECT customer_name FROM customer WHERE customer_id = 'Q1'");
    QWidget* box = QApplication::activeModalWidget();
    if (box && (!copiedWhileOpen.isEmpty() || open.elapsed() > 5000)) box->close();
  });
  {
    // The work that shows the box, as a run shows its summary.
    platform::CancelWatcher work;
    open.start();
    look.start();
    platform::DialogMessageService().ShowMessage("The run's summary, left open");
    look.stop();
  }
  EXPECT_EQ(copiedWhileOpen, "Quiet One");
  DatabaseCopy::WaitForAll();
  QuitThroughMenu();
}

// The backups are the business as it was, its settings included: the closing copy is made after
// the settings are in the file. A backup target that is not a regular file is refused by name
// and left as it is.
TEST_F(AppFrame, TheClosingBackupHoldsTheSettingsAndNeverWritesThroughASpecialTarget) {
  QTemporaryDir elsewhere;
  const QString fifo = elsewhere.filePath("a pipe");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  ASSERT_TRUE(Open());
  SharedLibrary::Pref->UpdatePreference("business name", "Settled Books");
  SharedLibrary::Pref->UpdatePreference("currency", "€");
  SharedLibrary::Pref->UpdatePreference("backup after", true);
  SharedLibrary::Pref->UpdatePreference("additional backup", fifo);
  messages->shown.clear();
  QuitThroughMenu();
  const QString database = Businesses() + "/Settled Books/Business Database";
  ASSERT_TRUE(QFileInfo::exists(database + ".after"));
  EXPECT_EQ(Sqlite(database + ".after", "SELECT preference_value FROM preference WHERE preference_name IN "
                                        "('business name', 'currency') ORDER BY preference_name"),
            "Settled Books\n€");
  ASSERT_EQ(messages->Texts().size(), 1) << messages->Texts().join("|").toStdString();
  EXPECT_TRUE(messages->Texts()[0].contains(fifo + " is a FIFO")) << messages->Texts()[0].toStdString();
  struct stat info {};
  ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// A run's summary that a quit kept from being shown is shown once, over the next viewer.
TEST_F(AppFrame, ARunSummaryAQuitKeptIsShownOnceAtTheNextStart) {
  ASSERT_TRUE(Open());
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();  // the opening's own look at the kept messages
  qint64 id = 0;
  ASSERT_TRUE(InvoiceRunJournal::KeepMessage("Invoices printed: 1, e-mailed: 0.", &id));
  messages->shown.clear();
  App::Instance()->CreateNewViewer();
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  ASSERT_EQ(messages->Texts().size(), 1);
  EXPECT_EQ(messages->Texts()[0].split('\n', Qt::SkipEmptyParts),
            (QStringList{"The last invoice run ended before its summary was closed:", "Invoices printed: 1, e-mailed: 0."}));
  EXPECT_TRUE(InvoiceRunJournal::UnshownMessages().empty()) << "forgotten once closed";
  App::Instance()->CreateNewViewer();
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(messages->Texts().size(), 1) << "once";
  QuitThroughMenu();
}

// A business file cut short: one message names the good copy, and nothing of the business opens.
TEST_F(AppFrame, AFileCutShortGivesOneMessageThatNamesTheGoodCopy) {
  ASSERT_TRUE(Open());
  QuitThroughMenu();
  TearDown();
  const QString database = Businesses() + "/Your Business Name/Business Database";
  Sqlite(database, "CREATE TABLE filler(n INTEGER, t TEXT); WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                   "FROM r WHERE i < 5000) INSERT INTO filler SELECT i, printf('%0200d', i) FROM r");
  {
    QFile file(database);
    ASSERT_TRUE(file.resize(file.size() * 2 / 3));
  }
  messages->shown.clear();
  Open();
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  ASSERT_EQ(messages->Texts().size(), 1) << messages->Texts().join("\n---\n").toStdString();
  const QStringList lines = messages->Texts()[0].split('\n', Qt::SkipEmptyParts);
  ASSERT_GE(lines.size(), 4);
  EXPECT_EQ(lines[0], "The business file is damaged and cannot be opened:");
  EXPECT_TRUE(lines.join('|').contains(QFileInfo(database + ".after").absoluteFilePath())) << lines.join('|').toStdString();
  EXPECT_EQ(lines.last(), "The program must now quit");
  EXPECT_EQ(WindowList::WindowCount(), 0) << "no viewer opens";
}

TEST_F(AppFrame, ViewersCascadeFromTheRememberedRectangle) {
  ASSERT_TRUE(Open());
  // The position of the window and the size of its content area, below the menu bar.
  auto geometry = [] {
    MyWindow* w = WindowList::Front();
    return QRect(w->geometry().topLeft(), w->Content()->size());
  };
  EXPECT_EQ(geometry(), QRect(10, 50, 715, 515));
  App::Instance()->CreateNewViewer();
  EXPECT_EQ(geometry(), QRect(30, 70, 715, 515));
  App::Instance()->CreateNewViewer();
  EXPECT_EQ(geometry(), QRect(50, 90, 715, 515));
  EXPECT_EQ(SharedLibrary::Pref->GetPreferenceString("viewer window size and pos"), "50,90,715,515");
}

TEST_F(AppFrame, FailureInASlotIsReportedAndTheApplicationGoesOn) {
  // Before any business is open.
  bool after = false;
  QTimer::singleShot(0, [] { throw platform::NullObjectError(); });
  QTimer::singleShot(0, [&] { after = true; });
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_TRUE(after);
  ASSERT_EQ(messages->Texts().size(), 1);
  EXPECT_TRUE(messages->Texts()[0].endsWith("Type: NilObjectException"));
}

TEST_F(AppFrame, SupportWithoutEmailExplains) {
  ASSERT_TRUE(Open());
  MainMenu::Instance().FindItem("menuSendToSupport")->trigger();
  ASSERT_EQ(messages->Texts().size(), 1);
  EXPECT_TRUE(messages->Texts()[0].startsWith(
      "You must have an email server and valid email address configured in the preferences to use this feature."));
}

TEST_F(AppFrame, CommandsWithTheirWindowAreEnabled) {
  ASSERT_TRUE(Open());
  MainMenu::Instance().EnableMenus();
  // Every window command of the application has its window now (the payment and lookup windows came last).
  for (const char* name : {"FileNewViewerWindow", "FileCloseWindow", "WindowsMinimizeWindow", "FileQuit", "FileSwitchBusiness",
                           "menuInvoiceLookup", "menuReceiveInvoices", "ToolsRecurringEntries"}) {
    EXPECT_TRUE(MainMenu::Instance().FindItem(name)->isEnabled()) << name;
  }
}

TEST_F(AppFrame, ScreenshotOfTheFirstWindow) {
  ASSERT_TRUE(Open());
  QCoreApplication::processEvents();
  const QString target = qEnvironmentVariable("TABRIX_SCREENSHOT_DIR", QDir::tempPath()) + "/first-window.png";
  ASSERT_TRUE(WindowList::Front()->grab().save(target));
  EXPECT_TRUE(QFileInfo(target).size() > 0);
}

}  // namespace

namespace {

// A viewer whose customer list records what the refresh does to it.
class ListViewer : public ViewerBase {
public:
  struct List : ViewerCustomerList {
    int selected = -1;
    int count = 0;
    QString current;
    QStringList calls;
    int SelCount() const override { return count; }
    int FirstSelectedRow() const override { return selected; }
    void Deselect(int row) override { calls << QString("deselect %1").arg(row); }
    void Select(int row) override { calls << QString("select %1").arg(row); }
    bool HasCurrentCust() const override { return !current.isEmpty(); }
    QString CurrentCustomerID() const override { return current; }
  };
  ListViewer(int selected, int count, const QString& current) {
    list.selected = selected;
    list.count = count;
    list.current = current;
  }
  ViewerCustomerList* lstCustomers() override { return &list; }
  List list;
};

TEST_F(AppFrame, RefreshViewersReselectsTheRightCustomers) {
  ASSERT_TRUE(Open());
  auto* acme = new ListViewer(2, 1, "ACME");
  auto* other = new ListViewer(0, 1, "Beta");
  auto* two = new ListViewer(1, 2, "acme");
  auto* none = new ListViewer(-1, 0, "");
  for (ListViewer* v : {acme, other, two, none}) v->show();
  App::Instance()->RefreshViewers("acme");
  EXPECT_EQ(acme->list.calls, (QStringList{"deselect 2", "select 2"}));
  EXPECT_TRUE(other->list.calls.isEmpty());
  EXPECT_TRUE(two->list.calls.isEmpty());
  EXPECT_TRUE(none->list.calls.isEmpty());
  App::Instance()->RefreshViewers("");
  EXPECT_EQ(other->list.calls, (QStringList{"deselect 0", "select 0"}));
  EXPECT_EQ(two->list.calls, (QStringList{"deselect 1", "select 1"}));
  EXPECT_TRUE(none->list.calls.isEmpty());
}

TEST_F(AppFrame, ClosingTheLastWindowClosesTheBusiness) {
  ASSERT_TRUE(Open());
  ASSERT_FALSE(GlobalVariables::BusinessDatabase.isEmpty());
  WindowList::Front()->close();
  QCoreApplication::processEvents();
  EXPECT_TRUE(GlobalVariables::BusinessDatabase.isEmpty());
  EXPECT_TRUE(QFileInfo::exists(Businesses() + "/Your Business Name/Business Database.after"));
}

}  // namespace

namespace {

// A window with unsaved changes that its user keeps.
class KeepingWindow : public MyWindow {
public:
  QList<bool> asked;

protected:
  bool CanClose(bool quitting) override {
    asked << quitting;
    return false;
  }
};

TEST_F(AppFrame, AWindowThatRefusesToCloseStopsTheQuit) {
  ASSERT_TRUE(Open());
  auto* keeping = new KeepingWindow;
  keeping->setWindowTitle("Keeping");
  keeping->show();
  WindowList::BringToFront(keeping);
  EXPECT_FALSE(App::Instance()->Quit());
  EXPECT_EQ(keeping->asked, QList<bool>({true}));
  EXPECT_TRUE(keeping->isVisible());
  EXPECT_FALSE(GlobalVariables::BusinessDatabase.isEmpty()) << "the business stays open";
  EXPECT_FALSE(MyWindow::ApplicationQuitting());
  delete keeping;
}

}  // namespace

namespace {

TEST_F(AppFrame, TheFirstBusinessIsNamedByTheRandomSource) {
  // A draw of 0.5 over the 1001 names is 500.
  auto previous = platform::RandomSource::Install(
      std::make_shared<platform::SequenceRandomSource>(std::vector<double>{0.5}));
  const bool opened = Open();
  platform::RandomSource::Install(previous);
  ASSERT_TRUE(opened);
  EXPECT_EQ(QDir(Businesses()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList({"Your Business Name 500"}));
  for (const auto& [draw, name] : std::vector<std::pair<double, int>>{{0.0, 0}, {0.9999, 1000}, {0.000999, 0}}) {
    EXPECT_EQ(platform::SequenceRandomSource({draw}).Bounded(1001), name) << draw;
  }
}

}  // namespace
