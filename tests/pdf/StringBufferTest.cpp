#include "pdf/StringBuffer.h"

#include <gtest/gtest.h>

namespace {

TEST(StringBufferTest, KeepsEveryByteInOrder) {
  StringBuffer buffer;
  EXPECT_EQ(buffer.ByteLength(), 0);
  EXPECT_EQ(buffer.ToByteArray(), QByteArray());
  const QByteArray binary("%\x82\x9D\xF3\xC7\x00\n", 7);  // bytes above 127 and a NUL
  buffer.Append(binary);
  buffer.Append("ab");
  StringBuffer other;
  other.Append("cd");
  buffer.Append(other);
  EXPECT_EQ(buffer.ByteLength(), 11);
  EXPECT_EQ(buffer.ToByteArray(), binary + "abcd");

  buffer.Append(buffer);  // appending a buffer to itself doubles it
  EXPECT_EQ(buffer.ToByteArray(), binary + "abcd" + binary + "abcd");
  EXPECT_EQ(buffer.ByteLength(), 22);
}

}  // namespace
