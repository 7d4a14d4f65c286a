#include "app/UnfinishedFolders.h"

#include "app/FileHelpers.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <csignal>
#include <unistd.h>

namespace UnfinishedFolders {

QString StagingName(const QString& work, const QString& name) {
  // The process number tells a living copy's folder from one whose copy never ended.
  QString staging = QLatin1Char('.') + work + QLatin1Char(' ') + QString::number(::getpid()) + QLatin1Char(' ') + name;
  while (QFile::encodeName(staging).size() > 240) {
    staging.chop(1);
    if (!staging.isEmpty() && staging.back().isHighSurrogate()) staging.chop(1);
  }
  return staging;
}

void RemoveUnfinished(const QString& businessesFolder) {
  if (businessesFolder.isEmpty()) return;
  const QFileInfoList items = QDir(businessesFolder).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
  static const QRegularExpression staged(QStringLiteral("^\\.(?:importing|duplicating) (\\d+) "));
  for (const QFileInfo& item : items) {
    const QRegularExpressionMatch match = staged.match(item.fileName());
    if (!match.hasMatch() || item.isSymLink()) continue;
    const pid_t pid = static_cast<pid_t>(match.captured(1).toLongLong());
    // Another running copy of the program may still be making it.
    if (pid != ::getpid() && ::kill(pid, 0) == 0) continue;
    SharedLibrary::DeleteFolder(item.absoluteFilePath());
  }
}

}  // namespace UnfinishedFolders
