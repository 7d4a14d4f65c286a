#pragma once
// Bounds-checked reads of values at an offset of a byte block, in the block's byte order. Font
// files come from outside: a read that does not lie wholly inside the block raises
// std::out_of_range instead of touching memory past its end.
#include "pdf/MemoryBlock.h"

#include <QtEndian>
#include <memory>
#include <stdexcept>

namespace BlockAccess {

inline const uchar* At(const MemoryBlock& block, qint64 offset, qint64 width) {
  if (offset < 0 || width < 0 || offset > block.Data.size() - width) {
    throw std::out_of_range("Read outside a byte block");
  }
  return reinterpret_cast<const uchar*>(block.Data.constData()) + offset;
}

template <class T>
T Value(const MemoryBlock& block, qint64 offset) {
  const uchar* bytes = At(block, offset, sizeof(T));
  return block.LittleEndian ? qFromLittleEndian<T>(bytes) : qFromBigEndian<T>(bytes);
}

inline int UInt8(const MemoryBlock& block, qint64 offset) { return Value<quint8>(block, offset); }
inline int Int16(const MemoryBlock& block, qint64 offset) { return Value<qint16>(block, offset); }
inline int UInt16(const MemoryBlock& block, qint64 offset) { return Value<quint16>(block, offset); }
inline qint32 Int32(const MemoryBlock& block, qint64 offset) { return Value<qint32>(block, offset); }
inline qint64 UInt32(const MemoryBlock& block, qint64 offset) { return Value<quint32>(block, offset); }

// A copy of `length` bytes from `offset`, keeping the byte order of its source.
inline std::shared_ptr<MemoryBlock> Copy(const MemoryBlock& block, qint64 offset, qint64 length) {
  const uchar* bytes = At(block, offset, length);
  auto copy = std::make_shared<MemoryBlock>(QByteArray(reinterpret_cast<const char*>(bytes), length));
  copy->LittleEndian = block.LittleEndian;
  return copy;
}

}  // namespace BlockAccess
