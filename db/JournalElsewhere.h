#pragma once
// A business's file reached by another name (a hard link in another folder, a folder renamed or
// mounted elsewhere) has its journal beside the name that wrote it: a copy that ended mid-commit
// there leaves the change to roll back beside that name, where an opening by this name would
// never look, and would read the file half-written. The name the last holder opened the file by
// is noted on the file itself (platform/LockHolder), so the journal is found and rolled back
// through that name before anything reads the file.
#include <QString>

namespace JournalElsewhere {

// True when both names reach one file (the same device and inode), however each is spelt.
bool SameFile(const QString& a, const QString& b);

// The other name of database (the same file) beside which a journal lies; empty when none.
// noted: the name the file's last holder noted, read before this copy noted its own.
QString Find(const QString& database, const QString& noted);
// Rolls that journal back by opening the file through the name it lies beside. False, with the
// reason, when it could not be.
bool RollBack(const QString& otherName, QString* failure);

}  // namespace JournalElsewhere
