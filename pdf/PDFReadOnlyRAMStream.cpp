/*
 * Decodes numbers and byte runs from a shared memory block at Position. Reads go through Take,
 * which checks the range and moves the position; ReadValue then applies the block's current byte
 * order, so changing that order affects the next read.
 */
#include "pdf/PDFReadOnlyRAMStream.h"

#include "pdf/NilObject.h"

#include <QtEndian>
#include <cstring>

qint64 PDFReadOnlyRAMStream::Length() const { return RequireObject(mData, "memory block").Data.size(); }

bool PDFReadOnlyRAMStream::LittleEndian() const { return RequireObject(mData, "memory block").LittleEndian; }

void PDFReadOnlyRAMStream::LittleEndian(bool value) { RequireObject(mData, "memory block").LittleEndian = value; }

const uchar* PDFReadOnlyRAMStream::Take(qint64 width) {
  const qint64 length = Length();
  // Position is public, so it is checked before the subtraction, which then cannot overflow as
  // Position + width could. With 10 bytes and Position 8, a width of 4 exceeds the 2 left: the
  // answer is null and Position stays 8.
  if (width < 0 || Position < 0 || Position > length || width > length - Position) return nullptr;
  const auto* bytes = reinterpret_cast<const uchar*>(mData->Data.constData()) + Position;
  Position += width;
  return bytes;
}

template <class T>
T PDFReadOnlyRAMStream::ReadValue() {
  const uchar* bytes = Take(sizeof(T));
  if (!bytes) return T{};
  return mData->LittleEndian ? qFromLittleEndian<T>(bytes) : qFromBigEndian<T>(bytes);
}

int PDFReadOnlyRAMStream::ReadByte() { return ReadValue<quint8>(); }
// Keeps the sign: big-endian bytes FF FE give -2 here and 65534 from ReadUShort.
int PDFReadOnlyRAMStream::ReadShort() { return ReadValue<qint16>(); }
int PDFReadOnlyRAMStream::ReadUShort() { return ReadValue<quint16>(); }
int PDFReadOnlyRAMStream::ReadLong() { return ReadValue<qint32>(); }

float PDFReadOnlyRAMStream::ReadSingle() {
  // Read as an integer first, so that the byte order is settled before the bits become a float.
  const quint32 bits = ReadValue<quint32>();
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

double PDFReadOnlyRAMStream::ReadDouble() {
  const quint64 bits = ReadValue<quint64>();
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

QByteArray PDFReadOnlyRAMStream::Read(qint64 count) {
  const uchar* bytes = Take(count);
  return bytes ? QByteArray(reinterpret_cast<const char*>(bytes), count) : QByteArray();
}

std::shared_ptr<MemoryBlock> PDFReadOnlyRAMStream::ReadMemoryblock(qint64 count) {
  const bool littleEndian = LittleEndian();
  const uchar* bytes = Take(count);
  auto block = std::make_shared<MemoryBlock>(bytes ? QByteArray(reinterpret_cast<const char*>(bytes), count) : QByteArray());
  block->LittleEndian = littleEndian;
  return block;
}
