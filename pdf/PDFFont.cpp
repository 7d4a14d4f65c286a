#include "pdf/PDFFont.h"

#include "pdf/ATS.h"
#include "pdf/PDFDocumentException.h"
#include "platform/FontFaces.h"

#include <QStringList>
#include <array>

namespace {

const QStringList& StandardFamilies() {
  static const QStringList families = {"Times", "Helvetica", "Courier", "Symbol", "Zapf Dingbats"};
  return families;
}

}  // namespace

PDFFont::PDFFont(const QString& name, bool bold, bool italic) : mBold(bold), mFontName(name), mItalic(italic) {
  FindATSFontHandle();
}

void PDFFont::FindATSFontHandle() {
  const platform::ResolvedFace face = platform::ResolveFace(mFontName, mBold, mItalic);
  if (!face.fullName.isEmpty()) {
    mBold = face.bold;
    mItalic = face.italic;
    mATSFontHandle = ATS::ATSFontFindFromName(face.fullName, 0);
  }
  if (mATSFontHandle == 0) {
    throw PDFDocumentException("Could not find font \"" + mFontName + ".\"", PDFErrorCode::FontNotFound);
  }
}

bool PDFFont::Matches(const PDFFont& other) const {
  return mFontName.compare(other.mFontName, Qt::CaseInsensitive) == 0 && mBold == other.mBold &&
         mItalic == other.mItalic;
}

bool PDFFont::IsStandardFont() const { return StandardFamilies().contains(mFontName, Qt::CaseInsensitive); }

QByteArray PDFFont::MakeStandardFontPostScriptName() const {
  // The standard names are case-sensitive: a family typed "helvetica" is still Helvetica.
  QString family = mFontName;
  for (const QString& standard : StandardFamilies()) {
    if (standard.compare(mFontName, Qt::CaseInsensitive) == 0) family = standard;
  }
  QByteArray base = family.toUtf8();
  base.replace(" ", "");
  QByteArray suffix;
  if (mFontName.compare("Times", Qt::CaseInsensitive) == 0) {
    suffix = mBold ? (mItalic ? "BoldItalic" : "Bold") : (mItalic ? "Italic" : "Roman");
  } else if (mFontName.compare("Helvetica", Qt::CaseInsensitive) == 0 ||
             mFontName.compare("Courier", Qt::CaseInsensitive) == 0) {
    suffix = mBold ? (mItalic ? "BoldOblique" : "Bold") : (mItalic ? "Oblique" : "");
  }
  return suffix.isEmpty() ? base : base + "-" + suffix;
}

QByteArray PDFFont::PostScriptName() const {
  return IsStandardFont() && !ShouldEmbed ? MakeStandardFontPostScriptName() : mPostScriptFontName;
}
