#include "pdf/PDFFont.h"

#include "pdf/ATS.h"
#include "pdf/PDFDocumentException.h"

#include <QStringList>
#include <array>

namespace {

// The face a family is looked up as; the standard families live on as the metric-compatible
// Liberation fonts.
QString FaceFamily(const QString& family) {
  struct Alias {
    const char* family;
    const char* face;
  };
  static constexpr std::array<Alias, 4> kAliases = {{{"Helvetica", "Liberation Sans"},
                                                     {"Arial", "Liberation Sans"},
                                                     {"Times", "Liberation Serif"},
                                                     {"Courier", "Liberation Mono"}}};
  for (const Alias& alias : kAliases) {
    if (family.compare(QLatin1String(alias.family), Qt::CaseInsensitive) == 0) return QString::fromLatin1(alias.face);
  }
  return family;
}

const QStringList& StandardFamilies() {
  static const QStringList families = {"Times", "Helvetica", "Courier", "Symbol", "Zapf Dingbats"};
  return families;
}

}  // namespace

PDFFont::PDFFont(const QString& name, bool bold, bool italic) : mBold(bold), mFontName(name), mItalic(italic) {
  FindATSFontHandle();
}

void PDFFont::FindATSFontHandle() {
  const QString family = FaceFamily(mFontName);
  auto found = [&](const char* suffix) {
    mATSFontHandle = ATS::ATSFontFindFromName(family + QLatin1String(suffix), 0);
    return mATSFontHandle != 0;
  };
  if (mBold && mItalic) {
    if (!(found(" Bold Italic") || found(" Bold Oblique") || found(" Italic") || found(" Oblique"))) {
      mItalic = false;
      found(" Bold");
    }
  }
  if (mATSFontHandle == 0) {
    if (mBold) {
      found(" Bold");
    } else if (mItalic) {
      found(" Italic") || found(" Oblique");
    }
  }
  if (mATSFontHandle == 0) {
    mBold = false;
    mItalic = false;
    found("") || found(" Regular") || found(" Roman");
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
