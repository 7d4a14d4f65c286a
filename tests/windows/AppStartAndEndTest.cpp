// The application's start with a data folder kept elsewhere or user accounts that cannot be
// read, and its end when the process is asked to stop.
#include "app/GlobalVariables.h"
#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "tests/support/TestSupport.h"
#include "frame/App.h"
#include "records/InvoiceRunJournal.h"
#include "platform/FontFaces.h"
#include "platform/LockHolder.h"
#include "frame/MainMenu.h"
#include "frame/MyWindow.h"
#include "windows/viewer/Viewer.h"
#include "frame/WindowList.h"
#include "frame/WindowFactory.h"
#include "frame/Openers.h"
#include "db/DatabaseCopy.h"
#include "controls/MyListbox.h"
#include "windows/invoicing/GenerateInvoices.h"
#include "tests/mail/MailTestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QScopeGuard>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <csignal>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>
#include <functional>
#include <sys/stat.h>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

class AppStartAndEnd : public ::testing::Test {
protected:
  void TearDown() override {
    for (int guard = 0; WindowList::Front() && guard < 50; ++guard) {
      MyWindow* w = WindowList::Front();
      WindowList::Remove(w);
      w->close();
    }
    QCoreApplication::processEvents();
    GlobalVariables::ReleaseAll();
    SharedLibrary::Pref.reset();
  }

  QString Data() const { return home.Path() + "/data/Tabrix"; }
  QString Businesses() const { return Data() + "/Businesses"; }
  QString Sqlite(const QString& file, const QString& sql) { return RunTool("sqlite3", {file, sql}).trimmed(); }
  bool ViewerOpen() const {
    for (int i = 0; i < WindowList::WindowCount(); ++i) {
      if (qobject_cast<Viewer*>(WindowList::Window(i))) return true;
    }
    return false;
  }
  // Opens a new business and quits, leaving "Your Business Name" with its database.
  QString MakeBusiness() {
    EXPECT_TRUE(App::Instance()->Event_Open());
    MainMenu::Instance().FindItem("FileQuit")->trigger();
    QCoreApplication::processEvents();
    TearDown();
    return Businesses() + "/Your Business Name/Business Database";
  }

  TempHome home;
  ScopedMessages messages;
};

TEST_F(AppStartAndEnd, ADataFolderLinkedElsewhereKeepsItsBusinesses) {
  const QString elsewhere = home.Path() + "/elsewhere/Tabrix";
  ASSERT_TRUE(QDir().mkpath(elsewhere + "/Businesses/Acme"));
  ASSERT_TRUE(QDir().mkpath(home.Path() + "/data"));
  ASSERT_TRUE(QFile::link(elsewhere, Data()));
  ASSERT_TRUE(App::Instance()->Event_Open());
  EXPECT_TRUE(QFileInfo(Data()).isSymLink());
  EXPECT_EQ(QFileInfo(GlobalVariables::BusinessFolder).fileName(), "Acme");
  EXPECT_TRUE(QFileInfo::exists(elsewhere + "/Businesses/Acme/Business Database"));
}

TEST_F(AppStartAndEnd, AnItemNamedLikeTheDataFolderThatIsNoFolderIsReplaced) {
  ASSERT_TRUE(QDir().mkpath(home.Path() + "/data"));
  for (const bool asLink : {false, true}) {
    SCOPED_TRACE(asLink ? "link to a file" : "plain file");
    QDir(Data()).removeRecursively();
    QFile::remove(Data());
    QFile plain(home.Path() + "/plain");
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    if (asLink) {
      ASSERT_TRUE(QFile::link(home.Path() + "/plain", Data()));
    } else {
      ASSERT_TRUE(QFile::copy(home.Path() + "/plain", Data()));
    }
    ASSERT_TRUE(App::Instance()->Event_Open());
    EXPECT_TRUE(QFileInfo(Data()).isDir());
    EXPECT_FALSE(QFileInfo(Data()).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(home.Path() + "/plain"));  // a link's target is left alone
    TearDown();
  }
}

