#include "pdf/PDFFontFile.h"

#include "pdf/ATS.h"
#include "pdf/MemoryBlockAccess.h"
#include "pdf/NilObject.h"
#include "pdf/PDFDocumentException.h"
#include "pdf/PDFFont.h"
#include "pdf/PDFReadOnlyRAMStream.h"
#include "pdf/PDFUtil.h"
#include "platform/Failures.h"

#include <QFile>
#include <QtEndian>

using PDFUtil::FStr;
using PDFUtil::kLF;

namespace {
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
  ParseFontFileData(ReadTrueTypeFontFile(file));
}

QString PDFFontFile::DetermineFontFileFormat(const QFileInfo& file) const {
  const QString name = file.fileName();
  const qsizetype dot = name.indexOf('.');
  const QString extension = dot < 0 ? QString() : name.mid(dot);
  if (extension.compare(".ttf", Qt::CaseInsensitive) == 0) return QStringLiteral("TrueType");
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
  for (int i = 0; i < 3; ++i) reader.ReadShort();
  mFontTables.clear();
  mParsed = true;
  for (int i = 0; i < numTables; ++i) {
    auto table = std::make_shared<PDFTrueTypeFontTable>();
    table->ReadDirectoryEntryAndLoadData(reader);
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

QByteArray PDFFontFile::GetFontFileDataForPDF() const {
  static const QByteArray kRequired[] = {"head", "cmap", "hhea", "loca", "maxp", "cvt ", "prep", "glyf", "hmtx", "fpgm"};
  std::vector<std::shared_ptr<PDFTrueTypeFontTable>> tables;
  for (const QByteArray& tag : kRequired) {
    auto table = GetTable(tag);
    if (!table) {
      throw PDFDocumentException("The required font table \"" + QString::fromLatin1(tag) +
                                     "\" was not found for font \"" + FontName() + "\".",
                                 PDFErrorCode::FontTableMissing);
    }
    tables.push_back(std::move(table));
  }
  const int n = static_cast<int>(tables.size());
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

  qint64 offset = 12 + 16 * n;
  SortTableArray(tables);
  QByteArray directory;
  QByteArray tableData;
  QByteArray entry(16, '\0');
  for (const auto& table : tables) {
    tableData.append(table->Save(entry, offset));
    directory.append(entry);
  }
  return header + directory + tableData;
}

QByteArray PDFFontFile::_GetPDFCode(qint64 byteOffset) {
  mByteOffset = byteOffset;
  const QByteArray program = GetFontFileDataForPDF();
  const QByteArray length = FStr(static_cast<double>(program.size()), 3);
  return FStr(mObjectIndex, 3) + " 0 obj" + kLF + "<< /Length " + length + " /Length1 " + length + " >>" + kLF +
         "stream" + kLF + program + kLF + "endstream" + kLF + "endobj" + kLF;
}

void PDFFontFile::_ClearReferences() {
  CMap = nullptr;
  mFont = nullptr;
  mFontTables.clear();
  mParsed = false;
}
