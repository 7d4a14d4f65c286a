#pragma once
// What tells, without querying a database, whether anything was committed to its file since
// a reader last looked: the file's identity, size, modification time and the change counter
// that every committed write transaction bumps in its header.
#include <QByteArray>
#include <QString>
#include <optional>

namespace platform {

// None for a file that cannot be read, is not a database, or logs its writes ahead of the
// file (its header's counter stays put then).
std::optional<QByteArray> CommittedStamp(const QString& file);
// The file's identity alone (its device and inode): another file put in its place has another.
std::optional<QByteArray> FileIdentity(const QString& file);

}  // namespace platform