TEST_F(AppStartAndEnd, UserAccountsThatCannotBeReadNeverOpenTheBusiness) {
  struct Case {
    const char* name;
    bool lock;  // another process holds the file; otherwise the user table is damaged
  };
  for (const Case& c : {Case{"user table damaged", false}, Case{"file locked by another process", true}}) {
    SCOPED_TRACE(c.name);
    QDir(Data()).removeRecursively();
    const QString database = MakeBusiness();
    ASSERT_TRUE(QFileInfo::exists(database));
    QProcess holder;
    if (c.lock) {
      holder.start("sqlite3", {database});
      ASSERT_TRUE(holder.waitForStarted());
      holder.write("BEGIN EXCLUSIVE;\nSELECT 'locked';\n");
      ASSERT_TRUE(holder.waitForReadyRead(5000));
    } else {
      Sqlite(database, "alter table user rename to damaged");
    }
    messages->shown.clear();
    App::Instance()->Event_Open();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_FALSE(ViewerOpen()) << messages->Texts().join("|").toStdString();
    // A locked file may stop the opening before the accounts are read; either way, no viewer.
    if (!c.lock) {
      EXPECT_TRUE(messages->Texts().join("\n").contains("could not be read, so it cannot be opened"))
          << messages->Texts().join("|").toStdString();
    }
    if (c.lock) {
      holder.write("COMMIT;\n.quit\n");
      holder.closeWriteChannel();
      holder.waitForFinished(5000);
    }
    TearDown();
  }
}

// What the opening makes is its user's alone whatever the umask, and what an earlier run left
// open to others is closed on the next opening.
TEST_F(AppStartAndEnd, TheDataFolderAndABusinessArePrivateToTheUser) {
  const mode_t previous = ::umask(022);
  const auto mode = [](const QString& path) { return RunTool("stat", {"-c", "%a", path}).trimmed(); };
  const QString business = Businesses() + "/Your Business Name";
  const QString database = MakeBusiness();
  const QStringList folders = {Data(), Businesses(), business};
  const QStringList files = {database, database + ".before", database + ".after"};
  for (const QString& folder : folders) EXPECT_EQ(mode(folder), "700") << folder.toStdString();
  for (const QString& file : files) EXPECT_EQ(mode(file), "600") << file.toStdString();
  for (const QString& folder : folders) ASSERT_TRUE(QFile::setPermissions(folder, QFile::Permissions(0x7755)));
  ASSERT_TRUE(QFile::setPermissions(database, QFile::Permissions(0x6644)));
  ASSERT_TRUE(App::Instance()->Event_Open());
  for (const QString& folder : folders) EXPECT_EQ(mode(folder), "700") << folder.toStdString();
  EXPECT_EQ(mode(database), "600");
  ::umask(previous);
}

// A quit signal that comes while a start-up box is open is carried out once the box is
// closed: the business opens and is closed again as the menu command closes it.
TEST_F(AppStartAndEnd, ASignalDuringAStartUpBoxQuitsOnceTheBoxIsClosed) {
  const QString database = MakeBusiness();
  ASSERT_TRUE(QFile::remove(database + ".after"));
  qputenv("TABRIX_DEBUG", "1");
  messages->whileShown = [] {
    ::raise(SIGTERM);
    QCoreApplication::processEvents();
  };
  EXPECT_TRUE(App::Instance()->Event_Open());
  qunsetenv("TABRIX_DEBUG");
  messages->whileShown = nullptr;
  ASSERT_FALSE(messages->shown.empty());
  EXPECT_TRUE(messages->shown[0].text.startsWith("You have started in Debug Mode."));
  EXPECT_FALSE(QFileInfo::exists(database + ".after")) << "nothing is closed while the box is open";
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  EXPECT_TRUE(QFileInfo::exists(database + ".after")) << "the business was closed";
  EXPECT_FALSE(ViewerOpen());
  SharedLibrary::TestMode = false;
}

