/*
 * Exercises a growable byte buffer that carries an optional text encoding. Positions count bytes
 * from 1, and 0 is the answer for "not found". Text given as QString is converted to the buffer's
 * encoding on its way in, while a QByteArray goes in unchanged, and a new buffer is labelled
 * UTF-8. Most tests are tables of cases that run an edit and compare the resulting bytes, and some
 * also check capacity or encoding.
 */
#include "pdf/StringBuffer.h"
#include "platform/Failures.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(StringBufferTest, KeepsEveryByteInOrder) {
  StringBuffer buffer;
  EXPECT_EQ(buffer.ByteLength(), 0);
  EXPECT_EQ(buffer.ToByteArray(), QByteArray());
  // The length of 7 is given because the NUL inside would otherwise end the literal early.
  const QByteArray binary("%\x82\x9D\xF3\xC7\x00\n", 7);  // bytes above 127 and a NUL
  buffer.Append(binary);
  buffer.Append("ab");
  StringBuffer other;
  other.Append("cd");
  buffer.Append(other);
  EXPECT_EQ(buffer.ByteLength(), 11);
  EXPECT_EQ(buffer.ToByteArray(), binary + "abcd");

  // Source and target are the same object, so growing the buffer must not lose the 11 bytes still
  // to be copied.
  buffer.Append(buffer);  // appending a buffer to itself doubles it
  EXPECT_EQ(buffer.ToByteArray(), binary + "abcd" + binary + "abcd");
  EXPECT_EQ(buffer.ByteLength(), 22);
}

// Capacity doubles until the content fits and is quartered once the content uses less than a
// quarter of it; it never drops below 16.
TEST(StringBufferTest, CapacityGrowsByDoublingAndShrinksByQuarters) {
  struct Step {
    const char* what;
    std::function<void(StringBuffer&)> apply;
    qsizetype length;
    qsizetype capacity;
  };
  const auto bytes = [](qsizetype n) { return QByteArray(n, 'x'); };
  // From 17 to 100 bytes the capacity goes 32, 64, 128. Removing 70 leaves 30, less than 128 / 4 =
  // 32, so it falls to 32. A buffer made from 40 bytes starts at exactly 40 and doubles from there
  // to 80 and 160, so capacities need not be powers of two. SetBufferSize also cuts the content:
  // 81 bytes become 20, then 16.
  const std::vector<std::vector<Step>> runs = {
      {{"new", [](StringBuffer&) {}, 0, 16},
       {"16 bytes fit", [&](StringBuffer& b) { b.Append(bytes(16)); }, 16, 16},
       {"one more doubles", [&](StringBuffer& b) { b.Append("y"); }, 17, 32},
       {"to 100 bytes", [&](StringBuffer& b) { b.Append(bytes(83)); }, 100, 128},
       {"70 removed", [](StringBuffer& b) { b.Remove(1, 70); }, 30, 32},
       {"all removed", [](StringBuffer& b) { b.Remove(1, 30); }, 0, 16}},
      {{"100 bytes at once", [&](StringBuffer& b) { b.Append(bytes(100)); }, 100, 128}},
      {{"made from 40 bytes", [&](StringBuffer& b) { b = StringBuffer(bytes(40)); }, 40, 40},
       {"one more doubles", [](StringBuffer& b) { b.Append("y"); }, 41, 80},
       {"and again", [&](StringBuffer& b) { b.Append(bytes(40)); }, 81, 160},
       {"a copy keeps the capacity", [](StringBuffer& b) { b = StringBuffer(b); }, 81, 160},
       {"set below the content cuts it", [](StringBuffer& b) { b.SetBufferSize(20); }, 20, 20},
       {"never below 16", [](StringBuffer& b) { b.SetBufferSize(3); }, 16, 16}},
  };
  for (const auto& run : runs) {
    // Each run starts with a new buffer, and the steps within it build on each other, so their
    // order matters.
    StringBuffer buffer;
    for (const Step& step : run) {
      SCOPED_TRACE(step.what);
      step.apply(buffer);
      EXPECT_EQ(buffer.ByteLength(), step.length);
      EXPECT_EQ(buffer.BufferSize(), step.capacity);
      EXPECT_EQ(buffer.ToByteArray().size(), step.length);
    }
  }
}

