// Paper and preview outputs: the page setup stored per kind (asked for once), one print dialog
// per job with a new sheet per later document, the credit-card report on the invoice run's
// printer, aborted jobs, and preview pictures in page order.
#include "tests/templates/InvoiceTestSupport.h"
#include "tests/templates/TemplateTestSupport.h"
#include "tests/templates/outputs/OutputTestSupport.h"

#include "app/BuiltInTemplates.h"
#include "app/Prefs.h"
#include "platform/FontFaces.h"
#include "platform/PrintServices.h"
#include "records/Invoice.h"
#include "records/Customer.h"
#include "records/Entry.h"
#include "app/GlobalVariables.h"
#include "templates/outputs/EmailInvoiceTemplate.h"
#include "templates/outputs/PaperInvoiceTemplate.h"
#include "templates/outputs/PaperReportTemplate.h"
#include "templates/outputs/PreviewInvoiceTemplate.h"
#include "templates/outputs/PreviewReportTemplate.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QProcess>
#include <QTimeZone>
#include <algorithm>
#include <array>
#include <functional>
#include <iostream>
#include <map>
#include <numeric>

namespace {

// Exposes the job state the tests look at.
template <class Output>
class Open : public Output {
public:
  using Output::PrintFlg;
};

// Fixture for jobs run against the scripted printer and page setup services. A test stores a page
// setup preference, runs a job through Load, NewJob, one or more documents and EndJob, and then
// reads the file at printed with pdfinfo or pdftotext. Successive jobs share that one path and the
// same service counters, so a test that runs several jobs removes the file or resets a counter
// wherever an earlier result could pass for a new one.
class Outputs : public PaperTest {
protected:
  void SetUp() override {
    PaperTest::SetUp();
    // value(0) yields an empty path if the list is empty, so a later Load fails its assertion
    // instead of an index going out of range.
    invoiceTemplate = BuiltInInvoiceTemplates(templates).value(0);
  }
  QString Pref(const QString& name) const { return SharedLibrary::Pref->GetPreferenceString(name); }
  // The page setup that most tests store, as the preference text. QMarginsF takes left, top,
  // right, bottom, so the sides get 20 points and the top and bottom 30. Tests also compare
  // read-back settings with this exact string.
  static QString A4() {
    platform::PrinterSetup setup;
    setup.Layout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 30, 20, 30),
                               QPageLayout::Point);
    return setup.SetupString();
  }
  // Load takes a path, so the built-in text is first written to a file in dir under the folder's
  // name. An unknown folder gives an empty path, which then fails the caller's assertion on Load.
  QString BuiltInReport(const char* folder) {
    const QString text = BuiltIn(folder);
    return text.isEmpty() ? QString() : WriteTemplate(dir, folder, text.toUtf8());
  }
  // pdfinfo's page count and first page size of the printed file.
  QString Info(const QString& key) const {
    // pdfinfo runs again on each call, so the answer describes the file as it is now, not as it
    // was after an earlier job.
    const QString info = testsupport::RunTool("pdfinfo", {printed});
    for (const QString& line : info.split('\n')) {
      // The colon belongs to the match, so a key has to be the full label. For "Pages" the line
      // "Pages:   3" is cut after six characters and trimmed to "3".
      if (line.startsWith(key + ":")) return line.mid(key.size() + 1).trimmed();
    }
    // A key that is not found, or a tool run without output, gives an empty string, so a
    // comparison with a page count fails rather than passing by accident.
    return {};
  }
  // One paper invoice job over the invoices, each printed in that many copies.
  void PrintInvoices(int invoices, int copies) {
    // One template object carries the whole job, so the print dialog belongs to the job and not to
    // a document. The job prints invoices times copies documents: (3, 1) gives three and (1, 2)
    // gives two. A failed assertion here leaves this helper but not the calling test, which
    // notices it through its page count.
    PaperInvoiceTemplate paper;
    ASSERT_TRUE(paper.Load(invoiceTemplate));
    paper.NewJob();
    for (int i = 0; i < invoices; ++i) {
      // The invoice is made once and passed to NewInvoice again for each copy, so copies are
      // repeated documents of the same object rather than a printer setting.
      auto invoice = MakeInvoice({QStringLiteral("Work %1").arg(i)});
      for (int copy = 0; copy < copies; ++copy) {
        ASSERT_TRUE(paper.NewInvoice(invoice));
        paper.Print();
        paper.EndInvoice();
      }
    }
    // The job is closed once, after the last document. The callers read the printed file after
    // this point.
    paper.EndJob();
  }
  QString invoiceTemplate;
};

TEST_F(Outputs, OnePrintDialogPerJobAndASheetPerDocument) {
  // With a setup already stored no page setup dialog is due, which is what the Shown count of 0
  // below depends on.
  SharedLibrary::Pref->UpdatePreference("invoice page setup", A4());
  PrintInvoices(3, 1);
  EXPECT_EQ(printer->Opened, 1);
  EXPECT_EQ(pageSetup->Shown, 0);
  EXPECT_EQ(Info("Pages"), "3");
  // The stored page setup is the one printed on.
  EXPECT_TRUE(Info("Page size").endsWith("(A4)")) << Info("Page size").toStdString();
  // The first job's file has to go, or its three pages could be counted as the second job's. The
  // Opened counter is not reset, so the second job is expected to bring it to 2.
  QFile::remove(printed);
  PrintInvoices(1, 2);
  EXPECT_EQ(printer->Opened, 2);
  EXPECT_EQ(Info("Pages"), "2");
}

// Runs two jobs in a row for each preference and starting value, because the difference shows in
// the second job: a confirmed setup was stored and is not asked for again, while a cancelled one
// leaves the preference empty and the dialog returns.
TEST_F(Outputs, ThePageSetupIsAskedForOnceAndStored) {
  struct Case {
    const char* stored;
    bool confirm;
    bool storedAfter;  // the confirmed setup is stored and no longer asked for
  };
  // An empty setting and a text that cannot be parsed must both lead to the dialog. The cancelled
  // case has storedAfter false, since a refusal must not be remembered as an answer.
  const std::vector<Case> cases = {
      {"", true, true},
      {"", false, false},
      {"garbage", true, true},
  };
  for (const char* key : {"invoice page setup", "report page setup"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(key) + " / " + c.stored + (c.confirm ? " / confirm" : " / cancel"));
      SharedLibrary::Pref->UpdatePreference(key, c.stored);
      // The service lives as long as the fixture, so its counter restarts for each case. Otherwise
      // the expected 1 or 2 would include dialogs from earlier cases.
      pageSetup->Shown = 0;
      pageSetup->Confirm = c.confirm;
      // The script offers A4 even when it is going to cancel, so the paper check below also proves
      // that a cancelled choice is not used.
      pageSetup->ChosenSetup = A4();
      for (int job = 0; job < 2; ++job) {
        QFile::remove(printed);
        // The pointer is wrapped in a QLatin1String because comparing two const char pointers with
        // == would compare addresses, not text.
        if (QLatin1String(key) == QLatin1String("invoice page setup")) {
          PrintInvoices(1, 1);
        } else {
          PaperReportTemplate report;
          ASSERT_TRUE(report.Load(BuiltInReport("Credit Report")));
          report.NewJob();
          // A null row list is a report without rows. It still prints one page, as the page count
          // after this branch requires.
          ASSERT_TRUE(report.NewReport(nullptr));
          report.Print();
          report.EndReport();
          report.EndJob();
        }
        EXPECT_EQ(Info("Pages"), "1");
        // Cancelling the page setup does not cancel the print. The job still gives a page, on
        // paper that is not A4.
        EXPECT_EQ(Info("Page size").endsWith("(A4)"), c.confirm) << Info("Page size").toStdString();
      }
      // Confirmed: job one asks and stores, job two finds the setting, so one dialog in total.
      // Cancelled: nothing is stored, so both jobs ask, which makes two.
      EXPECT_EQ(pageSetup->Shown, c.storedAfter ? 1 : 2);
      if (c.storedAfter) {
        // The stored text is parsed and written out again before it is compared, which shows both
        // that it is readable and that nothing is lost in the round trip.
        platform::PrinterSetup readBack;
        EXPECT_TRUE(readBack.SetSetupString(Pref(key)));
        EXPECT_EQ(readBack.SetupString(), A4());
      } else {
        EXPECT_EQ(Pref(key), "");
      }
    }
  }
  // No message box appears in any case, so unreadable settings lead to the dialog without a
  // complaint to the person.
  EXPECT_TRUE(messages->shown.empty());
}

