#pragma once
// A read-only cursor over a byte block already in memory, for parsing font files. A read that
// does not lie wholly inside the block answers a fallback (0, 0.0, empty) and leaves the
// position where it was.
#include "pdf/MemoryBlock.h"

#include <QByteArray>
#include <memory>

class PDFReadOnlyRAMStream {
public:
  // Reads the caller's own block, never copying it.
  explicit PDFReadOnlyRAMStream(std::shared_ptr<MemoryBlock> data) : mData(std::move(data)) {}

  QByteArray Read(qint64 count);
  float ReadSingle();
  int ReadShort();
  int ReadByte();
  int ReadUShort();
  int ReadLong();
  double ReadDouble();
  // True exactly when the position is at the end (not beyond it).
  bool EndOfFile() const { return Position == Length(); }
  bool ReadError() const { return false; }
  qint64 Length() const;
  // The byte order of the shared block itself: setting it changes it for every holder.
  bool LittleEndian() const;
  void LittleEndian(bool value);
  // A copy of the next `count` bytes, with the block's byte order.
  std::shared_ptr<MemoryBlock> ReadMemoryblock(qint64 count);

  // The zero-based offset of the next read.
  qint64 Position = 0;

protected:
  // The bytes of a read of `width` bytes, or none when it would leave the block.
  const uchar* Take(qint64 width);
  template <class T>
  T ReadValue();

  std::shared_ptr<MemoryBlock> mData;
};
