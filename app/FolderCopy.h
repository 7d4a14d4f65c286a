#pragma once
// Copying a whole folder (a template's folder, for instance). SharedLibrary::CopyFile uses it
// when its source is a folder.
#include <QString>

namespace SharedLibrary {

// Copies the folder with everything in it to the target, which must not exist yet. The copy
// is made beside the target and renamed into place only when complete, so a failure leaves
// nothing behind. Links inside are copied as links, never followed. No message.
bool CopyFolder(const QString& source, const QString& target);

}  // namespace SharedLibrary
