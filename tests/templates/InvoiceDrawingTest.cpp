// An invoice drawn into a PDF and into preview pictures, judged by qpdf, poppler and zbarimg:
// where text and lines land on the paper, which fonts the PDF carries, and that barcodes scan.
#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "pdf/PDFGraphics.h"
#include "platform/FontFaces.h"
#include "records/Invoice.h"
#include "tests/templates/InvoiceTestSupport.h"
#include "tests/templates/TemplateTestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

class InvoiceDrawing : public ::testing::Test {
protected:
  void SetUp() override {
    saved_ = SharedLibrary::Pref;
    auto prefs = std::make_shared<Prefs>();
    prefs->SetDefaultPreferences();
    SharedLibrary::Pref = prefs;
    // The built-in Invoice 1 with a barcode of the invoice number in its summary.
    QFile file(BuiltInInvoiceTemplates(dir_).front());
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    text.replace("</Summary>", R"(<barcode top="25" left="100" width="250" height="35" color="0,0,0" type="code128b" align="left" value="invnbr"/></Summary>)");
    path_ = WriteTemplate(dir_, "withbarcode", text);
  }
  void TearDown() override { SharedLibrary::Pref = saved_; }

  QString Pdf() const { return dir_.filePath("invoice.pdf"); }

  QTemporaryDir dir_;
  QString path_;
  std::shared_ptr<Prefs> saved_;
};

const PdfWord* Find(const std::vector<PdfWord>& page, const QString& text, int occurrence = 0) {
  for (const PdfWord& w : page) {
    if (w.text == text && occurrence-- == 0) return &w;
  }
  return nullptr;
}

}  // namespace

TEST_F(InvoiceDrawing, PdfPlacesTextWhereTheTemplateSays) {
  TestInvoiceTemplate t;
  ASSERT_TRUE(t.Load(path_));
  t.RenderPdf(MakeInvoice({"Consulting", "Travel"}), Pdf());
  RunTool("qpdf", {"--check", Pdf()});
  const auto pages = PdfWords(Pdf());
  ASSERT_EQ(pages.size(), 1u);
  // "Invoice Number: invnbr" is centred in the header's middle third: 18 + 192 + 96 on paper.
  const PdfWord* first = Find(pages[0], "Invoice", 1);
  const PdfWord* number = Find(pages[0], "00000042");
  ASSERT_TRUE(first && number);
  EXPECT_EQ(Find(pages[0], "Number:")->box.left() > first->box.right(), true);
  EXPECT_NEAR((first->box.left() + number->box.right()) / 2, 306, 1);
  // Its baseline is on the bottom edge of its box: 18 + 145 + 10; the text stands above it.
  EXPECT_NEAR(number->box.bottom(), 173, 3);
  EXPECT_LT(number->box.top(), 173 - 6);
  // "Customer Number: custnbr" is right-aligned on the header's right edge, 18 + 576.
  const PdfWord* customer = Find(pages[0], "C-7");
  ASSERT_TRUE(customer);
  EXPECT_NEAR(customer->box.right(), 594, 1);
  // Entry rows start below the header (18 + 162), the first date at left 18 + 7.
  const PdfWord* consulting = Find(pages[0], "Consulting");
  ASSERT_TRUE(consulting);
  EXPECT_NEAR(consulting->box.left(), 18 + 79, 1);
  EXPECT_NEAR(consulting->box.bottom(), 18 + 162 + 10, 3);
}

TEST_F(InvoiceDrawing, AFontNoStandardFontCoversIsWrittenAsItsSubstitute) {
  for (const bool enforce : {true, false}) {
    SharedLibrary::Pref->UpdatePreference("enforce standard PDF fonts", enforce);
    TestInvoiceTemplate t;
    ASSERT_TRUE(t.Load(path_));
    t.RenderPdf(MakeInvoice({"Consulting"}), Pdf());
    RunTool("qpdf", {"--check", Pdf()});
    const QString fonts = RunTool("pdffonts", {Pdf()});
    // "arial black", bold, which no standard font covers: the face fontconfig substitutes for
    // it, as on paper and in the preview, whose file is named after its PostScript name. The
    // "arial" fields are Helvetica among the standard fonts.
    const QString substitute = QFileInfo(platform::ResolveFace("Arial Black", true, false).file).completeBaseName();
    EXPECT_TRUE(fonts.contains(substitute)) << fonts.toStdString();
    EXPECT_EQ(fonts.contains(QStringLiteral("Helvetica")), enforce) << fonts.toStdString();
    EXPECT_TRUE(PageText(PdfWords(Pdf())[0]).contains("INVOICE"));
  }
}

