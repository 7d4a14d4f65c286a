/*
 * Hands files and web or mail addresses to the desktop, the addresses only after IsWebAddress
 * accepts them.
 */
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

bool IsWebAddress(const QString& address) {
  const QUrl url(address.trimmed(), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid()) return false;
  // A mail address has no host and its recipient is the path, so a bare "mailto:" is refused here.
  if (scheme == u"mailto") return !url.path().isEmpty();
  return (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

bool DesktopFileLauncher::OpenURL(const QString& address) {
  // Trimmed and parsed just as in the check, so what opens is what was checked.
  return IsWebAddress(address) && QDesktopServices::openUrl(QUrl(address.trimmed(), QUrl::StrictMode));
}

}  // namespace platform