// The refusal has to leave the job as if it had not begun: NewInvoice returns false,
// BeginningOfJob stays true, no graphics are set and no file is written, even though EndJob is
// still called.
TEST_F(Outputs, ACancelledPrintDialogStartsNothing) {
  SharedLibrary::Pref->UpdatePreference("invoice page setup", A4());
  printer->Cancel = true;
  Open<PaperInvoiceTemplate> paper;
  ASSERT_TRUE(paper.Load(invoiceTemplate));
  paper.NewJob();
  // The graphics are cleared beforehand, so a null found after the refused start shows that the
  // start set no printer surface.
  paper.SetGraphics(nullptr);
  EXPECT_FALSE(paper.NewInvoice(MakeInvoice({"One"})));
  EXPECT_TRUE(paper.BeginningOfJob);
  EXPECT_EQ(paper.GetGraphics(), nullptr);
  paper.EndJob();
  EXPECT_FALSE(QFileInfo::exists(printed));
}

// A document is completed before the abort, so there is real output to throw away. The abort must
// drop the graphics, and the EndJob that follows it must not bring the file back.
TEST_F(Outputs, AnAbortedJobPrintsNothing) {
  SharedLibrary::Pref->UpdatePreference("invoice page setup", A4());
  PaperInvoiceTemplate paper;
  ASSERT_TRUE(paper.Load(invoiceTemplate));
  paper.NewJob();
  ASSERT_TRUE(paper.NewInvoice(MakeInvoice({"One"})));
  paper.Print();
  paper.EndInvoice();
  EXPECT_TRUE(paper.AbortJob());
  EXPECT_EQ(paper.GetGraphics(), nullptr);
  paper.EndJob();
  EXPECT_FALSE(QFileInfo::exists(printed));
}

// The report borrows the invoice run's graphics and page setup instead of opening its own. Order
// matters: the last invoice is ended, the surface is handed over, a new sheet is begun, the report
// is run, and the invoice job is closed last, since the surface came from it.
TEST_F(Outputs, TheCreditCardReportPrintsOnTheInvoiceRunsPrinter) {
  SharedLibrary::Pref->UpdatePreference("invoice page setup", A4());
  PaperInvoiceTemplate invoices;
  ASSERT_TRUE(invoices.Load(invoiceTemplate));
  invoices.NewJob();
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(invoices.NewInvoice(MakeInvoice({"Work"})));
    invoices.Print();
    invoices.EndInvoice();
  }
  // The report's own setting is empty: a dialog would show if it looked for one.
  PaperReportTemplate report;
  ASSERT_TRUE(report.Load(BuiltInReport("Credit Report")));
  report.NewJob();
  // Graphics and page setup are both passed after NewJob and before NewReport. The setup comes
  // along because the report's own preference is empty here and would otherwise be asked for.
  report.SetGraphics(invoices.GetGraphics());
  report.SetPageSetup(invoices.GetPageSetup());
  // The second invoice has finished on the current sheet, so the caller moves on before the report
  // draws. This gives two invoice pages plus one report page, the three counted below.
  ASSERT_TRUE(std::dynamic_pointer_cast<platform::PrinterGraphics>(invoices.GetGraphics())->NextPage());
  ASSERT_TRUE(report.NewReport(Rows({{"fldCustomerName=Acme", "fldIntInvoiceNbr=42", "fldCurAmountDue=10"}})));
  report.Print();
  report.EndReport();
  // The report's job ends while the invoice job is still open. Ending it must not close the shared
  // printer job or open a second one, which the single dialog and the three pages confirm.
  report.EndJob();
  invoices.EndJob();
  EXPECT_EQ(printer->Opened, 1);
  EXPECT_EQ(pageSetup->Shown, 0);
  EXPECT_EQ(Info("Pages"), "3");
}

TEST_F(Outputs, PreviewPicturesFollowThePagesOfTheWholeJob) {
  // The clock stands still so that a date or time drawn on a page is the same in the whole job and
  // in the separate renderings. The pictures are later compared pixel by pixel.
  testsupport::ScopedClock clock(QDateTime(QDate(2024, 3, 5), QTime(9, 30), QTimeZone::utc()));
  // Forty entries make the first invoice run over to a second page. With the one-page invoice that
  // gives the three pictures expected below, and it shows that the pages of a longer document stay
  // together.
  QStringList many;
  for (int i = 0; i < 40; ++i) many << QStringLiteral("Entry %1").arg(i);
  const auto twoPages = MakeInvoice(many);
  const auto onePage = MakeInvoice({"Single"});
  // A different invoice number, so that the two documents differ in more than their entries.
  onePage->InvoiceID = 43;

  PreviewInvoiceTemplate preview;
  ASSERT_TRUE(preview.Load(invoiceTemplate));
  preview.NewJob();
  for (const auto& invoice : {twoPages, onePage}) {
    ASSERT_TRUE(preview.NewInvoice(invoice));
    preview.Print();
    preview.EndInvoice();
  }
  preview.EndJob();
  // A preview does not ask for a page setup although none was stored, but it still has one to
  // offer afterwards.
  EXPECT_EQ(pageSetup->Shown, 0);
  ASSERT_NE(preview.GetPageSetup(), nullptr);
  const std::vector<QImage> pages = preview.GetPages();
  ASSERT_EQ(pages.size(), 3u);

  // Each document drawn alone gives the same pictures, in the same order.
  std::vector<QImage> alone;
  for (const auto& invoice : {twoPages, onePage}) {
    TestInvoiceTemplate single;
    ASSERT_TRUE(single.Load(invoiceTemplate));
    single.NewJob();
    single.RenderPreview(invoice);
    // Pages are appended document by document, so index i here stands for the same page as index i
    // of the whole job.
    for (const QImage& page : single.GetPages()) alone.push_back(page);
  }
  ASSERT_EQ(alone.size(), 3u);
  for (size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE(i);
    // One pixel per point with the margins added to the template's page: 576 + 18 + 18 = 612 wide
    // and 720 + 18 + 54 = 792 high.
    EXPECT_EQ(pages[i].size(), QSize(612, 792));
    EXPECT_EQ(pages[i].depth(), 16);
    EXPECT_EQ(pages[i].pixelColor(2, 2), QColor(Qt::white));
    EXPECT_TRUE(pages[i] == alone[i]);
  }
  // The comparison with the separate renderings would also pass if every picture were the same
  // one, so pages known to differ are checked against each other.
  EXPECT_FALSE(pages[0] == pages[1]);
  EXPECT_FALSE(pages[0] == pages[2]);
}