// One copy writes a business at a time. While the real program has the business open, a second
// copy is told so, is offered another business or to quit, and writes nothing of it; once the
// first has died (kill -9), the business opens in the second. The other copy runs as a plain
// process and, where the system lets the test make them, in a pid and mount namespace of its
// own, where its process number means nothing here: the lock is on the file.
TEST_F(AppStartAndEnd, ABusinessOpenInAnotherCopyIsNotOpenedAgain) {
  const QString database = MakeBusiness();
  const QString unshare = QStandardPaths::findExecutable("unshare");
  std::vector<QStringList> ways = {{TABRIX_BINARY}};
  if (!unshare.isEmpty() && QProcess::execute(unshare, {"--pid", "--mount", "--fork", "true"}) == 0) {
    ways.push_back({unshare, "--pid", "--mount", "--fork", "--kill-child=SIGKILL", TABRIX_BINARY});
  }
  for (const QStringList& way : ways) {
    SCOPED_TRACE(way.join(' ').toStdString());
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    // The other copy has the business once its opening backup is under way.
    QFile::remove(database + ".before");
    program.start(way.front(), way.mid(1));
    ASSERT_TRUE(program.waitForStarted());
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo::exists(database + ".before") && waited.elapsed() < 30000) QThread::msleep(50);
    ASSERT_TRUE(QFileInfo::exists(database + ".before"));
    // A message kept for the next start (a run's summary never closed): only the copy that
    // holds the books shows it, and once.
    const QString kept = QStringLiteral("Kept for the copy that holds the books");
    testsupport::RunTool("sqlite3", {"-cmd", ".timeout 10000", database,
                                     "CREATE TABLE IF NOT EXISTS tabrix_run_invoice (invoice_id INTEGER PRIMARY KEY, "
                                     "way TEXT NOT NULL, payment_entry_id INTEGER NOT NULL DEFAULT 0, project_id "
                                     "INTEGER NOT NULL DEFAULT 0, status_before TEXT NOT NULL DEFAULT '', "
                                     "customer_name TEXT NOT NULL DEFAULT '', state TEXT NOT NULL, reason TEXT NOT NULL "
                                     "DEFAULT '', identity TEXT NOT NULL DEFAULT '');"
                                     "CREATE TABLE IF NOT EXISTS tabrix_run_note (note_id INTEGER PRIMARY KEY, text "
                                     "TEXT NOT NULL);"
                                     "CREATE TABLE IF NOT EXISTS tabrix_unshown_message (message_id INTEGER PRIMARY "
                                     "KEY, kind TEXT NOT NULL, text TEXT NOT NULL); INSERT INTO "
                                     "tabrix_unshown_message(kind, text) VALUES('NOTICE', '" + kept + "')"});

    for (const bool choose : {false, true}) {
      SCOPED_TRACE(choose ? "another business chosen" : "quit");
      messages->shown.clear();
      messages->answers = {choose};
      App::Instance()->Event_Open();
      for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
      ASSERT_FALSE(messages->shown.empty());
      const auto& asked = messages->shown.front();
      EXPECT_TRUE(asked.question);
      EXPECT_EQ(asked.text, InvoiceRunJournal::kOpenElsewhere);
      EXPECT_TRUE(asked.explanation.startsWith(QFileInfo(database).absolutePath())) << asked.explanation.toStdString();
      EXPECT_EQ(asked.actionCaption, "Choose Another Business");
      EXPECT_EQ(asked.cancelCaption, "Quit");
      EXPECT_FALSE(messages->Texts().join('|').contains(kept)) << "the copy refused the books shows nothing of them";
      EXPECT_FALSE(ViewerOpen());
      EXPECT_TRUE(GlobalVariables::BusinessDatabase.isEmpty());
      TearDown();
    }

    ::kill(static_cast<pid_t>(program.processId()), SIGKILL);
    ASSERT_TRUE(program.waitForFinished(10000));
    messages->shown.clear();
    // The killed copy's lock goes with its process (in a namespace, with the namespace).
    waited.restart();
    bool opened = false;
    while (!opened && waited.elapsed() < 10000) {
      messages->shown.clear();
      App::Instance()->Event_Open();
      for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
      opened = ViewerOpen();
      if (!opened) {
        TearDown();
        QThread::msleep(100);
      }
    }
    EXPECT_TRUE(opened) << messages->Texts().join("|").toStdString();
    EXPECT_EQ(messages->Texts().filter(kept).size(), 1) << messages->Texts().join("|").toStdString();
    MainMenu::Instance().FindItem("FileQuit")->trigger();
    QCoreApplication::processEvents();
    TearDown();
  }
}

