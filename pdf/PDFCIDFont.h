#pragma once
// A font's view of its TrueType file: the advance width of every glyph in thousandths of an
// em, the cmap subtable through which character codes become glyphs, and the descriptor that
// holds the parsed file. Written only for an embedded font, as the CIDFontType2 descendant of
// its Type 0 dictionary, whose CIDs are glyph ids.
#include "pdf/PDFFontDescriptor.h"
#include "pdf/PDFObject.h"
#include "pdf/PDFTrueTypeCMapSubtable.h"

#include <memory>
#include <vector>

class PDFFont;

class PDFCIDFont : public PDFObject {
public:
  // Reads the face's file, its widths and its default subtable; `font` owns the CID font and
  // is not owned here.
  explicit PDFCIDFont(PDFFont* font);

  QByteArray _GetPDFCode(qint64 byteOffset) override;
  // Adds the descriptor (and, when embedded, the font file before it), then itself.
  void _AddObjects(PDFObjectList& objects, const PDFDocumentInfoForPDFPage* info) override;
  void _ClearReferences() override;

  std::shared_ptr<PDFTrueTypeFontTable> GetTable(const QByteArray& tag) const;
  std::shared_ptr<PDFTrueTypeCMap> GetCMap() const;
  // The width of the character with that code in the default subtable's encoding.
  double CharacterWidth(int code) const;
  // The advance width of a glyph; glyphs behind the last horizontal metric share its width,
  // glyph ids outside the font measure 0.
  double GlyphWidth(int glyph) const;
  std::shared_ptr<PDFTrueTypeCMapSubtable> DefaultEncodingTable() const { return mDefaultEncodingTable; }
  // The glyph of a Unicode character: through the default subtable, and for a character beyond
  // its 16-bit codes through the face's full Unicode subtable.
  int GlyphOfCharacter(char32_t character) const;
  std::shared_ptr<PDFFontMetrics> FontMetrics() const;
  void GetFontMetrics();

  std::shared_ptr<PDFFontDescriptor> FontDescriptor;
  std::vector<double> mGlyphWidths;
  int UnitsPerEM = 0;

protected:
  // "0 [ w0 w1 ... ]": the widths of CIDs 0 to numberOfHMetrics - 1, followed by
  // "numberOfHMetrics last w" when glyphs behind them share the last width.
  QByteArray GetWidthsArray() const;
  void FillWidthsArray();

  PDFFont* mFont;
  std::shared_ptr<PDFTrueTypeCMapSubtable> mDefaultEncodingTable;
  // The (3, 10) or (0, 4) subtable, when the face has one.
  std::shared_ptr<PDFTrueTypeCMapSubtable> mFullUnicodeTable;
  // maxp numGlyphs; -1 when the font has no "maxp" table.
  int mGlyphCount = -1;
};
