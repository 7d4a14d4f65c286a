#include "app/LocaleText.h"
#include "app/SharedLibrary.h"
#include "platform/Clock.h"

#include <QDir>
#include <QStandardPaths>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace SharedLibrary {

std::atomic<bool> TestMode{false};

QString DebugLogPath() {
  // The desktop of the user; without one the home folder.
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
  return QDir(folder).filePath(QStringLiteral("Tabrix Debug.txt"));
}

void WriteDebug(const QString& text) {
  if (!TestMode.load()) return;
  // The import thread logs too: one line is written whole before the next begins.
  static std::mutex logMutex;
  std::lock_guard lock(logMutex);
  const QDateTime now = platform::Clock::Current().Now().toLocalTime();
  const QByteArray line =
      (ShortDateText(now.date()) + u' ' + LongTimeText(now.time()) + QStringLiteral(": ") + text + u'\n').toUtf8();
  // Created private to the user: the log can hold business data. A failure to write is
  // swallowed, so logging never ends the application.
  const QByteArray path = QFile::encodeName(DebugLogPath());
  const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const char* data = line.constData();
  qsizetype left = line.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
    if (written <= 0) break;
    data += written;
    left -= written;
  }
  ::close(fd);
}

void MethodEnter(const QString& name) {
  if (!TestMode.load()) return;
  WriteDebug(QStringLiteral("ENTERING ") + name + QStringLiteral("()"));
}

void MethodLeave(const QString& name) {
  if (!TestMode.load()) return;
  WriteDebug(QStringLiteral("LEAVING  ") + name + QStringLiteral("()"));
}

}  // namespace SharedLibrary
