#pragma once
// Makes a folder refuse every change for the lifetime of the object: no mode bits alone
// stop the superuser, so there the folder is also marked immutable.
#include "tests/support/TestSupport.h"

#include <QFile>
#include <unistd.h>

class ReadOnlyFolder {
public:
  explicit ReadOnlyFolder(const QString& path) : path_(path) {
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::ExeOwner);
    if (::geteuid() == 0) testsupport::RunTool("chattr", {"+i", path_});
  }
  ~ReadOnlyFolder() {
    if (::geteuid() == 0) testsupport::RunTool("chattr", {"-i", path_});
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

private:
  QString path_;
};
