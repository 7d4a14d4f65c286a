#include "platform/CommittedStamp.h"

#include "platform/EngineFile.h"

#include <QFile>
#include <cstring>
#include <sys/stat.h>

namespace platform {

std::optional<QByteArray> CommittedStamp(const QString& file) {
  // The file is a business open here: read through the engine's own file, since closing a
  // descriptor of our own would end the locks this process's connections hold on it.
  const EngineFile database(file);
  if (!database.IsOpen()) return std::nullopt;
  struct stat status {};
  if (::stat(QFile::encodeName(file).constData(), &status) != 0) return std::nullopt;
  const QByteArray header = database.Head(28);
  // The header's text, then its write version (1: rollback journal; 2: write-ahead log).
  if (header.size() < 28 || !header.startsWith(QByteArrayLiteral("SQLite format 3\0")) || header[18] != 1) {
    return std::nullopt;
  }
  QByteArray stamp = header.mid(24, 4);
  for (const auto value : {std::int64_t(status.st_dev), std::int64_t(status.st_ino), std::int64_t(status.st_size),
                           std::int64_t(status.st_mtim.tv_sec), std::int64_t(status.st_mtim.tv_nsec)}) {
    stamp.append(reinterpret_cast<const char*>(&value), sizeof value);
  }
  return stamp;
}

std::optional<QByteArray> FileIdentity(const QString& file) {
  struct stat status {};
  if (::stat(QFile::encodeName(file).constData(), &status) != 0) return std::nullopt;
  QByteArray identity;
  for (const auto value : {std::int64_t(status.st_dev), std::int64_t(status.st_ino)}) {
    identity.append(reinterpret_cast<const char*>(&value), sizeof value);
  }
  return identity;
}

}  // namespace platform
