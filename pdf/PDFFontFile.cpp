/*
 * Reads a font's .ttf file into tables and writes tables out again as the font program of a PDF
 * stream. Reading finds the path, checks the extension, then takes a parse from the cache or reads
 * the table directory itself. Writing starts at _GetPDFCode and uses either ten tables as they
 * were read or, for a subset font, tables rebuilt around the font's glyph list. Parsed tables are
 * shared with other documents through the cache, so the subset code edits byte copies.
 */
#include "pdf/PDFFontFile.h"

#include "pdf/ATS.h"
#include "pdf/MemoryBlockAccess.h"
#include "pdf/NilObject.h"
#include "pdf/PDFDocumentException.h"
#include "pdf/PDFFont.h"
#include "pdf/PDFFontFileCache.h"
#include "pdf/PDFReadOnlyRAMStream.h"
#include "pdf/PDFUtil.h"
#include "platform/Failures.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <stdexcept>

using PDFUtil::FStr;
using PDFUtil::kLF;

namespace {
QByteArray BE32Bytes(qint64 value) {
  QByteArray bytes(4, '\0');
  qToBigEndian<quint32>(static_cast<quint32>(value), reinterpret_cast<uchar*>(bytes.data()));
  return bytes;
}
constexpr quint32 kScalerTrue = 0x74727565;  // "true"
constexpr quint32 kScalerTrueType = 0x00010000;
}  // namespace

PDFFontFile::PDFFontFile(PDFFont* font, bool parse) : mFont(font) {
  if (parse) ParseFontFile();
}

QString PDFFontFile::FontName() const {
  return RequireObject(mFont, "font of the font file").FontName();
}

QFileInfo PDFFontFile::GetFontFile() const {
  const int handle = RequireObject(mFont, "font of the font file").ATSFontHandle();
  const QString path = ATS::ATSFontGetFileSpecification(handle);
  return path.isEmpty() ? QFileInfo() : QFileInfo(path);
}

void PDFFontFile::ParseFontFile() {
  const QFileInfo file = GetFontFile();
  if (file.filePath().isEmpty() || !file.exists() || file.isDir()) {
    throw PDFDocumentException("Could not find font file for font \"" + FontName() + "\".",
                               PDFErrorCode::FontFileNotFound);
  }
  const QString format = DetermineFontFileFormat(file);
  if (format.compare("TrueType", Qt::CaseInsensitive) != 0) {
    throw PDFDocumentException("Could not parse font file for font \"" + FontName() + "\".",
                               PDFErrorCode::UnknownFontFileFormat);
  }
  // A hit copies the hash and its shared pointers, not the table bytes. It has to set mParsed
  // itself, because ParseFontFileData, which otherwise does so, is skipped.
  if (const auto kept = PDFFontFileCache::Find(file)) {
    mFontTables = kept->Tables;
    CMap = kept->CMap;
    mParsed = true;
    return;
  }
  const std::shared_ptr<MemoryBlock> data = ReadTrueTypeFontFile(file);
  ParseFontFileData(data);
  auto parsed = std::make_shared<ParsedFontFile>();
  parsed->Tables = mFontTables;
  parsed->CMap = CMap;
  parsed->FileSize = data->Data.size();
  PDFFontFileCache::Keep(file, std::move(parsed));
}

QString PDFFontFile::DetermineFontFileFormat(const QFileInfo& file) const {
  const QString name = file.fileName();
  const qsizetype dot = name.indexOf('.');
  const QString extension = dot < 0 ? QString() : name.mid(dot);
  if (extension.compare(".ttf", Qt::CaseInsensitive) == 0) return QStringLiteral("TrueType");
  // ParseFontFile refuses this empty format with the same error code as the exception below; only
  // the message differs.
  if (extension.isEmpty() || extension.compare(".suit", Qt::CaseInsensitive) == 0) return {};
  throw PDFDocumentException("Unknown font file format. File: " + file.absoluteFilePath(),
                             PDFErrorCode::UnknownFontFileFormat);
}

