// The font as PDF objects: its companion objects in the write's list and its dictionary.
#include "pdf/NilObject.h"
#include "pdf/PDFCIDFont.h"
#include "pdf/PDFDocumentInfoForPDFPage.h"
#include "pdf/PDFFont.h"
#include "pdf/PDFFontGlyphMetricsArray.h"
#include "pdf/PDFToUnicodeCMap.h"
#include "pdf/PDFUtil.h"
#include "platform/Failures.h"

using PDFUtil::FStr;

// Registration comes first: _AddObjects picks one of three forms for the font and keeps the
// embedding decision in ShouldEmbed, and _GetPDFCode later writes the dictionary of that same
// form. An embedded font brings its CID font and ToUnicode map, a standard font brings nothing,
// and the others bring a descriptor and a widths array. Companions are added before the font
// itself, and the dictionary refers to them by object index.
void PDFFont::_AddObjects(PDFObjectList& objects, const PDFDocumentInfoForPDFPage* info) {
  if (!info) throw platform::NilObjectException("Nil object: page context of the font");
  // An index of 1 or more ends the call, so a repeated call adds neither the font nor its
  // companions again.
  if (mObjectIndex >= 1) return;
  // A subset font is embedded even when the page does not ask for embedding, but a face that may
  // not legally be embedded stays out in both cases.
  ShouldEmbed = (info->EmbedFonts || Subset) && CanLegallyEmbed();
  if (ShouldEmbed) {
    RequireObject(CIDFont, "CID font of the font")._AddObjects(objects, nullptr);
    RequireObject(ToUnicode, "ToUnicode map of the font")._AddObjects(objects, nullptr);
  } else if (!IsStandardFont()) {
    PDFCIDFont& cidFont = RequireObject(CIDFont, "CID font of the font");
    RequireObject(cidFont.FontDescriptor, "descriptor of the CID font")._AddObjects(objects, nullptr);
    mWidthsForSimpleFont = std::make_shared<PDFFontGlyphMetricsArray>(CIDFont);
    mWidthsForSimpleFont->_AddObjects(objects, nullptr);
  }
  AppendSelf(objects);
}

QByteArray PDFFont::_GetPDFCode(qint64 byteOffset) {
  mByteOffset = byteOffset;
  QByteArray text = FStr(mObjectIndex, 3) + " 0 obj << /Type /Font ";
  const QByteArray baseFont = "/BaseFont /" + PDFUtil::EncodeNameForPDF(PostScriptName()) + " ";
  if (ShouldEmbed) {
    const PDFCIDFont& cidFont = RequireObject(CIDFont, "CID font of the font");
    text += "/Subtype /Type0 " + baseFont + "/Encoding /Identity-H /DescendantFonts [ " +
            FStr(cidFont._GetObjectIndex(), 3) + " 0 R ] /ToUnicode " +
            FStr(RequireObject(ToUnicode, "ToUnicode map of the font")._GetObjectIndex(), 3) + " 0 R ";
  } else if (IsStandardFont()) {
    text += "/Subtype /Type1 " + baseFont + "/Encoding /WinAnsiEncoding ";
  } else {
    const PDFCIDFont& cidFont = RequireObject(CIDFont, "CID font of the font");
    // Codes are single bytes here, so FirstChar 0 and LastChar 255 call for a widths array of 256
    // entries.
    text += "/Subtype /TrueType " + baseFont + "/Encoding /WinAnsiEncoding /FirstChar 0 /LastChar 255 /Widths " +
            FStr(RequireObject(mWidthsForSimpleFont, "widths of the font")._GetObjectIndex(), 3) +
            " 0 R /FontDescriptor " +
            FStr(RequireObject(cidFont.FontDescriptor, "descriptor of the CID font")._GetObjectIndex(), 3) + " 0 R ";
  }
  return text + ">> endobj" + PDFUtil::kLF;
}

void PDFFont::NoteShownCharacter(int glyph, char32_t character) {
  // The lowest character noted for a glyph wins, whatever the order: glyph 5 shown as U+00A0 and
  // later as U+0020 ends up as U+0020.
  const auto [at, added] = mShownCharacters.emplace(glyph, character);
  if (!added && character < at->second) at->second = character;
}

void PDFFont::NoteShownText(int glyph, const QString& text) { mShownTexts.emplace(glyph, text); }

void PDFFont::_ClearReferences() {
  CIDFont = nullptr;
  mCachedCharacterWidths = nullptr;
  mWidthsForSimpleFont = nullptr;
  ToUnicode = nullptr;
  mFallbacks.clear();
}
