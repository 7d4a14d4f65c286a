/*
 * Creates the cache folder if needed, opens a uniquely named temporary file there, unlinks it and
 * returns a duplicate of its descriptor; any failure comes back as -1 with a sentence in *problem.
 */
#include "platform/NamelessCacheFile.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace NamelessCacheFile {

QString SystemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

int Open(const QString& stem, const QString& what, QString* problem) {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
  // The system's own reason ("Not a directory"): a folder that could not be made has no file
  // error to give.
  std::error_code made;
  // The error_code form reports a failure instead of throwing, and a folder that already exists
  // leaves it clear.
  std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(folder).toStdString()), made);
  QTemporaryFile temporary(QDir(folder).filePath(stem + QStringLiteral("-XXXXXX")));
  if (made || !temporary.open()) {
    const QString reason = made ? QString::fromLocal8Bit(made.message()) : temporary.errorString();
    *problem = QStringLiteral("%1 could not be kept in \"%2\": %3").arg(what, folder, reason);
    return -1;
  }
  ::unlink(QFile::encodeName(temporary.fileName()).constData());
  // The temporary object closes its own descriptor on return, so the caller gets a duplicate that
  // outlives it.
  const int fd = ::fcntl(temporary.handle(), F_DUPFD_CLOEXEC, 0);
  if (fd < 0) *problem = what + QStringLiteral(" could not be kept: ") + SystemReason(errno);
  return fd;
}

}  // namespace NamelessCacheFile
