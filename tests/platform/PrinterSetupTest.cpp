// Page setups as texts, and the print service that prints into a PDF file, judged by qpdf and
// poppler.
#include "platform/PrintServices.h"
#include "platform/PrinterSetup.h"

#include "tests/support/TestSupport.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QPageSize>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::PrinterSetup;

namespace {

// The smallest rectangle holding every pixel darker than mid grey.
QRect DarkArea(const QImage& picture) {
  // Starts as a null rectangle, and united() with a null one returns the other, so the first dark
  // pixel becomes the whole area. A picture without dark pixels, or one that failed to load and so
  // is 0 by 0, gives a null rectangle back.
  QRect area;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      if (qGray(picture.pixel(x, y)) < 128) area = area.united(QRect(x, y, 1, 1));
    }
  }
  return area;
}

}  // namespace

// Margins are read in the order left, top, right, bottom, and positions count from the margins'
// corner, so the paper's own edge is negative. For the A4 landscape case the width is 842 - 36 -
// 36 = 770, the height 595 - 20.5 - 72.25 = 502.25, and the page starts at -36, -20.5.
TEST(PrinterSetup, SetupStringsReadBackExactly) {
  struct Case {
    QString text;
    double pageWidth, pageHeight, width, height, pageLeft, pageTop;
  } cases[] = {
      {"tabrix-page-setup 1;printer=;size=Letter;orientation=portrait;margins=18,18,18,18", 612, 792, 576, 756, -18,
       -18},
      {"tabrix-page-setup 1;printer=Office%3B%20Laser%2F2;size=A4;orientation=landscape;margins=36,20.5,36,72.25",
       842, 595, 770, 502.25, -36, -20.5},
      {"tabrix-page-setup 1;printer=p;size=custom:300x400;orientation=portrait;margins=0,0,10.5,0", 300, 400, 289.5,
       400, 0, 0},
  };
  for (const Case& c : cases) {
    PrinterSetup setup;
    ASSERT_TRUE(setup.SetSetupString(c.text)) << c.text.toStdString();
    // Compared as text, so numbers and escapes must be written just as they were read: 20.5 stays
    // 20.5.
    EXPECT_EQ(setup.SetupString(), c.text);
    EXPECT_NEAR(setup.PageWidth(), c.pageWidth, 0.01) << c.text.toStdString();
    EXPECT_NEAR(setup.PageHeight(), c.pageHeight, 0.01);
    EXPECT_NEAR(setup.Width(), c.width, 0.01);
    EXPECT_NEAR(setup.Height(), c.height, 0.01);
    EXPECT_NEAR(setup.PageLeft(), c.pageLeft, 0.01);
    EXPECT_NEAR(setup.PageTop(), c.pageTop, 0.01);
  }
  // Semicolons separate the fields, so one inside a printer name has to travel as %3B. This takes
  // the second case by its index: keep that case second when adding others.
  PrinterSetup named;
  ASSERT_TRUE(named.SetSetupString(cases[1].text));
  EXPECT_EQ(named.PrinterName, "Office; Laser/2");
}

// Nearly every text departs from a valid one in a single point: the version, a negative margin, an
// unknown size or orientation, a missing margin, a number not in its shortest plain form (18.0,
// 1e1), the field order, a trailing semicolon. Margins of 400 and 400 leave nothing of a page 612
// wide.
TEST(PrinterSetup, TextsThatDoNotReadBackLeaveTheDefaults) {
  const QString defaults = PrinterSetup().SetupString();
  const QString texts[] = {
      "",
      "garbage",
      "tabrix-page-setup 2;printer=;size=Letter;orientation=portrait;margins=18,18,18,18",
      "tabrix-page-setup 1;printer=;size=Letter;orientation=portrait;margins=-1,18,18,18",
      "tabrix-page-setup 1;printer=;size=Lettre;orientation=portrait;margins=18,18,18,18",
      "tabrix-page-setup 1;printer=;size=Letter;orientation=sideways;margins=18,18,18,18",
      "tabrix-page-setup 1;printer=;size=Letter;orientation=portrait;margins=18,18,18",
      "tabrix-page-setup 1;printer=;size=Letter;orientation=portrait;margins=18.0,18,18,18",
      "tabrix-page-setup 1;printer=;size=Letter;orientation=portrait;margins=1e1,18,18,18",
      "tabrix-page-setup 1;printer=;size=Letter;orientation=portrait;margins=400,18,400,18",
      "tabrix-page-setup 1;printer=;size=custom:0x400;orientation=portrait;margins=0,0,0,0",
      "tabrix-page-setup 1;size=Letter;printer=;orientation=portrait;margins=18,18,18,18",
      "tabrix-page-setup 1;printer=;size=Letter;orientation=portrait;margins=18,18,18,18;",
  };
  for (const QString& text : texts) {
    PrinterSetup setup;
    // Set to something other than the defaults first, so that the check below shows a refused text
    // resets the setup instead of leaving the earlier values.
    ASSERT_TRUE(setup.SetSetupString(
        "tabrix-page-setup 1;printer=;size=A5;orientation=landscape;margins=1,2,3,4"));
    EXPECT_FALSE(setup.SetSetupString(text)) << text.toStdString();
    EXPECT_EQ(setup.SetupString(), defaults) << text.toStdString();
  }
}