// Copy A of the business for the test below: started in the parent's data folder as a real copy
// starts, it runs Generate Invoices by e-mail for every customer the parent made, says when the
// sending begins and when the run has returned, and then ends as a kill ends it.
TEST_F(AppStartAndEnd, DISABLED_CopyASendsItsRun) {
  qputenv("XDG_DATA_HOME", qgetenv("TABRIX_COPY_A_DATA"));
  ASSERT_TRUE(App::Instance()->Event_Open());
  DatabaseCopy::WaitForAll();
  ASSERT_TRUE(ViewerOpen());
  auto* w = qobject_cast<GenerateInvoices*>(
      WindowFactory::OpenNamed(Openers::GenerateInvoices, Openers::Caller(WindowList::Front())));
  ASSERT_NE(w, nullptr) << messages->Texts().join("|").toStdString();
  QCoreApplication::processEvents();
  const int mails = qEnvironmentVariableIntValue("TABRIX_COPY_A_MAILS");
  for (int i = 1; i <= mails; ++i) {
    MyListbox* rows = w->lstCustomersToPrint();
    const int row = rows->AddRow(QString("E%1").arg(i));
    rows->SetCell(row, 1, "EMAIL");
    rows->SetCell(row, 3, QString("E%1").arg(i));
  }
  std::printf("SENDING\n");
  std::fflush(stdout);
  w->btnAction()->click();
  QCoreApplication::processEvents();
  std::printf("DONE %s\n", messages->Texts().join("\n----\n").toUtf8().toBase64().constData());
  std::fflush(stdout);
  ::_exit(0);
}

