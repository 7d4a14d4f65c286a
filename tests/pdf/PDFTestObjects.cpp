/*
 * Provides fonts, text and pictures that write short, predictable PDF code, and helpers that read
 * a written file back and check its structure. Content first registers its font or image in the
 * page resources and the object list, and only then can a picture write code that names its image
 * by position in the XObject list. The layout check looks up each object in the bytes and compares
 * its place with the cross-reference table.
 */
#include "PDFTestObjects.h"

#include "pdf/PDFImageXObject.h"
#include "pdf/PDFResourcesDictionary.h"
#include "pdf/PDFUtil.h"

#include <QFile>
#include <algorithm>
#include <gtest/gtest.h>

namespace pdftest {

using PDFUtil::FStr;

QByteArray TestFont::_GetPDFCode(qint64 byteOffset) {
  mByteOffset = byteOffset;
  return FStr(mObjectIndex, 3) + " 0 obj << /Type /Font /Subtype /Type1 /BaseFont /" + mName + " >> endobj\n";
}

void TextContent::_AddObjects(PDFObjectList& objects, PDFResourcesDictionary& resources, bool) {
  if (onAdd) onAdd();
  if (!mFont) return;
  const QString key = QString::fromLatin1(mFont->PostScriptName());
  // Fonts are keyed by PostScript name, so a second font with the same name adds no further
  // object.
  if (resources.Fonts.HasKey(key)) return;
  resources.Fonts.Value(key, mFont);
  mFont->_AddObjects(objects, nullptr);
}

void TestPicture::_AddObjects(PDFObjectList& objects, PDFResourcesDictionary& resources, bool) {
  auto xobject = std::make_shared<PDFImageXObject>(shared_from_this(), mPicture->width, mPicture->height);
  for (const auto& existing : resources.XObjects) {
    if (xobject->Matches(*existing)) {
      // Takes over the image object already registered for an equal picture, so that the drawing
      // code later finds it in the list and the image is stored once.
      mXObject = existing;
      return;
    }
  }
  mXObject = xobject;
  xobject->_AddObjects(objects, nullptr);
  resources.XObjects.push_back(xobject);
}

QByteArray TestPicture::_GetPDFCode(const std::vector<std::shared_ptr<PDFXObject>>& xobjects, double visibleHeight,
                                    PDFGraphicsState&) {
  // Searches by pointer, so it depends on the object chosen in _AddObjects. Positions count from
  // 0, making the first image /XObj0.
  const auto found = std::find(xobjects.begin(), xobjects.end(), mXObject);
  const double position = static_cast<double>(found - xobjects.begin());
  return "q " + FStr(mWidth, 3) + " 0 0 " + FStr(mHeight, 3) + " " + FStr(mX, 3) + " " +
         FStr(visibleHeight - mY - mHeight, 3) + " cm /XObj" + FStr(position, 3) + " Do Q\n";
}

bool TestPicture::_Matches(const PDFImage& other) const {
  const auto* picture = dynamic_cast<const TestPicture*>(&other);
  return picture && picture->mWidth == mWidth && picture->mHeight == mHeight && picture->mPicture == mPicture;
}

std::shared_ptr<PDFPage> LetterPage() { return std::make_shared<PDFPage>(612, 792, 0, 0, 0, 0); }

qsizetype ObjectOffset(const QByteArray& file, int number) {
  const QByteArray head = FStr(number, 3) + " 0 obj";
  qsizetype at = 0;
  while ((at = file.indexOf(head, at)) >= 0) {
    // Accepts a match only at a line start, because "1 0 obj" also occurs inside "11 0 obj".
    if (at == 0 || file[at - 1] == '\n') return at;
    ++at;
  }
  return -1;
}

QByteArray ObjectText(const QByteArray& file, int number) {
  const qsizetype start = ObjectOffset(file, number);
  if (start < 0) return {};
  const qsizetype end = file.indexOf("endobj\n", start);
  // The 7 keeps the closing keyword and its line feed in the result.
  return end < 0 ? QByteArray() : file.mid(start, end + 7 - start);
}

QString WriteFile(const QString& folder, const QString& name, const QByteArray& bytes) {
  const QString path = folder + "/" + name;
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(bytes);
  return path;
}

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int CheckFileLayout(const QByteArray& file) {
  EXPECT_EQ(file.left(15), QByteArray("%PDF-1.5\n%\x82\x9D\xF3\xC7\n", 15));
  EXPECT_TRUE(file.endsWith("\n%%EOF"));
  // The leading line feed keeps "startxref" from matching, and the + 1 steps over it. Without a
  // match the result is 0, which the next check reports.
  const qsizetype xref = file.lastIndexOf("\nxref\n") + 1;
  EXPECT_GT(xref, 0);
  // Reading by value() gives an empty line past the end, so a short file fails checks instead of
  // crashing.
  const QList<QByteArray> lines = file.mid(xref).split('\n');
  // "xref", "0 n+1", the free entry, n entries, "trailer", dictionary, "startxref", offset, "%%EOF"
  const int size = lines.value(1).mid(2).toInt();
  EXPECT_EQ(lines.value(1), "0 " + QByteArray::number(size));
  EXPECT_EQ(lines.value(2), "0000000000 65535 f ");
  for (int k = 1; k < size; ++k) {
    const QByteArray entry = lines.value(2 + k);
    EXPECT_EQ(entry.size(), 19) << "entry " << k;  // 20 bytes with its line feed
    EXPECT_TRUE(entry.endsWith(" 00000 n ")) << entry.toStdString();
    EXPECT_EQ(entry.left(10).toLongLong(), ObjectOffset(file, k)) << "object " << k;
  }
  EXPECT_EQ(lines.value(2 + size), "trailer");
  EXPECT_TRUE(lines.value(3 + size).startsWith("<< /Size " + QByteArray::number(size) + " /Root 1 0 R /Info "));
  EXPECT_EQ(lines.value(4 + size), "startxref");
  EXPECT_EQ(lines.value(5 + size).toLongLong(), xref);
  EXPECT_EQ(lines.value(6 + size), "%%EOF");
  EXPECT_EQ(lines.size(), 7 + size);
  // The size counts the free entry 0 as well, so a table of size 4 means 3 objects.
  return size - 1;
}

}  // namespace pdftest
