/*
 * Holds each picture type as a name with its extensions and builds the dialog's filter texts by
 * walking the one list in Types, so a type missing there appears in neither filter.
 */
#include "app/ImageTypes.h"

namespace ImageTypes {

const FileType pJpeg{QStringLiteral("image/jpeg"), QStringLiteral(".jfif;.jpe;.jpeg;.jpg")};
const FileType pPng{QStringLiteral("image/png"), QStringLiteral(".png")};
const FileType pImageGif{QStringLiteral("image/gif"), QStringLiteral(".gif")};
const FileType pImageJpeg2000{QStringLiteral("image/jpeg2000"), QStringLiteral(".jp2")};
const FileType pImagePict{QStringLiteral("image/pict"), QStringLiteral(".pict;.pic;.pct")};
const FileType pImageTiff{QStringLiteral("image/tiff"), QStringLiteral(".jfx;.tif;.tiff")};
const FileType pImageXBmp{QStringLiteral("image/x-bmp"), QStringLiteral(".bmp;.dib")};
const FileType pImageXQuicktime{QStringLiteral("image/x-quicktime"), QStringLiteral(".qtif;.qti")};

// The list copies the constants at the first call, so that call must come after they are
// initialised, not from another file's static initialiser.
const std::vector<FileType>& Types() {
  static const std::vector<FileType> types = {pJpeg,      pPng,       pImageGif,  pImageJpeg2000,
                                              pImagePict, pImageTiff, pImageXBmp, pImageXQuicktime};
  return types;
}

QString All() {
  QString all;
  for (const FileType& t : Types()) all += t.name + u';';
  return all;
}

QStringList NameFilters() {
  QStringList filters;
  for (const FileType& t : Types()) {
    QStringList patterns;
    // An empty part, as a trailing semicolon would give, would become the pattern *, which matches
    // every file.
    for (const QString& ext : t.extensions.split(u';')) patterns.append(u'*' + ext);
    filters.append(t.name + QStringLiteral(" (") + patterns.join(u' ') + u')');
  }
  return filters;
}

}  // namespace ImageTypes
