#pragma once
// A business folder made by a copy (an import, a duplicate) is built under a hidden name the
// chooser never lists, and moved into place whole at the end: a copy that never ends (a crash,
// kill -9, a power cut) leaves no half business to be taken for a real one, and the next start
// removes what it left.
#include <QString>

namespace UnfinishedFolders {

// ".<work> <process number> <name>", the name cut so that the whole fits the file system's
// 255 bytes with room for the number GetValidFolderItem may add. work: "importing",
// "duplicating".
QString StagingName(const QString& work, const QString& name);
// Removes the hidden folders of copies that never ended (their process is gone); called at
// start-up, before the businesses are listed.
void RemoveUnfinished(const QString& businessesFolder);

}  // namespace UnfinishedFolders
