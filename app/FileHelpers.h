#pragma once
// File-system helpers with fixed behaviour for start-up, closing, the business manager,
// templates and the import. Items are absolute paths; the empty text means "none".
#include <QString>
#include <memory>

class ConnectionController;

namespace SharedLibrary {

// Makes the named folder inside the parent, private to the user (0700); none when the parent is no folder, the child
// exists already, the name is not a plain name, or the folder cannot be made.
QString CreateDirectory(const QString& parent, const QString& name);
// Copies a file over the target; the target is replaced only by a complete copy, so a copy
// that fails leaves the previous target as it was. A folder is copied whole to a target that
// does not exist yet (CopyFolder). Reports a failure and answers false.
bool CopyFile(const QString& source, const QString& target);
// The message of a failed copy: "From Copy Failed", the source and the target, and for a
// database copy (DatabaseCopy) why it failed.
void ReportCopyFailure(const QString& source, const QString& target, bool databaseCopy = true);
// The message of a backup not made because the business file is damaged: which file, and
// the newest good copy kept (the backup named, or the business's opening or closing backup,
// whichever is newest, with its date), or that there is none.
void ReportDamagedBusiness(const QString& database, const QString& backup);
// The same words as a question while the business is open: true when the person chooses to go
// on working in the damaged file, false for Quit (the file is left as it is for the copy to be
// put back).
bool AskGoOnWithDamagedBusiness(const QString& database, const QString& backup);
// The one message for a business file the database cannot read: which file, the newest good
// copy as above, and that the program must quit.
void ReportUnreadableBusiness(const QString& database);
// Deletes a folder with everything in it. Links inside are removed, never followed.
// True when the folder is gone (and for none, which is reported).
bool DeleteFolder(const QString& folder);
// The first free name of the base name's sequence (base, "base 1" ... "base 998") inside
// the folder; none, reported, when every one is taken.
QString GetValidFolderItem(const QString& folder, const QString& baseName);
// The item of that name in the same folder as the given one (it need not exist).
QString Sibling(const QString& item, const QString& name);
// True when the database of the controller does not answer the settings count.
bool DatabaseCorrupt(const QString& file, const std::shared_ptr<ConnectionController>& controller);

// Whether anything, even a dangling link, stands at the path.
bool ItemExists(const QString& path);
// The child of a folder; none when the name could leave the folder ("", ".", "..", "a/b").
QString Child(const QString& folder, const QString& name);

}  // namespace SharedLibrary