std::shared_ptr<MemoryBlock> PDFFontFile::ReadTrueTypeFontFile(const QFileInfo& file) const {
  const QString where = "\"" + FontName() + "\" located at " + file.absoluteFilePath() + ".";
  QFile stream(file.absoluteFilePath());
  if (!stream.open(QIODevice::ReadOnly)) {
    throw PDFDocumentException("Failed to open stream for font " + where, PDFErrorCode::FontDataUnreadable);
  }
  const qint64 length = stream.size();
  auto data = std::make_shared<MemoryBlock>(stream.read(length));
  stream.close();
  // After a short read the directory could point past the data, so it fails here.
  if (data->Data.size() != length) {
    throw PDFDocumentException("Could not read the font file for font " + where, PDFErrorCode::FontDataUnreadable);
  }
  return data;
}

void PDFFontFile::ParseFontFileData(std::shared_ptr<MemoryBlock> data) {
  PDFReadOnlyRAMStream reader(std::move(data));
  reader.LittleEndian(false);
  const QByteArray scaler = reader.ReadMemoryblock(4)->Data;
  const quint32 scalerType =
      scaler.size() == 4 ? qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(scaler.constData())) : 0;
  if (scaler.size() != 4 || (scalerType != kScalerTrue && scalerType != kScalerTrueType)) {
    throw PDFDocumentException("Invalid scaler type; expecting 0x74727565 or 0x00010000, but found 0x" +
                                   QString::fromLatin1(PDFUtil::HexString(scaler)) + ".",
                               PDFErrorCode::InvalidScalerType);
  }
  const int numTables = reader.ReadShort();
  // Skips searchRange, entrySelector and rangeShift to reach the first directory entry.
  // GetFontFileDataForPDF works them out anew for the tables it writes.
  for (int i = 0; i < 3; ++i) reader.ReadShort();
  mFontTables.clear();
  // Set before the tables are loaded because GetTable, called below for cmap, throws while it is
  // false.
  mParsed = true;
  for (int i = 0; i < numTables; ++i) {
    auto table = std::make_shared<PDFTrueTypeFontTable>();
    table->ReadDirectoryEntryAndLoadData(reader);
    // Keys are lower-cased here and in GetTable, so "OS/2" is kept as "os/2". A repeated tag
    // replaces the earlier table.
    mFontTables.insert(table->Tag.toLower(), table);
  }
  const auto cmap = GetTable("cmap");
  if (!cmap) {
    throw PDFDocumentException("The required font table \"cmap\" was not found for font \"" + FontName() + "\".",
                               PDFErrorCode::FontTableMissing);
  }
  CMap = std::make_shared<PDFTrueTypeCMap>();
  CMap->ParseData(*cmap->Data);
}

std::shared_ptr<PDFTrueTypeFontTable> PDFFontFile::GetTable(const QByteArray& tag) const {
  if (!mParsed) throw platform::NilObjectException("Nil object: tables of the font file");
  return mFontTables.value(tag.toLower());
}

// Doubles from 1: for 10 it goes 1, 2, 4, 8 and stops, as 8 exceeds 10 / 2. Comparing with n / 2
// keeps the doubled value from overflowing. Anything below 1 gives 0.
int PDFFontFile::LargestSmallerOrEqualPowerOf2(int n) {
  if (n < 1) return 0;
  int power = 1;
  while (power <= n / 2) power *= 2;
  return power;
}

qint32 PDFFontFile::GetChecksum(MemoryBlock& block) {
  block.Data.append(QByteArray((4 - block.Data.size() % 4) % 4, '\0'));
  PDFTrueTypeFontTable table;
  table.Data = std::make_shared<MemoryBlock>(block.Data);
  return table.CalculateChecksum();
}

// An insertion sort: each table moves left past those greater than it and stops at the first that
// is not.
void PDFFontFile::SortTableArray(std::vector<std::shared_ptr<PDFTrueTypeFontTable>>& tables) {
  for (size_t i = 1; i < tables.size(); ++i) {
    auto taken = tables[i];
    size_t gap = i;
    while (gap > 0 && tables[gap - 1]->IsGreaterThan(taken.get())) {
      tables[gap] = tables[gap - 1];
      --gap;
    }
    tables[gap] = taken;
  }
}