TEST(StringBufferTest, EditsCountBytesFromOne) {
  struct Case {
    const char* what;
    QByteArray content;
    std::function<void(StringBuffer&)> edit;
    QByteArray expected;
  };
  // Remove ignores a position outside the content and cuts a count that is too large. ReplaceAll
  // goes on behind the text it has just put in: "aaa" with "aa" to "b" gives "ba", and "a" to "aa"
  // ends after three replacements. Inserting "ab" into itself at 2 gives "a" + "ab" + "b".
  const Case cases[] = {
      {"remove cut at the end", "abcdef", [](StringBuffer& b) { b.Remove(2, 1000); }, "a"},
      {"remove at 0", "abcdef", [](StringBuffer& b) { b.Remove(0, 1); }, "abcdef"},
      {"remove past the end", "abcdef", [](StringBuffer& b) { b.Remove(7, 1); }, "abcdef"},
      {"remove nothing", "abcdef", [](StringBuffer& b) { b.Remove(3, -2); }, "abcdef"},
      {"insert first", "abc", [](StringBuffer& b) { b.Insert(1, "XY"); }, "XYabc"},
      {"insert inside", "abc", [](StringBuffer& b) { b.Insert(2, "XY"); }, "aXYbc"},
      {"insert behind the end appends", "abc", [](StringBuffer& b) { b.Insert(4, "XY"); }, "abcXY"},
      {"insert into an empty buffer", "", [](StringBuffer& b) { b.Insert(1, "XY"); }, "XY"},
      {"replace the first", "abcb", [](StringBuffer& b) { b.Replace("b", "XY"); }, "aXYcb"},
      {"replace from a start by nothing", "abcb", [](StringBuffer& b) { b.Replace("b", "", 3); }, "abc"},
      {"replace what is not there", "abcb", [](StringBuffer& b) { b.Replace("q", "XY"); }, "abcb"},
      {"replace all, pairs", "aaaa", [](StringBuffer& b) { b.ReplaceAll("aa", "b"); }, "bb"},
      {"replace all, odd count", "aaa", [](StringBuffer& b) { b.ReplaceAll("aa", "b"); }, "ba"},
      {"replace all by a text containing it", "aaa", [](StringBuffer& b) { b.ReplaceAll("a", "aa"); }, "aaaaaa"},
      {"replace all of nothing", "aaa", [](StringBuffer& b) { b.ReplaceAll("", "x"); }, "aaa"},
      {"delete all", "banana", [](StringBuffer& b) { b.ReplaceAll("a", ""); }, "bnn"},
      {"text of several bytes", "caf\xC3\xA9 \xC3\xA9t\xC3\xA9",
       [](StringBuffer& b) { b.ReplaceAll(QString::fromUtf8("é"), QString::fromUtf8("€")); },
       "caf\xE2\x82\xAC \xE2\x82\xACt\xE2\x82\xAC"},
      {"append to itself", "ab", [](StringBuffer& b) { b.Append(b); }, "abab"},
      {"insert itself first", "ab", [](StringBuffer& b) { b.Insert(1, b); }, "abab"},
      {"insert itself inside", "ab", [](StringBuffer& b) { b.Insert(2, b); }, "aabb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StringBuffer buffer;
    // The content goes in as bytes, so the UTF-8 case must already be written in the buffer's own
    // encoding for the text search to match it.
    buffer.Append(c.content);
    c.edit(buffer);
    EXPECT_EQ(buffer.ToByteArray(), c.expected);
    EXPECT_EQ(buffer.Encoding(), TextEncoding::UTF8);
  }
}

TEST(StringBufferTest, InsertOutsideTheContentIsRefusedAndChangesNothing) {
  StringBuffer buffer;
  // An empty buffer accepts position 1 alone. In general the valid range runs from 1 to the length
  // plus 1, so with "abc" position 4 appends and 5 is refused.
  for (const qsizetype position : {0, 2, -1}) EXPECT_THROW(buffer.Insert(position, "x"), platform::OutOfBoundsException);
  buffer.Append("abc");
  for (const qsizetype position : {0, 5}) {
    EXPECT_THROW(buffer.Insert(position, "x"), platform::OutOfBoundsException);
    // The position is checked even when there is nothing to insert.
    EXPECT_THROW(buffer.Insert(position, StringBuffer()), platform::OutOfBoundsException);
  }
  EXPECT_EQ(buffer.ToByteArray(), "abc");
}

TEST(StringBufferTest, FindGivesTheBytePositionOfTheLeftmostOccurrence) {
  StringBuffer plain;
  plain.Append("abcdcd");
  StringBuffer unicode;
  unicode.Append(QString::fromUtf8("a€b€"));  // € is three bytes
  StringBuffer cp1252;
  // The encoding is set before the text is added, so each euro sign is stored as a single byte.
  cp1252.SetEncoding(TextEncoding::WindowsLatin1);
  cp1252.Append(QString::fromUtf8("a€b€"));  // € is the byte 0x80
  struct Case {
    // The case refers to the buffer without copying it, so the three buffers above must outlive
    // the table.
    const StringBuffer& buffer;
    StringBuffer::Text text;
    qsizetype start;
    qsizetype expected;
  };
  // In UTF-8 the euro signs fill bytes 2 to 4 and 6 to 8. A search from 3 starts inside the first
  // and so finds 6, while the lone byte 0x82 is found at 3, in the middle of a character. In the
  // single-byte encoding the same signs are at 2 and 4. A start of 0 acts like 1, and a start past
  // the end or an empty search text gives 0.
  const Case cases[] = {
      {plain, "cd", 1, 3},  {plain, "cd", 4, 5}, {plain, "cd", 6, 0},  {plain, "CD", 1, 0},
      {plain, "", 1, 0},    {plain, "c", 1, 3},  {plain, "c", 4, 5},   {plain, "cd", 0, 3},
      {plain, "cd", 7, 0},  {plain, "abcdcdx", 1, 0},
      {unicode, QString::fromUtf8("€"), 1, 2}, {unicode, QString::fromUtf8("€"), 3, 6},
      {unicode, QString::fromUtf8("b€"), 1, 5}, {unicode, QByteArray("\x82"), 1, 3},
      {cp1252, QString::fromUtf8("€"), 1, 2}, {cp1252, QString::fromUtf8("€"), 3, 4},
      {cp1252, QString::fromUtf8("b€"), 1, 3},
  };
  int i = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(c.buffer.Find(c.text, c.start), c.expected) << "case " << i++;
  }
}

