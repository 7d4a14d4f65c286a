#include "platform/PrintGuard.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <mutex>
#include <sys/stat.h>

namespace platform {

namespace {

struct Slot {
  std::mutex mutex;
  std::function<GuardedFiles()> guarded;
};
Slot& TheSlot() {
  static Slot slot;
  return slot;
}

// The path as the file system resolves it: every link followed, a name not yet there taken in
// its folder's own form.
QString Resolved(const QString& path) {
  QFileInfo info(path);
  for (int hop = 0; hop < 40 && info.isSymLink(); ++hop) {
    const QString target = info.symLinkTarget();
    if (target.isEmpty()) break;
    info = QFileInfo(target);
  }
  if (info.exists()) return info.canonicalFilePath();
  const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
  return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : folder + u'/' + info.fileName();
}

bool SameFile(const struct stat& a, const QString& path) {
  struct stat b {};
  return ::stat(QFile::encodeName(path).constData(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

void GuardFromPrinting(std::function<GuardedFiles()> guarded) {
  Slot& slot = TheSlot();
  const std::lock_guard lock(slot.mutex);
  slot.guarded = std::move(guarded);
}

QString WhyNotPrintInto(const QString& path) {
  GuardedFiles guarded;
  {
    Slot& slot = TheSlot();
    const std::lock_guard lock(slot.mutex);
    if (!slot.guarded) return {};
    guarded = slot.guarded();
  }
  const QString resolved = Resolved(path);
  // Reached through a link of its own or of a folder on its way.
  const bool linked = resolved != QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  for (const QString& folder : guarded.folders) {
    const QString own = QFileInfo(folder).canonicalFilePath();
    if (own.isEmpty()) continue;
    if (resolved == own || resolved.startsWith(own + u'/')) {
      return QStringLiteral("\"%1\" %2 %3: printing there could overwrite the business.")
          .arg(path, linked ? QStringLiteral("leads through a link into") : QStringLiteral("lies in"), guarded.foldersAre);
    }
  }
  for (const QString& file : guarded.files) {
    // A name the engine has yet to make (a journal) counts as much as one it made.
    if (!file.isEmpty() && resolved == Resolved(file)) {
      return QStringLiteral("\"%1\" %2 %3: printing into it would overwrite the business.")
          .arg(path, linked ? QStringLiteral("is a link to") : QStringLiteral("is"), guarded.filesAre);
    }
  }
  // A hard link is the same file under another name.
  struct stat target {};
  if (::stat(QFile::encodeName(resolved).constData(), &target) != 0 || !S_ISREG(target.st_mode) || target.st_nlink < 2) {
    return {};
  }
  for (const QString& file : guarded.files) {
    if (SameFile(target, file)) {
      return QStringLiteral("\"%1\" is another name of %2: printing into it would overwrite the business.")
          .arg(path, guarded.filesAre);
    }
  }
  for (const QString& folder : guarded.folders) {
    if (folder.isEmpty()) continue;
    QDirIterator items(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (items.hasNext()) {
      if (SameFile(target, items.next())) {
        return QStringLiteral("\"%1\" is another name of a file in %2: printing into it would overwrite the "
                              "business.")
            .arg(path, guarded.foldersAre);
      }
    }
  }
  return {};
}

}  // namespace platform