TEST(PrintService, TheTestServicePrintsPagesIntoAPDFFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("job.pdf");
  // Shared, so the test can still read the count of openings after the service has been installed.
  auto service = std::make_shared<platform::PdfFilePrintService>(path);
  const auto previous = platform::PrintService::Install(service);
  PrinterSetup setup;
  ASSERT_TRUE(setup.SetSetupString("tabrix-page-setup 1;printer=;size=Letter;orientation=portrait;margins=18,18,18,18"));
  {
    auto g = platform::PrintService::Current().OpenPrinter(setup);
    ASSERT_TRUE(g);
    EXPECT_NEAR(g->Width(), 576, 0.01);
    g->PenHeight = 2;
    g->DrawLine(50, 0, 150, 0);  // on the paper: 68..168 by 18..19
    auto sharer = g;             // a second holder, as a report printed on the same run
    ASSERT_TRUE(g->NextPage());
    // The second page is drawn after this holder lets go, so the job must stay open until the last
    // holder is gone, at the end of the block. The file is read only after that.
    g.reset();
    sharer->TextSize = 20;
    sharer->DrawString("Marker", 100, 200);
  }
  platform::PrintService::Install(previous);
  // Sharing the surface and going to a second page count as one opening.
  EXPECT_EQ(service->Opened, 1);

  testsupport::RunTool("qpdf", {"--check", path});
  const QString info = testsupport::RunTool("pdfinfo", {path});
  EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+2\\n"))) << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+612 x 792 pts"))) << info.toStdString();

  // At 72 dots per inch one pixel is one point, so the pixel positions below are page positions:
  // drawing coordinates plus the margin of 18. The line from 50 to 150 covers columns 68 to 168,
  // which is 101 pixels.
  testsupport::RunTool("pdftoppm", {"-r", "72", "-png", path, dir.filePath("p")});
  // The line on the first page, the word on the second, both placed from the margins' corner.
  EXPECT_EQ(DarkArea(QImage(dir.filePath("p-1.png"))), QRect(68, 18, 101, 2));
  const QRect word = DarkArea(QImage(dir.filePath("p-2.png")));
  EXPECT_NEAR(word.left(), 119, 1.5);
  // On the baseline at 218; the reader's text rasteriser may leave the lowest row lighter.
  EXPECT_NEAR(word.bottom(), 217, 1);
  EXPECT_NEAR(word.width(), 60, 2);  // ink of a 62-point advance
}

TEST(PrintService, AnAbortedJobLeavesNoFile) {
  QTemporaryDir dir;
  platform::PdfFilePrintService service(dir.filePath("aborted.pdf"));
  PrinterSetup setup;
  auto g = service.OpenPrinter(setup);
  ASSERT_TRUE(g);
  g->FillRect(0, 0, 100, 100);
  // One page is already finished when the job is aborted, so the abort has to discard that one
  // too.
  ASSERT_TRUE(g->NextPage());
  g->DrawString("page two", 10, 10);
  EXPECT_TRUE(g->Abort());
  EXPECT_FALSE(g->IsOpen());
  EXPECT_FALSE(g->NextPage());
  g->DrawLine(0, 0, 10, 10);  // nothing more is drawn, and nothing fails
  // The file is looked for only after the surface is released, since letting go of an aborted job
  // must not write it either.
  g.reset();
  EXPECT_FALSE(QFile::exists(dir.filePath("aborted.pdf")));
}

TEST(PrintService, ACancelledDialogGivesNoSurface) {
  auto service = std::make_shared<platform::PdfFilePrintService>(QString());
  service->Cancel = true;
  PrinterSetup setup;
  // A cancelled dialog comes back as a null pointer, so callers have to test the surface before
  // drawing on it.
  EXPECT_EQ(service->OpenPrinter(setup), nullptr);
}