// Another copy holds the business by its file, not its folder. While its run sends (a real
// e-mail run against the test's mail server), the file reached through a hard link in another
// business folder, a bind mount, a link to its folder or its folder renamed is refused as a
// second copy is, the refusal names the copy's process, and the run under way is left alone: its
// invoices stay in the books, and once it has ended the books hold exactly what the server took.
TEST_F(AppStartAndEnd, EveryOtherPathToABusinessOpenElsewhereIsRefusedAndItsRunLeftAlone) {
  const QString database = MakeBusiness();
  const QString folder = QFileInfo(database).absolutePath();
  constexpr int kMails = 5;
  // Each message answered after 2 s: the paths are tried while the run sends.
  mailtest::SmtpServer::Options slow;
  slow.mode = "slow";
  mailtest::SmtpServer server(slow);
  Sqlite(database, "BEGIN;" + mailtest::MailedCustomersSql(kMails) + mailtest::MailServerSql(server.Port()) + "COMMIT;");
  // Read beside copy A, which writes the run's steps as it sends.
  const auto count = [&](const QString& file, const char* table) {
    return RunTool("sqlite3", {"-cmd", ".timeout 10000", file, QString("SELECT COUNT(*) FROM %1").arg(table)}).trimmed().toInt();
  };

  QProcess copyA;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("TABRIX_COPY_A_DATA", home.Path() + "/data");
  environment.insert("TABRIX_COPY_A_MAILS", QString::number(kMails));
  copyA.setProcessEnvironment(environment);
  copyA.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  copyA.start(QCoreApplication::applicationFilePath(),
              {"--gtest_also_run_disabled_tests", "--gtest_filter=AppStartAndEnd.DISABLED_CopyASendsItsRun"});
  ASSERT_TRUE(copyA.waitForStarted());
  const auto ended = qScopeGuard([&] {
    copyA.kill();
    copyA.waitForFinished(10000);
  });
  QString said;
  const auto readUntil = [&](const QString& head, int ms) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < ms) {
      while (copyA.canReadLine()) {
        const QString line = QString::fromUtf8(copyA.readLine()).trimmed();
        if (line.startsWith("DONE ")) said = QString::fromUtf8(QByteArray::fromBase64(line.mid(5).toLatin1()));
        if (line.startsWith(head)) return true;
      }
      if (copyA.state() == QProcess::NotRunning) return false;
      copyA.waitForReadyRead(50);
    }
    return false;
  };
  ASSERT_TRUE(readUntil("SENDING", 60000)) << "copy A did not start its run";
  // The first mail taken: the run's invoices are stored, the rest still to go.
  QElapsedTimer waited;
  waited.start();
  while (server.Messages().isEmpty() && waited.elapsed() < 60000) QThread::msleep(20);
  ASSERT_FALSE(server.Messages().isEmpty()) << "copy A's run sent nothing";
  ASSERT_EQ(count(database, "invoice"), kMails);
  ASSERT_EQ(count(database, "tabrix_run_invoice"), kMails) << "the run's record";

  const QString linked = Businesses() + "/Linked";
  ASSERT_TRUE(QDir().mkpath(linked));
  ASSERT_EQ(::link(QFile::encodeName(database).constData(), QFile::encodeName(linked + "/Business Database").constData()), 0);
  ASSERT_TRUE(QFile::link(folder, Businesses() + "/Link to it"));
  std::vector<std::pair<QString, QString>> paths = {{"a hard link in another business folder", linked},
                                                    {"a link to its folder", Businesses() + "/Link to it"}};
  // A bind mount seen by this process alone: its own mount namespace, nothing shared back.
  const QString mounted = Businesses() + "/Mounted";
  QDir().mkpath(mounted);
  QString noMount;
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount(QFile::encodeName(folder).constData(), QFile::encodeName(mounted).constData(), nullptr, MS_BIND,
              nullptr) != 0) {
    noMount = QString::fromLocal8Bit(std::strerror(errno));
  } else {
    paths.push_back({"a bind mount of its folder", mounted});
  }
  const auto unmounted = qScopeGuard([&] {
    if (noMount.isEmpty()) ::umount2(QFile::encodeName(mounted).constData(), MNT_DETACH);
  });
  const QString renamed = Businesses() + "/Renamed";
  paths.push_back({"its folder renamed while it is open", renamed});

  for (const auto& [way, path] : paths) {
    SCOPED_TRACE(way.toStdString());
    if (path == renamed) {
      ASSERT_TRUE(QDir().rename(folder, renamed));
    }
    messages->shown.clear();
    messages->answers = {false};
    GlobalVariables::TabrixDataFolder = Data();
    GlobalVariables::BusinessesFolder = Businesses();
    GlobalVariables::BusinessFolder = path;
    App::Instance()->OpeningChecks();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    ASSERT_FALSE(messages->shown.empty());
    EXPECT_EQ(messages->shown.front().text, InvoiceRunJournal::kOpenElsewhere);
    // Since when, where the file system keeps the holder's note on the file.
    const bool noted = platform::LastNotedHolder(path + "/Business Database").since.isValid();
    EXPECT_TRUE(messages->shown.front().explanation.contains("It is open in process " +
                                                             QString::number(copyA.processId()) + (noted ? ", since " : "")))
        << messages->shown.front().explanation.toStdString();
    EXPECT_TRUE(GlobalVariables::BusinessDatabase.isEmpty());
    EXPECT_FALSE(ViewerOpen());
    EXPECT_EQ(count(path + "/Business Database", "invoice"), kMails) << "the run under way was settled from here";
    EXPECT_EQ(count(path + "/Business Database", "tabrix_run_invoice"), kMails) << "the run under way was settled from here";
    TearDown();
  }
  EXPECT_LT(server.Messages().size(), kMails) << "the run ended before every path was tried: nothing judged it mid-send";
  if (!noMount.isEmpty()) std::printf("the bind mount was left out: %s\n", qPrintable(noMount));

  // Copy A's run ends by itself. Its folder renamed under it, it can no longer reach its file by
  // name, so it stops delivering and leaves its run to the next start.
  ASSERT_TRUE(readUntil("DONE", 120000)) << "copy A's run did not end";
  ASSERT_TRUE(copyA.waitForFinished(10000));
  const QString books = linked + "/Business Database";
  QStringList received;
  for (const QJsonValue& mail : server.Messages()) received << mailtest::HeaderOf(mail.toObject(), "Subject").section('#', -1);

  // Let go with its process, the file opens through the link, the start settles what the run
  // left, and the books hold every invoice whose mail the server took; every other one kept is
  // named as perhaps gone out, every one taken back is named too.
  messages->shown.clear();
  GlobalVariables::BusinessFolder = linked;
  App::Instance()->OpeningChecks();
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  EXPECT_TRUE(ViewerOpen()) << messages->Texts().join("|").toStdString();
  const QString words = said + "\n----\n" + messages->Texts().join("\n----\n");
  const QStringList stored = Sqlite(books, "SELECT invoice_id FROM invoice").split('\n', Qt::SkipEmptyParts);
  for (const QString& number : received) {
    EXPECT_TRUE(stored.contains(number)) << "a mail that went out is not in the books: " << number.toStdString() << "\n"
                                         << words.toStdString();
  }
  for (int number = 1; number <= kMails; ++number) {
    if (received.contains(QString::number(number))) continue;
    EXPECT_TRUE(words.contains(QString("Invoice %1 for E%1").arg(number)))
        << number << (stored.contains(QString::number(number)) ? " kept" : " taken back") << " unsaid\n"
        << words.toStdString();
  }
  EXPECT_EQ(count(books, "tabrix_run_invoice"), 0) << "the run is settled";
  EXPECT_EQ(Sqlite(books, "PRAGMA integrity_check"), "ok");
  MainMenu::Instance().FindItem("FileQuit")->trigger();
  QCoreApplication::processEvents();
  TearDown();
  if (!noMount.isEmpty()) GTEST_SKIP() << "a bind mount could not be made (" << noMount.toStdString() << "); the other paths ran";
}

