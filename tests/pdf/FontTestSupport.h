#pragma once
// Synthetic TrueType fonts and installed test faces for the font tests, and a text content
// object that shows one line with a font of the write.
#include "pdf/ATS.h"
#include "pdf/PDFContentBase.h"
#include "pdf/PDFFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <map>
#include <utility>
#include <vector>

namespace fonttest {

QByteArray BE16(int value);
QByteArray BE32(qint64 value);

// Table builders; every value not named keeps a plain default.
QByteArray Head(int unitsPerEm);
QByteArray Hhea(int ascender, int descender, int lineGap, int advanceWidthMax, int numberOfHMetrics);
QByteArray Hmtx(const std::vector<int>& advances);
QByteArray Maxp(int numGlyphs);
QByteArray Post(qint32 italicAngle, int underlinePosition, int underlineThickness, qint32 isFixedPitch);
QByteArray OS2(int fsType, int strikeoutSize, int strikeoutPosition);
// A "name" table of PostScript-name records (name ID 6), each (platform, raw string bytes).
QByteArray Name(const std::vector<std::pair<int, QByteArray>>& records);
// A "cmap" table of (platform, encoding, subtable bytes) in record order.
QByteArray CMap(const std::vector<std::tuple<int, int, QByteArray>>& records);
// Subtables.
QByteArray Format0(const std::vector<int>& glyphs);
struct Segment {
  int start, end, delta, rangeOffset;
};
QByteArray Format4(const std::vector<Segment>& segments, const std::vector<int>& glyphIndexArray = {});
QByteArray Format6(int firstCode, const std::vector<int>& glyphs);
QByteArray Format12();
QByteArray Format14();

// A font file: tables in the order given, directory entries in that order.
struct FontData {
  std::vector<std::pair<QByteArray, QByteArray>> tables;
  QByteArray scaler = QByteArray("\x00\x01\x00\x00", 4);
  void Set(const QByteArray& tag, const QByteArray& bytes);
  void Remove(const QByteArray& tag);
  QByteArray Build() const;
};

// A small usable face: unitsPerEm 2048; glyphs 0-4 with advances 1000, 1139, 0, 600, 512
// (numberOfHMetrics 5 of 7 glyphs); "A" "B" "C" map to glyphs 1-3 and space to glyph 4.
FontData SmallFont();

// Faces installed for the lifetime of the object: full names resolve to files of this
// folder (or to given paths); every other name finds nothing.
class ScopedFaces {
public:
  ScopedFaces();
  ~ScopedFaces();
  // Writes the font to "<file>" in the folder and installs it under the full name.
  void Add(const QString& fullName, const QByteArray& bytes, const QString& file);
  void AddPath(const QString& fullName, const QString& path);

private:
  QTemporaryDir mFolder;
  std::map<QString, QString> mFaces;
  ATS::FaceLookup mPrevious;
};

// One line of text at a fixed place, shown with the page's font for the face.
class LineOfText : public PDFContentBase {
public:
  LineOfText(QString text, QString family, bool bold, bool italic, double y)
      : mText(std::move(text)), mFamily(std::move(family)), mBold(bold), mItalic(italic), mY(y) {}

protected:
  void Event_AddObjects(PDFObjectList& objects, PDFResourcesDictionary& resources, bool embedFonts) override;
  QByteArray Event_GetPDFCode(const std::vector<std::shared_ptr<PDFXObject>>&, double, PDFGraphicsState&) override;

  QString mText;
  QString mFamily;
  bool mBold, mItalic;
  double mY;
  std::shared_ptr<PDFFont> mFont;
  QByteArray mResourceName;
};

// A FreeType face, the reference the tests measure against.
class FreeTypeFace {
public:
  // Opens a font file; the face is missing when FreeType cannot load it.
  explicit FreeTypeFace(const QByteArray& path) {
    if (FT_Init_FreeType(&mLibrary) == 0 && FT_New_Face(mLibrary, path.constData(), 0, &mFace) != 0) mFace = nullptr;
  }
  FreeTypeFace(const FreeTypeFace&) = delete;
  FreeTypeFace& operator=(const FreeTypeFace&) = delete;
  ~FreeTypeFace() {
    if (mFace) FT_Done_Face(mFace);
    if (mLibrary) FT_Done_FreeType(mLibrary);
  }
  FT_Face operator->() const { return mFace; }
  explicit operator bool() const { return mFace != nullptr; }
  FT_Face get() const { return mFace; }

private:
  FT_Library mLibrary = nullptr;
  FT_Face mFace = nullptr;
};

// The path of an installed standard test font ("" when it is not installed).
QString InstalledFont(const QString& file);

}  // namespace fonttest
