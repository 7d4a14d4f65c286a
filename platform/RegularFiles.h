#pragma once
// The files beside a business (its journal, the copies' temporary names, a backup's target)
// are taken only when they are regular files: a FIFO there would hold the program forever, a
// device or a link would send the books somewhere else, a directory would pass for damage.
// Every database file and journal the engine opens goes through a guard that refuses such a
// name instead of opening it, and says which it was.
#include <QString>
#include <functional>

namespace platform {

// What stands under the name when it is not a regular file of its own: "a FIFO", "a
// directory", "a link", "a device", "a socket"; empty when nothing is there or a regular file.
// The name itself is looked at, never what a link points to.
QString SpecialKind(const QString& path);

// Why the file at path cannot be opened as the regular file it should be (a link is followed):
// empty when it can; else the system's words for what stat found ("No such file or directory",
// "Transport endpoint is not connected") or what stands there ("a directory"); error, when
// given, takes the errno (0 for what stands there).
QString WhyNoFile(const QString& path, int* error = nullptr);
// The words for a database file that cannot be opened, naming it: "Database file could not be
// found: <path>" when it is not there, else "The database file could not be reached: <path>:
// <why>". Empty when it is a file.
QString MissingDatabaseWords(const QString& path);
// Whether an errno says the file's mount or its network is lost rather than the file itself
// (a FUSE mount whose daemon ended, a stale NFS handle, a server gone).
bool LostMountError(int error);

// Puts the guard in front of the database engine's file opening (once; every later open of
// any database goes through it).
void GuardDatabaseFiles();

// Every name the engine is asked to open is told to seen (from any thread) while it is set:
// a test finds the names beside a business from what the program really opens.
void WatchDatabaseOpens(std::function<void(const QString&)> seen);

// The name the guard last refused on this thread, with what it was ("…/Business
// Database-journal is a FIFO"), and forgets it; empty when it refused none since.
QString TakeRefusedDatabaseFile();

// Writes every byte to the descriptor, again after an interruption; false with errno set when
// the system refused a write (a write that takes nothing without saying why is a full disk).
bool WriteAll(int fd, const char* data, qint64 size);

}  // namespace platform