// Settings and copies forged into the business file with sqlite3 are read as their fields
// would take them: the start names them once, the program works with the defaults, and the
// quit stores the defaults in their place, so the next start says nothing.
TEST_F(AppStartAndEnd, StoredValuesBeyondTheirFieldsAreSaidOnceAndTheDefaultsUsed) {
  const QString database = MakeBusiness();
  Sqlite(database,
         "UPDATE preference SET preference_value = '68147' WHERE preference_name = 'email port number';"
         "UPDATE preference SET preference_value = 'inf' WHERE preference_name = 'late fee';"
         "UPDATE preference SET preference_value = replace(hex(zeroblob(4500000)), '00', 'xx') "
         "WHERE preference_name = 'currency';"
         "INSERT INTO customer (customer_id, customer_name, invoice_copies, active_flg) "
         "VALUES ('C1', 'Many', 2147483647, 'Y'), ('C2', 'Fine', 2, 'Y');");
  messages->shown.clear();
  QElapsedTimer took;
  took.start();
  ASSERT_TRUE(App::Instance()->Event_Open());
  ASSERT_EQ(messages->shown.size(), 2u) << messages->Texts().join("|").toStdString();
  EXPECT_TRUE(messages->shown[0].text.startsWith("These settings in the business file are beyond what their fields take"));
  for (const char* named : {"\"email port number\": 68147", "\"late fee\": inf", "\"currency\": xxxxxxxx"}) {
    EXPECT_TRUE(messages->shown[0].text.contains(named)) << named;
  }
  EXPECT_TRUE(messages->shown[1].text.contains("paper invoice copies"));
  EXPECT_TRUE(messages->shown[1].text.endsWith("\nC1")) << messages->shown[1].text.toStdString();
  EXPECT_EQ(SharedLibrary::Pref->GetPreferenceInteger("email port number"), 25);
  EXPECT_EQ(SharedLibrary::Pref->GetPreferenceString("currency"), "$");
  EXPECT_DOUBLE_EQ(SharedLibrary::Pref->GetPreferenceDouble("late fee"), 0.0);
  MainMenu::Instance().FindItem("FileQuit")->trigger();
  QCoreApplication::processEvents();
  EXPECT_LT(took.elapsed(), 20000);
  TearDown();
  EXPECT_EQ(Sqlite(database, "SELECT preference_value FROM preference WHERE preference_name IN "
                             "('email port number', 'late fee', 'currency') ORDER BY preference_name"),
            "$\n25\n0");
  messages->shown.clear();
  ASSERT_TRUE(App::Instance()->Event_Open());
  ASSERT_EQ(messages->shown.size(), 1u) << "the settings are said once; the customer until it is saved";
  EXPECT_TRUE(messages->shown[0].text.contains("paper invoice copies"));
}

