/*
 * Checks the file helpers on real files in a temporary home: creating, copying and deleting
 * folders, finding free names, the data folder layout, image filters and damaged databases. The
 * common thread is what a failure leaves behind, so tests look at the return value, the messages
 * shown and the files still on disk. Read-only folders and a file size limit provoke the failures
 * and last only for a block, so that the results are read after normal conditions return. The
 * database tests build good and damaged SQLite files and check which are accepted.
 */
#include "app/DataFolders.h"
#include "app/FileHelpers.h"
#include "app/ImageTypes.h"
#include "tests/app/FileSizeLimit.h"
#include "tests/app/ReadOnlyFolder.h"
#include "tests/db/DbFixture.h"
#include "db/ConnectionController.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace testsupport;
using namespace SharedLibrary;

namespace {

// A failed assertion returns from this helper only, and the calling test goes on. The file is
// closed on return, so its content is on disk before the caller uses it.
void WriteFile(const QString& path, const QByteArray& content) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(content);
}

// An unreadable file gives empty bytes, just as an empty file does, so compare the result with
// content that is not empty.
QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class Files : public ::testing::Test {
protected:
  QString Path(const QString& name) const { return home.Path() + "/" + name; }
  TempHome home;
  ScopedMessages messages;
};

TEST_F(Files, CreateDirectory) {
  WriteFile(Path("plain"), "x");
  QDir().mkdir(Path("there"));
  EXPECT_EQ(CreateDirectory(home.Path(), "new"), Path("new"));
  EXPECT_TRUE(QFileInfo(Path("new")).isDir());
  // A folder that already exists is refused like a bad parent, so a returned path always means a
  // newly made folder. Names that are empty or lead out of the parent are refused too.
  for (const auto& [parent, name] : std::vector<std::pair<QString, QString>>{
           {home.Path(), "there"}, {Path("plain"), "child"}, {Path("missing"), "child"}, {QString(), "child"},
           {home.Path(), "../escaped"}, {home.Path(), ".."}, {home.Path(), ""}}) {
    EXPECT_EQ(CreateDirectory(parent, name), QString()) << parent.toStdString() << " / " << name.toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(home.Path() + "/../escaped"));
  // Failure is silent here; the empty path is the caller's only sign of it.
  EXPECT_TRUE(messages->shown.empty());
}

TEST_F(Files, CopyFileReplacesTheTargetWithACompleteCopy) {
  // The 17 bytes beyond 3 MiB make a last piece shorter than a round buffer, so a lost tail would
  // show.
  const QByteArray big(3 * 1024 * 1024 + 17, 'b');
  WriteFile(Path("source"), big);
  WriteFile(Path("target"), "old copy");
  EXPECT_TRUE(CopyFile(Path("source"), Path("target")));
  EXPECT_EQ(ReadBytes(Path("target")), big);
  EXPECT_TRUE(CopyFile(Path("source"), Path("fresh")));
  EXPECT_EQ(ReadBytes(Path("fresh")), big);
  // No temporary file is left beside the targets.
  EXPECT_EQ(QDir(home.Path()).entryList(QDir::Files), QStringList({"fresh", "source", "target"}));
  EXPECT_TRUE(messages->shown.empty());
}

