#include "platform/PrivateFiles.h"

#include <QFile>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

void MakeNewFilesPrivate() { ::umask(S_IRWXG | S_IRWXO); }

bool MakePrivateFolder(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  if (::mkdir(name.constData(), S_IRWXU) != 0) return false;
  // mkdir's mode passes through the umask, which may hold back the owner's own bits.
  ::chmod(name.constData(), S_IRWXU);
  return true;
}

void TightenToOwner(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  struct stat st {};
  if (::lstat(name.constData(), &st) != 0 || S_ISLNK(st.st_mode) || st.st_uid != ::geteuid()) return;
  if ((st.st_mode & (S_IRWXG | S_IRWXO)) == 0) return;
  ::chmod(name.constData(), st.st_mode & S_IRWXU);
}

}  // namespace platform
