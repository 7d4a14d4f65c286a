#pragma once
// The one way every surface finds a font: the exact fontconfig lookup of a TrueType face by
// its full name first (FcFontList), then the metric-compatible Liberation face of a family
// that is not installed (Arial and Helvetica draw as Liberation Sans), then fontconfig's own
// substitute. The PDF fonts and the picture and printer surfaces resolve through it, so they
// draw with the same faces and measure the same widths.
#include <QString>
#include <functional>

namespace platform {

// The file of the face whose full name equals `fullName` (letter case aside), "" when none.
QString FindFaceFile(const QString& fullName);

// Finds the file of a face by full name, "" when there is none.
using FaceLookup = std::function<QString(const QString& fullName)>;
// Replaces the fontconfig lookup (tests install faces of their own, and then nothing is
// substituted: a family they did not install has no face); an empty function restores
// fontconfig. Answers the lookup that was in place.
FaceLookup SetFaceLookup(FaceLookup lookup);
// Changes with every SetFaceLookup, so that fonts resolved earlier can be dropped.
int FaceLookupGeneration();

// A family resolved to one face.
struct ResolvedFace {
  QString fullName;  // "" when the family has no face at all
  QString family;    // the family that holds the face, as fontconfig knows it
  QString file;
  bool bold = false;  // the styles the face has, which may be fewer than asked
  bool italic = false;
};

// Resolves a family with styles: the family with " Bold Italic", " Bold Oblique", " Bold",
// " Italic", " Oblique", "", " Regular", " Roman" as the flags allow, turning a flag off when
// the family lacks that face (a bold italic served by an italic face keeps both flags, as the
// PDF fonts always had it). A family with no face of its own is looked up the same way as its
// metric-compatible Liberation family (Arial and Helvetica as Liberation Sans, Times New Roman
// and Times as Liberation Serif, Courier New and Courier as Liberation Mono), and otherwise
// answered by fontconfig's substitute for the family and styles. Empty only when nothing is
// found (fontconfig knows no TrueType face, or a test lookup lacks the family).
ResolvedFace ResolveFace(const QString& family, bool bold, bool italic);

// The TrueType face that fontconfig finds best for drawing the character in the family's
// style: the first face of fontconfig's sorted answer for the family whose character set holds
// it. Empty when no installed face has it (and always under a test lookup).
ResolvedFace FaceForCharacter(const QString& family, bool bold, bool italic, char32_t character);

// True when fontconfig knows no TrueType face at all, so no text can be drawn; never under a
// test lookup. Answered once per process: fontconfig reads its configuration once.
bool NoUsableFont();
// What the user is told then: the reason and the package that provides fonts.
extern const QString kNoUsableFontMessage;

}  // namespace platform
