/*
 * Saves the documents of the drawing tests and reads them back with qpdf, pdftoppm and pdftotext.
 * The checks inside Files use EXPECT, so a failure is recorded but the helper still returns and
 * the test goes on. Paths lie in the temporary folder of the Files object and are good only while
 * it lives.
 */
#include "GraphicsTestSupport.h"

#include "pdf/PDFUtil.h"
#include "tests/support/TestSupport.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace graphicstest {

QByteArray PageCode(PDFPageContentObject& object, double visibleHeight) {
  PDFObjectList objects;
  PDFResourcesDictionary resources;
  object._AddObjects(objects, resources, false);
  PDFGraphicsState state;
  return object._GetPDFCode(resources.XObjects, visibleHeight, state);
}

QString Files::Save(PDFDocument& document, const QString& name) {
  const QString path = Path(name);
  EXPECT_TRUE(document.SavePDF(path));
  const QString check = testsupport::RunTool("qpdf", {"--check", path});
  EXPECT_TRUE(check.contains("No syntax or stream encoding errors found")) << check.toStdString();
  return path;
}

QImage Files::Render(const QString& pdf, int page) {
  const QString base = Path("render" + QString::number(page));
  QProcess render;
  // Equal first and last page numbers pick one page, and -singlefile keeps pdftoppm from adding a
  // page number to the name read below.
  render.start("pdftoppm", {"-r", "72", "-f", QString::number(page), "-l", QString::number(page), "-png", "-singlefile",
                            pdf, base});
  EXPECT_TRUE(render.waitForFinished(60000));
  EXPECT_EQ(render.exitCode(), 0);
  // Poppler reports what it could not draw (a bad image, a broken path) only on stderr.
  EXPECT_EQ(QString::fromUtf8(render.readAllStandardError()), "");
  return QImage(base + ".png");
}

QString Files::Text(const QString& pdf, const QStringList& options) {
  return testsupport::RunTool("pdftotext", options + QStringList{pdf, "-"});
}

}  // namespace graphicstest