TEST_F(Files, FailedCopyKeepsThePreviousCopy) {
  WriteFile(Path("target"), "previous backup");
  QDir().mkdir(Path("a folder"));
  // A source that cannot be read.
  for (const QString& source : {Path("missing"), Path("a folder")}) {
    EXPECT_FALSE(CopyFile(source, Path("target")));
    EXPECT_EQ(ReadBytes(Path("target")), "previous backup");
  }
  // A target that cannot be written.
  QDir().mkdir(Path("locked"));
  WriteFile(Path("locked/target"), "previous backup");
  WriteFile(Path("source"), "new data");
  {
    // The block ends the read-only state before the folder is examined. The source is fine here;
    // only the target's folder refuses the new file.
    ReadOnlyFolder locked(Path("locked"));
    EXPECT_FALSE(CopyFile(Path("source"), Path("locked/target")));
  }
  EXPECT_EQ(ReadBytes(Path("locked/target")), "previous backup");
  // Hidden entries are listed as well, because a temporary file with a leading dot would otherwise
  // be missed.
  EXPECT_EQ(QDir(Path("locked")).entryList(QDir::Files | QDir::Hidden), QStringList{"target"});

  // A disk that fills up part way: the previous copy stays, no partial file is left.
  WriteFile(Path("big"), QByteArray(3000, 'x'));
  {
    // The limit holds for the whole process, so the 3000-byte source is written before it starts.
    // The copy breaks off after 1000 bytes.
    FileSizeLimit limit(1000);
    // Without a working limit the copy would succeed and the case would test nothing.
    ASSERT_TRUE(limit.active);
    EXPECT_FALSE(CopyFile(Path("big"), Path("target")));
  }
  EXPECT_EQ(ReadBytes(Path("target")), "previous backup");
  EXPECT_EQ(QDir(home.Path()).entryList({"target*"}, QDir::Files | QDir::Hidden), QStringList{"target"});

  // Each failed copy shows one message: two for the unreadable sources, then the locked target,
  // then the full disk. Index 2 is therefore the locked one.
  ASSERT_EQ(messages->shown.size(), 4u);
  EXPECT_EQ(messages->shown[0].text, "From Copy Failed\nFrom:" + Path("missing") + "\nTo:" + Path("target"));
  EXPECT_EQ(messages->shown[2].text,
            "From Copy Failed\nFrom:" + Path("source") + "\nTo:" + Path("locked/target"));
}

TEST_F(Files, CopyFileCopiesAFolderWhole) {
  QDir().mkpath(Path("Template/images"));
  WriteFile(Path("Template/template.xml"), "<invoicetemplate/>");
  WriteFile(Path("Template/images/logo.png"), "png");
  WriteFile(Path("outside"), "secret");
  // The link leads out of the folder, so following it would put a copy of the outside file into
  // the new folder.
  ASSERT_TRUE(QFile::link(Path("outside"), Path("Template/link")));
  EXPECT_TRUE(CopyFile(Path("Template"), Path("Copy")));
  EXPECT_EQ(ReadBytes(Path("Copy/template.xml")), "<invoicetemplate/>");
  EXPECT_EQ(ReadBytes(Path("Copy/images/logo.png")), "png");
  EXPECT_TRUE(QFileInfo(Path("Copy/link")).isSymLink()) << "a link stays a link";
  EXPECT_TRUE(messages->shown.empty());

  // An existing target, or a target inside the source, is refused and leaves nothing behind.
  EXPECT_FALSE(CopyFile(Path("Template"), Path("Copy")));
  // Copying into a subfolder of the source could otherwise meet its own output and go on copying
  // it.
  EXPECT_FALSE(CopyFile(Path("Template"), Path("Template/images/again")));
  EXPECT_FALSE(QFileInfo::exists(Path("Template/images/again")));
  EXPECT_EQ(messages->shown.size(), 2u);
  // Unfinished copies would carry a leading dot, hence the hidden filter. Both folders that were
  // to receive a copy are searched.
  EXPECT_TRUE(QDir(home.Path()).entryList({".copy-*"}, QDir::AllEntries | QDir::Hidden).isEmpty());
  EXPECT_TRUE(QDir(Path("Template/images")).entryList({".copy-*"}, QDir::AllEntries | QDir::Hidden).isEmpty());
}