namespace {

std::shared_ptr<PDFTrueTypeFontTable> NewTable(const QByteArray& tag, const QByteArray& bytes) {
  auto table = std::make_shared<PDFTrueTypeFontTable>();
  table->Tag = tag;
  table->Data = std::make_shared<MemoryBlock>(bytes);
  table->Checksum = table->CalculateChecksum();
  return table;
}

// Keeps the low 16 bits, high byte first, so -5 becomes FF FB. A write past the end throws
// out_of_range, which GetFontFileDataForPDF reports as unreadable font data.
void PutUInt16(QByteArray& bytes, qint64 offset, int value) {
  if (offset + 2 > bytes.size()) throw std::out_of_range("Write outside a font table");
  qToBigEndian<quint16>(static_cast<quint16>(value), reinterpret_cast<uchar*>(bytes.data()) + offset);
}

}  // namespace

// A glyph's position in the font's subset list is its new id. The walk over that list grows three
// byte strings in step (outlines, offsets, metrics), then copies of head, hhea and maxp are
// patched to match. Components appended on the way are reached later in the same walk, which also
// resolves nested composites.
std::vector<std::shared_ptr<PDFTrueTypeFontTable>> PDFFontFile::SubsetTables() const {
  using namespace BlockAccess;
  PDFFont& font = RequireObject(mFont, "font of the font file");
  auto required = [this](const char* tag) {
    auto table = GetTable(tag);
    if (!table) {
      throw PDFDocumentException("The required font table \"" + QString::fromLatin1(tag) + "\" was not found for font \"" +
                                     FontName() + "\".",
                                 PDFErrorCode::FontTableMissing);
    }
    return table;
  };
  // These references stay valid because mFontTables holds the tables. The blocks are only read,
  // since other documents may share them.
  const MemoryBlock& head = *required("head")->Data;
  const MemoryBlock& loca = *required("loca")->Data;
  const MemoryBlock& glyf = *required("glyf")->Data;
  const MemoryBlock& hhea = *required("hhea")->Data;
  const MemoryBlock& hmtx = *required("hmtx")->Data;
  const MemoryBlock& maxp = *required("maxp")->Data;
  const bool longOffsets = Int16(head, 50) != 0;
  const int glyphCount = UInt16(maxp, 4);
  const int metrics = UInt16(hhea, 34);
  // Short loca entries hold half the byte offset, so a stored 150 means byte 300. Asking for glyph
  // + 1 works for the last glyph too, as loca has one entry more than there are glyphs.
  auto offsetOf = [&](int glyph) -> qint64 { return longOffsets ? UInt32(loca, 4 * glyph) : 2 * UInt16(loca, 2 * glyph); };

  QByteArray glyphs;
  QByteArray offsets;
  QByteArray advances;
  // The list grows while it is walked: a composite glyph adds the glyphs it is made of.
  for (size_t id = 0; id < font.SubsetGlyphs().size(); ++id) {
    const int glyph = font.SubsetGlyphs()[id];
    offsets += BE32Bytes(glyphs.size());
    QByteArray data;
    // A glyph outside the font, or one whose start and end coincide, gets no outline but still
    // takes up its id, so later ids do not shift.
    if (glyph >= 0 && glyph < glyphCount) {
      const qint64 start = offsetOf(glyph);
      const qint64 end = offsetOf(glyph + 1);
      if (end > start) data = Copy(glyf, start, end - start)->Data;
    }
    if (data.size() >= 10 && static_cast<qint16>(qFromBigEndian<quint16>(reinterpret_cast<const uchar*>(data.constData()))) < 0) {
      // Components: flags, glyph index, two arguments of one or two bytes, an optional scale.
      MemoryBlock composite(data);
      // Flags and old indices are read from this copy while new ids go into data. Both keep the
      // same length, so one offset serves for the two.
      composite.LittleEndian = false;
      qint64 at = 10;
      for (bool more = true; more;) {
        const int flags = UInt16(composite, at);
        PutUInt16(data, at + 2, font.SubsetGlyph(UInt16(composite, at + 2)));
        // Steps to the next component: 4 bytes for flags and index, 4 or 2 for the arguments, then
        // 2, 4 or 8 for a scale. Flags 0x0081 give 4 + 4 + 8 = 16.
        at += 4 + ((flags & 0x0001) ? 4 : 2);
        if (flags & 0x0008) at += 2;
        else if (flags & 0x0040) at += 4;
        else if (flags & 0x0080) at += 8;
        more = (flags & 0x0020) != 0;
      }
    }
    if (const PDFFont::CombinedGlyph* combined = font.CombinedGlyphOf(static_cast<int>(id))) {
      // A composite of the parts, each at its offset; its box holds theirs.
      QByteArray parts;
      int box[4] = {0, 0, 0, 0};
      bool boxed = false;
      for (size_t n = 0; n < combined->parts.size(); ++n) {
        const PDFFont::GlyphPart& part = combined->parts[n];
        // A part too short for the ten-byte glyph header, such as a blank, adds nothing to the box
        // but still becomes a component.
        if (part.glyph >= 0 && part.glyph < glyphCount && offsetOf(part.glyph + 1) - offsetOf(part.glyph) >= 10) {
          const qint64 start = offsetOf(part.glyph);
          const int own[4] = {Int16(glyf, start + 2) + part.dx, Int16(glyf, start + 4) + part.dy,
                              Int16(glyf, start + 6) + part.dx, Int16(glyf, start + 8) + part.dy};
          // The first box is taken whole, since merging it with the zeros would pull in the
          // origin. Later ones lower the minimums and raise the maximums: (50, 0, 450, 700) and
          // (100, 720, 300, 900) give (50, 0, 450, 900).
          for (int k = 0; k < 4; ++k) box[k] = !boxed ? own[k] : k < 2 ? std::min(box[k], own[k]) : std::max(box[k], own[k]);
          boxed = true;
        }
        QByteArray component(8, '\0');
        // Word arguments that are x and y offsets; more components follow but for the last.
        PutUInt16(component, 0, 0x0001 | 0x0002 | (n + 1 < combined->parts.size() ? 0x0020 : 0));
        PutUInt16(component, 2, font.SubsetGlyph(part.glyph));
        PutUInt16(component, 4, static_cast<quint16>(static_cast<qint16>(part.dx)));
        PutUInt16(component, 6, static_cast<quint16>(static_cast<qint16>(part.dy)));
        parts += component;
      }
      data = QByteArray(10, '\0');
      PutUInt16(data, 0, 0xFFFF);  // -1 contours: a composite
      for (int k = 0; k < 4; ++k) PutUInt16(data, 2 + 2 * k, static_cast<quint16>(static_cast<qint16>(box[k])));
      data += parts;
      glyphs += data;
      glyphs += QByteArray((4 - glyphs.size() % 4) % 4, '\0');
      QByteArray metric(4, '\0');
      PutUInt16(metric, 0, combined->advance);
      PutUInt16(metric, 2, static_cast<quint16>(static_cast<qint16>(box[0])));
      advances += metric;
      continue;
    }
    glyphs += data;
    // Padding keeps every glyph start on a multiple of four: 13 bytes of outline get 3 zeros.
    glyphs += QByteArray((4 - glyphs.size() % 4) % 4, '\0');
    // Glyphs from `metrics` on share the last advance and have only a bearing, listed behind the
    // full entries. With metrics 3, glyph 5 takes its advance from byte 8 and its bearing from
    // byte 4 * 3 + 2 * 2 = 16.
    const int metric = std::min(glyph, metrics - 1);
    advances += QByteArray(reinterpret_cast<const char*>(At(hmtx, 4 * metric, 2)), 2);
    const qint64 bearing = glyph < metrics ? 4 * glyph + 2 : 4 * metrics + 2 * (glyph - metrics);
    advances += bearing + 2 <= hmtx.Data.size() ? Copy(hmtx, bearing, 2)->Data : QByteArray(2, '\0');
  }
  // The closing offset gives the last glyph an end, as a glyph's length is the next offset minus
  // its own.
  offsets += BE32Bytes(glyphs.size());
  const int count = static_cast<int>(font.SubsetGlyphs().size());

  QByteArray newHead = head.Data;
  PutUInt16(newHead, 8, 0);
  PutUInt16(newHead, 10, 0);
  // Marks loca as long, matching the four-byte offsets written above.
  PutUInt16(newHead, 50, 1);
  QByteArray newHhea = hhea.Data;
  // Every subset glyph got its own advance and bearing pair, so the number of full entries equals
  // the glyph count.
  PutUInt16(newHhea, 34, count);
  QByteArray newMaxp = maxp.Data;
  PutUInt16(newMaxp, 4, count);
  // Combined glyphs are composites of their parts: one level, as many parts as the largest.
  int mostParts = 0;
  for (size_t id = 0; id < font.SubsetGlyphs().size(); ++id) {
    if (const PDFFont::CombinedGlyph* combined = font.CombinedGlyphOf(static_cast<int>(id))) {
      mostParts = std::max(mostParts, static_cast<int>(combined->parts.size()));
    }
  }
  // Only a maxp of 32 bytes or more has the component fields. Depth rises by one because a
  // combined glyph may point at parts that are composites themselves.
  if (mostParts > 0 && newMaxp.size() >= 32) {
    PutUInt16(newMaxp, 28, std::max<int>(UInt16(maxp, 28), mostParts));
    PutUInt16(newMaxp, 30, UInt16(maxp, 30) + 1);
  }
  std::vector<std::shared_ptr<PDFTrueTypeFontTable>> tables = {
      NewTable("head", newHead), NewTable("hhea", newHhea), NewTable("maxp", newMaxp),
      NewTable("loca", offsets), NewTable("glyf", glyphs),  NewTable("hmtx", advances)};
  // The hinting programs serve the glyphs as they are; a face without them needs none.
  for (const char* tag : {"cvt ", "fpgm", "prep"}) {
    if (auto table = GetTable(tag)) tables.push_back(table);
  }
  return tables;
}

