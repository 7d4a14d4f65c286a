/*
 * Binds a font to an installed face and, for an embedded subset, hands out the glyph ids its text
 * is written with. A font starts either from a family name and flags, resolved here, or from a
 * face that is already resolved; both ways end in a nonzero handle or an exception. Subset ids are
 * positions in one growing list of face glyphs, and the maps beside it tie ids to the text they
 * show. Widths and character lookups also need the CID font, so the font data must be loaded
 * before they are useful.
 */
#include "pdf/PDFFont.h"

#include "pdf/ATS.h"
#include "pdf/NilObject.h"
#include "pdf/PDFCIDFont.h"
#include "pdf/PDFDocumentException.h"
#include "platform/FontFaces.h"

#include <QStringList>
#include <array>

namespace {

const QStringList& StandardFamilies() {
  static const QStringList families = {"Times", "Helvetica", "Courier", "Symbol", "Zapf Dingbats"};
  return families;
}

// Records what a subset glyph stands for, so the ToUnicode map gives the text back: one
// character as a character, several (a ligature, a cluster) as a text.
void NoteShown(PDFFont& font, int glyph, const QString& text) {
  // Counts code points, not QString units: a character stored as a surrogate pair is still one
  // character. An empty text is noted as a text.
  const QList<uint> characters = text.toUcs4();
  if (characters.size() == 1) {
    font.NoteShownCharacter(glyph, characters.front());
  } else {
    font.NoteShownText(glyph, text);
  }
}

}  // namespace

PDFFont::PDFFont(const QString& name, bool bold, bool italic)
    : mBold(bold), mFontName(name), mItalic(italic), mStandard(StandardFamilies().contains(name, Qt::CaseInsensitive)) {
  FindATSFontHandle();
}

void PDFFont::FindATSFontHandle() {
  const platform::ResolvedFace face = platform::ResolveFace(mFontName, mBold, mItalic);
  if (!face.fullName.isEmpty()) {
    // The face found may lack a style that was asked for, so the flags follow the face; Matches
    // compares these resolved flags.
    mBold = face.bold;
    mItalic = face.italic;
    mATSFontHandle = ATS::ATSFontFindFromName(face.fullName, 0);
    mFace = face;
  }
  if (mATSFontHandle == 0) {
    throw PDFDocumentException("Could not find font \"" + mFontName + ".\"", PDFErrorCode::FontNotFound);
  }
}

bool PDFFont::Matches(const PDFFont& other) const {
  return mFontName.compare(other.mFontName, Qt::CaseInsensitive) == 0 && mBold == other.mBold &&
         mItalic == other.mItalic;
}

bool PDFFont::IsStandardFont() const { return mStandard; }

QByteArray PDFFont::MakeStandardFontPostScriptName() const {
  // The standard names are case-sensitive: a family typed "helvetica" is still Helvetica.
  QString family = mFontName;
  for (const QString& standard : StandardFamilies()) {
    if (standard.compare(mFontName, Qt::CaseInsensitive) == 0) family = standard;
  }
  QByteArray base = family.toUtf8();
  base.replace(" ", "");
  QByteArray suffix;
  // Plain Times becomes Times-Roman while plain Helvetica stays bare; bold italic gives
  // Times-BoldItalic but Helvetica-BoldOblique. Symbol and Zapf Dingbats get no suffix whatever
  // the flags.
  if (mFontName.compare("Times", Qt::CaseInsensitive) == 0) {
    suffix = mBold ? (mItalic ? "BoldItalic" : "Bold") : (mItalic ? "Italic" : "Roman");
  } else if (mFontName.compare("Helvetica", Qt::CaseInsensitive) == 0 ||
             mFontName.compare("Courier", Qt::CaseInsensitive) == 0) {
    suffix = mBold ? (mItalic ? "BoldOblique" : "Bold") : (mItalic ? "Oblique" : "");
  }
  return suffix.isEmpty() ? base : base + "-" + suffix;
}

QByteArray PDFFont::PostScriptName() const {
  if (Subset) {
    // A subset is named with six capitals before a "+"; they are made from the name, since a
    // write holds one subset per face.
    quint32 hash = 2166136261u;
    for (const char byte : mPostScriptFontName) hash = (hash ^ static_cast<uchar>(byte)) * 16777619u;
    QByteArray tag;
    // Takes six base-26 digits, lowest first, and pads with A when the hash runs out: a hash of 27
    // would give BBAAAA. The same face name gives the same tag in every write.
    for (int i = 0; i < 6; ++i, hash /= 26) tag += static_cast<char>('A' + hash % 26);
    return tag + "+" + mPostScriptFontName;
  }
  return IsStandardFont() && !ShouldEmbed ? MakeStandardFontPostScriptName() : mPostScriptFontName;
}

