#pragma once
// Writing, checking and reading back the documents of the drawing tests.
#include "pdf/PDFDocument.h"
#include "pdf/PDFGraphicsState.h"
#include "pdf/PDFPageContentObject.h"
#include "pdf/PDFResourcesDictionary.h"

#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace graphicstest {

// One content object's text as a page writes it: its objects added to fresh resources, then its
// code for the visible height with a fresh graphics state.
QByteArray PageCode(PDFPageContentObject& object, double visibleHeight = 792);

// A folder for the files of one test, with the real readers run over them.
class Files {
public:
  // Saves the document, checks it with qpdf and answers its path.
  QString Save(PDFDocument& document, const QString& name = "out.pdf");
  // Paints page 1 at one pixel per point.
  QImage Render(const QString& pdf, int page = 1);
  QString Text(const QString& pdf, const QStringList& options);
  QString Path(const QString& name) const { return mFolder.path() + "/" + name; }

private:
  QTemporaryDir mFolder;
};

}  // namespace graphicstest
