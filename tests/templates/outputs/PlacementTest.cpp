// One invoice lands at the same place of the paper on the printer, in a preview picture and in
// the e-mailed PDF: the pages are rasterised at one pixel per point and their ink compared.
#include "tests/templates/InvoiceTestSupport.h"
#include "tests/templates/TemplateTestSupport.h"
#include "tests/templates/outputs/OutputTestSupport.h"

#include "app/GlobalVariables.h"
#include "app/Prefs.h"
#include "platform/PrintServices.h"
#include "records/Customer.h"
#include "records/Invoice.h"
#include "templates/outputs/EmailInvoiceTemplate.h"
#include "templates/outputs/PaperInvoiceTemplate.h"
#include "templates/outputs/PreviewInvoiceTemplate.h"

#include <QDir>
#include <cstring>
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

class Placement : public BusinessTest {
protected:
  // The invoice's first page on paper (printed into a PDF file), as the preview's picture and
  // as the e-mailed PDF, the files rasterised at one pixel per point.
  std::vector<std::pair<const char*, QImage>> Pictures(const std::shared_ptr<Invoice>& invoice) {
    const QString path = BuiltInInvoiceTemplates(templates).value(0);
    platform::PrinterSetup letter;
    letter.Layout = QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(18, 18, 18, 18),
                                QPageLayout::Point);
    SharedLibrary::Pref->UpdatePreference("invoice page setup", letter.SetupString());

    const QString printed = dir.filePath("paper.pdf");
    QFile::remove(printed);
    auto printService = std::make_shared<platform::PdfFilePrintService>(printed);
    const auto previousPrinter = platform::PrintService::Install(printService);
    {
      PaperInvoiceTemplate paper;
      EXPECT_TRUE(paper.Load(path));
      paper.NewJob();
      EXPECT_TRUE(paper.NewInvoice(invoice));
      paper.Print();
      paper.EndInvoice();
      paper.EndJob();
    }
    platform::PrintService::Install(previousPrinter);

    PreviewInvoiceTemplate preview;
    EXPECT_TRUE(preview.Load(path));
    preview.NewJob();
    EXPECT_TRUE(preview.NewInvoice(invoice));
    preview.Print();
    preview.EndInvoice();
    preview.EndJob();
    EXPECT_EQ(preview.GetPages().size(), 1u);

    GlobalVariables::TempPDFInvoices = dir.filePath("PDFInvoices");
    const QString mailed = dir.filePath("mailed.pdf");
    QFile::remove(mailed);
    {
      EmailInvoiceTemplate email;
      EXPECT_TRUE(email.Load(path));
      email.NewJob();
      EXPECT_TRUE(email.NewInvoice(invoice));
      email.Print();
      email.EndInvoice();
      // Taken before the run would send and delete it.
      EXPECT_TRUE(QFile::copy(dir.filePath("PDFInvoices/42.tmp.pdf"), mailed));
    }
    return {{"paper", Rasterise(printed, dir.filePath("paper"))},
            {"preview", preview.GetPages().empty() ? QImage() : preview.GetPages()[0]},
            {"pdf", Rasterise(mailed, dir.filePath("mailed"))}};
  }

  QTemporaryDir dir, templates;
};

TEST_F(Placement, PaperPreviewAndPdfPutTheInvoiceAtTheSamePlace) {
  testsupport::ScopedClock clock(QDateTime(QDate(2024, 3, 5), QTime(9, 30), QTimeZone::utc()));
  const auto pictures = Pictures(MakeInvoice({"Consulting"}));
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
    // The stub's "Total Due:" in "arial black", a face no standard font covers, is one face on
    // every surface: its right end is where the preview's is.
    EXPECT_NEAR(InkOf(picture, 600, 626).rightInBand, InkOf(pictures[1].second, 600, 626).rightInBand, 1);
  }
}

// Dark pixels of `a` in the rows that have no dark pixel of `b` within one pixel.
int Unmatched(const QImage& a, const QImage& b, const std::vector<int>& rows) {
  const QImage ga = a.convertToFormat(QImage::Format_Grayscale8);
  const QImage gb = b.convertToFormat(QImage::Format_Grayscale8);
  int count = 0;
  for (const int y : rows) {
    for (int x = 1; x < ga.width() - 1; ++x) {
      if (ga.constScanLine(y)[x] > 128) continue;
      bool near = false;
      for (int dy = -1; dy <= 1 && !near; ++dy) {
        if (y + dy < 0 || y + dy >= gb.height()) continue;
        for (int dx = -1; dx <= 1 && !near; ++dx) near = gb.constScanLine(y + dy)[x + dx] <= 128;
      }
      if (!near) ++count;
    }
  }
  return count;
}

int Dark(const QImage& picture, const std::vector<int>& rows) {
  const QImage gray = picture.convertToFormat(QImage::Format_Grayscale8);
  int count = 0;
  for (const int y : rows) {
    for (int x = 0; x < gray.width(); ++x) count += gray.constScanLine(y)[x] <= 128;
  }
  return count;
}