TEST_F(Files, DeleteFolderRemovesLinksWithoutFollowingThem) {
  QDir().mkpath(Path("outside/inner"));
  WriteFile(Path("outside/keep.txt"), "keep");
  WriteFile(Path("outside/inner/keep2.txt"), "keep");
  QDir().mkpath(Path("doomed/a/b/c"));
  WriteFile(Path("doomed/file"), "x");
  WriteFile(Path("doomed/.hidden"), "x");
  WriteFile(Path("doomed/a/b/c/deep"), "x");
  ASSERT_TRUE(QFile::link(Path("outside"), Path("doomed/a/link to folder")));
  ASSERT_TRUE(QFile::link(Path("outside/keep.txt"), Path("doomed/link to file")));
  // A dangling link does not exist for QFileInfo::exists, yet it is an entry that keeps its folder
  // from being removed.
  ASSERT_TRUE(QFile::link(Path("nowhere"), Path("doomed/dangling")));
  // A link back to the folder itself would loop forever if it were followed.
  ASSERT_TRUE(QFile::link(Path("doomed"), Path("doomed/a/b/loop")));

  EXPECT_TRUE(DeleteFolder(Path("doomed")));
  EXPECT_FALSE(ItemExists(Path("doomed")));
  EXPECT_EQ(ReadBytes(Path("outside/keep.txt")), "keep");
  EXPECT_EQ(ReadBytes(Path("outside/inner/keep2.txt")), "keep");

  // A link given as the folder goes itself; its target stays.
  ASSERT_TRUE(QFile::link(Path("outside"), Path("link")));
  EXPECT_TRUE(DeleteFolder(Path("link")));
  EXPECT_FALSE(ItemExists(Path("link")));
  EXPECT_TRUE(QFileInfo::exists(Path("outside/inner/keep2.txt")));
  EXPECT_TRUE(messages->shown.empty());

  // An empty path counts as success although nothing is removed; the message alone tells the user.
  EXPECT_TRUE(DeleteFolder(QString()));
  EXPECT_EQ(messages->Texts(), QStringList{"Folder could not be found"});
}

TEST_F(Files, DeleteFolderStopsAtASubfolderItCannotRemove) {
  QDir().mkpath(Path("top/stuck"));
  WriteFile(Path("top/stuck/file"), "x");
  {
    // Removing a file needs write permission on the folder that holds it, so the file inside
    // cannot go and its parents have to stay.
    ReadOnlyFolder stuck(Path("top/stuck"));
    EXPECT_FALSE(DeleteFolder(Path("top")));
  }
  EXPECT_TRUE(QFileInfo::exists(Path("top/stuck/file")));
}

TEST_F(Files, GetValidFolderItemTakesTheFirstFreeName) {
  EXPECT_EQ(GetValidFolderItem(home.Path(), "Acme"), Path("Acme"));
  QDir().mkdir(Path("Acme"));
  WriteFile(Path("Acme 1"), "a file counts too");
  QDir().mkdir(Path("acme 2"));  // another name: letter case counts
  EXPECT_EQ(GetValidFolderItem(home.Path(), "Acme"), Path("Acme 2"));
  // Making the link succeeds because the name was only found, not reserved: the caller has to
  // create the item before asking again.
  ASSERT_TRUE(QFile::link(Path("nowhere"), Path("Acme 2")));  // so does a dangling link
  EXPECT_EQ(GetValidFolderItem(home.Path(), "Acme"), Path("Acme 3"));
  EXPECT_TRUE(messages->shown.empty());

  QDir().mkdir(Path("full"));
  QDir().mkdir(Path("full/Busy"));
  // Numbers run from 1 to 998. With 997 of them taken the last is still given out; once that is
  // taken too, the result is empty and a message appears.
  for (int i = 1; i <= 997; ++i) QDir().mkdir(Path("full/Busy " + QString::number(i)));
  EXPECT_EQ(GetValidFolderItem(Path("full"), "Busy"), Path("full/Busy 998"));
  QDir().mkdir(Path("full/Busy 998"));
  EXPECT_EQ(GetValidFolderItem(Path("full"), "Busy"), QString());
  EXPECT_EQ(messages->Texts(), QStringList{"Could not find possible name to use"});
}

TEST_F(Files, Sibling) {
  EXPECT_EQ(Sibling(Path("Invoice/template.xml"), "logo.png"), Path("Invoice/logo.png"));
  // The name must stay in the same folder, so one that climbs out gives an empty path.
  EXPECT_EQ(Sibling(Path("Invoice/template.xml"), "../x"), QString());
}

