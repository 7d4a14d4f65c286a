#pragma once
// The /FontDescriptor object of a TrueType or embedded font. It owns the font's file object
// and its metrics, and hands out the file's tables and character map.
#include "pdf/PDFFontFile.h"
#include "pdf/PDFFontMetrics.h"
#include "pdf/PDFObject.h"

#include <memory>

class PDFFont;

class PDFFontDescriptor : public PDFObject {
public:
  // Locates, reads and parses the font's file at once; `font` owns the descriptor through its
  // CID font and is not owned here.
  explicit PDFFontDescriptor(PDFFont* font);

  QByteArray _GetPDFCode(qint64 byteOffset) override;
  // Adds the font file first when the font is embedded, then itself.
  void _AddObjects(PDFObjectList& objects, const PDFDocumentInfoForPDFPage* info) override;
  void _ClearReferences() override;

  std::shared_ptr<PDFTrueTypeFontTable> GetTable(const QByteArray& tag) const;
  std::shared_ptr<PDFTrueTypeCMap> GetCMap() const;
  // Builds a new metrics record; an earlier one stays when reading fails.
  void GetFontMetrics();

  std::shared_ptr<PDFFontMetrics> Metrics;

protected:
  PDFFont* mFont;
  std::shared_ptr<PDFFontFile> mFontFile;
};
