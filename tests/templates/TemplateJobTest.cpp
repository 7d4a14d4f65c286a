// Jobs and documents: what a job start resets, progress reporting, preview pictures over a job
// and a preview page that cannot be made, and paper printing page by page.
#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "platform/Graphics.h"
#include "platform/PrintServices.h"
#include "platform/PrinterGraphics.h"
#include "platform/PrinterSetup.h"
#include "records/Invoice.h"
#include "tests/templates/InvoiceTestSupport.h"
#include "tests/templates/TemplateTestSupport.h"

#include <QLabel>
#include <QProgressBar>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Installs fresh default preferences for every test and puts back the shared pointer it found, so
// a changed setting does not reach the next test.
class TemplateJob : public ::testing::Test {
protected:
  void SetUp() override {
    saved_ = SharedLibrary::Pref;
    auto prefs = std::make_shared<Prefs>();
    prefs->SetDefaultPreferences();
    SharedLibrary::Pref = prefs;
    // The helper lists the built-in invoice templates in their own order, and the tests here use
    // the first.
    invoice1_ = BuiltInInvoiceTemplates(dir_).front();
  }
  void TearDown() override {
    SharedLibrary::Pref = saved_;
    // Reset here rather than in the test that sets it, so it is cleared even when a failed ASSERT
    // leaves that test early.
    SharedLibrary::TestMode = false;
  }

  // Rows(3) gives Row0, Row1 and Row2; the count passed in decides how many pages an invoice
  // takes.
  QStringList Rows(int count) {
    QStringList rows;
    for (int i = 0; i < count; ++i) rows << QString("Row%1").arg(i);
    return rows;
  }

  TempHome home_;
  QTemporaryDir dir_;
  QString invoice1_;
  std::shared_ptr<Prefs> saved_;
  ScopedMessages messages_;
};

}  // namespace

TEST_F(TemplateJob, NewJobKeepsPreviewPicturesAndDropsSurfaces) {
  TestInvoiceTemplate t;
  ASSERT_TRUE(t.Load(invoice1_));
  t.RenderPreview(MakeInvoice(Rows(2)));
  t.RenderPreview(MakeInvoice(Rows(30)));
  t.SetPageSetup(std::make_shared<platform::PrinterSetup>());
  QImage picture(10, 10, QImage::Format_RGB32);
  t.SetGraphics(std::make_shared<platform::Graphics>(picture));
  t.NewJob();
  EXPECT_EQ(t.GetGraphics(), nullptr);
  EXPECT_EQ(t.GetPageSetup(), nullptr);
  EXPECT_FALSE(t.HasPdf());
  EXPECT_TRUE(t.Previewing());
  EXPECT_EQ(t.GetPages().size(), 3u);  // one page, then two
  // Once the disk has them, only the last page is a picture in memory; the others are read
  // back from the spool.
  const std::vector<QImage> pages = t.GetPages();
  ASSERT_TRUE(t.PageStore()->Settle());
  EXPECT_EQ(t.PageStore()->BytesInMemory(), pages.back().sizeInBytes());
  // The second preview ran to two pages, so the counters have to go back to their starting values:
  // page 1, no pages counted, top at 0.
  EXPECT_EQ(t.CurrPage, 1);
  EXPECT_EQ(t.PagesNeeded, 0);
  EXPECT_EQ(t.CurrTop, 0);
}

