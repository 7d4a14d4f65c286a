#pragma once
// Whether a file is a business database of the sibling product Wexlor that the import can read
// whole: looked at before anything is made for it, so a file of another kind, an empty or a
// damaged one is refused with one message instead of arriving as an empty or half business.
#include <QString>

namespace ImportSourceCheck {

// True when the file opens read-only as an SQLite database that passes the engine's quick
// check and has every table and column the import reads.
bool IsWexlorBusiness(const QString& file);

}  // namespace ImportSourceCheck
