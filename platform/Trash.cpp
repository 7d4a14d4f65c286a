/*
 * Checks that the path names something that exists before Qt trashes it.
 */
#include "platform/Trash.h"

#include <QFile>
#include <QFileInfo>

namespace platform {

bool MoveToTrash(const QString& path) {
  if (path.isEmpty() || !QFileInfo(path).exists()) return false;
  return QFile::moveToTrash(path);
}

}  // namespace platform
