#pragma once
// Opening a file or folder with the application the desktop associates with it. Replaceable
// so that tests can see what would be opened without starting anything.
#include <QString>
#include <memory>

namespace platform {

class FileLauncher {
public:
  virtual ~FileLauncher() = default;
  // Hands an absolute path to the desktop; false when nothing could open it.
  virtual bool Launch(const QString& path) = 0;

  static FileLauncher& Current();
  // Installs a launcher; an empty pointer restores the default one. Returns the previous one.
  static std::shared_ptr<FileLauncher> Install(std::shared_ptr<FileLauncher> launcher);
};

// The default: the desktop's URL handler, given a file URL, never a shell command line.
class DesktopFileLauncher : public FileLauncher {
public:
  bool Launch(const QString& path) override;
};

}  // namespace platform
