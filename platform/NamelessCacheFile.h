#pragma once
// A file of the program's cache folder that has no name: what a long job keeps there (a
// report's rows, a preview's pages, a long list's order: customers' names and amounts) leaves
// nothing behind, even after a crash, and no other program opens it by name.
#include <QString>

namespace NamelessCacheFile {

// A new file, readable by this user only, its name removed at once: its descriptor (close on
// exec), which keeps the data until it is closed; -1 with *problem set when it cannot be made,
// its first words being what (e.g. "The preview's pages").
int Open(const QString& stem, const QString& what, QString* problem);

// The system's own words for an error number.
QString SystemReason(int error);

}  // namespace NamelessCacheFile
