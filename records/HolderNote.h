#pragma once
// The note beside a business's database that keeps a second copy of the program out of it
// wherever the folder is reached from (platform::HolderRecord), taken as the opening and the
// chooser's changes need it, and said in the same words as the lock on the file.
#include "platform/HolderRecord.h"

#include <QString>

namespace HolderNote {

// The note's place beside the database.
QString Of(const QString& database);

enum class Taken { Held, HeldElsewhere, Failed };
// Takes the note of the business whose database this is. A note of a copy on another machine
// is watched for its beat (a sign shows the wait) unless glance; refusal says which copy has it,
// followed by refusedTail; failure says why it could not be told. A note that cannot be made
// (a full or read-only disk) lets the business open, and on a network or FUSE file system says
// so, as other machines' copies are then not kept out.
Taken Take(platform::HolderRecord& note, const QString& database, bool glance, const QString& refusedTail,
           QString* failure);

// The line naming the copy a note names.
QString HolderText(const platform::Holder& holder, const QString& database);

}  // namespace HolderNote
