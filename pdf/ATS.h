#pragma once
// The platform font manager: finds an installed TrueType face by its exact full name and
// tells which file holds it, through the lookup every surface shares (platform/FontFaces.h).
#include <QString>
#include "platform/FontFaces.h"

namespace ATS {

// A handle of the face whose full name equals `name` (letter case aside), 0 when no
// installed TrueType face has that name. `options` is kept for callers and must be 0.
int ATSFontFindFromName(const QString& name, int options);
// A handle of the face in the file (found by fontconfig some other way than by full name), 0
// when the path is empty.
int ATSFontFromFile(const QString& path);
// The absolute path of the file that holds the face, or "" for an unknown handle.
QString ATSFontGetFileSpecification(int handle);

// Finds the file of a face by full name, "" when there is none.
using FaceLookup = platform::FaceLookup;
// Replaces the fontconfig lookup (tests install faces of their own); an empty function
// restores fontconfig. Answers the lookup that was in place.
FaceLookup SetFaceLookup(FaceLookup lookup);

}  // namespace ATS