// No customer matches the name, so the query gives no rows. The preview must still hold one page
// and show no message, rather than treat an empty result as a failure.
TEST_F(Outputs, AReportWithoutRowsPreviewsOnePage) {
  PreviewReportTemplate preview;
  ASSERT_TRUE(preview.Load(BuiltInReport("Accounts Receivable")));
  preview.AddParameter("customer_name", "nobody at all", "string");
  preview.AddParameter("greater_than_balance", "0", "number");
  preview.NewJob();
  ASSERT_TRUE(preview.NewReport());
  preview.Print();
  preview.EndReport();
  preview.EndJob();
  EXPECT_EQ(preview.GetPages().size(), 1u);
  EXPECT_TRUE(messages->shown.empty());
}

// A page no picture may hold, too wide or of no size at all, is refused once, and says so.
TEST_F(Outputs, APreviewPageOutOfBoundsIsRefusedOnceAndSaysSo) {
  // The size in the message includes the margins. The first page is 14400 + 14400 + 14400 = 43200
  // wide and 720 + 18 + 54 = 792 high, refused for its width although its 34,214,400 points are
  // within the total. The second is 612 + 36 = 648 by -900 + 72 = -828, below the minimum of 1.
  struct Case {
    const char* page;  // the template's size and margin attributes
    QString size;      // as the message gives it
  };
  // The widest page a template may give, with margins as wide on both sides; a negative height.
  for (const Case& c : {Case{R"(width="14400" height="720" topmargin="18" bottommargin="54" leftmargin="14400" rightmargin="14400")",
                             "43200 by 792"},
                        Case{R"(width="612" height="-900" topmargin="18" bottommargin="54" leftmargin="18" rightmargin="18")",
                             "648 by -828"}}) {
    SCOPED_TRACE(c.page);
    // Texts() is compared with a list of exactly one message, so the box of the previous case must
    // not remain in it.
    messages->shown.clear();
    const QString path = WriteTemplate(dir, "huge", QByteArray("<invoicetemplate ") + c.page +
                                                        R"(><body><entry height="18"/></body></invoicetemplate>)");
    PreviewInvoiceTemplate preview;
    ASSERT_TRUE(preview.Load(path));
    preview.NewJob();
    // Load accepts the template and the refusal comes when the document starts. Print is therefore
    // not called, and no page may have been left behind.
    EXPECT_FALSE(preview.NewInvoice(MakeInvoice({"One"})));
    EXPECT_TRUE(preview.GetPages().empty());
    EXPECT_EQ(messages->Texts(),
              QStringList{"Page Size Out of Bounds\n\nWith its margins the template's page is " + c.size +
                          " points; a preview page is from 1 to 20,000 points a side and at most 134,217,728 points in "
                          "all.\n\nCould not create the preview."});
  }
}

// Accounts Receivable with balances and a total past a hundred million, on paper and in the
// preview: every figure whole on its line, no text over another, and the preview's pictures
// inked where the printed pages are.
TEST_F(Outputs, AReportsLargeFiguresAreWholeOnPaperAndInThePreview) {
  // The three balances add up to 309,999,999.98, the fourth figure looked for below. The figures
  // are this wide to strain the room of the amount column.
  Sqlite("INSERT INTO customer (customer_id, customer_name, current_balance, active_flg) VALUES "
         "('A', 'Alpha', 199999999.98, 'Y'), ('B', 'Beta', 99999999.99, 'Y'), ('C', 'Carter', 10000000.01, 'Y')");
  const QString file = BuiltInReport("Accounts Receivable");
  // Taking the base class lets the same calls drive paper and preview, so a difference between
  // them comes from the output and not from how it was run. An assertion that fails in here ends
  // the lambda, not the test.
  const auto start = [&](ReportTemplate& report) {
    ASSERT_TRUE(report.Load(file));
    report.AddParameter("customer_name", "", "string");
    report.AddParameter("greater_than_balance", "0", "number");
    report.NewJob();
    ASSERT_TRUE(report.NewReport());
    report.Print();
    report.EndReport();
    report.EndJob();
  };
  {
    PaperReportTemplate paper;
    start(paper);
  }
  PreviewReportTemplate preview;
  start(preview);
  const auto pages = PdfWords(printed);
  ASSERT_EQ(pages.size(), 1u);
  const QString text = PageText(pages[0]);
  for (const char* figure : {"$199,999,999.98", "$99,999,999.99", "$10,000,000.01", "$309,999,999.98"}) {
    EXPECT_TRUE(text.contains(QLatin1String(figure))) << figure << " in " << text.toStdString();
  }
  // Finds a figure whose cents were split or cut: a digit, a point and a single digit with no
  // other after it. "99,999,999.9 9" matches and "99,999,999.99" does not.
  static const QRegularExpression broken(QStringLiteral("\\d\\.\\d(?!\\d)"));
  EXPECT_FALSE(text.contains(broken)) << text.toStdString();
  // U+2026 is the sign put where text was cut to fit, so its absence means that no field was
  // shortened.
  EXPECT_FALSE(text.contains(QChar(0x2026))) << text.toStdString();
  EXPECT_EQ(Overprinted(pages[0]), QStringList());
  // At 72 dots per inch a pixel is a point, the scale of the preview's pictures. With -singlefile
  // the tool adds no page number, so the name is just the prefix and ".png".
  const QString rendered = dir.filePath("report-page");
  testsupport::RunTool("pdftoppm", {"-r", "72", "-png", "-singlefile", printed, rendered});
  const QImage printedPage(rendered + ".png");
  ASSERT_EQ(preview.GetPages().size(), 1u);
  // Inked rows are compared by their index, which means something only when both pictures have the
  // same size.
  ASSERT_EQ(printedPage.size(), preview.GetPages()[0].size());
  const std::set<int> previewRows = InkedRows(preview.GetPages()[0]), paperRows = InkedRows(printedPage);
  // Both directions are needed, since each check reports just the rows found in its first set and
  // not in its second.
  EXPECT_EQ(InkedOnlyIn(previewRows, paperRows), QStringList()) << "inked in the preview only";
  EXPECT_EQ(InkedOnlyIn(paperRows, previewRows), QStringList()) << "inked on paper only";
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
}

// A report on paper prints the pages and copies the print dialog chose, each page as it is
// in the whole report (its rows and its "Page x of y"), found by the first customer it lists.
TEST_F(Outputs, AReportPrintsThePagesAndCopiesThePrintDialogChose) {
  // Numbers padded to three digits give names such as "Name 007", which the pattern below finds
  // whole. The 160 rows are there to fill at least four pages.
  QStringList values;
  for (int i = 0; i < 160; ++i) values << QStringLiteral("('N%1', 'Name %1', 10, 'Y')").arg(i, 3, 10, QChar(u'0'));
  Sqlite("INSERT INTO customer (customer_id, customer_name, current_balance, active_flg) VALUES " + values.join(", "));
  // Sets the dialog's answers, prints the report and returns one entry per printed sheet: the
  // first customer on it, with "+total" if the total is there too. A customer is listed once, so
  // this entry identifies the report page. A range of 0 to 0 stands for the whole report.
  const auto sheets = [&](int from, int to, int copies) {
    printer->FromPage = from;
    printer->ToPage = to;
    printer->Copies = copies;
    {
      PaperReportTemplate paper;
      EXPECT_TRUE(paper.Load(BuiltInReport("Accounts Receivable")));
      paper.AddParameter("customer_name", "", "string");
      paper.AddParameter("greater_than_balance", "0", "number");
      paper.NewJob();
      EXPECT_TRUE(paper.NewReport());
      paper.Print();
      paper.EndReport();
      paper.EndJob();
    }
    QStringList firsts;
    static const QRegularExpression name(QStringLiteral("Name \\d{3}"));
    for (const auto& page : PdfWords(printed)) {
      const QString text = PageText(page);
      firsts << name.match(text).captured() + (text.contains(QStringLiteral("TOTAL")) ? "+total" : "");
    }
    return firsts;
  };
  const QStringList all = sheets(0, 0, 1);
  // With four or more pages, the range 2 to 3 leaves out a page at either end, and the last page
  // is not part of it.
  ASSERT_GE(all.size(), 4) << all.join(", ").toStdString();
  // Copies come out as whole sets: 2, 3, 2, 3 and not 2, 2, 3, 3.
  EXPECT_EQ(sheets(2, 3, 2), (QStringList{all[1], all[2], all[1], all[2]}));
  EXPECT_EQ(sheets(all.size(), all.size(), 1), QStringList{all.back()}) << "the last page with the report's total";
}

