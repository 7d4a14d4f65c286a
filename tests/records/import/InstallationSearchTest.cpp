// Finding Wexlor installations and their businesses in invented trees in a private home.
#include "records/InstallationSearch.h"
#include "records/WexlorInstallations.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace WexlorInstallations;

namespace {

// Every test gets a fresh fixture, so the trees built in one test cannot reach another. The tests
// drive the code in two ways: Search calls SearchFolder directly on the test's own thread, while
// InstallationSearch does the work on a worker and needs the event loop to deliver rows.
class SearchTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The three paths are given by position: applications, desktop, documents. The prefixes
    // expected in the display names depend on that order.
    roots = {home.Path() + "/Applications", home.Path() + "/Desktop", home.Path() + "/Documents"};
    for (const QString& root : {roots.applications, roots.desktop, roots.documents}) QDir().mkpath(root);
  }
  // Creates an empty file together with its parent folders, which QFile::open would not make. It
  // must return void because ASSERT_TRUE returns from the function; a failure there leaves only
  // Touch, and the calling test runs on.
  static void Touch(const QString& file) {
    QDir().mkpath(QFileInfo(file).path());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  // An installation folder: the application item and one business of the current version.
  static void Install(const QString& folder, const QString& item = "Wexlor") {
    // The item may hold a slash: "Wexlor.app/Contents" makes Wexlor.app a folder, since Touch
    // creates the parents.
    Touch(folder + "/" + item);
    // The database is an empty file. That is enough for the search tests, which tell a current
    // business by its file names and not by its content.
    Touch(folder + "/Account Info/Acme/Account Database.db");
  }
  // Runs one search to its end, with the root counted as depth 0 and a stop flag that stays false.
  // Rows are kept in the order they are reported, so tests can check the order too.
  std::vector<Installation> Search(const QString& root) {
    std::vector<Installation> found;
    std::atomic<bool> stop{false};
    SearchFolder(root, 0, roots, stop, [&](const Installation& i) { found.push_back(i); });
    return found;
  }
  static QStringList Names(const std::vector<Installation>& rows) {
    QStringList names;
    for (const auto& r : rows) names << r.displayName;
    return names;
  }

  testsupport::TempHome home;
  Roots roots;
};

}  // namespace

