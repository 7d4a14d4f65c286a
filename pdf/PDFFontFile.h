#pragma once
// The TrueType file behind one font: locates and reads it, keeps every table of its directory
// by tag and its parsed character map, and, when the font is embedded, writes a ten-table font
// program as the stream a font descriptor names under /FontFile2.
#include "pdf/MemoryBlock.h"
#include "pdf/PDFObject.h"
#include "pdf/PDFTrueTypeCMap.h"
#include "pdf/PDFTrueTypeFontTable.h"

#include <QFileInfo>
#include <QHash>
#include <memory>
#include <vector>

class PDFFont;

class PDFFontFile : public PDFObject {
public:
  // `font` is the font that owns this file (not owned here). With `parse`, the file is
  // located, read and parsed at once; its failures pass to the caller.
  PDFFontFile(PDFFont* font, bool parse);

  QByteArray _GetPDFCode(qint64 byteOffset) override;
  void _AddObjects(PDFObjectList& objects, const PDFDocumentInfoForPDFPage*) override { AppendSelf(objects); }
  void _ClearReferences() override;

  // The table with that tag (letter case aside), or none.
  std::shared_ptr<PDFTrueTypeFontTable> GetTable(const QByteArray& tag) const;

  std::shared_ptr<PDFTrueTypeCMap> CMap;

protected:
  QFileInfo GetFontFile() const;
  void ParseFontFile();
  // "TrueType" for a ".ttf" file; "" for a file without extension or ".suit" (suitcases need
  // resource forks, which this platform has not).
  QString DetermineFontFileFormat(const QFileInfo& file) const;
  std::shared_ptr<MemoryBlock> ReadTrueTypeFontFile(const QFileInfo& file) const;
  void ParseFontFileData(std::shared_ptr<MemoryBlock> data);

  static int LargestSmallerOrEqualPowerOf2(int n);
  // Pads the block with zeros to a multiple of four and answers its TrueType checksum.
  static qint32 GetChecksum(MemoryBlock& block);
  QByteArray GetFontFileDataForPDF() const;
  // The tables of a subset program: the font's subset glyphs (ids renumbered, composites
  // pointing at their components' new ids), long loca offsets, and the hinting programs.
  std::vector<std::shared_ptr<PDFTrueTypeFontTable>> SubsetTables() const;
  static void SortTableArray(std::vector<std::shared_ptr<PDFTrueTypeFontTable>>& tables);

  QString FontName() const;

  PDFFont* mFont;
  bool mParsed = false;
  // Keyed by the tag in lower case.
  QHash<QByteArray, std::shared_ptr<PDFTrueTypeFontTable>> mFontTables;
};