// Every built-in report on paper over a business of the texts and figures that break pages:
// an 80-character name, names right to left, in Thai and in CJK, balances of ±99,999,999.99.
// On every page no word prints over another, none leaves the paper, every figure is whole, and
// every word of the data comes back (a script no face here draws is left out of that count).
// The preview draws the same pages and names the same fields as paper.
TEST_F(Outputs, EveryBuiltInReportKeepsEachTextInItsRoomWithExtremeData) {
  const QString longName = QStringLiteral("Northern Lighthouse Maintenance and Coastal Engineering Cooperative of Portsmouth");
  // Guards the test's own data: a shortened name would no longer strain the columns and the checks
  // below would pass without proving anything.
  ASSERT_GE(longName.size(), 80);
  const QStringList scripts = {QStringLiteral("שלום חברה בע\"מ"), QStringLiteral("شركة السلام للتجارة"),
                               QStringLiteral("บริษัท สวัสดี จำกัด"), QStringLiteral("東京 株式会社")};
  Sqlite(QStringLiteral("INSERT INTO customer (customer_id, customer_name, current_balance, active_flg) VALUES "
                        "('C-2026-000000000001', '%1', 99999999.99, 'Y'), ('HE', '%2', -99999999.99, 'Y'), "
                        "('AR', '%3', 0.01, 'Y'), ('TH', '%4', 12.5, 'Y'), ('CJ', '%5', 99999999.99, 'Y');"
                        "INSERT INTO entry (customer_id, entry_date, payment_rcvd_flg, payment_rcvd_amt) VALUES "
                        "('C-2026-000000000001', '2026 03 01 10 00 00', 'Y', 99999999.99), "
                        "('HE', '2026 03 02 10 00 00', 'Y', -99999999.99), ('AR', '2026 03 03 10 00 00', 'Y', 0.01), "
                        "('TH', '2026 03 04 10 00 00', 'Y', 12.5), ('CJ', '2026 03 05 10 00 00', 'Y', 99999999.99);")
             .arg(longName, QString(scripts[0]).replace("'", "''"), scripts[1], scripts[2], scripts[3]));
  // Tells whether a face exists for each character, walking code points rather than UTF-16 units
  // so that a surrogate pair counts as one character. Blanks are skipped, and one character
  // without a face makes the whole text undrawable.
  const auto drawable = [](const QString& text) {
    for (const char32_t c : text.toUcs4()) {
      if (c != u' ' && platform::FaceForCharacter(QStringLiteral("Liberation Sans"), false, false, c).file.isEmpty()) return false;
    }
    return true;
  };
  struct Case {
    const char* folder;
    QList<std::array<QString, 3>> parameters;
    std::function<std::unique_ptr<Record>()> rows;  // the rows given, for a report without a query
  };
  // The date parameters are passed as text in the locale's long form, so they are built from the
  // running locale and not written out in one language.
  const QString year = QLocale().toString(QDate(2026, 1, 1), QLocale::LongFormat);
  const QString yearEnd = QLocale().toString(QDate(2026, 12, 31), QLocale::LongFormat);
  // The balance limit of -100000000 lies just under the lowest balance of -99,999,999.99, so the
  // customer with the negative amount stays in the report. The card report gets a function instead
  // of a row list because NewReport is handed its rows as a unique_ptr, and paper and preview each
  // need a set.
  const Case cases[] = {
      {"Accounts Receivable", {{"customer_name", "", "string"}, {"greater_than_balance", "-100000000", "number"}}, {}},
      {"Total Received", {}, {}},
      {"Total Received By Date", {{"start_date", year, "date"}, {"end_date", yearEnd, "date"}}, {}},
      {"Credit Report",
       {},
       [&] {
         std::vector<QStringList> rows;
         const QStringList ids = {"C-2026-000000000001", "HE", "AR", "TH", "CJ"};
         const QStringList names = QStringList{longName} + scripts;
         // The ids stand in the same order as the names, the long name first and the four scripts
         // after it, so index i pairs them as the database rows do. Odd indexes get the negative
         // amount.
         for (int i = 0; i < ids.size(); ++i) {
           rows.push_back({"fldCustomerName=" + names[i], "fldCustomerID=" + ids[i], "fldIntInvoiceNbr=9999999" + QString::number(i),
                           "fldCreditCardType=MasterCard", "fldCreditCardName=" + names[i],
                           "fldCreditCardNbr=XXXX-XXXX-XXXX-1234", "fldCreditCardExp=12/2030",
                           QStringLiteral("fldCurAmountDue=%1").arg(i % 2 ? "-99999999.99" : "99999999.99")});
         }
         return Rows(rows);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    QFile::remove(printed);
    QStringList named;  // the fields the report says it could not show whole
    {
      PaperReportTemplate paper;
      ASSERT_TRUE(paper.Load(BuiltInReport(c.folder)));
      for (const auto& p : c.parameters) paper.AddParameter(p[0], p[1], p[2]);
      paper.NewJob();
      ASSERT_TRUE(c.rows ? paper.NewReport(c.rows()) : paper.NewReport());
      paper.Print();
      paper.EndReport();
      paper.EndJob();
      // Read after EndJob, when the run is complete, and kept beyond the block so that the
      // preview's list can be compared with it.
      named = paper.MissingTextLines();
    }
    const auto pages = PdfWords(printed);
    ASSERT_FALSE(pages.empty());
    QStringList all;
    for (size_t p = 0; p < pages.size(); ++p) {
      EXPECT_EQ(Overprinted(pages[p]), QStringList()) << "page " << p + 1;
      for (const PdfWord& w : pages[p]) {
        all << w.text;
        // Word boxes are in points, and 612 by 792 is Letter.
        EXPECT_TRUE(w.box.top() >= 0 && w.box.bottom() <= 792 && w.box.left() >= 0 && w.box.right() <= 612)
            << w.text.toStdString() << " off the paper on page " << p + 1;
      }
    }
    const QString text = all.join(' ');
    static const QRegularExpression broken(QStringLiteral("\\d\\.\\d(?!\\d)"));
    EXPECT_FALSE(text.contains(broken)) << "a figure broken: " << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("99,999,999.99"))) << text.toStdString();
    // The long name's words in their order (it wraps in its column), or the field that could
    // not hold it named, once for each text cut with "…".
    QStringList longWords;
    // Gathers, in reading order, the printed words that occur in the long name. The first nine are
    // then compared with the name's nine words. If they do not spell it in order, a field must
    // have been named as cut.
    for (const QString& w : all) {
      if (longName.split(' ').contains(w)) longWords << w;
    }
    const QStringList cut = named.filter(QStringLiteral("its text is longer than its room"));
    if (longWords.mid(0, longName.split(' ').size()) != longName.split(' ')) {
      EXPECT_FALSE(cut.isEmpty()) << "the name was cut without a word: " << text.toStdString();
    }
    // Holds in both directions: a printed cut sign needs a line that names it, and a named cut
    // must show on the page.
    EXPECT_EQ(text.count(QChar(0x2026)) > 0, !cut.isEmpty()) << named.join('\n').toStdString() << "\n" << text.toStdString();
    // Scripts that come back as typed, read in their logical order: joined letters read back in
    // their compatibility form.
    const QString read = testsupport::RunTool("pdftotext", {"-enc", "UTF-8", printed, "-"})
                             .normalized(QString::NormalizationForm_KC)
                             .remove(QChar(0x202B))
                             .remove(QChar(0x202C));
    // The Thai name is not among those looked up. Both sides are brought to the same compatibility
    // form, so joined Arabic letters compare equal to the typed ones, and the marks for
    // right-to-left runs were removed from the text read.
    for (const QString& name : {scripts[0], scripts[1], scripts[3]}) {
      if (!drawable(name)) continue;
      for (const QString& word : name.normalized(QString::NormalizationForm_KC).split(' ')) {
        EXPECT_TRUE(read.contains(word)) << word.toStdString() << " in " << read.toStdString();
      }
    }
    // The preview draws the paper's pages, inked in the same rows, and names what paper names.
    PreviewReportTemplate preview;
    ASSERT_TRUE(preview.Load(BuiltInReport(c.folder)));
    for (const auto& p : c.parameters) preview.AddParameter(p[0], p[1], p[2]);
    preview.NewJob();
    ASSERT_TRUE(c.rows ? preview.NewReport(c.rows()) : preview.NewReport());
    preview.Print();
    preview.EndReport();
    preview.EndJob();
    EXPECT_EQ(preview.MissingTextLines(), named);
    const QString rendered = dir.filePath("report-page");
    testsupport::RunTool("pdftoppm", {"-r", "72", "-png", printed, rendered});
    ASSERT_EQ(preview.GetPages().size(), pages.size());
    for (size_t p = 0; p < pages.size(); ++p) {
      // pdftoppm pads its page numbers to the width of the page count: with 9 pages the first file
      // ends in "-1.png", with 10 in "-01.png".
      const QImage paperPage(QStringLiteral("%1-%2.png").arg(rendered).arg(p + 1, pages.size() >= 10 ? 2 : 1, 10, QChar(u'0')));
      ASSERT_EQ(paperPage.size(), preview.GetPages()[p].size()) << "page " << p + 1;
      const std::set<int> previewRows = InkedRows(preview.GetPages()[p]), paperRows = InkedRows(paperPage);
      EXPECT_EQ(InkedOnlyIn(previewRows, paperRows), QStringList()) << "page " << p + 1 << ": inked in the preview only";
      EXPECT_EQ(InkedOnlyIn(paperRows, previewRows), QStringList()) << "page " << p + 1 << ": inked on paper only";
    }
    EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
    // Named fields do not fail the test, so they are printed to the log where a person can see
    // which ones ran out of room.
    if (!named.isEmpty()) std::cout << "[   NOTE   ] " << c.folder << ": " << named.join(" | ").toStdString() << std::endl;
  }
}

}  // namespace

