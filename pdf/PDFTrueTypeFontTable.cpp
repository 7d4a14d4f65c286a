/*
 * Reads one table of a TrueType font through its directory entry, sums its bytes and writes entry
 * and data back. Loading fills the tag, checksum and data before ValidateData runs; saving works
 * from those same fields.
 */
#include "pdf/PDFTrueTypeFontTable.h"

#include "pdf/PDFReadOnlyRAMStream.h"

#include <QtEndian>
#include <cstring>

void PDFTrueTypeFontTable::ReadDirectoryEntryAndLoadData(PDFReadOnlyRAMStream& reader) {
  Tag = reader.ReadMemoryblock(4)->Data;
  Checksum = reader.ReadLong();
  const qint64 offset = reader.ReadLong();
  const qint64 length = reader.ReadLong();
  const qint64 behind = reader.Position;
  reader.Position = offset;
  Data = reader.ReadMemoryblock(length);
  // Returns to the end of this entry, so the next directory entry can be read from there.
  reader.Position = behind;
  ValidateData();
}

qint32 PDFTrueTypeFontTable::CalculateChecksum() const {
  QByteArray bytes = Data->Data;
  // Pads a copy with zeros to whole 32-bit words; the outer modulo adds nothing when the size
  // already fits.
  bytes.append(QByteArray((4 - bytes.size() % 4) % 4, '\0'));
  quint32 sum = 0;
  for (qsizetype i = 0; i < bytes.size(); i += 4) {
    sum += qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(bytes.constData()) + i);
  }
  return static_cast<qint32>(sum);
}

QByteArray PDFTrueTypeFontTable::Save(QByteArray& entry, qint64& offset) const {
  const qint64 size = Data->Data.size();
  entry.resize(16);
  auto* bytes = reinterpret_cast<uchar*>(entry.data());
  std::memcpy(bytes, Tag.leftJustified(4, '\0', true).constData(), 4);
  qToBigEndian<qint32>(Checksum, bytes + 4);
  qToBigEndian<quint32>(static_cast<quint32>(offset), bytes + 8);
  qToBigEndian<quint32>(static_cast<quint32>(size), bytes + 12);
  const qint64 fill = (4 - size % 4) % 4;
  // The entry keeps the unpadded size, while the offset moves past the padding: 10 bytes at 300
  // make the next offset 312.
  offset += size + fill;
  return Data->Data + QByteArray(fill, '\0');
}

bool PDFTrueTypeFontTable::IsGreaterThan(const PDFTrueTypeFontTable* other) const {
  return !other || Tag.compare(other->Tag, Qt::CaseInsensitive) > 0;
}
