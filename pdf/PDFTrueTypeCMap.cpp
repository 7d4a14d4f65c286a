/*
 * Loads the encoding subtables of a cmap table and finds one by platform and encoding.
 */
#include "pdf/PDFTrueTypeCMap.h"

#include "pdf/MemoryBlockAccess.h"

void PDFTrueTypeCMap::ParseData(const MemoryBlock& data) {
  const int count = BlockAccess::UInt16(data, 2);
  // Records take 8 bytes each after a 4-byte header, so the third starts at byte 20. An exception
  // from one record ends the loop and keeps the subtables already added.
  for (int k = 0; k < count; ++k) EncodingTables.push_back(PDFUtil::ParseEncodingSubtable(data, 4 + 8 * k));
}

std::shared_ptr<PDFTrueTypeCMapSubtable> PDFTrueTypeCMap::GetEncodingTable(int platformID,
                                                                           int platformSpecificID) const {
  for (const auto& table : EncodingTables) {
    if (table->PlatformID == platformID && table->PlatformSpecificID == platformSpecificID) return table;
  }
  return nullptr;
}
