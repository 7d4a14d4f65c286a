// A name the engine opens beside a database (its journal, the file itself) that holds a FIFO, a
// directory or a link is refused at once and named: nothing waits on it, nothing is written
// through it, and it is left as it is.
#include "db/Connection.h"
#include "db/ConnectionController.h"
#include "tests/db/DbFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using SpecialFiles = DbTest;

TEST_F(SpecialFiles, ANameBesideTheDatabaseThatIsNoRegularFileIsRefusedAndNamed) {
  Sqlite("INSERT INTO status (status_id, status_name) VALUES (1, 'kept')");
  QTemporaryDir elsewhere;
  const QString outside = elsewhere.filePath("not the books");
  QFile::copy(file, outside);
  const QByteArray outsideBytes = [&] {
    QFile f(outside);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  enum class Kind { Fifo, Directory, Link };
  for (const QString& planted : {file + "-journal", file + "-wal"}) {
    for (const Kind kind : {Kind::Fifo, Kind::Directory, Kind::Link}) {
      const QString kindName = kind == Kind::Fifo ? "a FIFO" : kind == Kind::Directory ? "a directory" : "a link";
      SCOPED_TRACE((planted + " holding " + kindName).toStdString());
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

      // A controller of its own: the file is opened afresh, as at a business's opening.
      auto controller = std::make_shared<ConnectionController>(file);
      QString failure;
      {
        Connection conn("SpecialFiles.Write", controller);
        conn.Open();
        conn.Execute("UPDATE status SET status_name = 'written' WHERE status_id = 1");
        if (conn.Error()) failure = conn.GetErrorMessage();
        conn.Close();
      }
      controller->Close();
      // The journal alone is refused; the wal name is never opened by a database kept in DELETE mode.
      if (planted.endsWith("-journal")) {
        EXPECT_TRUE(failure.contains(planted + " is " + kindName)) << failure.toStdString();
      }
      struct stat info {};
      ASSERT_EQ(::lstat(name.constData(), &info), 0) << "left as it is";
      EXPECT_EQ(S_ISFIFO(info.st_mode), kind == Kind::Fifo);
      EXPECT_EQ(S_ISDIR(info.st_mode), kind == Kind::Directory);
      EXPECT_EQ(S_ISLNK(info.st_mode), kind == Kind::Link);
      QFile f(outside);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      EXPECT_TRUE(f.readAll() == outsideBytes) << "nothing written through the link";
      ::unlink(name.constData());
      ::rmdir(name.constData());
      // Read from outside once the name is free (the engine itself would wait on a FIFO there).
      if (planted.endsWith("-journal")) {
        EXPECT_EQ(Sqlite("SELECT status_name FROM status WHERE status_id = 1"), "kept");
      }
      Sqlite("UPDATE status SET status_name = 'kept' WHERE status_id = 1");
    }
  }
}

}  // namespace