TEST_F(Files, DataFolderLayout) {
  // The data location follows XDG_DATA_HOME, else HOME.
  EXPECT_EQ(DataFolders::DataFolder(), home.Path() + "/data/Tabrix");
  const QByteArray saved = qgetenv("XDG_DATA_HOME");
  // With the variable gone the path is built from HOME. The old value is put back below, since the
  // rest of the test works in the first location.
  qunsetenv("XDG_DATA_HOME");
  EXPECT_EQ(DataFolders::DataFolder(), home.Path() + "/home/.local/share/Tabrix");
  EXPECT_EQ(QFileInfo(home.Path() + "/home/.local/share").permissions() & 0x0077, QFile::Permissions());  // nothing for group or others
  // A folder that does not exist reports no permissions either, so this shows that the check above
  // looked at a real folder.
  EXPECT_TRUE(QFileInfo(home.Path() + "/home/.local/share").permission(QFile::WriteOwner));
  qputenv("XDG_DATA_HOME", saved);

  const QString data = DataFolders::DataFolder();
  EXPECT_EQ(DataFolders::BusinessesFolder(data), data + "/Businesses");
  EXPECT_EQ(DataFolders::DeletedBusinessesFolder(data), data + "/Deleted Businesses");
  EXPECT_EQ(DataFolders::TemplatesFolder(data), data + "/Templates");
  EXPECT_EQ(DataFolders::PDFInvoicesFolder(data), data + "/PDFInvoices");
  EXPECT_EQ(DataFolders::BusinessDatabase(data + "/Businesses/Acme"), data + "/Businesses/Acme/Business Database");
  // Empty stays empty; otherwise a missing data folder would turn into "/Businesses" at the root
  // of the disk.
  EXPECT_EQ(DataFolders::BusinessesFolder(QString()), QString());

  const QString businesses = DataFolders::BusinessesFolder(data);
  for (const char* folder : {"Zeta", "acme", "Acme", ".hidden", "Beta/inner"}) QDir().mkpath(businesses + "/" + folder);
  WriteFile(businesses + "/a file", "x");
  ASSERT_TRUE(QFile::link(businesses + "/Zeta", businesses + "/.link"));
  QStringList names;
  for (const QString& f : DataFolders::BusinessFolders(businesses)) names.append(QFileInfo(f).fileName());
  // Only direct, visible folders count: the dot names and the plain file are left out, and Beta
  // stands for itself without its inner folder. Capitals sort before small letters, so acme comes
  // last.
  EXPECT_EQ(names, QStringList({"Acme", "Beta", "Zeta", "acme"}));
  EXPECT_TRUE(DataFolders::BusinessFolders(QString()).isEmpty());
}

TEST(ImageTypes, AllNamesAndDialogFilters) {
  EXPECT_EQ(ImageTypes::All(),
            "image/jpeg;image/png;image/gif;image/jpeg2000;image/pict;image/tiff;image/x-bmp;image/x-quicktime;");
  const QStringList filters = ImageTypes::NameFilters();
  // One filter for each type, in the order of the list above, where every name ends in a
  // semicolon, the last included.
  ASSERT_EQ(filters.size(), 8);
  EXPECT_EQ(filters[0], "image/jpeg (*.jfif *.jpe *.jpeg *.jpg)");
  EXPECT_EQ(filters[6], "image/x-bmp (*.bmp *.dib)");
  EXPECT_EQ(filters[7], "image/x-quicktime (*.qtif *.qti)");
}

class CorruptTest : public DbTest {};

TEST_F(CorruptTest, DatabaseCorruptAsksTheControllersFile) {
  EXPECT_FALSE(DatabaseCorrupt(file, ctrl));
  // Without a controller there is nothing to ask, and the file is not reported as corrupt.
  EXPECT_FALSE(DatabaseCorrupt(file, nullptr));

  const QString notADatabase = home.Path() + "/not a database";
  WriteFile(notADatabase, QByteArray(4096, 'z'));
  // The path given is the good file, yet the answer is true: the file behind the controller
  // decides.
  EXPECT_TRUE(DatabaseCorrupt(file, std::make_shared<ConnectionController>(notADatabase)));

  ctrl->Close();
  // The file remains a readable SQLite database, but one without a table the program needs counts
  // as corrupt. The controller is closed first, because another program changes the file.
  Sqlite("DROP TABLE preference");
  EXPECT_TRUE(DatabaseCorrupt(file, std::make_shared<ConnectionController>(file)));
}

}  // namespace

