/*
 * Copies a folder tree into a hidden, uniquely named folder beside the target and renames it into
 * place once every entry has succeeded. CopyInto does the recursion and stops at the first
 * failure; CopyFolder checks the paths beforehand and removes the partial folder after a failure.
 */
#include "app/FolderCopy.h"

#include "app/FileHelpers.h"
#include "platform/EventLoop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace SharedLibrary {

namespace {
bool CopyInto(const QString& source, const QString& target) {
  if (!QDir().mkdir(target)) return false;
  const QFileInfoList entries =
      QDir(source).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  for (const QFileInfo& entry : entries) {
    const QString to = target + u'/' + entry.fileName();
    bool ok = false;
    // Tested before isDir, which follows a link and would have the linked folder's contents
    // copied.
    if (entry.isSymLink()) {
      ok = QFile::link(entry.symLinkTarget(), to);
    } else if (entry.isDir()) {
      ok = CopyInto(entry.absoluteFilePath(), to);
    } else {
      ok = QFile::copy(entry.absoluteFilePath(), to);
    }
    if (!ok) return false;
    // Pending events run between entries, so other code can run while the copy is half made.
    platform::YieldToEventLoop();
  }
  return true;
}
}  // namespace

bool CopyFolder(const QString& source, const QString& target) {
  const QFileInfo from(source);
  if (!from.isDir() || from.isSymLink() || target.isEmpty() || ItemExists(target)) return false;
  const QFileInfo to(target);
  // The added slash compares whole folder names: from /a/b, the target /a/b/c is refused but /a/bc
  // is not.
  if (QDir::cleanPath(to.absoluteFilePath() + u'/').startsWith(QDir::cleanPath(from.absoluteFilePath()) + u'/')) {
    return false;  // into itself: it would never end
  }
  const QString partial = to.absolutePath() + QStringLiteral("/.copy-") + QUuid::createUuid().toString(QUuid::Id128);
  if (CopyInto(from.absoluteFilePath(), partial) && QDir().rename(partial, to.absoluteFilePath())) return true;
  if (QFileInfo(partial).isDir()) QDir(partial).removeRecursively();
  return false;
}

}  // namespace SharedLibrary