namespace {

// The money figures of one line of pdftotext's layout, in order: "$1,218.67", "$-1.01" and
// "-$.01" alike.
std::vector<double> MoneyOf(const QString& line) {
  // Accepts a minus before or after the dollar sign and no digit before the point: "$-1.01" gives
  // -1.01 and "-$.01" gives -0.01. The check at the end rejects a third decimal, so "$2.675" is
  // not read as 2.67.
  static const QRegularExpression money(QStringLiteral("(-?)\\$(-?)([0-9,]*\\.[0-9]{2})(?![0-9])"));
  std::vector<double> figures;
  for (auto it = money.globalMatch(line); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    const double value = QString(m.captured(3)).remove(u',').toDouble();
    figures.push_back(m.captured(1).isEmpty() && m.captured(2).isEmpty() ? value : -value);
  }
  return figures;
}

// The start value 0.0 makes the running sum a double. With a plain 0 the cents would be dropped at
// each step.
double Sum(const std::vector<double>& figures) { return std::accumulate(figures.begin(), figures.end(), 0.0); }

// A business whose amounts another tool stored between cents (2.675, 1.005, -0.005, an entry's
// parts apart from its final total, a final total without parts), printed by every built-in
// invoice on paper and e-mailed, and by every built-in report with a total: on every page the
// printed lines add up to every printed total, as a reader adds them.
TEST_F(Outputs, EveryPrintedTotalIsTheSumOfThePrintedLinesOverUnevenAmounts) {
  // Entries 1 to 6 belong to C1 and feed the invoice. Entries 7 to 10 are payments of 2026 by the
  // other customers and feed the reports, as do the balances. Charlie's parts disagree with its
  // final total of 90, and Delta has a final total alone.
  Sqlite("INSERT INTO customer (customer_id, customer_name, current_balance, active_flg) VALUES "
         "('C1', 'Acme', 0, 'Y'), ('C2', 'Bolt', 2.675, 'Y'), ('C3', 'Cy', 1.005, 'Y'), ('C4', 'Dee', -0.005, 'Y'),"
         "('C5', 'Eve', 100001334.485, 'Y');"
         "INSERT INTO entry (entry_id, customer_id, entry_date, entry_desc, entry_total, discount_total, tax_total, "
         "shipping_charge, final_total, payment_rcvd_flg, payment_rcvd_amt) VALUES "
         "(1, 'C1', '2009 01 02 10 00 00', 'Alpha', 1.004, 0, 1.004, 0, 2.008, 'N', NULL),"
         "(2, 'C1', '2009 01 03 10 00 00', 'Bravo', 2.675, 0, 0, 0, 2.675, 'N', NULL),"
         "(3, 'C1', '2009 01 04 10 00 00', 'Charlie', 100, 0, 10, 0, 90, 'N', NULL),"
         "(4, 'C1', '2009 01 05 10 00 00', 'Delta', NULL, NULL, NULL, NULL, 12.345, 'N', NULL),"
         "(5, 'C1', '2009 01 06 10 00 00', 'Echo', 1009.375, -0.005, 102.265625, 0.004, 1111.639625, 'N', NULL),"
         "(6, 'C1', '2009 01 07 10 00 00', 'Foxtrot', -1.006, NULL, NULL, NULL, -1.006, 'Y', 1.006),"
         "(7, 'C2', '2026 03 01 10 00 00', NULL, NULL, NULL, NULL, NULL, NULL, 'Y', 2.675),"
         "(8, 'C3', '2026 03 02 10 00 00', NULL, NULL, NULL, NULL, NULL, NULL, 'Y', 1.005),"
         "(9, 'C4', '2026 03 03 10 00 00', NULL, NULL, NULL, NULL, NULL, NULL, 'Y', 0.125),"
         "(10, 'C5', '2026 03 04 10 00 00', NULL, NULL, NULL, NULL, NULL, NULL, 'Y', 100001334.485)");
  // Builds a fresh invoice for each output, so nothing one run changes in it can reach the next.
  // The range covers January 2009 and so takes in C1's six entries; the 1.005 is the previous
  // balance, which prints as a row of its own.
  const auto invoice = [] {
    auto customer = std::make_shared<Customer>();
    customer->CustomerID = QStringLiteral("C1");
    customer->CustomerName = QStringLiteral("Acme");
    auto made = std::make_shared<Invoice>();
    made->CalculateNewInvoice(Entry().GetAllByDate("C1", "2009 01 01 00 00 00", "2009 01 31 00 00 00"), customer, false,
                              1.005);
    made->InvoiceID = 42;
    return made;
  };
  SharedLibrary::Pref->UpdatePreference("email", "billing@business.example");
  GlobalVariables::TempPDFInvoices = home.Path() + "/data/Tabrix/PDFInvoices";
  const QString mailed = dir.filePath("mailed.pdf");
  int judged = 0;
  for (const QString& file : BuiltInInvoiceTemplates(templates)) {
    QFile::remove(printed);
    {
      PaperInvoiceTemplate paper;
      ASSERT_TRUE(paper.Load(file));
      paper.NewJob();
      ASSERT_TRUE(paper.NewInvoice(invoice()));
      paper.Print();
      paper.EndInvoice();
      paper.EndJob();
    }
    {
      EmailInvoiceTemplate email;
      ASSERT_TRUE(email.Load(file));
      email.NewJob();
      ASSERT_TRUE(email.NewInvoice(invoice()));
      email.Print();
      email.EndInvoice();
      QFile::remove(mailed);
      // The attachment is named after the invoice number, 42. It is copied while the job is still
      // open, and EndJob is left out because the run would go on to send and delete the file.
      ASSERT_TRUE(QFile::copy(GlobalVariables::TempPDFInvoices + QStringLiteral("/42.tmp.pdf"), mailed));
    }
    for (const QString& path : {printed, mailed}) {
      SCOPED_TRACE((QFileInfo(file).dir().dirName() + (path == printed ? " on paper" : " e-mailed")).toStdString());
      const QString text = testsupport::RunTool("pdftotext", {"-layout", path, "-"});
      const QStringList lines = text.split(u'\n');
      // The rows run from the heading's invoice date to the subtotal; the slip follows the totals.
      std::vector<double> rows, slip;
      std::map<QString, double> totals;
      // The part moves forward through the page. A line that opens a new part is classified before
      // its figures are used, so the amount on the "SUBTOTAL:" line counts as a total and not as
      // an eighth row.
      enum { Heading, Rows, Totals, Slip } part = Heading;
      for (const QString& line : lines) {
        if (part == Heading && line.contains(QLatin1String("Invoice Date:"))) {
          part = Rows;
          // The date line itself is skipped, and reading of rows starts with the line after it.
          continue;
        }
        if (part == Rows && line.contains(QLatin1String("SUBTOTAL:"))) part = Totals;
        if (part == Totals && line.contains(QLatin1String("Please remove below"))) part = Slip;
        const std::vector<double> figures = MoneyOf(line);
        if (part == Rows) rows.insert(rows.end(), figures.begin(), figures.end());
        if (part == Slip) slip.insert(slip.end(), figures.begin(), figures.end());
        if (part == Totals) {
          for (const char* label : {"SUBTOTAL:", "SHIPPING:", "DISCOUNT:", "TAXES:", "TOTAL DUE:"}) {
            // One line of the layout may hold several labels or other text, so reading starts at
            // the label and takes the first figure after it. A label without a figure adds no
            // entry, and the count of five below then fails.
            const qsizetype at = line.indexOf(QLatin1String(label));
            if (at < 0) continue;
            const std::vector<double> after = MoneyOf(line.mid(at));
            if (!after.empty()) totals[QLatin1String(label)] = after.front();
          }
        }
      }
      // The counts come before the sums, so a figure the pattern missed is reported as such and
      // not as a wrong total.
      ASSERT_EQ(rows.size(), 7u) << "the previous balance and six entries:\n" << text.toStdString();
      ASSERT_EQ(totals.size(), 5u) << text.toStdString();
      const double due = totals["TOTAL DUE:"];
      // The tolerance is far below a cent: the noise of adding doubles passes, while a total one
      // cent away from its printed lines fails.
      EXPECT_NEAR(Sum(rows), due, 0.001) << text.toStdString();
      // The discount is added, not subtracted, because it is read with the sign it was printed
      // with.
      EXPECT_NEAR(totals["SUBTOTAL:"] + totals["SHIPPING:"] + totals["DISCOUNT:"] + totals["TAXES:"], due, 0.001)
          << text.toStdString();
      ASSERT_FALSE(slip.empty()) << text.toStdString();
      EXPECT_NEAR(slip.front(), due, 0.001) << "the slip's total due";
      ++judged;
    }
  }
  EXPECT_EQ(judged, 6) << "three built-in invoices, each on paper and e-mailed";

  const QString year = QLocale().toString(QDate(2026, 1, 1), QLocale::LongFormat);
  const QString yearEnd = QLocale().toString(QDate(2026, 12, 31), QLocale::LongFormat);
  const std::vector<std::pair<const char*, QList<std::array<QString, 3>>>> reports = {
      {"Accounts Receivable", {{"customer_name", "", "string"}, {"greater_than_balance", "-100000000", "number"}}},
      {"Total Received", {}},
      {"Total Received By Date", {{"start_date", year, "date"}, {"end_date", yearEnd, "date"}}}};
  // Report rows begin with a running number and a bracket, such as "12)". This keeps figures in
  // headings and in the total line out of the sum.
  static const QRegularExpression row(QStringLiteral("^\\s*\\d+\\)"));
  for (const auto& [folder, parameters] : reports) {
    SCOPED_TRACE(folder);
    QFile::remove(printed);
    {
      PaperReportTemplate paper;
      ASSERT_TRUE(paper.Load(BuiltInReport(folder)));
      for (const auto& p : parameters) paper.AddParameter(p[0], p[1], p[2]);
      paper.NewJob();
      ASSERT_TRUE(paper.NewReport());
      paper.Print();
      paper.EndReport();
      paper.EndJob();
    }
    const QString text = testsupport::RunTool("pdftotext", {"-layout", printed, "-"});
    std::vector<double> rows, total;
    for (const QString& line : text.split(u'\n')) {
      const std::vector<double> figures = MoneyOf(line);
      if (line.contains(row)) rows.insert(rows.end(), figures.begin(), figures.end());
      // A later "TOTAL:" line replaces an earlier one, so the last one printed is compared.
      if (line.contains(QLatin1String("TOTAL:"))) total = figures;
    }
    // Four is the number of payments dated 2026, the fewest rows any of the three reports should
    // give. An empty report would otherwise satisfy 0 = 0.
    ASSERT_GE(rows.size(), 4u) << text.toStdString();
    ASSERT_EQ(total.size(), 1u) << text.toStdString();
    EXPECT_NEAR(Sum(rows), total.front(), 0.001) << text.toStdString();
  }
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
}

}  // namespace

