// One invoice lands at the same place of the paper on the printer, in a preview picture and in
// the e-mailed PDF: the pages are rasterised at one pixel per point and their ink compared.
#include "tests/templates/InvoiceTestSupport.h"
#include "tests/templates/TemplateTestSupport.h"
#include "tests/templates/outputs/OutputTestSupport.h"

#include "app/GlobalVariables.h"
#include "app/Prefs.h"
#include "platform/PrintServices.h"
#include "templates/outputs/EmailInvoiceTemplate.h"
#include "templates/outputs/PaperInvoiceTemplate.h"
#include "templates/outputs/PreviewInvoiceTemplate.h"

#include <QDir>
#include <QTimeZone>

namespace {

// The box of a picture's dark pixels, and the right end of the ink in a band of rows.
struct Ink {
  QRect box;
  int rightInBand = -1;
};

Ink InkOf(const QImage& picture, int bandTop, int bandBottom) {
  const QImage image = picture.convertToFormat(QImage::Format_Grayscale8);
  Ink ink;
  for (int y = 0; y < image.height(); ++y) {
    const uchar* line = image.constScanLine(y);
    for (int x = 0; x < image.width(); ++x) {
      if (line[x] > 128) continue;
      ink.box |= QRect(x, y, 1, 1);
      if (y >= bandTop && y <= bandBottom) ink.rightInBand = std::max(ink.rightInBand, x);
    }
  }
  return ink;
}

QImage Rasterise(const QString& pdf, const QString& stem) {
  testsupport::RunTool("pdftoppm", {"-r", "72", "-f", "1", "-l", "1", "-png", "-singlefile", pdf, stem});
  return QImage(stem + ".png");
}

class Placement : public BusinessTest {};

TEST_F(Placement, PaperPreviewAndPdfPutTheInvoiceAtTheSamePlace) {
  testsupport::ScopedClock clock(QDateTime(QDate(2024, 3, 5), QTime(9, 30), QTimeZone::utc()));
  QTemporaryDir dir, templates;
  const QString path = BuiltInInvoiceTemplates(templates).value(0);
  platform::PrinterSetup letter;
  letter.Layout = QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(18, 18, 18, 18),
                              QPageLayout::Point);
  SharedLibrary::Pref->UpdatePreference("invoice page setup", letter.SetupString());
  const auto invoice = MakeInvoice({"Consulting"});

  const QString printed = dir.filePath("paper.pdf");
  auto printService = std::make_shared<platform::PdfFilePrintService>(printed);
  const auto previousPrinter = platform::PrintService::Install(printService);
  {
    PaperInvoiceTemplate paper;
    ASSERT_TRUE(paper.Load(path));
    paper.NewJob();
    ASSERT_TRUE(paper.NewInvoice(invoice));
    paper.Print();
    paper.EndInvoice();
    paper.EndJob();
  }
  platform::PrintService::Install(previousPrinter);

  PreviewInvoiceTemplate preview;
  ASSERT_TRUE(preview.Load(path));
  preview.NewJob();
  ASSERT_TRUE(preview.NewInvoice(invoice));
  preview.Print();
  preview.EndInvoice();
  preview.EndJob();
  ASSERT_EQ(preview.GetPages().size(), 1u);

  GlobalVariables::TempPDFInvoices = dir.filePath("PDFInvoices");
  const QString mailed = dir.filePath("mailed.pdf");
  {
    EmailInvoiceTemplate email;
    ASSERT_TRUE(email.Load(path));
    email.NewJob();
    ASSERT_TRUE(email.NewInvoice(invoice));
    email.Print();
    email.EndInvoice();
    // Taken before the run would send and delete it.
    ASSERT_TRUE(QFile::copy(dir.filePath("PDFInvoices/42.tmp.pdf"), mailed));
  }

  // The right-aligned "INVOICE" heading sits in the first rows of the content.
  const std::vector<std::pair<const char*, QImage>> pictures = {
      {"paper", Rasterise(printed, dir.filePath("paper"))},
      {"preview", preview.GetPages()[0]},
      {"pdf", Rasterise(mailed, dir.filePath("mailed"))},
  };
  const Ink reference = InkOf(pictures[1].second, 18, 40);
  ASSERT_FALSE(reference.box.isEmpty());
  // The heading ends at the right margin: 18 + 432 + 144 points.
  EXPECT_NEAR(reference.rightInBand, 594, 2);
  for (const auto& [name, picture] : pictures) {
    SCOPED_TRACE(name);
    ASSERT_EQ(picture.size(), QSize(612, 792));
    const Ink ink = InkOf(picture, 18, 40);
    EXPECT_NEAR(ink.box.left(), reference.box.left(), 1);
    EXPECT_NEAR(ink.box.top(), reference.box.top(), 1);
    EXPECT_NEAR(ink.box.right(), reference.box.right(), 1);
    EXPECT_NEAR(ink.box.bottom(), reference.box.bottom(), 1);
    EXPECT_NEAR(ink.rightInBand, reference.rightInBand, 1);
  }
}

}  // namespace
