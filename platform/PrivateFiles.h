#pragma once
// The one place that decides the modes of what the application writes: a business's books are
// private to its user, so folders are made 0700 and files 0600, and folders found open to
// others are tightened when the user owns them.
#include <QFileDevice>
#include <QString>

namespace platform {

inline constexpr QFileDevice::Permissions kPrivateFileMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// From now on every file and folder the process creates is its user's alone (umask 077),
// whichever library writes it: the engine's journals and backups, exports, the debug log.
void MakeNewFilesPrivate();
// Makes the folder with mode 0700 whatever the umask; false when it cannot be made.
bool MakePrivateFolder(const QString& path);
// Takes group and other access from an existing file or folder the user owns; links and items
// of other owners are left as they are.
void TightenToOwner(const QString& path);

}  // namespace platform
