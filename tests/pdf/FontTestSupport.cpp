/*
 * Builds TrueType font files byte by byte for the font tests: the table functions return
 * big-endian tables, FontData collects them under their tags, and Build joins them behind a table
 * directory. SmallFont runs that whole path to make one usable face. ScopedFaces writes such bytes
 * into a temporary folder and answers ATS face lookups from its map until it is destroyed.
 * LineOfText is page content that must add its objects before its code is asked for, because the
 * code uses the font and resource name stored in that step.
 */
#include "FontTestSupport.h"

#include "pdf/PDFFont.h"
#include "pdf/PDFResourcesDictionary.h"
#include "pdf/PDFUtil.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>

namespace fonttest {

// The cast keeps the low 16 bits, so a negative value comes out in two's complement: -434 becomes
// FE 4E.
QByteArray BE16(int value) {
  QByteArray bytes(2, '\0');
  qToBigEndian<quint16>(static_cast<quint16>(value), bytes.data());
  return bytes;
}

// Takes 64 bits so that offsets and byte counts pass in without narrowing; only the low 32 bits
// are written.
QByteArray BE32(qint64 value) {
  QByteArray bytes(4, '\0');
  qToBigEndian<quint32>(static_cast<quint32>(value), bytes.data());
  return bytes;
}

namespace {
// Puts a 16-bit value at an offset of a table of zeros.
void Put16(QByteArray& table, int offset, int value) { table.replace(offset, 2, BE16(value)); }
// Replaces exactly four bytes, so the table keeps its length as long as offset + 4 lies inside it.
void Put32(QByteArray& table, int offset, qint64 value) { table.replace(offset, 4, BE32(value)); }
}  // namespace

QByteArray Head(int unitsPerEm) {
  QByteArray table(54, '\0');
  Put32(table, 0, 0x00010000);
  Put32(table, 12, 0x5F0F3CF5);
  Put16(table, 18, unitsPerEm);
  return table;
}

QByteArray Hhea(int ascender, int descender, int lineGap, int advanceWidthMax, int numberOfHMetrics) {
  QByteArray table(36, '\0');
  Put32(table, 0, 0x00010000);
  Put16(table, 4, ascender);
  Put16(table, 6, descender);
  Put16(table, 8, lineGap);
  Put16(table, 10, advanceWidthMax);
  Put16(table, 34, numberOfHMetrics);
  return table;
}

// Each advance makes a four-byte entry, the second half being a left side bearing of 0. Glyphs
// beyond the list need bare bearings appended by the caller, as SmallFont does.
QByteArray Hmtx(const std::vector<int>& advances) {
  QByteArray table;
  for (const int advance : advances) table += BE16(advance) + BE16(0);
  return table;
}

// The version 0.5 form of the table ends after the glyph count, so six bytes are the whole table.
QByteArray Maxp(int numGlyphs) { return BE32(0x00005000) + BE16(numGlyphs); }

QByteArray Post(qint32 italicAngle, int underlinePosition, int underlineThickness, qint32 isFixedPitch) {
  QByteArray table(32, '\0');
  Put32(table, 0, 0x00030000);
  Put32(table, 4, italicAngle);
  Put16(table, 8, underlinePosition);
  Put16(table, 10, underlineThickness);
  Put32(table, 12, isFixedPitch);
  return table;
}

QByteArray OS2(int fsType, int strikeoutSize, int strikeoutPosition) {
  QByteArray table(78, '\0');
  Put16(table, 8, fsType);
  Put16(table, 26, strikeoutSize);
  Put16(table, 28, strikeoutPosition);
  return table;
}

QByteArray Name(const std::vector<std::pair<int, QByteArray>>& records) {
  const int count = static_cast<int>(records.size());
  // String storage starts after the 6-byte header and 12 bytes per record, at 18 for a single
  // record.
  QByteArray head = BE16(0) + BE16(count) + BE16(6 + 12 * count);
  QByteArray strings;
  for (const auto& [platform, bytes] : records) {
    // The string offset is read before the bytes are appended, so it points to the start of this
    // record's string, counted from the start of the storage. Platform 3 gets encoding 1, all
    // others 0.
    head += BE16(platform) + BE16(platform == 3 ? 1 : 0) + BE16(0) + BE16(6) + BE16(bytes.size()) + BE16(strings.size());
    strings += bytes;
  }
  return head + strings;
}

QByteArray CMap(const std::vector<std::tuple<int, int, QByteArray>>& records) {
  const int count = static_cast<int>(records.size());
  QByteArray head = BE16(0) + BE16(count);
  QByteArray bodies;
  for (const auto& [platform, encoding, subtable] : records) {
    // Offsets count from the start of the table, past the 4-byte header and 8 bytes per record: a
    // single subtable starts at 12.
    head += BE16(platform) + BE16(encoding) + BE32(4 + 8 * count + bodies.size());
    bodies += subtable;
  }
  return head + bodies;
}

QByteArray Format0(const std::vector<int>& glyphs) {
  // 262 is the 6-byte header plus one glyph byte for each of the 256 codes; codes past the end of
  // the list map to glyph 0.
  QByteArray table = BE16(0) + BE16(262) + BE16(0);
  for (int i = 0; i < 256; ++i) table += static_cast<char>(i < static_cast<int>(glyphs.size()) ? glyphs[i] : 0);
  return table;
}

// Segments must come sorted by end code and close with one ending at 0xFFFF, as the format
// demands; nothing here sorts or adds them.
QByteArray Format4(const std::vector<Segment>& segments, const std::vector<int>& glyphIndexArray) {
  const int n = static_cast<int>(segments.size());
  QByteArray body = BE16(2 * n) + BE16(0) + BE16(0) + BE16(0);
  for (const Segment& s : segments) body += BE16(s.end);
  // The format puts a reserved 16-bit zero between the end codes and the start codes. The arrays
  // after it run parallel, one entry per segment, hence a separate loop for each.
  body += BE16(0);
  for (const Segment& s : segments) body += BE16(s.start);
  for (const Segment& s : segments) body += BE16(s.delta);
  for (const Segment& s : segments) body += BE16(s.rangeOffset);
  for (const int glyph : glyphIndexArray) body += BE16(glyph);
  // The length counts the three 16-bit fields in front of the body as well: three segments without
  // glyph indices give 6 + 34 = 40.
  return BE16(4) + BE16(6 + body.size()) + BE16(0) + body;
}

QByteArray Format6(int firstCode, const std::vector<int>& glyphs) {
  // The header takes 10 bytes and each glyph 2; the glyphs belong to consecutive codes from
  // firstCode on.
  QByteArray table = BE16(6) + BE16(10 + 2 * static_cast<int>(glyphs.size())) + BE16(0) + BE16(firstCode) +
                     BE16(static_cast<int>(glyphs.size()));
  for (const int glyph : glyphs) table += BE16(glyph);
  return table;
}

QByteArray Format12() {
  // One group: U+1F600 -> glyph 2.
  return BE16(12) + BE16(0) + BE32(28) + BE32(7) + BE32(1) + BE32(0x1F600) + BE32(0x1F600) + BE32(2);
}

QByteArray Format14() { return BE16(14) + BE32(10) + BE32(0); }

// A tag already present keeps its place in the list, so replacing a table does not change the
// order in the built file.
void FontData::Set(const QByteArray& tag, const QByteArray& bytes) {
  for (auto& [existing, data] : tables) {
    if (existing == tag) {
      data = bytes;
      return;
    }
  }
  tables.emplace_back(tag, bytes);
}

void FontData::Remove(const QByteArray& tag) {
  tables.erase(std::remove_if(tables.begin(), tables.end(), [&tag](const auto& t) { return t.first == tag; }),
               tables.end());
}

QByteArray FontData::Build() const {
  const int n = static_cast<int>(tables.size());
  QByteArray directory = scaler + BE16(n) + BE16(0) + BE16(0) + BE16(0);
  QByteArray data;
  // Table data begins after the 12-byte header and 16 bytes per directory entry, at 220 for the 13
  // tables of SmallFont.
  qint64 offset = 12 + 16 * n;
  for (const auto& [tag, bytes] : tables) {
    // The data is padded after each table, so every offset is a multiple of four, while the length
    // entered is the one without padding. In SmallFont the 52-byte cmap starts at 220 and head at
    // 272.
    directory += tag + BE32(0x01020304) + BE32(offset + data.size()) + BE32(bytes.size());
    data += bytes;
    while (data.size() % 4) data += '\0';
  }
  return directory + data;
}

FontData SmallFont() {
  FontData font;
  // Deltas are added modulo 65536: 32 + 65508 gives glyph 4, 65 + 65472 gives glyph 1, and the
  // closing segment sends 0xFFFF to glyph 0.
  font.Set("cmap", CMap({{3, 1, Format4({{32, 32, 65536 - 28, 0}, {65, 67, 65536 - 64, 0}, {0xFFFF, 0xFFFF, 1, 0}})}}));
  font.Set("head", Head(2048));
  font.Set("hhea", Hhea(1854, -434, 67, 2048, 5));
  font.Set("hmtx", Hmtx({1000, 1139, 0, 600, 512}) + BE16(0) + BE16(0));  // two bearings behind
  font.Set("maxp", Maxp(7));
  // The angle is a 16.16 fixed-point number: 0xFFF48000 is -11.5 degrees.
  font.Set("post", Post(static_cast<qint32>(0xFFF48000), -217, -150, 0));
  font.Set("OS/2", OS2(0, 102, 530));
  // The explicit length is needed because the string starts with a zero byte; nine UTF-16
  // characters take 18 bytes.
  font.Set("name", Name({{3, QByteArray("\0S\0m\0a\0l\0l\0-\0R\0e\0g", 18)}}));
  for (const char* tag : {"cvt ", "fpgm", "glyf", "loca", "prep"}) font.Set(tag, QByteArray(5, '\x11'));
  return font;
}

// The lookup captures this object, so it must not outlive it. The destructor puts the previous
// lookup back before the members go; nested objects therefore have to end in reverse order.
ScopedFaces::ScopedFaces() {
  mPrevious = ATS::SetFaceLookup([this](const QString& fullName) {
    for (const auto& [name, path] : mFaces) {
      // The map keys are case-sensitive but the lookup is not, hence the walk over the entries
      // instead of a find.
      if (name.compare(fullName, Qt::CaseInsensitive) == 0) return path;
    }
    return QString();
  });
}

ScopedFaces::~ScopedFaces() { ATS::SetFaceLookup(mPrevious); }

void ScopedFaces::Add(const QString& fullName, const QByteArray& bytes, const QString& file) {
  const QString path = mFolder.path() + "/" + file;
  QFile out(path);
  if (out.open(QIODevice::WriteOnly)) out.write(bytes);
  mFaces[fullName] = path;
}

void ScopedFaces::AddPath(const QString& fullName, const QString& path) { mFaces[fullName] = path; }

void LineOfText::Event_AddObjects(PDFObjectList& objects, PDFResourcesDictionary& resources, bool embedFonts) {
  mFont = PDFUtil::CreateOrGetFont(resources.Fonts, objects, mFamily, mBold, mItalic, embedFonts);
  // The resource is looked up under the name, weight and slant of the font received, not under the
  // family asked for.
  mResourceName = resources.Fonts.ResourceName(PDFUtil::GenerateLongFontName(mFont->FontName(), mFont->Bold(), mFont->Italic()));
}

QByteArray LineOfText::Event_GetPDFCode(const std::vector<std::shared_ptr<PDFXObject>>&, double, PDFGraphicsState&) {
  return "BT /" + mResourceName + " 12 Tf 72 " + PDFUtil::FStr(mY, 3) + " Td " +
         PDFUtil::EncodeTextForPDFWithFont(mText, *mFont) + " Tj ET\n";
}

// The folders are tried in order, so a file present in both is taken from the first.
QString InstalledFont(const QString& file) {
  for (const char* folder : {"/usr/share/fonts/truetype/liberation2/", "/usr/share/fonts/truetype/dejavu/"}) {
    const QString path = QString::fromLatin1(folder) + file;
    if (QFileInfo::exists(path)) return path;
  }
  return {};
}

}  // namespace fonttest