// A business name of nine million characters (forged, or a sibling file's company name) is
// cut before any window measures it: the start, the viewer's title, the Windows menu, the
// preferences and the quit each take no longer than with a short name.
TEST_F(AppStartAndEnd, ABusinessNameOfMillionsOfCharactersNeverSlowsAWindowOrTheQuit) {
  const QString database = MakeBusiness();
  Sqlite(database, "UPDATE preference SET preference_value = replace(hex(zeroblob(4500000)), '00', 'Ab') "
                   "WHERE preference_name = 'business name'");
  messages->shown.clear();
  QElapsedTimer took;
  took.start();
  ASSERT_TRUE(App::Instance()->Event_Open());
  ASSERT_TRUE(ViewerOpen());
  MainMenu::Instance().EnableMenus();
  EXPECT_LT(took.elapsed(), 5000) << "the start";
  // Compared by size, never printed: a failure must not print nine million characters.
  QString title;
  for (int i = 0; i < WindowList::WindowCount(); ++i) {
    if (qobject_cast<Viewer*>(WindowList::Window(i))) title = WindowList::Window(i)->Title();
  }
  EXPECT_LT(title.size(), 1000);
  EXPECT_TRUE(title.endsWith(QChar(0x2026)));
  for (QAction* item : MainMenu::Instance().WindowListItems()) {
    if (item->isVisible()) EXPECT_LT(item->text().size(), 1000);
  }
  took.restart();
  // The preferences show the name whole, to be edited.
  MainMenu::Instance().Dispatch("EditPreferences", 0);
  QCoreApplication::processEvents();
  bool preferences = false;
  for (int i = 0; i < WindowList::WindowCount(); ++i) preferences |= WindowList::Window(i)->Title() == "Preferences";
  EXPECT_TRUE(preferences);
  EXPECT_LT(took.elapsed(), 5000) << "the preferences";
  took.restart();
  MainMenu::Instance().FindItem("FileQuit")->trigger();
  QCoreApplication::processEvents();
  EXPECT_LT(took.elapsed(), 5000) << "the quit";
  TearDown();
  // The folder is named after the name's first characters at the close.
  const QString renamed = Businesses() + "/AbAbAbAbAbAbAbAbAbAb/Business Database";
  EXPECT_EQ(Sqlite(renamed, "SELECT length(preference_value) FROM preference WHERE preference_name = 'business name'"),
            "9000000")
      << "the name is kept as stored";
}

// The real program, started with a new business, is asked to stop by a signal: it quits as the
// menu command does, with the settings stored and the closing backup made.
TEST_F(AppStartAndEnd, ASignalQuitsThroughTheClosingOfTheBusiness) {
  struct Case {
    const char* name;
    int signal;
  };
  for (const Case& c : {Case{"SIGTERM", SIGTERM}, Case{"SIGHUP", SIGHUP}, Case{"SIGINT", SIGINT}}) {
    SCOPED_TRACE(c.name);
    TempHome caseHome;
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(TABRIX_BINARY, {});
    ASSERT_TRUE(program.waitForStarted());
    // The opening backup is made once the application object is up and the business is opening.
    QElapsedTimer waited;
    waited.start();
    const QString businesses = caseHome.Path() + "/data/Tabrix/Businesses";
    auto opened = [&] {
      for (const QString& f : QDir(businesses).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (QFileInfo::exists(businesses + "/" + f + "/Business Database.before")) return true;
      }
      return false;
    };
    while (!opened() && waited.elapsed() < 30000) QThread::msleep(50);
    ASSERT_TRUE(opened());
    ::kill(static_cast<pid_t>(program.processId()), c.signal);
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    const QString closed = businesses + "/Your Business Name/Business Database";
    EXPECT_TRUE(QFileInfo::exists(closed + ".after"));
    EXPECT_EQ(Sqlite(closed, "select count(*) from preference"), "84");
  }
}

