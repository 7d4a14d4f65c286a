#include "db/JournalElsewhere.h"

#include "platform/RegularFiles.h"

#include <QFile>
#include <QFileInfo>
#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>

namespace JournalElsewhere {

bool SameFile(const QString& a, const QString& b) {
  struct stat one {}, other {};
  return ::stat(QFile::encodeName(a).constData(), &one) == 0 && ::stat(QFile::encodeName(b).constData(), &other) == 0 &&
         one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

QString Find(const QString& database, const QString& noted) {
  if (noted.isEmpty() || QFileInfo(noted).absoluteFilePath() == QFileInfo(database).absoluteFilePath()) return {};
  // Only a journal with something in it beside a name that is still this very file.
  const QFileInfo journal(noted + QStringLiteral("-journal"));
  if (!journal.isFile() || journal.isSymLink() || journal.size() == 0 || !SameFile(noted, database)) return {};
  return noted;
}

bool RollBack(const QString& otherName, QString* failure) {
  platform::GuardDatabaseFiles();
  sqlite3* db = nullptr;
  const int opened = sqlite3_open_v2(QFile::encodeName(otherName).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
  const std::unique_ptr<sqlite3, int (*)(sqlite3*)> closer(db, sqlite3_close);
  // The first read of the file finds the journal hot and rolls the change back.
  int done = opened;
  if (done == SQLITE_OK) done = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
  if (done == SQLITE_OK) return true;
  *failure = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(done));
  return false;
}

}  // namespace JournalElsewhere
