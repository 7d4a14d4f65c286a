#pragma once
// The maximum length of a text field, applied to what the user types, pastes or drops: the
// inserted text is cut so that the field does not grow past the limit. Text set by code is never
// cut (an imported 35-character customer number must survive a save), and a field already
// longer than its limit may keep that length.
#include <QString>

namespace TextLimit {

struct Edit {
  QString text;
  int cursor = 0;
};

// The text after the user's edit from before to after (cursor: the insertion point after it),
// with the inserted part cut to the limit; 0 is no limit.
Edit Cut(const QString& before, const QString& after, int cursor, int limit);
// How many characters an insertion may have that replaces `replaced` characters of a text.
int Room(int length, int replaced, int limit);

}  // namespace TextLimit