namespace {

// A template's page on a paper of the other orientation, or larger than the paper, is fitted to
// it whole (turned, shrunk) and the run says so: every row, every page number and the total are
// on the paper, within its edges.
TEST_F(Outputs, APageUnlikeThePaperIsFittedToItWholeAndSaid) {
  QString values;
  for (int i = 1; i <= 160; ++i) {
    // For i = 7 this appends ",('K007', 'Customer007', 70, 'Y')". Both places marked %2 are filled
    // by the same padded number, and the first row has no leading comma.
    values += QStringLiteral("%1('K%2', 'Customer%2', %3, 'Y')").arg(i == 1 ? "" : ",").arg(i, 3, 10, QChar(u'0')).arg(i * 10);
  }
  Sqlite("INSERT INTO customer (customer_id, customer_name, current_balance, active_flg) VALUES " + values + ";");
  const auto setupOf = [](QPageSize::PageSizeId size, QPageLayout::Orientation orientation) {
    platform::PrinterSetup setup;
    setup.Layout = QPageLayout(QPageSize(size), orientation, QMarginsF(18, 18, 18, 18), QPageLayout::Point);
    return setup.SetupString();
  };
  QByteArray landscapeInvoice;
  {
    QFile builtIn(invoiceTemplate);
    ASSERT_TRUE(builtIn.open(QIODevice::ReadOnly));
    landscapeInvoice = builtIn.readAll().replace(R"(width="576" height="720")", R"(width="720" height="540")");
    // replace() does nothing when the text is not found, so the result is checked. Otherwise a
    // portrait page would be tested under the landscape name.
    ASSERT_TRUE(landscapeInvoice.contains(R"(width="720" height="540")"));
  }
  struct Case {
    const char* what;
    QString setup;          // "" for the default paper
    bool report;
    QStringList expected;   // words that must be printed
  };
  QStringList customers;
  for (int i = 1; i <= 160; ++i) customers << QStringLiteral("Customer%1").arg(i, 3, 10, QChar(u'0'));
  // The first two turn the paper, the third turns the template's page, and the fourth makes the
  // paper smaller: 216 by 360 points is 3 by 5 inches. No payments were inserted, so Total
  // Received has just its total line to look for.
  const Case cases[] = {
      {"Accounts Receivable", setupOf(QPageSize::A4, QPageLayout::Landscape), true, customers + QStringList{"TOTAL:"}},
      {"Total Received", setupOf(QPageSize::Letter, QPageLayout::Landscape), true, {"TOTAL:"}},
      {"landscape invoice", {}, false, {"TOTAL", "DUE:", "Acme", "Ltd"}},
      {"invoice on 3 by 5 in", QStringLiteral("tabrix-page-setup 1;printer=;size=custom:216x360;orientation=portrait;margins=9,9,9,9"),
       false, {"TOTAL", "DUE:", "Acme", "Ltd"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(printed);
    SharedLibrary::Pref->UpdatePreference(c.report ? "report page setup" : "invoice page setup", c.setup);
    QStringList named;
    int pageCount = 0;
    if (c.report) {
      PaperReportTemplate paper;
      ASSERT_TRUE(paper.Load(BuiltInReport(c.what)));
      paper.AddParameter("customer_name", "", "string");
      // The smallest balance is 10, so a limit of -1 keeps all 160 customers in the report.
      paper.AddParameter("greater_than_balance", "-1", "number");
      paper.NewJob();
      ASSERT_TRUE(paper.NewReport());
      paper.Print();
      pageCount = paper.PageCount();
      paper.EndReport();
      paper.EndJob();
      named = paper.MissingTextLines();
    } else {
      PaperInvoiceTemplate paper;
      ASSERT_TRUE(paper.Load(QString::fromUtf8(c.what).contains("3 by 5") ? invoiceTemplate
                                                                           : WriteTemplate(dir, "Landscape", landscapeInvoice)));
      paper.NewJob();
      ASSERT_TRUE(paper.NewInvoice(MakeInvoice({QStringLiteral("Work")})));
      paper.Print();
      pageCount = paper.PageCount();
      paper.EndInvoice();
      paper.EndJob();
      named = paper.MissingTextLines();
    }
    // pdfinfo gives the size as "W x H pts", so splitting at blanks puts the width at index 0 and
    // the height at index 2.
    const QStringList size = Info("Page size").split(' ');
    ASSERT_GE(size.size(), 3);
    const double paperWidth = size[0].toDouble(), paperHeight = size[2].toDouble();
    const auto pages = PdfWords(printed);
    // Fitting works page by page: the printed file has as many sheets as the template counted,
    // none split and none dropped.
    ASSERT_EQ(int(pages.size()), pageCount);
    QStringList all;
    for (size_t p = 0; p < pages.size(); ++p) {
      EXPECT_EQ(Overprinted(pages[p]), QStringList()) << "page " << p + 1;
      for (const PdfWord& w : pages[p]) {
        all << w.text;
        EXPECT_TRUE(w.box.top() >= 0 && w.box.bottom() <= paperHeight && w.box.left() >= 0 && w.box.right() <= paperWidth)
            << w.text.toStdString() << " off the paper on page " << p + 1;
      }
    }
    for (const QString& word : c.expected) EXPECT_TRUE(all.contains(word)) << word.toStdString() << " not printed";
    if (c.report) {
      const QString text = all.join(' ');
      for (int p = 1; p <= pageCount; ++p) {
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %2").arg(p).arg(pageCount))) << text.toStdString();
      }
    }
    // The preview tells the same before printing.
    if (c.report) {
      PreviewReportTemplate preview;
      ASSERT_TRUE(preview.Load(BuiltInReport(c.what)));
      preview.AddParameter("customer_name", "", "string");
      preview.AddParameter("greater_than_balance", "-1", "number");
      preview.NewJob();
      ASSERT_TRUE(preview.NewReport());
      preview.Print();
      preview.EndReport();
      preview.EndJob();
      EXPECT_EQ(preview.MissingTextLines(), named);
    }
    // Exactly one line, the one about the fit. A second would mean that some text was cut or lost
    // as well.
    ASSERT_EQ(named.size(), 1) << named.join('\n').toStdString();
    EXPECT_TRUE(named[0].startsWith("The template's page (")) << named[0].toStdString();
    EXPECT_TRUE(named[0].contains(QString::fromUtf8(c.what).contains("3 by 5") ? "of its size" : "turned a quarter"))
        << named[0].toStdString();
  }
  // A page that fits its paper is printed as it is, and nothing is said.
  SharedLibrary::Pref->UpdatePreference("invoice page setup", setupOf(QPageSize::Letter, QPageLayout::Portrait));
  PaperInvoiceTemplate paper;
  ASSERT_TRUE(paper.Load(invoiceTemplate));
  paper.NewJob();
  ASSERT_TRUE(paper.NewInvoice(MakeInvoice({QStringLiteral("Work")})));
  paper.Print();
  paper.EndInvoice();
  paper.EndJob();
  // The built-in invoice with its margins is 612 by 792 points, which is Letter itself, so there
  // is nothing to turn or shrink.
  EXPECT_EQ(paper.MissingTextLines(), QStringList());
}

}  // namespace

namespace {

// A template whose page, margins or elements put something off the paper (a file edited by
// hand) is named the same at every output; every built-in template is whole on its page.
TEST_F(Outputs, WhatLiesOffThePageIsNamedAtEveryOutput) {
  for (const auto& t : BuiltInTemplates::Texts()) {
    SCOPED_TRACE(t.folder);
    Template loaded;
    ASSERT_TRUE(loaded.Load(WriteTemplate(templates, QStringLiteral("b-") + t.folder, BuiltInTemplates::FileContent(t))));
    // Read straight after Load, with no job run, so this covers what the template itself puts off
    // its page, whatever the data.
    EXPECT_EQ(loaded.MissingTextLines(), QStringList());
  }
  QByteArray builtIn;
  {
    QFile file(invoiceTemplate);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    builtIn = file.readAll();
  }
  struct Case {
    const char* what;
    const char* from;
    const char* to;
    QStringList named;  // fragments of the lines every output gives
  };
  const char* root = R"(width="576" height="720" topmargin="18" bottommargin="54" leftmargin="18" rightmargin="18")";
  // Sizes are in points, 72 to the inch: 180 by 288 is 2.50 by 4.00 inches. In the last case the
  // paper is 612 wide and the field ends at 18 + 700 + 100 = 818, which gives the 206 points
  // named.
  const Case cases[] = {
      {"a page 2.50 by 4.00 in", root, R"(width="180" height="288" topmargin="18" bottommargin="54" leftmargin="18" rightmargin="18")",
       {"more than the page's height of 288 points", "Field \"TOTAL DUE:\" in the Summary reaches"}},
      {"a margin of -1 in", root, R"(width="576" height="720" topmargin="18" bottommargin="54" leftmargin="-72" rightmargin="18")",
       {"The left margin is -72 points", "Field \"custname\" in the Header begins 72 points left of the paper's edge"}},
      {"a page 2 in wide", root, R"(width="144" height="720" topmargin="18" bottommargin="54" leftmargin="18" rightmargin="18")",
       {"The Header reaches 414 points past", "Field \"TOTAL DUE:\" in the Summary reaches"}},
      {"an element's Left of 700", R"(left="394" width="100" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right" value="TOTAL DUE:")",
       R"(left="700" width="100" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right" value="TOTAL DUE:")",
       {"Field \"TOTAL DUE:\" in the Summary reaches 206 points past the paper's right edge"}},
  };
  SharedLibrary::Pref->UpdatePreference("invoice page setup", A4());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QByteArray text = builtIn;
    // The text to replace must occur in the built-in file exactly as written. If it did not, the
    // case would run on the unchanged template.
    ASSERT_TRUE(text.contains(c.from));
    const QString file = WriteTemplate(dir, QString::fromLatin1(c.what).replace(' ', '_'), text.replace(c.from, c.to));
    const auto invoice = MakeInvoice({QStringLiteral("Work")});
    // A generic lambda, so that the three output types go through identical steps with the same
    // invoice. It returns the lines the run named.
    const auto run = [&](auto& output) {
      EXPECT_TRUE(output.Load(file));
      output.NewJob();
      EXPECT_TRUE(output.NewInvoice(invoice));
      output.Print();
      output.EndInvoice();
      output.EndJob();
      QStringList named = output.MissingTextLines();
      // The line about fitting the page to its paper concerns the A4 sheet and not what lies off
      // the template's page, so it is left out before the outputs are compared.
      named.removeIf([](const QString& line) { return line.startsWith("The template's page ("); });
      return named;
    };
    PaperInvoiceTemplate paper;
    PreviewInvoiceTemplate preview;
    EmailInvoiceTemplate email;
    const QStringList onPaper = run(paper);
    EXPECT_EQ(run(preview), onPaper);
    EXPECT_EQ(run(email), onPaper);
    for (const QString& fragment : c.named) {
      // A count of exactly 1 also catches a fault that is named twice.
      EXPECT_EQ(onPaper.filter(fragment).size(), 1) << fragment.toStdString() << " in\n" << onPaper.join('\n').toStdString();
    }
  }
}

}  // namespace

