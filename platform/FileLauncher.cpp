#include "platform/FileLauncher.h"

#include "platform/ServiceSlot.h"

#include <QDesktopServices>
#include <QUrl>

namespace platform {

namespace {
ServiceSlot<FileLauncher, DesktopFileLauncher> slot;
}

FileLauncher& FileLauncher::Current() { return slot.Current(); }

std::shared_ptr<FileLauncher> FileLauncher::Install(std::shared_ptr<FileLauncher> launcher) {
  return slot.Install(std::move(launcher));
}

bool DesktopFileLauncher::Launch(const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

}  // namespace platform