// The real program starts after a run that never reached its end (its process killed): the
// start takes back the invoice recorded as not gone out, keeps the one recorded as delivered,
// says so, and a signal while that message is open still ends the program.
TEST_F(AppStartAndEnd, TheStartAfterAnUnfinishedRunTakesBackWhatDidNotGoOut) {
  TempHome caseHome;
  const QString businesses = caseHome.Path() + "/data/Tabrix/Businesses";
  const QString database = businesses + "/Your Business Name/Business Database";
  const auto runProgram = [&](const std::function<bool()>& ready) {
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(TABRIX_BINARY, {});
    EXPECT_TRUE(program.waitForStarted());
    QElapsedTimer waited;
    waited.start();
    while (!ready() && waited.elapsed() < 30000) QThread::msleep(50);
    EXPECT_TRUE(ready());
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    EXPECT_TRUE(program.waitForFinished(10000)) << "nothing holds the quit up";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  };
  // The first start makes a business; the quit names its folder after it.
  runProgram([&] {
    for (const QString& f : QDir(businesses).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
      if (QFileInfo::exists(businesses + "/" + f + "/Business Database.before")) return true;
    }
    return false;
  });
  ASSERT_TRUE(QFileInfo::exists(database));
  // A run that stored invoices 7 and 8 and was killed after 7 went out: its record is in the
  // business's database, beside the invoices.
  Sqlite(database, "INSERT INTO customer(customer_id, customer_name, current_balance, active_flg) VALUES('C1', 'Ann', 30, 'Y');"
                   "INSERT INTO entry(entry_id, customer_id, project_id, entry_date, final_total, entry_total, quantity, "
                   "payment_rcvd_flg, paid_flg) VALUES (1, 'C1', 0, '2026 01 02 00 00 00', 10, 10, 1, 'N', 'N'), "
                   "(2, 'C1', 0, '2026 01 03 00 00 00', 20, 20, 1, 'N', 'N');"
                   "INSERT INTO invoice(invoice_id, customer_id, total_final) VALUES (7, 'C1', 10), (8, 'C1', 20);"
                   "INSERT INTO entry_invoice(entry_id, invoice_id) VALUES (1, 7), (2, 8);"
                   "CREATE TABLE tabrix_run_invoice (invoice_id INTEGER PRIMARY KEY, way TEXT NOT NULL, "
                   "payment_entry_id INTEGER NOT NULL DEFAULT 0, project_id INTEGER NOT NULL DEFAULT 0, "
                   "status_before TEXT NOT NULL DEFAULT '', customer_name TEXT NOT NULL DEFAULT '', state TEXT NOT NULL, "
                   "reason TEXT NOT NULL DEFAULT '', identity TEXT NOT NULL DEFAULT '');"
                   "CREATE TABLE tabrix_run_note (note_id INTEGER PRIMARY KEY, text TEXT NOT NULL);"
                   "CREATE TABLE tabrix_unshown_message (message_id INTEGER PRIMARY KEY, kind TEXT NOT NULL, text TEXT NOT NULL);"
                   "INSERT INTO tabrix_run_invoice(invoice_id, way, customer_name, state, identity) "
                   "SELECT invoice_id, 'EMAIL', 'Ann', CASE invoice_id WHEN 7 THEN 'DELIVERED' ELSE 'TO GO' END, "
                   "quote(customer_id) || ',' || quote(print_date) || ',' || quote(total_final) FROM invoice;");
  // The start takes 8 back and keeps its message until the user closes it; the signal closes it.
  runProgram([&] {
    // Asked beside the running program, which may hold the file a moment: a locked answer is no answer.
    QProcess probe;
    probe.start("sqlite3", {"-cmd", ".timeout 2000", database, "SELECT COUNT(*) FROM tabrix_run_invoice"});
    return probe.waitForFinished(10000) && probe.exitCode() == 0 && probe.readAllStandardOutput().trimmed() == "0";
  });
  EXPECT_EQ(Sqlite(database, "SELECT group_concat(invoice_id) FROM invoice"), "7") << "what went out stays";
  EXPECT_EQ(Sqlite(database, "SELECT group_concat(entry_id || ':' || invoice_id) FROM entry_invoice"), "1:7")
      << "the entry of the invoice taken back can be billed again";
  EXPECT_TRUE(Sqlite(database, "SELECT text FROM tabrix_unshown_message")
                  .startsWith("The last invoice run ended before it finished.\n" + InvoiceRunJournal::kEndedHead +
                              "\nInvoice 8 for Ann"))
      << "the message a quit closed is shown at the next start";
}

}  // namespace

namespace {

// On a computer where fontconfig finds no font (run under a configuration without fonts), the
// start says so once, with the package that provides fonts, and the business still opens.
TEST_F(AppStartAndEnd, WithoutAnyFontTheStartSaysSoOnce) {
  if (!platform::NoUsableFont()) GTEST_SKIP() << "fonts are installed; this case runs under a configuration without";
  testing::internal::CaptureStderr();
  const bool opened = App::Instance()->Event_Open();
  const std::string written = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(opened);
  // The box's letters need a font too: the words are on standard error as well.
  EXPECT_NE(written.find(platform::kNoUsableFontMessage.toStdString()), std::string::npos) << written;
  QStringList said;
  for (const auto& shown : messages->shown) said << shown.text;
  EXPECT_EQ(said.count(platform::kNoUsableFontMessage), 1) << said.join("\n---\n").toStdString();
  EXPECT_TRUE(platform::kNoUsableFontMessage.contains("fonts-liberation2"));
  EXPECT_TRUE(ViewerOpen());
}

}  // namespace
