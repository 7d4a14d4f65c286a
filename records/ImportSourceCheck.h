#pragma once
// Whether a file is a business database of the sibling product Wexlor that the import can read
// whole: looked at before anything is made for it, so a file of another kind, an empty or a
// damaged one is refused with one message instead of arriving as an empty or half business.
// A file the disk would not let be read is said as that, never as damaged.
#include <QString>

namespace ImportSourceCheck {

enum class Found {
  Business,    // opens read-only as an SQLite database that passes the engine's quick check
               // and has every table and column the import reads
  NoBusiness,  // another kind of file, an empty or a damaged one
  Unreadable,  // the disk refused a read of it (an I/O error, a mount gone): why says which
};
Found Look(const QString& file, QString* why);

}  // namespace ImportSourceCheck
