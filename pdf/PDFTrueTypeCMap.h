#pragma once
// A TrueType "cmap" table: every encoding subtable of the font, in record order.
#include "pdf/PDFTrueTypeCMapSubtable.h"

#include <memory>
#include <vector>

class PDFTrueTypeCMap {
public:
  // Parses every encoding record of the table's bytes; appends to what is there.
  void ParseData(const MemoryBlock& data);
  // The first subtable for that platform and encoding, or none.
  std::shared_ptr<PDFTrueTypeCMapSubtable> GetEncodingTable(int platformID, int platformSpecificID) const;

protected:
  std::vector<std::shared_ptr<PDFTrueTypeCMapSubtable>> EncodingTables;
};