// Text is brought into the buffer's encoding; bytes never are.
TEST(StringBufferTest, TextIsConvertedIntoTheBuffersEncodingAndBytesAreNot) {
  const QString text = QString::fromUtf8("Café €");
  struct Case {
    // Without an encoding, text is still stored as UTF-8, but the buffer stays unlabelled.
    std::optional<TextEncoding> encoding;
    QByteArray text;  // `text` appended
    QByteArray bytes;  // then the UTF-8 bytes of "é" appended as bytes
  } const cases[] = {
      {TextEncoding::UTF8, "Caf\xC3\xA9 \xE2\x82\xAC", "\xC3\xA9"},
      {TextEncoding::WindowsLatin1, "Caf\xE9 \x80", "\xC3\xA9"},
      {TextEncoding::MacRoman, "Caf\x8E \xDB", "\xC3\xA9"},
      {TextEncoding::UTF16, QByteArray("\0C\0a\0f\0\xE9\0 \x20\xAC", 12), "\xC3\xA9"},
      {std::nullopt, "Caf\xC3\xA9 \xE2\x82\xAC", "\xC3\xA9"},
  };
  // The letter é becomes C3 A9, E9, 8E or 00 E9 depending on the encoding, and UTF-16 is written
  // high byte first without a byte order mark. The two bytes appended afterwards are the same in
  // each case.
  for (const auto& c : cases) {
    StringBuffer buffer;
    buffer.SetEncoding(c.encoding);
    buffer.Append(text);
    EXPECT_EQ(buffer.ToByteArray(), c.text);
    buffer.Append(QByteArray("\xC3\xA9"));
    EXPECT_EQ(buffer.ToByteArray(), c.text + c.bytes);
    EXPECT_EQ(buffer.Encoding(), c.encoding);
  }
}

