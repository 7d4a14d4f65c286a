/*
 * Writes a font's descriptor from the metrics record and serves as the way to the tables and
 * character map of its font file. Making the descriptor creates the font file object, but the
 * metrics stay empty until GetFontMetrics runs, which must happen before the text is written. The
 * font's ShouldEmbed flag decides both whether the file joins the object list and whether the
 * descriptor refers to it.
 */
#include "pdf/PDFFontDescriptor.h"

#include "pdf/NilObject.h"
#include "pdf/PDFFont.h"
#include "pdf/PDFUtil.h"


using PDFUtil::FStr;

PDFFontDescriptor::PDFFontDescriptor(PDFFont* font)
    : mFont(font), mFontFile(std::make_shared<PDFFontFile>(font, true)) {}

std::shared_ptr<PDFTrueTypeFontTable> PDFFontDescriptor::GetTable(const QByteArray& tag) const {
  return RequireObject(mFontFile, "font file of the descriptor").GetTable(tag);
}

std::shared_ptr<PDFTrueTypeCMap> PDFFontDescriptor::GetCMap() const {
  return RequireObject(mFontFile, "font file of the descriptor").CMap;
}

void PDFFontDescriptor::GetFontMetrics() { Metrics = std::make_shared<PDFFontMetrics>(RequireObject(mFont, "font of the font descriptor")); }

void PDFFontDescriptor::_AddObjects(PDFObjectList& objects, const PDFDocumentInfoForPDFPage*) {
  // The flag has to be settled before this call and stay unchanged until the text is written;
  // otherwise the descriptor could name a font file that has no place in the list.
  if (RequireObject(mFont, "font of the font descriptor").ShouldEmbed) RequireObject(mFontFile, "font file of the descriptor")._AddObjects(objects, nullptr);
  AppendSelf(objects);
}

QByteArray PDFFontDescriptor::_GetPDFCode(qint64 byteOffset) {
  mByteOffset = byteOffset;
  const PDFFont& font = RequireObject(mFont, "font of the font descriptor");
  // Raises an error when no metrics were built.
  const PDFFontMetrics& m = RequireObject(Metrics, "metrics of the font descriptor");
  QByteArray text = FStr(mObjectIndex, 3) + " 0 obj << /Type /FontDescriptor /FontName /" +
                    PDFUtil::EncodeNameForPDF(font.PostScriptName()) + " /Flags " + FStr(4, 3);
  text += " /FontBBox [ " + FStr(m.MinLeftSideBearing, 0) + " " + FStr(m.Descent, 0) + " " +
          FStr(m.MaxAdvanceWidth, 0) + " " + FStr(m.Ascent + m.Descent, 0) + " ]";
  text += " /ItalicAngle " + FStr(m.ItalicAngle, 3) + " /Ascent " + FStr(m.Ascent, 3) + " /Descent " +
          FStr(m.Descent, 3) + " /Leading " + FStr(m.Leading, 3) + " /CapHeight " + FStr(m.CapHeight, 3) +
          " /XHeight " + FStr(m.xHeight, 3) + " /StemV " + FStr(m.StemV, 3) + " /AvgWidth " +
          FStr(m.AvgAdvanceWidth, 3) + " /MaxWidth " + FStr(m.MaxAdvanceWidth, 3) + " /MissingWidth " +
          FStr(m.AvgAdvanceWidth, 3);
  if (font.ShouldEmbed) {
    text += " /FontFile2 " + FStr(RequireObject(mFontFile, "font file of the descriptor")._GetObjectIndex(), 3) + " 0 R";
  }
  return text + " >> endobj" + PDFUtil::kLF;
}

// Ends the descriptor's use: afterwards its table, character map and text methods raise an error
// for the missing object. The font is only pointed to, so clearing that pointer frees nothing.
void PDFFontDescriptor::_ClearReferences() {
  Metrics = nullptr;
  mFont = nullptr;
  mFontFile = nullptr;
}
