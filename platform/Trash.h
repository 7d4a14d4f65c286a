#pragma once
// Moving a file or folder to the desktop's trash, so the user can take it back.
#include <QString>

namespace platform {

// True when the item is in the trash; false (the item untouched) when it does not exist or
// the trash could not take it.
bool MoveToTrash(const QString& path);

}  // namespace platform