TEST_F(InvoiceDrawing, StandardPdfFontNames) {
  TestInvoiceTemplate t;
  const struct {
    bool enforce;
    const char* name;
    const char* result;
  } cases[] = {{true, "Arial", "Helvetica"},          {true, "COURIER", "Courier"},
               {true, "zapfdingbats", "Zapfdingbats"}, {true, "times new roman", "Times"},
               {true, "courier new", "Courier"},       {true, "arial black", "Arial Black"},
               {false, "arial", "Arial"},              {false, "times new roman", "Times New Roman"}};
  for (const auto& c : cases) {
    SharedLibrary::Pref->UpdatePreference("enforce standard PDF fonts", c.enforce);
    EXPECT_EQ(t.StandardPDFFont(c.name), c.result) << c.name;
  }
}

TEST_F(InvoiceDrawing, BarcodeScansFromThePdfAndFromThePreview) {
  TestInvoiceTemplate pdf;
  ASSERT_TRUE(pdf.Load(path_));
  pdf.RenderPdf(MakeInvoice({"Consulting"}), Pdf());
  RunTool("pdftoppm", {"-r", "144", "-png", Pdf(), dir_.filePath("page")});
  EXPECT_EQ(RunTool("zbarimg", {"-q", dir_.filePath("page-1.png")}).trimmed(), "CODE-128:00000042");

  TestInvoiceTemplate preview;
  ASSERT_TRUE(preview.Load(path_));
  preview.RenderPreview(MakeInvoice({"Consulting"}));
  ASSERT_EQ(preview.GetPages().size(), 1u);
  const QImage& page = preview.GetPages().front();
  EXPECT_EQ(page.size(), QSize(612, 792));
  ASSERT_TRUE(page.save(dir_.filePath("preview.png")));
  EXPECT_EQ(RunTool("zbarimg", {"-q", dir_.filePath("preview.png")}).trimmed(), "CODE-128:00000042");
}

// The preview picture puts the paper's corner at its own: the header's full-width line (top
// 161, 576 wide, thickness 1) is drawn 574 long from the content's left edge, 18.
// What a scanner reads from the PDF and the preview equals the barcode's data, for each kind
// and length; a barcode that cannot carry its data says why in the run's lines, and one too
// long for its box is left out rather than cut without its stop pattern.
TEST_F(InvoiceDrawing, ABarcodeScansAsItsDataOrIsNamed) {
  const QString long128 = QString(65, u'x').replace(0, 10, QStringLiteral("INV-000042"));
  const struct {
    const char* type;
    QString value;
    int width;
    const char* scanned;  // zbarimg's answer; "" for no symbol
    const char* named;    // what the run's line says after the barcode's name; "" for nothing
  } cases[] = {
      {"code128b", QStringLiteral("00000042"), 250, "CODE-128:00000042", ""},
      {"code128b", QStringLiteral("Order 7/2024 for Acme"), 300, "CODE-128:Order 7/2024 for Acme", ""},
      {"code128b", long128, 200, "", "its data needs 750 points at the narrowest bars, more than its box's 200"},
      {"code128b", QStringLiteral("Café 7"), 250, "CODE-128:Caf 7", "Code 128 cannot encode \"é\", which is left out"},
      {"code39", QStringLiteral("INV-42.7"), 250, "CODE-39:INV-42.7", ""},
      {"code39", QStringLiteral("A_B*C"), 250, "CODE-39:ABC", "Code 39 cannot encode \"_*\", which is left out"},
      {"code39", QStringLiteral("ABCDEFGHIJKLMNOP"), 200, "", "its data needs 233 points"},
      {"code39", QStringLiteral("AB-12_x"), 250, "CODE-39:AB-12X",
       "Code 39 cannot encode \"_\", which is left out; Code 39 has no small letters, so \"x\" is printed as \"X\""},
      {"2of5", QStringLiteral("1234567890"), 250, "I2/5:1234567890", ""},
      {"2of5", QStringLiteral("12345ABC67"), 250, "I2/5:00", "Interleaved 2 of 5 encodes digits only, so \"12345ABC67\" becomes 0"},
      {"2of5", QStringLiteral("12.9"), 250, "I2/5:12", "\"12.9\" is encoded as 12"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.value.toStdString());
    QFile file(BuiltInInvoiceTemplates(dir_).front());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    text.replace("</Summary>", QStringLiteral(R"(<barcode top="25" left="60" width="%1" height="35" color="0,0,0" type="%2" align="left" value="%3"/></Summary>)")
                                   .arg(c.width)
                                   .arg(QLatin1String(c.type), c.value.toHtmlEscaped())
                                   .toUtf8());
    const QString path = WriteTemplate(dir_, "barcodes", text);
    TestInvoiceTemplate pdf;
    ASSERT_TRUE(pdf.Load(path));
    pdf.RenderPdf(MakeInvoice({"Consulting"}), Pdf());
    RunTool("pdftoppm", {"-r", "144", "-png", "-singlefile", Pdf(), dir_.filePath("page")});
    TestInvoiceTemplate preview;
    ASSERT_TRUE(preview.Load(path));
    preview.RenderPreview(MakeInvoice({"Consulting"}));
    ASSERT_EQ(preview.GetPages().size(), 1u);
    // Shown twice as large, as a viewer zooms in: a preview pixel per point is too coarse
    // for a scanner to tell bars one module wide apart.
    const QImage page = preview.GetPages().front();
    ASSERT_TRUE(page.scaled(page.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation).save(dir_.filePath("preview.png")));
    for (const QString& picture : {dir_.filePath("page.png"), dir_.filePath("preview.png")}) {
      QProcess zbar;
      zbar.start("zbarimg", {"-q", "-Si25.min-length=2", picture});
      ASSERT_TRUE(zbar.waitForFinished(60000));
      EXPECT_EQ(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(), QString::fromUtf8(c.scanned)) << picture.toStdString();
    }
    for (const QStringList& lines : {pdf.MissingTextLines(), preview.MissingTextLines()}) {
      if (*c.named == 0) {
        EXPECT_TRUE(lines.isEmpty()) << lines.join('\n').toStdString();
        continue;
      }
      ASSERT_EQ(lines.size(), 1);
      EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Invoice 42 for Acme Ltd, barcode \"") + c.value + "\": ")) << lines[0].toStdString();
      EXPECT_TRUE(lines[0].contains(QString::fromUtf8(c.named))) << lines[0].toStdString();
    }
  }
}

