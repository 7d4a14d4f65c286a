#pragma once
// Opening a file or folder with the application the desktop associates with it. Replaceable
// so that tests can see what would be opened without starting anything.
#include <QString>
#include <QtGlobal>
#include <memory>

namespace platform {

class FileLauncher {
public:
  virtual ~FileLauncher() = default;
  // Hands an absolute path to the desktop; false when nothing could open it.
  virtual bool Launch(const QString& path) = 0;
  // Hands a web or mail address (http, https, mailto) to the desktop; false for any other
  // kind of address and when nothing could open it.
  virtual bool OpenURL(const QString& address) {
    Q_UNUSED(address);
    return false;
  }

  static FileLauncher& Current();
  // Installs a launcher; an empty pointer restores the default one. Returns the previous one.
  static std::shared_ptr<FileLauncher> Install(std::shared_ptr<FileLauncher> launcher);
};

// The default: the desktop's URL handler, given a file URL, never a shell command line.
class DesktopFileLauncher : public FileLauncher {
public:
  bool Launch(const QString& path) override;
  bool OpenURL(const QString& address) override;
};

// Whether the text is an http, https or mailto address (the only ones handed to the desktop:
// a file or script address from a record must not start a program).
bool IsWebAddress(const QString& address);

}  // namespace platform
