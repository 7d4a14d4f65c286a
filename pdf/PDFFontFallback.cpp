// The characters a font can show, and the embedded subset fonts that show the others.
#include "pdf/CodePages.h"
#include "pdf/PDFCIDFont.h"
#include "pdf/NilObject.h"
#include "pdf/PDFDocumentException.h"
#include "pdf/PDFFont.h"
#include "pdf/PDFTrueTypeCMapSubtable.h"
#include "pdf/PDFUtil.h"
#include "platform/TextShaping.h"

bool PDFFont::HasGlyph(char32_t character) const {
  return CIDFont && CIDFont->DefaultEncodingTable() && CIDFont->GlyphOfCharacter(character) != 0;
}

bool PDFFont::CanShow(char32_t character) const {
  if (ShouldEmbed) return HasGlyph(character);
  // Control characters stand in a literal string as themselves, as they always did.
  if (character < 0x20) return true;
  if (CodePages::UnicodeToCp1252(character) < 0) return false;
  return IsStandardFont() || HasGlyph(character);
}

std::shared_ptr<PDFFont> PDFFont::FallbackFor(char32_t character) {
  if (mWithoutFallback.contains(character)) return nullptr;
  if (const auto known = mFallbacks.constFind(character); known != mFallbacks.cend()) {
    if (auto font = known->lock()) return font;
  }
  platform::ResolvedFace face;
  if (!Subset && HasGlyph(character)) {
    face = mFace;
  } else {
    face = platform::FaceForCharacter(mFace.family, mFace.bold, mFace.italic, character);
  }
  std::shared_ptr<PDFFont> fallback;
  if (!face.file.isEmpty()) {
    try {
      auto candidate = SubsetOfFace(face);
      candidate = PDFUtil::CreateOrGetCachedFont(candidate, candidate->SubsetKey());
      // A face whose licence forbids embedding cannot carry the character into the file.
      if (candidate->CanLegallyEmbed() && candidate->HasGlyph(character)) fallback = candidate;
    } catch (const PDFDocumentException&) {
      // A face fontconfig lists but we cannot read: the character keeps the font's missing glyph.
    }
  }
  if (!fallback && !mFace.file.isEmpty() && character >= 0x20 && !platform::DrawsNothing(character)) {
    // No face draws it: the face's own missing glyph stands in, as a box the reader can see.
    try {
      auto own = SubsetOfFace(mFace);
      own = PDFUtil::CreateOrGetCachedFont(own, own->SubsetKey());
      if (own->CanLegallyEmbed()) fallback = own;
    } catch (const PDFDocumentException&) {
    }
  }
  if (fallback) {
    mFallbacks.insert(character, fallback);
  } else {
    mWithoutFallback.insert(character);
  }
  return fallback;
}