// Two barcodes of one field, each changing it in its own way: each is named for what it
// prints, whichever came first.
TEST_F(InvoiceDrawing, EachBarcodeOfAFieldIsNamedForWhatItPrints) {
  QFile file(BuiltInInvoiceTemplates(dir_).front());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QByteArray text = file.readAll();
  text.replace("</Summary>", R"(<barcode top="5" left="60" width="250" height="30" color="0,0,0" type="2of5" align="left" value="98,765.43"/>)"
                             R"(<barcode top="45" left="60" width="250" height="30" color="0,0,0" type="code39" align="left" value="98,765.43"/></Summary>)");
  TestInvoiceTemplate pdf;
  ASSERT_TRUE(pdf.Load(WriteTemplate(dir_, "twice", text)));
  pdf.RenderPdf(MakeInvoice({"Consulting"}), Pdf());
  RunTool("pdftoppm", {"-r", "144", "-png", "-singlefile", Pdf(), dir_.filePath("page")});
  QProcess zbar;
  zbar.start("zbarimg", {"-q", "-Si25.min-length=2", dir_.filePath("page.png")});
  ASSERT_TRUE(zbar.waitForFinished(60000));
  QStringList scanned = QString::fromUtf8(zbar.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  scanned.sort();
  EXPECT_EQ(scanned, QStringList({"CODE-39:98765.43", "I2/5:00"}));
  const QString named = QStringLiteral("Invoice 42 for Acme Ltd, barcode \"98,765.43\": ");
  EXPECT_EQ(pdf.MissingTextLines(),
            QStringList({named + "Interleaved 2 of 5 encodes digits only, so \"98,765.43\" becomes 0.",
                         named + "Code 39 cannot encode \",\", which is left out."}));
}

// A logo with a transparent background over a text field: the text shows through it in the
// PDF (judged by poppler and mupdf), as in the preview, and the logo's own ink is there too.
TEST_F(InvoiceDrawing, TextShowsThroughATransparentPictureOnEverySurface) {
  QFile file(BuiltInInvoiceTemplates(dir_).front());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QByteArray text = file.readAll();
  text.replace("</Summary>",
               R"(<field top="30" left="60" width="200" height="20" value="SEETHROUGH" font="Helvetica" size="16" color="0,0,0"/>)"
               R"(<image top="20" left="50" width="240" height="40" value="logo.png" color="0,0,0"/></Summary>)");
  const QString path = WriteTemplate(dir_, "logo", text);
  // Clear but for a half-transparent blue band along its top and an opaque square at its right.
  QImage logo(240, 40, QImage::Format_ARGB32);
  logo.fill(Qt::transparent);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 240; ++x) logo.setPixel(x, y, qRgba(0, 0, 255, 128));
  }
  for (int y = 10; y < 30; ++y) {
    for (int x = 215; x < 235; ++x) logo.setPixel(x, y, qRgba(0, 0, 0, 255));
  }
  ASSERT_TRUE(logo.save(dir_.filePath("logo/logo.png")));

  TestInvoiceTemplate pdf;
  ASSERT_TRUE(pdf.Load(path));
  pdf.RenderPdf(MakeInvoice({"Consulting"}), Pdf());
  const std::vector<std::vector<PdfWord>> words = PdfWords(Pdf());
  ASSERT_FALSE(words.empty());
  const PdfWord* word = Find(words[0], "SEETHROUGH");
  ASSERT_NE(word, nullptr) << PageText(words[0]).toStdString();
  const QRect field = word->box.toAlignedRect();
  // The columns of the opaque square, the picture's left being 10 points left of the field's.
  const int squareLeft = field.left() - 10 + 215 + 3;

  RunTool("pdftoppm", {"-r", "72", "-png", "-singlefile", Pdf(), dir_.filePath("poppler")});
  RunTool("mutool", {"draw", "-q", "-r", "72", "-o", dir_.filePath("mupdf.png"), Pdf(), "1"});
  TestInvoiceTemplate preview;
  ASSERT_TRUE(preview.Load(path));
  preview.RenderPreview(MakeInvoice({"Consulting"}));
  ASSERT_EQ(preview.GetPages().size(), 1u);
  const std::pair<const char*, QImage> surfaces[] = {
      {"poppler", QImage(dir_.filePath("poppler.png"))},
      {"mupdf", QImage(dir_.filePath("mupdf.png"))},
      {"preview", preview.GetPages().front()},
  };
  for (const auto& [surface, page] : surfaces) {
    SCOPED_TRACE(surface);
    ASSERT_EQ(page.size(), QSize(612, 792));
    // Each pixel row of the word's box that holds ink of its letters: dark, grey through blue.
    int inkedRows = 0;
    for (int y = field.top(); y <= field.bottom(); ++y) {
      bool ink = false;
      for (int x = field.left(); x <= field.right() && !ink; ++x) ink = qGray(page.pixel(x, y)) < 100;
      inkedRows += ink ? 1 : 0;
    }
    EXPECT_GE(inkedRows, field.height() / 2) << "rows with the text's ink in " << field.height();
    bool square = false;
    for (int y = field.top() - 30; y <= field.bottom() + 30 && !square; ++y) {
      square = qGray(page.pixel(squareLeft, y)) < 40 && qGray(page.pixel(squareLeft + 14, y)) < 40;
    }
    EXPECT_TRUE(square) << "the logo's opaque square";
  }
}

