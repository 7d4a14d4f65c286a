/*
 * Builds paths by joining fixed names to a parent folder, and lists the business folders. An empty
 * path means the parent could not be had, and it passes through each join still empty. Only the
 * user's data location is created here.
 */
#include "app/DataFolders.h"

#include <QDir>
#include <QStandardPaths>

namespace DataFolders {

QString ApplicationSupportFolder() {
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (base.isEmpty()) return QString();
  const QFileInfo info(base);
  if (!info.exists()) {
    if (!QDir().mkpath(base)) return QString();
    // Only a folder just made is narrowed to its owner; an existing one keeps its permissions.
    QFile::setPermissions(base, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  // Asked afresh, because info may still hold the answer from before mkpath.
  return QFileInfo(base).isDir() ? QFileInfo(base).absoluteFilePath() : QString();
}

QString DataFolder() {
  const QString base = ApplicationSupportFolder();
  return base.isEmpty() ? QString() : QDir(base).filePath(DataFolderName);
}

namespace {
QString ChildOf(const QString& folder, const QString& name) {
  // QDir takes an empty path as the current directory, so joining would give a relative path such
  // as "Templates".
  return folder.isEmpty() ? QString() : QDir(folder).filePath(name);
}
}  // namespace

QString BusinessesFolder(const QString& dataFolder) { return ChildOf(dataFolder, BusinessesName); }
QString DeletedBusinessesFolder(const QString& dataFolder) { return ChildOf(dataFolder, DeletedBusinessesName); }
QString TemplatesFolder(const QString& dataFolder) { return ChildOf(dataFolder, TemplatesName); }
QString PDFInvoicesFolder(const QString& dataFolder) { return ChildOf(dataFolder, PDFInvoicesName); }
QString BusinessDatabase(const QString& businessFolder) { return ChildOf(businessFolder, BusinessDatabaseName); }

bool IsBusinessFolder(const QFileInfo& item) {
  return item.isDir() && !item.isHidden() && !item.fileName().startsWith(u'.');
}

QStringList BusinessFolders(const QString& businessesFolder) {
  QStringList folders;
  // Otherwise the current directory would be listed.
  if (businessesFolder.isEmpty()) return folders;
  const QFileInfoList items =
      QDir(businessesFolder).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  for (const QFileInfo& item : items) {
    if (IsBusinessFolder(item)) folders.append(item.absoluteFilePath());
  }
  return folders;
}

}  // namespace DataFolders
