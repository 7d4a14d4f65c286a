#pragma once
// A block of bytes with a byte-order flag, shared by reference between its holders; copies of
// a range keep the order of their source.
#include <QByteArray>
#include <QSysInfo>

struct MemoryBlock {
  explicit MemoryBlock(QByteArray bytes = {}) : Data(std::move(bytes)) {}
  QByteArray Data;
  // Multi-byte values are read big-endian when False.
  bool LittleEndian = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
};
