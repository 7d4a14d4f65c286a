#pragma once
// The one way every surface finds a font: the exact fontconfig lookup of a TrueType face by
// its full name (FcFontList, never a substituting match), with the standard families living
// on as the metric-compatible Liberation fonts. The PDF fonts and the picture and printer
// surfaces resolve through it, so they draw with the same faces and measure the same widths.
#include <QString>
#include <functional>

namespace platform {

// The file of the face whose full name equals `fullName` (letter case aside), "" when none.
QString FindFaceFile(const QString& fullName);

// Finds the file of a face by full name, "" when there is none.
using FaceLookup = std::function<QString(const QString& fullName)>;
// Replaces the fontconfig lookup (tests install faces of their own); an empty function
// restores fontconfig. Answers the lookup that was in place.
FaceLookup SetFaceLookup(FaceLookup lookup);
// Changes with every SetFaceLookup, so that fonts resolved earlier can be dropped.
int FaceLookupGeneration();

// A family resolved to one face.
struct ResolvedFace {
  QString fullName;  // "" when the family has no face at all
  QString file;
  bool bold = false;  // the styles the face has, which may be fewer than asked
  bool italic = false;
};

// Resolves a family with styles: the family with " Bold Italic", " Bold Oblique", " Bold",
// " Italic", " Oblique", "", " Regular", " Roman" as the flags allow, turning a flag off when
// the family lacks that face (a bold italic served by an italic face keeps both flags, as the
// PDF fonts always had it). Helvetica and Arial are looked up as Liberation Sans, Times as
// Liberation Serif, Courier as Liberation Mono.
ResolvedFace ResolveFace(const QString& family, bool bold, bool italic);

}  // namespace platform
