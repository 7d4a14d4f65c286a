#pragma once
// Small content objects and helpers for the PDF tests, standing in for the real text and
// picture objects.
#include "pdf/PDFDocument.h"
#include "pdf/PDFFont.h"
#include "pdf/PDFImage.h"
#include "pdf/PDFPage.h"
#include "pdf/PDFContentBase.h"
#include "pdf/PDFUtil.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

namespace pdftest {

// A standard Type 1 font, added once per write however many pages name it.
class TestFont : public PDFFont {
public:
  explicit TestFont(QByteArray name) : mName(std::move(name)) {}
  QByteArray PostScriptName() const override { return mName; }
  QByteArray _GetPDFCode(qint64 byteOffset) override;
  void _AddObjects(PDFObjectList& objects, const PDFDocumentInfoForPDFPage*) override {
    if (mObjectIndex < 1) AppendSelf(objects);
  }

private:
  QByteArray mName;
};

// Writes fixed content text; with a font, registers it in the page's resources first.
class TextContent : public PDFContentBase {
public:
  explicit TextContent(QByteArray text, std::shared_ptr<TestFont> font = nullptr)
      : mText(std::move(text)), mFont(std::move(font)) {}
  QByteArray _GetPDFCode(const std::vector<std::shared_ptr<PDFXObject>>&, double, PDFGraphicsState&) override {
    return mText;
  }
  void _AddObjects(PDFObjectList& objects, PDFResourcesDictionary& resources, bool embedFonts) override;

  // Runs inside _AddObjects, to make it fail.
  std::function<void()> onAdd;

private:
  QByteArray mText;
  std::shared_ptr<TestFont> mFont;
};

// The picture a picture object draws; pictures match only when they draw the same one.
struct TestPictureData {
  int width = 0;
  int height = 0;
  QByteArray bytes;
  int format = 0;
};

// A picture placed on a page at a display size, sharing the page's XObject of a matching
// picture as the real picture object does.
class TestPicture : public PDFContentBase, public PDFImage, public std::enable_shared_from_this<TestPicture> {
public:
  TestPicture(std::shared_ptr<TestPictureData> picture, double x, double y, double width, double height)
      : mPicture(std::move(picture)), mX(x), mY(y), mWidth(width), mHeight(height) {}

  void _AddObjects(PDFObjectList& objects, PDFResourcesDictionary& resources, bool embedFonts) override;
  QByteArray _GetPDFCode(const std::vector<std::shared_ptr<PDFXObject>>& xobjects, double visibleHeight,
                         PDFGraphicsState& state) override;
  int ColorSpace() const override { return colorSpace; }
  void _ClearReferences() override { mXObject = nullptr; }

  int ImageFormat() const override { return mPicture->format; }
  QByteArray _ImageData() override { return mPicture->bytes; }
  bool _Matches(const PDFImage& other) const override;

  int colorSpace = 0;

private:
  std::shared_ptr<TestPictureData> mPicture;
  double mX, mY, mWidth, mHeight;
  std::shared_ptr<PDFXObject> mXObject;
};

std::shared_ptr<PDFPage> LetterPage();
// Splits "k 0 obj" texts out of a file: the object text of number k ("" when missing).
QByteArray ObjectText(const QByteArray& file, int number);
// The position in the file where object k starts, or -1.
qsizetype ObjectOffset(const QByteArray& file, int number);
// Writes the bytes to a new file in the folder and answers its path.
QString WriteFile(const QString& folder, const QString& name, const QByteArray& bytes);
QByteArray ReadFile(const QString& path);
// Checks the frame of a whole file byte for byte: header, cross-reference entries pointing at
// their objects, trailer and startxref. Answers the number of numbered objects.
int CheckFileLayout(const QByteArray& file);

}  // namespace pdftest
