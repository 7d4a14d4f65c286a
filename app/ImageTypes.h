#pragma once
// The picture file types the template editor's image dialog accepts.
#include <QString>
#include <QStringList>
#include <vector>

namespace ImageTypes {

struct FileType {
  QString name;        // "image/jpeg"
  QString extensions;  // ".jfif;.jpe;.jpeg;.jpg"
};

extern const FileType pJpeg;
extern const FileType pPng;
extern const FileType pImageGif;
extern const FileType pImageJpeg2000;
extern const FileType pImagePict;
extern const FileType pImageTiff;
extern const FileType pImageXBmp;
extern const FileType pImageXQuicktime;

// The eight types in order.
const std::vector<FileType>& Types();
// Every type's name, each followed by ";": the filter handed to the open dialog.
QString All();
// The open dialog's name filters, one per type: "image/png (*.png)".
QStringList NameFilters();

}  // namespace ImageTypes