// A picture the program cannot read, over a text field: the text is whole on the e-mailed PDF
// and in the preview, nothing stands in the picture's place, and each output names the file
// and why it was left out.
TEST_F(InvoiceDrawing, APictureThatCannotBeReadIsNamedAndCoversNothing) {
  QImage sample(40, 40, QImage::Format_RGB32);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) sample.setPixel(x, y, qRgb(x * 6, y * 6, (x * y) % 255));
  }
  QByteArray png, jpeg;
  {
    QBuffer pngBuffer(&png), jpegBuffer(&jpeg);
    ASSERT_TRUE(pngBuffer.open(QIODevice::WriteOnly) && sample.save(&pngBuffer, "PNG"));
    ASSERT_TRUE(jpegBuffer.open(QIODevice::WriteOnly) && sample.save(&jpegBuffer, "JPG"));
  }
  // A few kilobytes whose frame header says 8,000 by 8,000 pixels: 256 MB once read.
  const qsizetype frame = jpeg.indexOf("\xFF\xC0");
  ASSERT_GT(frame, 0);
  for (const qsizetype at : {frame + 5, frame + 7}) {
    jpeg[at] = char(8000 >> 8);
    jpeg[at + 1] = char(8000 & 0xFF);
  }
  const struct {
    const char* file;
    QByteArray content;  // none: the file is not there
    const char* reason;
  } cases[] = {
      {"logo.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='72' height='72'><rect width='72' height='72'/></svg>",
       "it is not a kind of picture this program reads"},
      {"photo.jpg", jpeg, "it is 8,000 by 8,000 pixels, more than the 128 MB a picture may take once read"},
      {"cut.png", png.left(png.size() / 2), "its data is damaged or incomplete"},
      {"gone.png", QByteArray(), "there is no such file in the template's folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    QFile file(BuiltInInvoiceTemplates(dir_).front());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    text.replace("</Summary>",
                 QStringLiteral(R"(<field top="30" left="60" width="200" height="20" value="COVERED" font="Helvetica" size="16" color="0,0,0"/>)"
                                R"(<image top="20" left="50" value="%1" color="0,0,0"/></Summary>)")
                     .arg(QLatin1String(c.file))
                     .toUtf8());
    const QString path = WriteTemplate(dir_, "unreadable", text);
    QFile::remove(dir_.filePath(QStringLiteral("unreadable/") + c.file));
    if (!c.content.isEmpty()) {
      QFile picture(dir_.filePath(QStringLiteral("unreadable/") + c.file));
      ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
      picture.write(c.content);
    }
    const QStringList named = {QStringLiteral("Invoice 42 for Acme Ltd, picture \"") + c.file + "\" cannot be read: " +
                               c.reason + "; it is left out."};

    TestInvoiceTemplate pdf;
    ASSERT_TRUE(pdf.Load(path));
    pdf.RenderPdf(MakeInvoice({"Consulting"}), Pdf());
    EXPECT_EQ(pdf.MissingTextLines(), named);
    // No picture of any kind in the file.
    EXPECT_EQ(RunTool("pdfimages", {"-list", Pdf()}).split('\n', Qt::SkipEmptyParts).size(), 2);
    const std::vector<std::vector<PdfWord>> words = PdfWords(Pdf());
    ASSERT_FALSE(words.empty());
    const PdfWord* word = Find(words[0], "COVERED");
    ASSERT_NE(word, nullptr) << PageText(words[0]).toStdString();
    // Where the picture would stand, 10 points left of and above the field: the text's ink only.
    const QRect place(word->box.toAlignedRect().left() - 10, word->box.toAlignedRect().top() - 12, 72, 72);
    RunTool("pdftoppm", {"-r", "72", "-png", "-singlefile", Pdf(), dir_.filePath("poppler")});

    TestInvoiceTemplate preview;
    ASSERT_TRUE(preview.Load(path));
    preview.RenderPreview(MakeInvoice({"Consulting"}));
    ASSERT_EQ(preview.GetPages().size(), 1u);
    EXPECT_EQ(preview.MissingTextLines(), named);
    for (const QImage& page : {QImage(dir_.filePath("poppler.png")), preview.GetPages().front()}) {
      int dark = 0;
      for (int y = place.top(); y <= place.bottom(); ++y) {
        for (int x = place.left(); x <= place.right(); ++x) dark += qGray(page.pixel(x, y)) < 100 ? 1 : 0;
      }
      EXPECT_LT(dark, place.width() * place.height() / 5) << "dark pixels where the picture would be";
      EXPECT_GT(dark, 0) << "the text's ink";
    }
  }
}

TEST_F(InvoiceDrawing, PreviewLinesLandOnThePaperPosition) {
  TestInvoiceTemplate t;
  ASSERT_TRUE(t.Load(path_));
  t.RenderPreview(MakeInvoice({"Consulting"}));
  const QImage& page = t.GetPages().front();
  const int row = 18 + 161;
  auto dark = [&](int x, int y) { return qGray(page.pixel(x, y)) < 128; };
  for (int x = 0; x < page.width(); ++x) {
    EXPECT_EQ(dark(x, row), x >= 18 && x <= 592) << "x " << x;
  }
  EXPECT_FALSE(dark(300, row - 1));
  EXPECT_FALSE(dark(300, row + 1));
  // The body's full-height lines run the page's body height, on a one-page invoice 720 - 162
  // - 81 - 216 = 261, down to the summary, whose own line is one point lower.
  const int bodyBottom = 18 + 162 + 261;
  EXPECT_TRUE(dark(18 + 72, bodyBottom - 1));
  EXPECT_TRUE(dark(18 + 72, bodyBottom + 1));
  EXPECT_FALSE(dark(18 + 72, bodyBottom + 2));
}