std::shared_ptr<PDFFont> PDFFont::SubsetOfFace(const platform::ResolvedFace& face) {
  // The default constructor is protected, so make_shared could not reach it.
  std::shared_ptr<PDFFont> font(new PDFFont());
  font->mFontName = face.fullName;
  font->mStandard = StandardFamilies().contains(face.fullName, Qt::CaseInsensitive);
  font->mBold = face.bold;
  font->mItalic = face.italic;
  font->mFace = face;
  font->mATSFontHandle = ATS::ATSFontFromFile(face.file);
  font->Subset = true;
  if (font->mATSFontHandle == 0) {
    throw PDFDocumentException("Could not find font \"" + face.fullName + ".\"", PDFErrorCode::FontNotFound);
  }
  return font;
}

QString PDFFont::SubsetKey() const { return QStringLiteral("\tsubset\t") + ATS::ATSFontGetFileSpecification(mATSFontHandle); }

int PDFFont::SubsetGlyphStandingFor(int glyph, const QString& text) {
  const auto known = mSubsetIdsByText.find({glyph, text});
  if (known != mSubsetIdsByText.end()) return known->second;
  int id = SubsetGlyph(glyph);
  const auto character = mShownCharacters.find(id);
  const auto shown = mShownTexts.find(id);
  // An id is taken once it is noted for a different text; an id without a note can still be
  // claimed. If face glyph 36 is first drawn for "A" it gets id 1, and drawn later for another
  // text it gets id 2, leaving the list as 0, 36, 36.
  const bool taken = (character != mShownCharacters.end() && QString::fromUcs4(&character->second, 1) != text) ||
                     (shown != mShownTexts.end() && shown->second != text);
  if (taken) {
    id = static_cast<int>(mSubsetGlyphs.size());
    mSubsetGlyphs.push_back(glyph);
  }
  mSubsetIdsByText.emplace(std::make_pair(glyph, text), id);
  NoteShown(*this, id, text);
  return id;
}

int PDFFont::CombinedGlyphStandingFor(const std::vector<GlyphPart>& parts, int advance, const QString& text) {
  const auto known = mCombinedIds.find({parts, text});
  if (known != mCombinedIds.end()) return known->second;
  // The parts must not be empty. The first part's glyph fills the list slot, which keeps ids equal
  // to list positions. The advance is not in the lookup key, so the first one given for the same
  // parts and text stays.
  const int id = static_cast<int>(mSubsetGlyphs.size());
  mSubsetGlyphs.push_back(parts.front().glyph);
  mCombined.emplace(id, CombinedGlyph{parts, advance});
  mCombinedIds.emplace(std::make_pair(parts, text), id);
  NoteShown(*this, id, text);
  return id;
}

const PDFFont::CombinedGlyph* PDFFont::CombinedGlyphOf(int id) const {
  const auto found = mCombined.find(id);
  return found == mCombined.end() ? nullptr : &found->second;
}

double PDFFont::SubsetGlyphWidth(int id) const {
  const PDFCIDFont& cid = RequireObject(CIDFont, "CID font of the font");
  // Combined ids are looked up first because their list slot holds only the first part's glyph. An
  // advance of 1024 at 2048 units per em gives 500.
  if (const CombinedGlyph* combined = CombinedGlyphOf(id)) {
    return cid.UnitsPerEM > 0 ? combined->advance * 1000.0 / cid.UnitsPerEM : 0;
  }
  return cid.GlyphWidth(mSubsetGlyphs.at(static_cast<size_t>(id)));
}

int PDFFont::GlyphOf(char32_t character) const {
  return CIDFont && CIDFont->DefaultEncodingTable() ? CIDFont->GlyphOfCharacter(character) : 0;
}

int PDFFont::SubsetGlyph(int glyph) {
  const auto known = mSubsetIds.constFind(glyph);
  if (known != mSubsetIds.cend()) return *known;
  // The list begins with glyph 0, so the first new glyph gets id 1.
  const int id = static_cast<int>(mSubsetGlyphs.size());
  mSubsetGlyphs.push_back(glyph);
  mSubsetIds.insert(glyph, id);
  return id;
}
