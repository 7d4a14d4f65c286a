#include "app/FileHelpers.h"

#include "app/DataFolders.h"

#include "app/FolderCopy.h"
#include "app/LocaleText.h"
#include "app/SharedLibrary.h"
#include "db/Connection.h"
#include "db/DatabaseCopy.h"
#include "db/ConnectionController.h"
#include "platform/EngineFile.h"
#include "platform/EventLoop.h"
#include "platform/MessageService.h"
#include "platform/PrivateFiles.h"

#include <algorithm>
#include <QDir>
#include <QFile>
#include <QDateTime>
#include <QFileInfo>
#include <QSaveFile>

namespace SharedLibrary {

bool ItemExists(const QString& path) {
  if (path.isEmpty()) return false;
  const QFileInfo info(path);
  return info.exists() || info.isSymLink();
}

QString Child(const QString& folder, const QString& name) {
  if (folder.isEmpty() || name.isEmpty() || name == u"." || name == u".." || name.contains(u'/') ||
      name.contains(QChar(0))) {
    return QString();
  }
  return QDir(folder).absoluteFilePath(name);
}

QString CreateDirectory(const QString& parent, const QString& name) {
  if (parent.isEmpty() || !QFileInfo(parent).isDir()) return QString();
  const QString child = Child(parent, name);
  if (child.isEmpty() || ItemExists(child)) return QString();
  return platform::MakePrivateFolder(child) ? child : QString();
}

namespace {

// Writes the whole source into a temporary file beside the target and renames it over
// the target only when everything was written.
bool CopyComplete(const QString& source, const QString& target) {
  QFile in(source);
  if (!QFileInfo(source).isFile() || !in.open(QIODevice::ReadOnly)) return false;
  // Unbuffered: a buffered QSaveFile commits even when its last flush failed (a full disk),
  // leaving a truncated copy in place of the previous one.
  QSaveFile out(target);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
  // Copies are backups of a business's books: private like the books.
  out.setPermissions(platform::kPrivateFileMode);
  constexpr qint64 kChunk = 1 << 20;
  while (!in.atEnd()) {
    const QByteArray block = in.read(kChunk);
    if (in.error() != QFileDevice::NoError || out.write(block) != block.size()) {
      out.cancelWriting();
      return false;
    }
    platform::YieldToEventLoop();
  }
  if (in.error() != QFileDevice::NoError) return false;
  return out.commit();
}

}  // namespace

bool CopyFile(const QString& source, const QString& target) {
  const QFileInfo from(source);
  // The bytes go beside the window, which answers meanwhile: a business's backups are as large
  // as the business, and a slow disk takes seconds a write. Only files are touched there.
  bool copied = false;
  platform::RunBesideEventLoop([&] {
    copied = from.isDir() && !from.isSymLink() ? CopyFolder(source, target) : (!target.isEmpty() && CopyComplete(source, target));
  });
  if (copied) return true;
  // Not a database copy: no reason of one is said with it.
  ReportCopyFailure(source, target, false);
  return false;
}

void ReportCopyFailure(const QString& source, const QString& target, bool databaseCopy) {
  // Shown directly: this message is not written to the debug log.
  // A name the copy would not touch is named, so the user knows what to move away.
  const QString special = DatabaseCopy::SpecialNameBeside(target);
  // What failed, in its own words: a copy that could not be read or checked is no damage.
  const QString why = databaseCopy ? DatabaseCopy::FailureOf(target) : QString();
  platform::MessageService::Current().ShowMessage(
      QStringLiteral("From Copy Failed") + EndOfLine + QStringLiteral("From:") + QFileInfo(source).absoluteFilePath() +
      EndOfLine + QStringLiteral("To:") + QFileInfo(target).absoluteFilePath() +
      (special.isEmpty() ? QString() : EndOfLine + special + QStringLiteral(", not a file of this program's: it was left as it is")) +
      (why.isEmpty() || !special.isEmpty() ? QString() : EndOfLine + why));
}

namespace {
// The newest of the backups that passes the database's check now, as a sentence. A copy was
// checked when it was made, but a file can be damaged afterwards: it is named good only after
// a check of it as it is.
QString NewestGoodCopy(const QString& database, const QString& backup) {
  QFileInfoList copies;
  for (const QString& file : {backup, database + DataFolders::BeforeSuffix, database + DataFolders::AfterSuffix}) {
    const QFileInfo copy(file);
    if (!file.isEmpty() && copy.isFile()) copies << copy;
  }
  if (copies.isEmpty()) return QStringLiteral("There is no earlier backup of it.");
  std::stable_sort(copies.begin(), copies.end(),
                   [](const QFileInfo& a, const QFileInfo& b) { return a.lastModified() > b.lastModified(); });
  for (const QFileInfo& copy : copies) {
    if (!DatabaseCopy::IsWhole(copy.absoluteFilePath())) continue;
    const QDateTime made = copy.lastModified();
    return QStringLiteral("The last good copy is kept, made on ") + ShortDateText(made.date()) + QStringLiteral(" at ") +
           ShortTimeText(made.time()) +
           QStringLiteral(". To put it back, quit Tabrix and copy it in place of the business file:") + EndOfLine +
           copy.absoluteFilePath();
  }
  return QStringLiteral("No backup of it passes a check either.");
}
}  // namespace

void ReportDamagedBusiness(const QString& database, const QString& backup) {
  MyMsgBox(QStringLiteral("The business file is damaged, so no backup was made of it:") + EndOfLine +
           QFileInfo(database).absoluteFilePath() + EndOfLine + NewestGoodCopy(database, backup));
}

bool AskGoOnWithDamagedBusiness(const QString& database, const QString& backup) {
  return platform::MessageService::Current().AskQuestion(
      QStringLiteral("The business file is damaged, so no backup was made of it:") + EndOfLine +
          QFileInfo(database).absoluteFilePath() + EndOfLine + NewestGoodCopy(database, backup),
      QStringLiteral("Quit leaves the damaged file as it is, so that the copy can be put back. Go On works on in the "
                     "damaged file: what is written to it may be lost with it."),
      QStringLiteral("Go On"), QStringLiteral("Quit"));
}

void ReportUnreadableBusiness(const QString& database) {
  MyMsgBox(QStringLiteral("The business file is damaged and cannot be opened:") + EndOfLine +
           QFileInfo(database).absoluteFilePath() + EndOfLine + NewestGoodCopy(database, QString()) + EndOfLine +
           QStringLiteral("The program must now quit"));
}

bool DeleteFolder(const QString& folder) {
  if (folder.isEmpty()) {
    MyMsgBox(QStringLiteral("Folder could not be found"));
    return true;
  }
  const QFileInfo self(folder);
  // A link, or a plain file, is removed itself; only a real folder is entered.
  if (self.isSymLink() || !self.isDir()) {
    QFile::remove(folder);
    return !ItemExists(folder);
  }
  // Collect first, delete afterwards: the listing does not change under the walk.
  const QFileInfoList entries =
      QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  for (const QFileInfo& entry : entries) {
    if (entry.isDir() && !entry.isSymLink()) {
      if (!DeleteFolder(entry.absoluteFilePath())) return false;
    } else {
      QFile::remove(entry.absoluteFilePath());
    }
    platform::YieldToEventLoop();
  }
  QDir().rmdir(folder);
  return !ItemExists(folder);
}

QString GetValidFolderItem(const QString& folder, const QString& baseName) {
  QString candidate = Child(folder, baseName);
  // The base name, then "base 1" up to "base 998": 999 names at most.
  for (int i = 1; !candidate.isEmpty() && ItemExists(candidate); ++i) {
    if (i >= 999) {
      candidate.clear();
      break;
    }
    candidate = Child(folder, baseName + u' ' + QString::number(i));
    platform::YieldToEventLoop();
  }
  if (candidate.isEmpty()) MyMsgBox(QStringLiteral("Could not find possible name to use"));
  return candidate;
}

QString Sibling(const QString& item, const QString& name) {
  if (item.isEmpty()) return QString();
  return Child(QFileInfo(item).absolutePath(), name);
}

namespace {
bool ShorterThanItsHeader(const QString& file) {
  // Read through the engine's own file: the business is open, and closing a descriptor of our
  // own would end the locks its connections hold.
  const platform::EngineFile db(file);
  qint64 size = 0;
  if (!db.IsOpen() || !db.Size(&size)) return false;
  const QByteArray header = db.Head(100);
  if (header.size() < 100 || !header.startsWith("SQLite format 3")) return false;
  const auto big = [&](int at, int bytes) {
    quint64 value = 0;
    for (int i = 0; i < bytes; ++i) value = (value << 8) | quint8(header[at + i]);
    return value;
  };
  quint64 pageSize = big(16, 2);
  if (pageSize == 1) pageSize = 65536;
  // The page count is valid only while the change counter matches the version it was written at.
  if (big(24, 4) != big(92, 4)) return false;
  return pageSize * big(28, 4) > quint64(size);
}
}  // namespace

bool DatabaseCorrupt(const QString& /*file*/, const std::shared_ptr<ConnectionController>& controller) {
  // The controller decides which file is tested.
  if (!controller) return false;
  Connection conn(QStringLiteral("SharedLibrary.DatabaseCorrupt"), controller);
  bool corrupt = true;
  if (conn.Open()) {
    conn.Query(QStringLiteral("SELECT count(*) from preference"));
    corrupt = !conn.results;
  }
  conn.Close();
  // A file shorter than its header says (cut short by a full disk or a copy): the engine reads
  // what is left and fails table after table, so it is told here, after the opening has rolled
  // back any hot journal.
  return corrupt || ShorterThanItsHeader(controller->DatabaseFile());
}

}  // namespace SharedLibrary