TEST_F(TemplateJob, APreviewPageThatCannotBeMadeEndsTheDocumentAfterItsMessage) {
  // Paper wider than any picture may be: the widest page with margins as wide on both sides.
  const QByteArray text = R"(<invoicetemplate width="14400" height="100" topmargin="0" leftmargin="14400" rightmargin="14400">
      <header left="0" width="300" height="20"/><body left="0" width="300"><entry height="20">
      <field top="0" left="0" width="200" height="10" value="entdesc"/></entry></body></invoicetemplate>)";
  TestInvoiceTemplate t;
  ASSERT_TRUE(t.Load(WriteTemplate(dir_, "huge", text)));
  // The page is 14400 + 14400 + 14400 = 43200 points wide, over the 20,000 allowed for a side. The
  // bounds and the failed preview are told in one message, not two.
  EXPECT_FALSE(t.AddPreviewPage());
  EXPECT_EQ(messages_->Texts(),
            QStringList{"Page Size Out of Bounds\n\nWith its margins the template's page is 43200 by 100 points; a preview "
                        "page is from 1 to 20,000 points a side and at most 134,217,728 points in all.\n\nCould not "
                        "create the preview."});
  // The first page drawn elsewhere; the second cannot be made.
  QImage first(300, 100, QImage::Format_RGB32);
  // Page one gets a surface made by hand, so the failure falls on page two, in the middle of a
  // document.
  t.SetGraphics(std::make_shared<platform::Graphics>(first));
  t.Preview(true);
  t.NewInvoice(MakeInvoice(Rows(10)));
  // A page of 100 points holds at most five rows of 20, and the first also carries the 20-point
  // header, so two pages hold nine rows at most and ten rows need a third.
  EXPECT_EQ(t.PagesNeeded, 3);
  t.Print();
  // Printing stops on the page that failed and does not go on to page three. The second message is
  // the one from this run; the first came from the direct call above.
  EXPECT_EQ(t.CurrPage, 2);
  EXPECT_EQ(messages_->Texts().size(), 2);
  EXPECT_TRUE(t.GetPages().empty());
  // Locals are destroyed in reverse order, so the picture would go before the template. The
  // surface over it is let go while the picture still exists.
  t.SetGraphics(nullptr);
}

TEST_F(TemplateJob, EveryCopyStartsAtPageOne) {
  TestInvoiceTemplate t;
  ASSERT_TRUE(t.Load(invoice1_));
  // Both copies come from one template object, so a page counter left over from the first would
  // show in the second copy's "Page: 1 of 2".
  for (int copy = 0; copy < 2; ++copy) {
    const QString pdf = dir_.filePath(QString("copy%1.pdf").arg(copy));
    t.RenderPdf(MakeInvoice(Rows(30)), pdf);
    const auto pages = PdfWords(pdf);
    // An ASSERT, because the next line indexes the first page.
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_TRUE(PageText(pages[0]).contains("Page: 1 of 2")) << copy;
  }
}

TEST_F(TemplateJob, PaperPrintsEachPageOnTheNextPrinterPage) {
  const QString pdf = dir_.filePath("paper.pdf");
  platform::PdfFilePrintService service(pdf);
  auto setup = std::make_shared<platform::PrinterSetup>();
  auto printer = service.OpenPrinter(*setup);
  ASSERT_TRUE(printer && printer->IsOpen());
  TestInvoiceTemplate t;
  ASSERT_TRUE(t.Load(invoice1_));
  t.NewJob();
  t.RenderPaper(MakeInvoice(Rows(70)), printer, setup);
  // The test gives up its own hold on the printer first; otherwise NewJob would not release the
  // last one and the PDF might be unfinished when qpdf counts its pages.
  printer.reset();
  t.NewJob();  // the job is sent when the surface is let go
  EXPECT_EQ(RunTool("qpdf", {"--show-npages", pdf}).trimmed(), "3");
}

TEST_F(TemplateJob, ProgressStepsTheBarAndLabelOrWritesWhyNot) {
  SharedLibrary::TestMode = true;
  TestInvoiceTemplate t;
  // Called before a bar or label is set, this must not fail: it logs one "was not setup" line for
  // each, besides the progress text.
  t.UpdateProgress("Printing 1");
  QProgressBar bar;
  bar.setRange(0, 2);
  QLabel label;
  t.SetStatusProgressBar(&bar);
  t.SetStatusLabelField(&label);
  // Three steps on a bar from 0 to 2 have to leave it at 2, its top, with the label showing the
  // last text.
  for (const char* text : {"a", "b", "c"}) t.UpdateProgress(text);
  EXPECT_EQ(bar.value(), 2);
  EXPECT_EQ(label.text(), "c");
  const QString log = ReadTextFile(SharedLibrary::DebugLogPath());
  EXPECT_TRUE(log.contains(": Could not update progress bar, was not setup\n"));
  EXPECT_TRUE(log.contains(": Could not update progress text, was not setup\n"));
  EXPECT_TRUE(log.contains(": Template.UpdateProgress: Printing 1\n"));
  // One call without the bar and label and three with them: the text is logged in both situations,
  // while the two "was not setup" lines come from the first call alone.
  EXPECT_EQ(log.count("Template.UpdateProgress: "), 4);
  EXPECT_EQ(log.count("was not setup"), 2);
}