// Builds all the cases side by side under one root and compares the whole list, so a folder
// wrongly entered shows up as an extra row. The root is depth 0, which makes l5 depth 5 and m6
// depth 6.
TEST_F(SearchTest, FindsInstallationsDownToDepthFiveAndNeverEntersWhatItMustNot) {
  const QString docs = roots.documents;
  Install(docs + "/l1/l2/l3/l4/l5");                  // depth 5: found
  Install(docs + "/m1/m2/m3/m4/m5/m6");               // depth 6: not
  Install(docs + "/.hidden/Inst");                    // inside a dot folder
  Install(home.Path() + "/elsewhere/Inst");
  // The first argument is the target and the second the link. Followed, the link would give
  // Documents - linked/Inst at depth 2, well within the limit.
  ASSERT_TRUE(QFile::link(home.Path() + "/elsewhere", docs + "/linked"));  // reached only through a link
  Install(docs + "/Pkg", "Wexlor.app/Contents");      // a package: listed, never entered
  Install(docs + "/Pkg/Wexlor.app/Inner");
  Install(docs + "/Notes", "Wexlor notes");           // a plain file names the installation too
  // The item is here, but a database without the .db ending does not make the folder an
  // installation.
  Touch(docs + "/Old/Wexlor");
  Touch(docs + "/Old/Account Info/Acme/Account Database");  // only the older version
  Install(docs + "/Data/Account Info/Nested");        // nothing inside a data folder is searched
  // The capitals show that the item's name is matched without regard to case.
  Install(docs + "/Two", "WEXLOR 2.8");
  Install(docs + "/Two/Sub");                          // the folder's own row comes first
  const auto found = Search(docs);
  // The l1 row stands before Notes because the order ignores case; by character code the capital N
  // would come first.
  EXPECT_EQ(Names(found), QStringList({"Documents - l1/l2/l3/l4/l5", "Documents - Notes", "Documents - Pkg",
                                       "Documents - Two", "Documents - Two/Sub"}));
  // A search row's source path is the item itself, not the folder that holds it.
  EXPECT_EQ(found[2].sourcePath, docs + "/Pkg/Wexlor.app");

  if (geteuid() != 0) {  // the superuser reads every folder
    Install(docs + "/Locked/Inst");
    // Write permission alone allows neither listing nor entering the folder. Locked sorts between
    // l1 and Notes, so the equal count also shows that the search goes on past it.
    ASSERT_TRUE(QFile::setPermissions(docs + "/Locked", QFileDevice::WriteOwner));
    EXPECT_EQ(Search(docs).size(), found.size());
    // Without these rights back, the tree below could not be listed or deleted.
    QFile::setPermissions(docs + "/Locked", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
}

TEST_F(SearchTest, DisplayNamesReplaceTheRoots) {
  // A path under a root has the root replaced by its name and " - ", and loses its final slash.
  // The root itself leaves nothing after the dash, and a path outside the roots loses only the
  // slash.
  const std::pair<QString, QString> cases[] = {
      {roots.applications + "/Wexlor 2.8/", "Applications - Wexlor 2.8"},
      {roots.applications + "/", "Applications - "},
      {roots.desktop + "/a/", "Desktop - a"},
      {"/srv/Old/Wexlor/", "/srv/Old/Wexlor"},
  };
  for (const auto& [path, name] : cases) EXPECT_EQ(GetDisplayPathName(path, roots), name);
  EXPECT_EQ(Roots::Standard().applications, QDir::homePath() + "/Applications");
}

TEST_F(SearchTest, TheThreadAddsRowsOnceInOrderAndTheMessageRowWhenNoneIsFound) {
  Install(roots.applications, "Wexlor");
  Install(roots.documents + "/Inst");
  // Where the disk ignores case this is the same folder as the line above, elsewhere a second one.
  // One row is right in both cases, which is why the name is compared below without regard to
  // case.
  Install(roots.documents + "/inst");  // equal display names ignoring case: one row
  InstallationSearch search(roots);
  QStringList added;
  std::vector<bool> busy;
  // Connected without a context object, the lambdas run in whichever thread emits the signal. The
  // unlocked lists therefore rely on the signals coming from the thread that processes events.
  QObject::connect(&search, &InstallationSearch::RowAdded, [&](const QString& name, const QString&) { added << name; });
  QObject::connect(&search, &InstallationSearch::BusyChanged, [&](bool b) { busy.push_back(b); });
  // Rows arrive only while events are processed. The checks follow the loop directly, so Running
  // may turn false only once the last row and the closing BusyChanged have been delivered.
  search.Start();
  while (search.Running()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  ASSERT_EQ(added.size(), 2);
  EXPECT_EQ(added[0], "Applications - ");
  EXPECT_EQ(added[1].compare("Documents - Inst", Qt::CaseInsensitive), 0) << "the first of the two spellings";
  EXPECT_EQ(busy, std::vector<bool>({true, false}));

  testsupport::TempHome empty;
  // None of these three folders exists. Missing roots simply give no rows, and the search still
  // ends normally.
  InstallationSearch none({empty.Path() + "/A", empty.Path() + "/B", empty.Path() + "/C"});
  none.Start();
  while (none.Running()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  ASSERT_EQ(none.Rows().size(), 1u);
  EXPECT_EQ(none.Rows()[0].displayName, "No Wexlor instances found.  Use Manual Find.");
  // The message is an ordinary row in Rows; its empty source path sets it apart from an
  // installation.
  EXPECT_EQ(none.Rows()[0].sourcePath, "");
}

TEST_F(SearchTest, AStopIsFinal) {
  for (int i = 0; i < 40; ++i) Install(roots.documents + QString("/Inst%1").arg(i));
  InstallationSearch search(roots);
  search.Start();
  // The worker posts its rows meanwhile; none of them may arrive after the stop.
  QThread::msleep(300);
  // No events were processed during the sleep, so rows already posted are still queued here. Stop
  // has to make them void as well as end the worker.
  search.Stop();
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  // Empty also means that a stopped search does not add the row saying that none was found.
  EXPECT_TRUE(search.Rows().empty());
  EXPECT_FALSE(search.Running());
}

TEST_F(SearchTest, BusinessesOfAnInstallationAreItsCurrentReadableFolders) {
  const QString inst = roots.documents + "/Inst";
  Touch(inst + "/Wexlor");
  const QString data = inst + "/account info";  // the sibling's disk ignores case
  // Makes a real database for one business. The folder comes first because sqlite3 creates the
  // file but not its parents.
  const auto make = [&](const QString& folder, const QString& sql) {
    QDir().mkpath(data + "/" + folder);
    testsupport::RunTool("sqlite3", {data + "/" + folder + "/Account Database.db"}, sql.toUtf8());
  };
  // The business name comes from the PrefCompany value, "Acme Co", and not from the folder name,
  // "Acme".
  make("Acme", "CREATE TABLE preferences (prefname, value); INSERT INTO preferences VALUES ('PrefCompany', 'Acme Co');");
  make("NoName", "CREATE TABLE preferences (prefname, value);");
  make(".Dot", "CREATE TABLE preferences (prefname, value); INSERT INTO preferences VALUES ('PrefCompany', 'Dot');");
  Touch(data + "/Old/Account Database");
  Touch(data + "/Plain file");
  // The argument is the item's path; the data folder is looked up beside it, whatever its case,
  // and the returned paths keep the spelling found on disk.
  const auto businesses = ListBusinesses(inst + "/Wexlor");
  ASSERT_EQ(businesses.size(), 2u);
  EXPECT_EQ(businesses[0].name, "Acme Co");
  EXPECT_EQ(businesses[0].databaseFile, data + "/Acme/Account Database.db");
  EXPECT_EQ(businesses[1].name, "") << "no PrefCompany row";
  EXPECT_TRUE(ListBusinesses(roots.documents + "/Nowhere/Wexlor").empty());

  // A file that is no database is still listed, with an empty name, after the connection
  // layer's message.
  testsupport::ScopedMessages messages;
  QDir().mkpath(data + "/Broken");
  QFile broken(data + "/Broken/Account Database.db");
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  // The content must not be empty: SQLite takes an empty file for a valid empty database, whereas
  // these bytes lack its header.
  broken.write(QByteArray(4096, 'x'));
  broken.close();
  const auto withBroken = ListBusinesses(inst + "/Wexlor");
  ASSERT_EQ(withBroken.size(), 3u);
  // Broken sorts between Acme and NoName, hence index 1.
  EXPECT_EQ(withBroken[1].databaseFile, data + "/Broken/Account Database.db");
  EXPECT_EQ(withBroken[1].name, "");
  // The single message belongs to Broken; the missing PrefCompany row in NoName is passed over
  // silently.
  ASSERT_EQ(messages->Texts().size(), 1);
  EXPECT_TRUE(messages->Texts()[0].startsWith("Could not open database"));
}

// A business whose database is no file (a FIFO, a link to /dev/zero, a folder) or lies beside
// the journal of an unfinished change is listed with why, never opened (a FIFO's opening would
// wait for ever) and never left out without a word.
TEST_F(SearchTest, ADatabaseThatIsNoFileOrHasAnUnfinishedChangeIsNamedWithWhy) {
  const QString inst = roots.documents + "/Inst";
  Touch(inst + "/Wexlor");
  const QString data = inst + "/Account Info";
  // Creates the business folder but only returns the database path, so each case can put something
  // else there. Calling it again in the loop below changes nothing.
  const auto business = [&](const QString& folder) {
    QDir().mkpath(data + "/" + folder);
    return data + "/" + folder + "/Account Database.db";
  };
  testsupport::RunTool("sqlite3", {business("Good")},
                       "CREATE TABLE preferences (prefname, value); INSERT INTO preferences VALUES ('PrefCompany', 'Good Co');");
  ASSERT_EQ(::mkfifo(QFile::encodeName(business("Fifo")).constData(), 0600), 0);
  ASSERT_TRUE(QFile::link("/dev/zero", business("Zero")));
  QDir().mkpath(business("Folder"));
  testsupport::RunTool("sqlite3", {business("Journal")}, "CREATE TABLE preferences (prefname, value);");
  {
    // SQLite names its rollback journal after the database with "-journal" added. The block closes
    // the file, so its bytes are written out before the listing looks at it.
    QFile journal(business("Journal") + "-journal");
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    journal.write(QByteArray(512, '\x01'));
  }
  // The entries are compared by index, so they must stand in the order of the listing, by folder
  // name; a new case has to go in its sorted place.
  const struct {
    const char* folder;
    QString problem;  // empty: listed to be imported
  } cases[] = {
      {"Fifo", "it is a FIFO, not a file"},
      {"Folder", "it is a folder, not a file"},
      {"Good", ""},
      {"Journal", "the journal of a change that was never finished lies beside it (" + business("Journal") +
                      "-journal); open the business in Wexlor once, so that it puts the change right, then import it"},
      {"Zero", "it is a device (a link to /dev/zero), not a file"},
  };
  testsupport::ScopedMessages messages;
  const auto businesses = ListBusinesses(inst + "/Wexlor");
  ASSERT_EQ(businesses.size(), std::size(cases));
  for (size_t i = 0; i < businesses.size(); ++i) {
    SCOPED_TRACE(cases[i].folder);
    EXPECT_EQ(businesses[i].databaseFile, business(cases[i].folder));
    EXPECT_EQ(businesses[i].problem, cases[i].problem);
    // Unreadable gives the same text for a single file as the listing stores in problem, and an
    // empty string for a file that can be read.
    EXPECT_EQ(Unreadable(business(cases[i].folder)), cases[i].problem);
  }
  EXPECT_EQ(businesses[2].name, "Good Co");
  // An attempt to open one of the bad databases could raise the connection layer's message;
  // silence fits their being refused beforehand.
  EXPECT_TRUE(messages->Texts().isEmpty()) << messages->Texts().join("|").toStdString();
}

TEST_F(SearchTest, ManualFindLooksBesideTheItemThenThreeFoldersUp) {
  testsupport::ScopedMessages messages;
  const QString inst = roots.documents + "/Inst";
  Touch(inst + "/Account Info/A Old/Account Database");
  Touch(inst + "/Account Info/B Current/Account Database.db");
  Touch(inst + "/Account Info/C Old/Account Database");
  Touch(inst + "/Wexlor");
  Touch(inst + "/Bin/Deep/Wexlor");
  Touch(roots.documents + "/Plain/Account Info");
  Touch(roots.documents + "/Plain/A/B/C/Wexlor");

  EXPECT_EQ(ManualFindDataFolder(inst + "/Wexlor"), inst + "/Account Info");
  // Three folders up from the item go through Deep and Bin to Inst, where the data folder lies.
  EXPECT_EQ(ManualFindDataFolder(inst + "/Bin/Deep/Wexlor"), inst + "/Account Info");
  // Three folders up from this item is Plain/A. The Account Info in Plain is one level further and
  // is not reached.
  EXPECT_EQ(ManualFindDataFolder(roots.documents + "/Plain/A/B/C/Wexlor"), "") << "no data folder at either place";
  EXPECT_EQ(ManualFindDataFolder(roots.documents + "/Plain/x"), roots.documents + "/Plain/Account Info")
      << "beside the item, even when it is no folder: then nothing is found";

  QStringList events;
  messages->whileShown = [] {};
  // The businesses are taken in name order: A Old raises a message, B Current brings the row, C
  // Old raises the second message. Here the row's source path is the data folder, unlike a search
  // row, which carries the item.
  ManualFind(inst + "/Wexlor", roots, [&](const Installation& i) {
    events << "row " + i.displayName + " " + i.sourcePath.mid(roots.documents.size());
    EXPECT_EQ(messages->shown.size(), 1u) << "the installation is listed between the two messages";
  });
  ASSERT_EQ(events.size(), 1);
  EXPECT_EQ(events[0], "row Documents - Inst /Inst/Account Info");
  const QString tail = "', you must be using version 2.8 (and have run it at least once for this business) to import "
                       "into Tabrix.";
  EXPECT_EQ(messages->Texts(), QStringList({"Newer version of Wexlor is required\n\nCannot Import 'A Old" + tail,
                                            "Newer version of Wexlor is required\n\nCannot Import 'C Old" + tail}));
  int rows = 0;
  // The data folder found here is a plain file, so it holds no businesses and the callback is not
  // called.
  ManualFind(roots.documents + "/Plain/x", roots, [&](const Installation&) { ++rows; });
  EXPECT_EQ(rows, 0);
}