QByteArray PDFFontFile::GetFontFileDataForPDF() const {
  // A full program fails if one of these is absent, hinting tables included; a subset goes without
  // the hinting tables a face lacks.
  static const QByteArray kRequired[] = {"head", "cmap", "hhea", "loca", "maxp", "cvt ", "prep", "glyf", "hmtx", "fpgm"};
  std::vector<std::shared_ptr<PDFTrueTypeFontTable>> tables;
  const bool subset = RequireObject(mFont, "font of the font file").Subset;
  if (subset) {
    try {
      tables = SubsetTables();
    } catch (const std::out_of_range&) {
      throw PDFDocumentException("Could not read the glyphs of font \"" + FontName() + "\".", PDFErrorCode::FontDataUnreadable);
    }
  }
  for (const QByteArray& tag : kRequired) {
    if (subset) break;
    auto table = GetTable(tag);
    if (!table) {
      throw PDFDocumentException("The required font table \"" + QString::fromLatin1(tag) +
                                     "\" was not found for font \"" + FontName() + "\".",
                                 PDFErrorCode::FontTableMissing);
    }
    tables.push_back(std::move(table));
  }
  const int n = static_cast<int>(tables.size());
  // For ten tables power is 8, which makes searchRange 128, entrySelector 3 and rangeShift 160 -
  // 128 = 32.
  const int power = LargestSmallerOrEqualPowerOf2(n);
  QByteArray header(12, '\0');
  auto* bytes = reinterpret_cast<uchar*>(header.data());
  qToBigEndian<quint32>(kScalerTrueType, bytes);
  qToBigEndian<quint16>(static_cast<quint16>(n), bytes + 4);
  qToBigEndian<quint16>(static_cast<quint16>(16 * power), bytes + 6);
  int log2 = 0;
  while ((1 << (log2 + 1)) <= power) ++log2;
  qToBigEndian<quint16>(static_cast<quint16>(log2), bytes + 8);
  qToBigEndian<quint16>(static_cast<quint16>(16 * n - 16 * power), bytes + 10);

  // Table data starts behind the header and one 16-byte entry per table: at 172 for ten tables.
  qint64 offset = 12 + 16 * n;
  SortTableArray(tables);
  QByteArray directory;
  QByteArray tableData;
  QByteArray entry(16, '\0');
  for (const auto& table : tables) {
    // Save fills the reused entry, which is copied into the directory before the next pass
    // overwrites it.
    tableData.append(table->Save(entry, offset));
    directory.append(entry);
  }
  return header + directory + tableData;
}

QByteArray PDFFontFile::_GetPDFCode(qint64 byteOffset) {
  mByteOffset = byteOffset;
  const QByteArray program = GetFontFileDataForPDF();
  // One number serves for both lengths because the program is written uncompressed.
  const QByteArray length = FStr(static_cast<double>(program.size()), 3);
  return FStr(mObjectIndex, 3) + " 0 obj" + kLF + "<< /Length " + length + " /Length1 " + length + " >>" + kLF +
         "stream" + kLF + program + kLF + "endstream" + kLF + "endobj" + kLF;
}

void PDFFontFile::_ClearReferences() {
  CMap = nullptr;
  mFont = nullptr;
  mFontTables.clear();
  // From here on GetTable throws instead of answering that a table is absent.
  mParsed = false;
}
