#pragma once
// Text as searches and lookups compare it, so that a name is found however it was typed or
// pasted: letter case folded the Unicode way (É/é, ß/ss, İ/i), compatibility forms made one
// (full-width letters, ligatures), composed and decomposed accents alike (NFC and NFD), and
// invisible format marks (bidi marks, zero-width characters, soft hyphens) left out.
//
// The engine's own LIKE folds ASCII only; every connection gets a LIKE that folds both sides
// this way (with "%", "_" and ESCAPE as before), and nfc() for names compared exactly.
#include <QString>

struct sqlite3;

namespace platform {

// The folded form: equal for texts a person reads as the same letters, letter case aside.
QString FoldedText(const QString& text);
// Whether value holds the text whose folded form is folded.
bool FoldedContains(const QString& value, const QString& folded);
// The composed form (NFC) names and passwords are stored and compared in.
QString ComposedText(const QString& text);

// Replaces the connection's like(pattern, value[, escape]) by the folding one and adds
// nfc(text). Plain ASCII values are matched as the engine matches them, without folding.
void AddTextFolding(sqlite3* db);

}  // namespace platform
