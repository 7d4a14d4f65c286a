#pragma once
// The parsed tables and character map of the font files read during a run of documents: an
// invoice run writes hundreds of documents in the same few faces, and reading and parsing a
// face's file for each was most of the run. Each document still picks and writes its own
// subset. Files are kept only while a RunScope lives, so a file replaced between runs is read
// again; within a run a changed size or modification time reads it again too. The tables are
// never changed once parsed, so documents share them.
#include "pdf/PDFTrueTypeCMap.h"
#include "pdf/PDFTrueTypeFontTable.h"

#include <QByteArray>
#include <QFileInfo>
#include <QHash>
#include <memory>

struct ParsedFontFile {
  // Keyed by the tag in lower case.
  QHash<QByteArray, std::shared_ptr<PDFTrueTypeFontTable>> Tables;
  std::shared_ptr<PDFTrueTypeCMap> CMap;
  qint64 FileSize = 0;
};

namespace PDFFontFileCache {
// While one lives, parsed files are kept; when the last one ends they are let go.
class RunScope {
public:
  RunScope();
  ~RunScope();
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;
};

// The parse of that file when it is kept and the file is unchanged since, else none.
std::shared_ptr<const ParsedFontFile> Find(const QFileInfo& file);
// Keeps a successful parse while a run lives; the least recently used files go when the kept
// bytes pass a bound.
void Keep(const QFileInfo& file, std::shared_ptr<const ParsedFontFile> parsed);
void Clear();
// How many files are kept.
int Count();
}  // namespace PDFFontFileCache