// Names in scripts that join, reorder or run right to left are drawn alike on every surface:
// in the rows where the name shows, each picture's ink lies on the others'.
TEST_F(Placement, ShapedNamesLookTheSameOnPaperInThePreviewAndInThePdf) {
  testsupport::ScopedClock clock(QDateTime(QDate(2024, 3, 5), QTime(9, 30), QTimeZone::utc()));
  auto invoiceOf = [](const QString& name) {
    auto invoice = MakeInvoice({"Consulting"});
    invoice->Cust->CustomerName = name;
    return invoice;
  };
  const QImage plain = Pictures(invoiceOf(QStringLiteral("Acme")))[1].second.convertToFormat(QImage::Format_Grayscale8);
  for (const QString& name : {QStringLiteral("שלום חברה בע\"מ 2000"), QStringLiteral("شركة السلام للتجارة"),
                              QStringLiteral("नमस्ते दुनिया"), QStringLiteral("สวัสดีครับ"),
                              QStringLiteral("בְּרֵאשִׁית בע״מ"), QStringLiteral("مُحَمَّد لِلتِّجَارَة")}) {
    SCOPED_TRACE(name.toStdString());
    const auto pictures = Pictures(invoiceOf(name));
    const QImage preview = pictures[1].second.convertToFormat(QImage::Format_Grayscale8);
    ASSERT_EQ(preview.size(), plain.size());
    // The rows the name changes in the preview.
    std::vector<int> rows;
    for (int y = 0; y < preview.height(); ++y) {
      if (memcmp(preview.constScanLine(y), plain.constScanLine(y), static_cast<size_t>(preview.width())) != 0) rows.push_back(y);
    }
    ASSERT_FALSE(rows.empty());
    const int ink = Dark(preview, rows);
    ASSERT_GT(ink, 50);
    for (const auto& [surface, picture] : pictures) {
      SCOPED_TRACE(surface);
      EXPECT_LT(Unmatched(picture, preview, rows), ink / 20);
      EXPECT_LT(Unmatched(preview, picture, rows), ink / 20);
    }
  }
}

}  // namespace

namespace {

// A customer name too long for its field on the built-in invoice is drawn smaller (and at the
// smallest size cut with "…") on every surface alike, and leaves the address, phone and e-mail
// lines under it as they are with a short name.
TEST_F(Placement, ALongNameKeepsToItsFieldOnPaperInThePreviewAndInThePdf) {
  testsupport::ScopedClock clock(QDateTime(QDate(2024, 3, 5), QTime(9, 30), QTimeZone::utc()));
  auto invoiceOf = [](const QString& name) {
    auto invoice = MakeInvoice({"Consulting"});
    invoice->Cust->CustomerName = name;
    return invoice;
  };
  const QImage plain = Pictures(invoiceOf(QStringLiteral("Acme")))[1].second.convertToFormat(QImage::Format_Grayscale8);
  // The header's lines under the name: from the address's box (top margin 18 + 98) to the rule
  // under the e-mail line (18 + 140).
  const int under = 18 + 98 - 1, rule = 18 + 140;
  for (const QString& name :
       {QStringLiteral("Northwestern Regional Hospital Facilities & Maintenance Dept. 7"),
        QString(80, u'W'),
        QStringLiteral("\u05de\u05e8\u05db\u05d6 \u05d4\u05e9\u05d9\u05e8\u05d5\u05ea\u05d9\u05dd \u05d4\u05de\u05e9\u05e4\u05d8\u05d9\u05d9\u05dd "
                       "\u05d5\u05d4\u05e4\u05d9\u05e0\u05e0\u05e1\u05d9\u05d9\u05dd \u05e9\u05dc \u05d4\u05e6\u05e4\u05d5\u05df \u05d1\u05e2\"\u05de")}) {
    SCOPED_TRACE(name.toStdString());
    const auto pictures = Pictures(invoiceOf(name));
    const QImage preview = pictures[1].second.convertToFormat(QImage::Format_Grayscale8);
    ASSERT_EQ(preview.size(), plain.size());
    std::vector<int> rows;
    for (int y = 0; y < preview.height(); ++y) {
      if (memcmp(preview.constScanLine(y), plain.constScanLine(y), static_cast<size_t>(preview.width())) != 0) rows.push_back(y);
    }
    ASSERT_FALSE(rows.empty());
    for (const int y : rows) EXPECT_FALSE(y > under && y < rule) << "the name reached row " << y;
    const int ink = Dark(preview, rows);
    for (const auto& [surface, picture] : pictures) {
      SCOPED_TRACE(surface);
      EXPECT_LT(Unmatched(picture, preview, rows), ink / 20);
      EXPECT_LT(Unmatched(preview, picture, rows), ink / 20);
    }
  }
}

}  // namespace
