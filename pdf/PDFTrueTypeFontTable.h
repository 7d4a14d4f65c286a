#pragma once
// One table of a TrueType font: its directory entry's tag and checksum, and its bytes.
#include "pdf/MemoryBlock.h"

#include <QByteArray>
#include <memory>

class PDFReadOnlyRAMStream;

class PDFTrueTypeFontTable {
public:
  // Reads the 16-byte directory entry at the reader's position and copies the table's bytes;
  // the reader is left behind the entry. An entry pointing outside the data gets no bytes.
  void ReadDirectoryEntryAndLoadData(PDFReadOnlyRAMStream& reader);
  void ValidateData() {}
  // The TrueType checksum of the bytes: the sum of big-endian 32-bit words, the last one
  // padded with zeros, modulo 2^32.
  qint32 CalculateChecksum() const;
  // Fills the 16-byte entry (tag, stored checksum, `offset`, length), advances `offset` past
  // the table and its padding to four bytes, and answers the bytes with that padding.
  QByteArray Save(QByteArray& entry, qint64& offset) const;
  // Tags in ascending order, letter case aside; every table is greater than none.
  bool IsGreaterThan(const PDFTrueTypeFontTable* other) const;

  QByteArray Tag;
  qint32 Checksum = 0;
  std::shared_ptr<MemoryBlock> Data = std::make_shared<MemoryBlock>();
};
