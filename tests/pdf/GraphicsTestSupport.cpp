#include "GraphicsTestSupport.h"

#include "pdf/PDFUtil.h"
#include "tests/support/TestSupport.h"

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
  testsupport::RunTool("pdftoppm", {"-r", "72", "-f", QString::number(page), "-l", QString::number(page), "-png",
                                    "-singlefile", pdf, base});
  return QImage(base + ".png");
}

QString Files::Text(const QString& pdf, const QStringList& options) {
  return testsupport::RunTool("pdftotext", options + QStringList{pdf, "-"});
}

}  // namespace graphicstest