TEST(StringBufferTest, ChangingTheEncodingConvertsTheContentAndNoEncodingKeepsTheBytes) {
  StringBuffer buffer;
  buffer.Append(QString::fromUtf8("Café € Š"));
  buffer.SetEncoding(TextEncoding::WindowsLatin1);
  EXPECT_EQ(buffer.ToByteArray(), "Caf\xE9 \x80 \x8A");
  // The content shrinks from 12 bytes to 8, which is no less than a quarter of 16, so the capacity
  // stays.
  EXPECT_EQ(buffer.BufferSize(), 16);
  buffer.SetEncoding(TextEncoding::MacRoman);  // Š is not in Mac OS Roman
  EXPECT_EQ(buffer.ToByteArray(), "Caf\x8E \xDB ?");
  // Dropping the encoding only removes the label. The question mark that replaced Š stays, since
  // the letter is no longer in the bytes.
  buffer.SetEncoding(std::nullopt);
  EXPECT_EQ(buffer.ToByteArray(), "Caf\x8E \xDB ?");
  EXPECT_EQ(buffer.Encoding(), std::nullopt);
  buffer.SetEncoding(TextEncoding::UTF8);  // bytes of no known encoding are only labelled
  EXPECT_EQ(buffer.ToByteArray(), "Caf\x8E \xDB ?");

  // Between buffers: converted when both encodings are known and differ.
  StringBuffer latin;
  latin.SetEncoding(TextEncoding::WindowsLatin1);
  latin.Append(QString::fromUtf8("é€"));
  StringBuffer unicode;
  unicode.Append("<");
  unicode.Append(latin);
  // Position 2 lies right behind "<". The two bytes E9 80 of the other buffer become five bytes of
  // UTF-8 on each of the two ways in.
  unicode.Insert(2, latin);
  EXPECT_EQ(unicode.ToByteArray(), QString::fromUtf8("<é€é€").toUtf8());
  EXPECT_EQ(unicode.Encoding(), TextEncoding::UTF8);
  // A buffer made from bytes has no encoding, so there is nothing to convert from and its byte
  // arrives unchanged.
  StringBuffer unlabelled(QByteArray("\xE9"));
  EXPECT_EQ(unlabelled.Encoding(), std::nullopt);
  unicode.Append(unlabelled);
  EXPECT_TRUE(unicode.ToByteArray().endsWith("\xE9"));
}

TEST(StringBufferTest, EqualBuffersHaveTheSameBytesAndEncoding) {
  StringBuffer utf8;
  utf8.Append("abc");
  StringBuffer latin;
  latin.SetEncoding(TextEncoding::WindowsLatin1);
  latin.Append("abc");
  StringBuffer again;
  again.Append("ab");
  // Both hold the same three bytes, as "abc" is plain ASCII, so only the encoding makes them
  // differ.
  EXPECT_FALSE(utf8.Equals(latin));
  EXPECT_FALSE(utf8.Equals(again));
  again.Append("c");
  EXPECT_TRUE(utf8.Equals(again));
  EXPECT_TRUE(StringBuffer().Equals(StringBuffer()));
  // Both are empty, but the default one is labelled UTF-8 and the one made from bytes has no
  // label. A buffer made from a QString is labelled UTF-8 too, so it equals the first one.
  EXPECT_FALSE(StringBuffer().Equals(StringBuffer(QByteArray())));  // no encoding
  EXPECT_TRUE(StringBuffer(QString("abc")).Equals(utf8));
}

}  // namespace
