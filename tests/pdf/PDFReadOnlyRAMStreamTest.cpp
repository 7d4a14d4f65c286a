/*
 * Checks a reader that takes numbers and runs of bytes from a block in memory at a movable
 * position. A read that fits moves Position on by its size, and one that does not fit gives zero
 * or empty data and leaves Position alone. The byte order is stored in the block itself, so it
 * carries over to blocks copied out of it.
 */
#include "pdf/PDFReadOnlyRAMStream.h"
#include "platform/Failures.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<MemoryBlock> Block(const QByteArray& bytes) { return std::make_shared<MemoryBlock>(bytes); }

TEST(PDFReadOnlyRAMStreamTest, ReadsBigEndianValuesAndAdvances) {
  // Four values in a row: 00 01 00 00 is 65536, FF FE is -2 or 65534 unsigned, FF is 255, and 3F
  // 80 00 00 is 1.0 as a float. Together they take 4 + 2 + 1 + 4 = 11 bytes.
  auto block = Block(QByteArray("\x00\x01\x00\x00\xFF\xFE\xFF\x3F\x80\x00\x00", 11));
  PDFReadOnlyRAMStream reader(block);
  reader.LittleEndian(false);
  EXPECT_FALSE(block->LittleEndian);  // the flag belongs to the shared block
  EXPECT_EQ(reader.ReadLong(), 65536);
  EXPECT_EQ(reader.Position, 4);
  EXPECT_EQ(reader.ReadShort(), -2);
  // Goes back to read the same two bytes again, this time without a sign.
  reader.Position = 4;
  EXPECT_EQ(reader.ReadUShort(), 65534);
  EXPECT_EQ(reader.ReadByte(), 255);
  EXPECT_FLOAT_EQ(reader.ReadSingle(), 1.0f);
  EXPECT_EQ(reader.Position, 11);
  EXPECT_TRUE(reader.EndOfFile());
  EXPECT_FALSE(reader.ReadError());

  PDFReadOnlyRAMStream little(Block(QByteArray("\x00\x01", 2)));
  little.LittleEndian(true);
  EXPECT_EQ(little.ReadUShort(), 256);
}

TEST(PDFReadOnlyRAMStreamTest, ReadOutsideTheBlockGivesFallbackAndKeepsPosition) {
  PDFReadOnlyRAMStream reader(Block("abcdef"));
  reader.LittleEndian(false);
  reader.Position = 4;  // two bytes left
  EXPECT_EQ(reader.ReadLong(), 0);
  EXPECT_EQ(reader.Read(4), QByteArray());
  EXPECT_EQ(reader.ReadMemoryblock(4)->Data.size(), 0);
  EXPECT_EQ(reader.ReadDouble(), 0.0);
  EXPECT_EQ(reader.Position, 4);
  EXPECT_EQ(reader.Read(0), QByteArray());
  EXPECT_EQ(reader.Read(-1), QByteArray());
  EXPECT_EQ(reader.Position, 4);

  // EndOfFile is true exactly at the end, as at position 11 above, but not beyond it. Reads from
  // there still give the fallback.
  reader.Position = reader.Length() + 10;
  EXPECT_FALSE(reader.EndOfFile());
  EXPECT_EQ(reader.ReadByte(), 0);
  EXPECT_EQ(reader.ReadSingle(), 0.0f);
  reader.Position = -1;
  EXPECT_EQ(reader.ReadByte(), 0);
  EXPECT_EQ(reader.Position, -1);
}

TEST(PDFReadOnlyRAMStreamTest, CopiedBlocksKeepTheByteOrder) {
  auto block = Block("xxtrue");
  PDFReadOnlyRAMStream reader(block);
  reader.LittleEndian(false);
  EXPECT_EQ(reader.Read(2), "xx");
  const auto copy = reader.ReadMemoryblock(4);
  EXPECT_EQ(copy->Data, "true");
  EXPECT_FALSE(copy->LittleEndian);
  PDFReadOnlyRAMStream tag(copy);
  // Big-endian order keeps the letters of "true" in sequence. With the order lost in the copy, the
  // value would be 0x65757274.
  EXPECT_EQ(tag.ReadLong(), 0x74727565);
}

TEST(PDFReadOnlyRAMStreamTest, MissingBlockIsAnError) {
  // The constructor accepts a null block, and the exception comes with the first use.
  PDFReadOnlyRAMStream reader(nullptr);
  EXPECT_THROW(reader.ReadByte(), platform::NilObjectException);
  EXPECT_THROW(reader.Length(), platform::NilObjectException);
}

}  // namespace
