#pragma once
// Texts cut where a reader sees a character end: never inside a surrogate pair, between a letter
// and its accents, or inside an emoji with its modifiers and joiners.
#include <QString>

namespace SharedLibrary {

// The start of text holding at most count characters (code points), ending on a grapheme
// cluster's boundary: a cluster that does not fit whole is left out whole.
QString LeftWhole(const QString& text, int count);

}  // namespace SharedLibrary