namespace {

// Barcodes on a page shrunk to A6, read by a scanner of 150 dots per inch from the printed
// file: each one scans as its data, or paper and the preview name it as too narrow to scan.
TEST_F(Outputs, ABarcodeOnAFittedPageScansOrIsNamed) {
  struct Code {
    const char* type;
    const char* value;
    int width;
  };
  // Of each kind one at the narrowest bars and one three times as wide.
  const Code codes[] = {
      {"code128b", "INV-0042", 150}, {"code128b", "INV-0043", 480}, {"code39", "INV-42", 140},
      {"code39", "INV-43", 480},     {"2of5", "1234567890", 110},   {"2of5", "1234567891", 420},
  };
  QString elements;
  for (size_t i = 0; i < std::size(codes); ++i) {
    // The codes stand 100 points apart and are 60 high, so the last runs from 520 to 580, inside
    // the header's 640. The 40 points between them keep one code's bars away from the next.
    elements += QStringLiteral(R"(<barcode top="%1" left="20" width="%2" height="60" color="0,0,0" type="%3" align="left" value="%4"/>)")
                    .arg(20 + 100 * int(i))
                    .arg(codes[i].width)
                    .arg(QLatin1String(codes[i].type), QLatin1String(codes[i].value));
  }
  const QString path = WriteTemplate(
      dir, "Barcodes",
      (R"(<invoicetemplate name="Barcodes" id="barcodes" width="576" height="720" topmargin="36" bottommargin="36" leftmargin="18" rightmargin="18">)"
       R"(<header left="0" width="576" height="640">)" + elements +
       R"(</header><body left="0" width="576"><entry left="0" width="576" height="14"/></body><footer left="0" width="576" height="20"/></invoicetemplate>)")
          .toUtf8());
  // The template's page is 612 by 792 points with its margins. A6 is about 298 points wide, and
  // 280 remain between the 9-point margins, so the scale is 280 / 612, about 0.457, which the run
  // names as 45%.
  platform::PrinterSetup a6;
  a6.Layout = QPageLayout(QPageSize(QPageSize::A6), QPageLayout::Portrait, QMarginsF(9, 9, 9, 9), QPageLayout::Point);
  SharedLibrary::Pref->UpdatePreference("invoice page setup", a6.SetupString());
  PaperInvoiceTemplate paper;
  ASSERT_TRUE(paper.Load(path));
  paper.NewJob();
  ASSERT_TRUE(paper.NewInvoice(MakeInvoice({QStringLiteral("Work")})));
  paper.Print();
  paper.EndInvoice();
  paper.EndJob();
  const QStringList named = paper.MissingTextLines();
  ASSERT_FALSE(named.isEmpty());
  EXPECT_TRUE(named[0].contains("at 45% of its size")) << named[0].toStdString();

  testsupport::RunTool("pdftoppm", {"-r", "150", "-png", "-singlefile", printed, dir.filePath("a6")});
  QProcess zbar;
  // zbarimg prints one line per symbol, its type, a colon and the data. The setting lowers the
  // shortest length accepted for Interleaved 2 of 5.
  zbar.start("zbarimg", {"-q", "-Si25.min-length=2", dir.filePath("a6.png")});
  // Fails if the program could not be started or runs for more than 60 seconds, so an absent
  // scanner is not taken for a page of unreadable codes.
  ASSERT_TRUE(zbar.waitForFinished(60000));
  const QString scanned = QString::fromUtf8(zbar.readAllStandardOutput());
  int tooNarrow = 0;
  for (const Code& c : codes) {
    SCOPED_TRACE(std::string(c.type) + " " + c.value);
    const QString prefix = QStringLiteral("Invoice 42 for Acme Ltd, barcode \"%1\": printed at 45% of its size, its narrowest "
                                          "bars are ").arg(QLatin1String(c.value));
    const bool narrow = std::any_of(named.begin(), named.end(), [&](const QString& line) {
      return line.startsWith(prefix) && line.contains(QStringLiteral("too narrow to scan"));
    });
    tooNarrow += narrow ? 1 : 0;
    // A barcode that is not named scans; one named as too narrow does not.
    const QRegularExpression symbol(QStringLiteral(":%1$").arg(QRegularExpression::escape(QLatin1String(c.value))),
                                    QRegularExpression::MultilineOption);
    // Exactly one of the two must hold: the code scans or it is named. The pattern asks for the
    // data between the colon and the end of a line, so a partly read code does not count as
    // scanned.
    EXPECT_NE(scanned.contains(symbol), narrow) << named.join(QChar(10)).toStdString() << "\nscanned: " << scanned.toStdString();
  }
  // The narrow code of each of the three kinds. Together with the line about the fit that makes
  // four lines, so nothing else on the page was lost.
  EXPECT_EQ(tooNarrow, 3);
  EXPECT_EQ(named.size(), 1 + tooNarrow);

  // The preview, drawn at the template's size, names what paper will.
  PreviewInvoiceTemplate preview;
  ASSERT_TRUE(preview.Load(path));
  preview.NewJob();
  ASSERT_TRUE(preview.NewInvoice(MakeInvoice({QStringLiteral("Work")})));
  preview.Print();
  preview.EndInvoice();
  preview.EndJob();
  // The preview is not shrunk itself, so it has to work out from the stored A6 setup what the fit
  // will do to the bars.
  EXPECT_EQ(preview.MissingTextLines(), named);
}

}  // namespace
