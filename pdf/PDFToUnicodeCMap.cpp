#include "pdf/PDFToUnicodeCMap.h"

#include "pdf/CodePages.h"
#include "pdf/NilObject.h"
#include "pdf/PDFCIDFont.h"
#include "pdf/PDFFont.h"
#include "pdf/PDFHex.h"
#include "pdf/PDFUtil.h"
#include "pdf/StringBuffer.h"

#include <map>
#include <vector>

using PDFUtil::FHex;
using PDFUtil::FStr;
using PDFUtil::kLF;

namespace {

constexpr int kBlockSize = 100;

// Entries of one kind, written in blocks of at most a hundred.
class EntryBlocks {
public:
  EntryBlocks(StringBuffer& out, const char* begin, const char* end) : mOut(out), mBegin(begin), mEnd(end) {}
  void Add(const QByteArray& line) {
    mPending.Append(line + kLF);
    if (++mCount == kBlockSize) Flush();
  }
  void Flush() {
    if (mCount == 0) return;
    mOut.Append(FStr(mCount, 3) + " " + mBegin + kLF);
    mOut.Append(mPending);
    mOut.Append(QByteArray(mEnd) + kLF);
    mPending = StringBuffer();
    mCount = 0;
  }

private:
  StringBuffer& mOut;
  const char* mBegin;
  const char* mEnd;
  StringBuffer mPending;
  int mCount = 0;
};

QByteArray Hex(int value) { return "<" + FHex(value, 4) + ">"; }

// A character as the UTF-16 code units a ToUnicode map gives: a surrogate pair beyond U+FFFF.
QByteArray Character(char32_t character) {
  if (character <= 0xFFFF) return Hex(static_cast<int>(character));
  const char32_t offset = character - 0x10000;
  return "<" + FHex(static_cast<int>(0xD800 + (offset >> 10)), 4) + FHex(static_cast<int>(0xDC00 + (offset & 0x3FF)), 4) +
         ">";
}

}  // namespace

QByteArray PDFToUnicodeCMap::_GetPDFCode(qint64 byteOffset) {
  mByteOffset = byteOffset;
  const PDFFont& font = RequireObject(mFont, "font of the ToUnicode map");
  const auto table = RequireObject(font.CIDFont, "CID font of the font").DefaultEncodingTable();

  // Glyph -> character: first the characters the text actually showed (any Unicode character),
  // then, for glyphs not yet mapped, the character of the lowest single-byte code reaching
  // them. The codes are the bytes of the subtable's code page: Mac OS Roman for a Macintosh
  // subtable, else the WinAnsiEncoding that text is written in.
  std::map<int, char32_t> pairs = font.ShownCharacters();
  // A subset's glyph ids are its own: only what the text showed maps back.
  for (int code = 0; code < (font.Subset ? 0 : 256); ++code) {
    const auto byte = static_cast<uchar>(code);
    if (!table) {
      pairs.emplace(code, code);
      continue;
    }
    const char32_t character =
        table->PlatformID == 1 ? CodePages::MacRomanToUnicode(byte) : CodePages::Cp1252ToUnicode(byte);
    pairs.emplace(table->GlyphOfCharacter(character), character);
  }

  StringBuffer text;
  for (const char* line : {"/CIDInit /ProcSet findresource begin", "12 dict begin", "begincmap",
                           "/CIDSystemInfo <</Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def",
                           "/CMapType 2 def", "1 begincodespacerange", "<0000> <FFFF>", "endcodespacerange"}) {
    text.Append(QByteArray(line) + kLF);
  }
  // Glyphs that stand for several characters give them all, as UTF-16 code units.
  std::map<int, QByteArray> written;
  for (const auto& [glyph, character] : pairs) written.emplace(glyph, Character(character));
  // A glyph that is the second piece of one character has no entry: an empty text is not read
  // alike by every reader.
  for (const auto& [glyph, shown] : font.ShownTexts()) {
    if (shown.isEmpty()) {
      written.erase(glyph);
    } else {
      written[glyph] = "<" + PDFUtil::HexUnits(shown) + ">";
    }
  }
  EntryBlocks singles(text, "beginbfchar", "endbfchar");
  EntryBlocks ranges(text, "beginbfrange", "endbfrange");
  const std::vector<std::pair<int, QByteArray>> list(written.begin(), written.end());
  for (size_t start = 0; start < list.size();) {
    size_t end = start + 1;
    while (end < list.size() && list[end].first == list[end - 1].first + 1) ++end;
    if (end - start == 1) {
      singles.Add(Hex(list[start].first) + list[start].second);
    } else {
      QByteArray line = Hex(list[start].first) + Hex(list[end - 1].first) + " [";
      for (size_t i = start; i < end; ++i) line += list[i].second;
      ranges.Add(line + "]");
    }
    start = end;
  }
  singles.Flush();
  ranges.Flush();
  for (const char* line : {"endcmap", "CMapName currentdict /CMap defineresource pop", "end", "end"}) {
    text.Append(QByteArray(line) + kLF);
  }
  return FStr(mObjectIndex, 3) + " 0 obj" + kLF + "<< /Length " + FStr(text.ByteLength(), 3) + " >>" + kLF + "stream" +
         kLF + text.ToByteArray() + "endstream" + kLF + "endobj" + kLF;
}