// A damaged business names the newest backup that passes a check now, never one that is
// damaged itself however new it is; and says so when none passes.
TEST_F(Files, ADamagedBusinessNamesTheNewestBackupThatPassesACheck) {
  const QString database = Path("Business Database");
  const QString before = database + DataFolders::BeforeSuffix;
  const QString after = database + DataFolders::AfterSuffix;
  // A copy of a business: its tables, rows in one of them, and an index over them.
  enum class Made { Good, Damaged, IndexOutOfStep, Empty, NotABusiness };
  // Builds one copy in the wanted state and dates it back. The file of the previous case is
  // removed first, and the assertions leave only this lambda, not the test.
  const auto make = [](const QString& file, Made made, int hoursAgo) {
    QFile::remove(file);
    if (made == Made::Empty) {
      QFile empty(file);
      ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    } else if (made == Made::NotABusiness) {
      RunTool("sqlite3", {file, "CREATE TABLE t(x TEXT); INSERT INTO t VALUES('x')"});
    } else {
      auto controller = std::make_shared<ConnectionController>(file);
      ASSERT_TRUE(controller->CreateDatabase());
      controller->Close();
      // 2000 names of 100 characters, stored once in the table and once in the index, take at
      // least 400,000 bytes, so the file's end lies far from its header.
      RunTool("sqlite3", {file, "CREATE INDEX status_names ON status(status_name); WITH RECURSIVE r(i) AS (SELECT 1 "
                                "UNION ALL SELECT i + 1 FROM r WHERE i < 2000) INSERT INTO status(status_id, status_name) "
                                "SELECT i, printf('%0100d', i) FROM r"});
    }
    if (made == Made::Damaged) {
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::ReadWrite));
      // 64 bytes are overwritten where the last 4096 begin. The size stays the same and the start
      // of the file still looks like a database.
      ASSERT_TRUE(f.seek(f.size() - 4096));
      f.write(QByteArray(64, '\xA5'));
    }
    // The entries stored in the index still hold names while its rewritten definition asks for
    // ids, so only a check that compares index and table can notice.
    if (made == Made::IndexOutOfStep) {
      // One row gone from the index alone: every page reads, the index and its table disagree.
      RunTool("sqlite3", {file, "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = 'CREATE INDEX status_names ON "
                                "status(status_id)' WHERE name = 'status_names'; PRAGMA writable_schema = OFF;"});
    }
    // The time is set last, because each write above would make the file new again.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.setFileTime(QDateTime::currentDateTime().addSecs(-3600 * hoursAgo), QFileDevice::FileModificationTime);
  };
  struct Case {
    const char* name;
    Made beforeMade, afterMade;
    const char* named;  // the suffix of the copy named, or "" for none
  };
  // The .before copy is the newest in every case: a copy is named good only once it passed the
  // whole check and holds the business's tables.
  for (const Case& c : {Case{"both good", Made::Good, Made::Good, ".before"},
                        Case{"newest damaged", Made::Damaged, Made::Good, ".after"},
                        Case{"newest with an index out of step", Made::IndexOutOfStep, Made::Good, ".after"},
                        Case{"newest empty", Made::Empty, Made::Good, ".after"},
                        Case{"newest another program's database", Made::NotABusiness, Made::Good, ".after"},
                        Case{"damaged and empty", Made::Damaged, Made::Empty, ""}}) {
    SCOPED_TRACE(c.name);
    // One hour against two makes this copy the newer, so naming the other one means this one was
    // checked and passed over.
    make(before, c.beforeMade, 1);
    make(after, c.afterMade, 2);
    // The recorded messages last for the whole test, so they are emptied to count those of this
    // case alone.
    messages->shown.clear();
    ReportDamagedBusiness(database, QString());
    ASSERT_EQ(messages->Texts().size(), 1);
    const QString text = messages->Texts()[0];
    if (*c.named) {
      EXPECT_TRUE(text.contains("The last good copy is kept, made on ")) << text.toStdString();
      EXPECT_TRUE(text.endsWith(QFileInfo(database + c.named).absoluteFilePath())) << text.toStdString();
    } else {
      EXPECT_TRUE(text.endsWith("No backup of it passes a check either.")) << text.toStdString();
    }
  }
}
