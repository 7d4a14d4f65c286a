// Report rows on pages: column and sum words written by the column name's prefix, one row
// height per page, and the rows of a long report inside the printable area.
#include "tests/templates/InvoiceTestSupport.h"
#include "tests/templates/TemplateTestSupport.h"
#include "tests/templates/outputs/OutputTestSupport.h"

#include <QLocale>
#include <QRegularExpression>
#include <map>

namespace {

// The user's number characters pinned to "," for grouping and "." for decimals.
class ReportWords : public BusinessTest {
protected:
  void SetUp() override {
    BusinessTest::SetUp();
    previous = QLocale();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  }
  void TearDown() override {
    QLocale::setDefault(previous);
    BusinessTest::TearDown();
  }
  std::unique_ptr<TestReportTemplate> Report(const QByteArray& xml) {
    auto report = std::make_unique<TestReportTemplate>();
    EXPECT_TRUE(report->Load(WriteTemplate(dir, QString::number(++count), xml)));
    report->NewJob();
    return report;
  }
  QLocale previous;
  QTemporaryDir dir;
  int count = 0;
};

TEST_F(ReportWords, ColumnsAndSumsAreWrittenByTheirPrefix) {
  auto report = Report(ReportXml("SELECT 1"));
  report->NewReport(Rows({
      {"fldCurBalance=1000", "fldCurTotal=1", "fldCurTotalRcvd=2", "fldIntInvoiceNbr=42.9", "fldDecRate=0.1",
       "fldCreditCardType=Visa", "custname=Acme", "cnt=3", "pagenbr=mine"},
      {"fldCurBalance=234.5", "fldCurTotal=1", "fldCurTotalRcvd=2", "fldIntInvoiceNbr=7", "fldDecRate=0.2",
       "fldCreditCardType=Amex", "custname=Bolt", "cnt=12abc"},
  }));
  const std::vector<std::pair<QString, QString>> cases = {
      {"$fldCurBalance", "$1,000.00"},
      {"$SUM(fldCurBalance)", "$1,234.50"},
      {"fldIntInvoiceNbr", "42"},
      // 0.1 + 0.2 in doubles, written without the noise of the last digits.
      {"fldDecRate + SUM(fldDecRate)", "0.1 + 0.3"},
      {"fldCreditCardType", "Visa"},
      {"CustName / custname", "Acme / Acme"},
      // The longer column name wins where one begins the other.
      {"fldCurTotalRcvd|fldCurTotal", "2.00|1.00"},
      // Every sum word is totalled; values that are not numbers add their leading number.
      {"SUM(fldCurTotal) SUM(fldCurTotalRcvd) sum(cnt)", "2.00 4.00 15"},
      {"SUM(fldCurBalance", "SUM(1,000.00"},
      // A column named like a base word wins over it.
      {"pagenbr", "mine"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(report->ReplaceFieldData(text), expected) << text.toStdString();
}

// A money column's total is the sum of the cents its rows print: balances stored unrounded
// (1,009.375 and 102.265625 print as 1,009.38 and 102.27) total 1,111.65, not 1,111.64.
TEST_F(ReportWords, AMoneyTotalIsTheSumOfThePrintedLines) {
  auto report = Report(ReportXml("SELECT 1"));
  report->NewReport(Rows({{"fldCurBalance=1009.375", "fldDecRate=1009.375"},
                          {"fldCurBalance=102.265625", "fldDecRate=102.265625"},
                          {"fldCurBalance=-0.005", "fldDecRate=-0.005"}}));
  EXPECT_EQ(report->ReplaceFieldData("SUM(fldCurBalance)"), "1,111.64");  // 1,009.38 + 102.27 - 0.01
  EXPECT_EQ(report->ReplaceFieldData("SUM(fldDecRate)"), "1111.635625") << "other columns add what they hold";
}

// On the paper, every money line of a report and its total agree: balances another tool stored
// between two cents (2.675 and 1.005, held just below the half) print as they count, so the
// printed lines add up to the printed total.
TEST_F(ReportWords, ThePrintedMoneyLinesAddUpToThePrintedTotal) {
  const QByteArray xml = R"xml(<reporttemplate width="576" height="720" topmargin="18" bottommargin="54" leftmargin="18" rightmargin="18">
<body><entry width="576" height="18"><field value="custname" top="6" left="126" width="216" height="10" font="arial" fontsize="10"/>
<field value="fldCurBalance" top="6" left="342" width="90" height="10" font="arial" fontsize="10" align="right"/></entry></body>
<summary height="30"><field value="TOTAL SUM(fldCurBalance)" top="6" left="126" width="306" height="12" font="arial" fontsize="10" align="right"/></summary>
</reporttemplate>)xml";
  auto report = Report(xml);
  const QString path = dir.filePath("totals.pdf");
  ASSERT_TRUE(report->RenderPdf(Rows({{"custname=Ann", "fldCurBalance=2.675"},
                                      {"custname=Bob", "fldCurBalance=1.005"},
                                      {"custname=Cy", "fldCurBalance=100001334.485"}}),
                                path));
  const QString text = testsupport::RunTool("pdftotext", {"-layout", path, "-"});
  static const QRegularExpression figure(QStringLiteral("(-?[0-9][0-9,]*\\.[0-9]{2})"));
  std::vector<double> printed;
  for (auto it = figure.globalMatch(text); it.hasNext();) printed.push_back(it.next().captured(1).remove(u',').toDouble());
  ASSERT_EQ(printed.size(), 4u) << text.toStdString();
  EXPECT_EQ(QString::number(printed[0], 'f', 2), "2.68");
  EXPECT_EQ(QString::number(printed[1], 'f', 2), "1.01");
  EXPECT_NEAR(printed[0] + printed[1] + printed[2], printed[3], 0.001) << text.toStdString();
}

TEST_F(ReportWords, AReportWithoutRowsTotalsNothing) {
  auto report = Report(ReportXml("SELECT 1"));
  EXPECT_TRUE(report->NewReport(nullptr));
  EXPECT_EQ(report->ReplaceFieldData("SUM(fldCurX)|SUM(fldIntX)|SUM(fldDecX)|SUM(custname)|custname"),
            "0.00|0|0||custname");
  EXPECT_EQ(report->PagesNeeded, 1);
}

TEST_F(ReportWords, EveryRowOfAPageHasTheHeightOfItsFirstRow) {
  // A narrow field: the first row's text takes two lines, the others one.
  const QByteArray xml = R"(<reporttemplate width="576" height="720" topmargin="18" bottommargin="54" leftmargin="18" rightmargin="18">
<body><entry width="576" height="12"><field value="custname" top="0" left="0" width="60" height="10" font="arial" fontsize="10"/></entry></body>
</reporttemplate>)";
  auto report = Report(xml);
  const QString path = dir.filePath("rows.pdf");
  ASSERT_TRUE(report->RenderPdf(Rows({{"custname=Firstname Longname"}, {"custname=Second"}, {"custname=Third"}}), path));
  std::vector<double> tops;
  const auto pages = PdfWords(path);
  ASSERT_FALSE(pages.empty());
  for (const PdfWord& word : pages[0]) {
    if (word.text == "Firstname" || word.text == "Second" || word.text == "Third") tops.push_back(word.box.top());
  }
  ASSERT_EQ(tops.size(), 3u);
  // Two lines of 12 points each.
  EXPECT_NEAR(tops[1] - tops[0], 24, 1);
  EXPECT_NEAR(tops[2] - tops[1], 24, 1);
}

// A long name later on the page wraps onto a second line: its row grows and the next row
// starts below it, never over it (as the Accounts Receivable report lists customers).
TEST_F(ReportWords, ARowThatWrapsLaterOnThePageGrowsAndNothingPrintsOverIt) {
  const QByteArray xml = R"(<reporttemplate width="576" height="720" topmargin="18" bottommargin="54" leftmargin="18" rightmargin="18">
<body><entry width="576" height="18"><field value="custname" top="6" left="126" width="216" height="10" font="arial" fontsize="10" oneline="N"/>
<field value="$fldCurBalance" top="6" left="342" width="72" height="10" font="arial" fontsize="10" align="right"/></entry></body>
</reporttemplate>)";
  auto report = Report(xml);
  const QString path = dir.filePath("ar.pdf");
  ASSERT_TRUE(report->RenderPdf(Rows({{"custname=Acme Ltd", "fldCurBalance=10"},
                                      {"custname=Northwestern Regional Hospital Facilities & Maintenance Dept.",
                                       "fldCurBalance=9999999.99"},
                                      {"custname=Bolt Ltd", "fldCurBalance=-1234567.89"},
                                      {"custname=Carter Ltd", "fldCurBalance=5"}}),
                                path));
  const auto pages = PdfWords(path);
  ASSERT_FALSE(pages.empty());
  std::map<QString, QRectF> boxes;
  for (const PdfWord& word : pages[0]) boxes[word.text] = word.box;
  for (const char* word : {"Acme", "Northwestern", "Dept.", "Bolt", "Carter"}) ASSERT_TRUE(boxes.count(word)) << word;
  // The name's last word is on its second line, above the next row.
  EXPECT_GT(boxes["Dept."].top(), boxes["Northwestern"].bottom()) << "the name wraps";
  EXPECT_LE(boxes["Dept."].bottom(), boxes["Bolt"].top());
  // Rows that need one line keep the page's height.
  EXPECT_NEAR(boxes["Carter"].top() - boxes["Bolt"].top(), 18, 1);
}

TEST_F(ReportWords, AFailingQueryGivesOnePageWithoutRows) {
  auto report = Report(ReportXml("SELECT nothing FROM nowhere"));
  const QString path = dir.filePath("failed.pdf");
  ASSERT_TRUE(report->RenderPdf(path));
  EXPECT_EQ(messages->Texts().size(), 1);
  const auto pages = PdfWords(path);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(PageText(pages[0]), "Report head Page 1 of 1");
}

TEST_F(ReportWords, ALongReportStaysInsideThePrintableArea) {
  QStringList values;
  for (int i = 1; i <= 120; ++i) values << QStringLiteral("('C%1', 'Customer %1', %2)").arg(i, 3, 10, QChar('0')).arg(i * 10.5);
  Sqlite("INSERT INTO customer (customer_id, customer_name, current_balance) VALUES " + values.join(",") + ";");
  QTemporaryDir templates;
  BuiltInInvoiceTemplates(templates);
  auto report = std::make_unique<TestReportTemplate>();
  ASSERT_TRUE(report->Load(templates.filePath("Templates/Report/Accounts Receivable/template.xml")));
  report->AddParameter("customer_name", "", "string");
  report->AddParameter("greater_than_balance", "0", "number");
  const QString path = dir.filePath("ar.pdf");
  ASSERT_TRUE(report->RenderPdf(path));
  const auto pages = PdfWords(path);
  ASSERT_GE(pages.size(), 4u);
  int rows = 0;
  double total = 0;
  for (size_t page = 0; page < pages.size(); ++page) {
    SCOPED_TRACE(page);
    bool footer = false;
    for (const PdfWord& word : pages[page]) {
      // Letter with 18-point margins: the printable area is 18..594 by 18..774.
      EXPECT_GE(word.box.top(), 18 - 0.5) << word.text.toStdString();
      EXPECT_LE(word.box.bottom(), 774 + 0.5) << word.text.toStdString();
      // The row number may run into the customer number ("100)C020"): the field is narrow.
      if (QRegularExpression("C\\d{3}$").match(word.text).hasMatch()) ++rows;
      if (word.text == QStringLiteral("of")) footer = true;
    }
    EXPECT_TRUE(footer);
    EXPECT_TRUE(PageText(pages[page]).contains(QStringLiteral("Page %1 of %2").arg(page + 1).arg(pages.size())));
  }
  for (int i = 1; i <= 120; ++i) total += i * 10.5;
  EXPECT_EQ(rows, 120);
  EXPECT_TRUE(PageText(pages.back()).contains("$" + QLocale().toString(total, 'f', 2)));
}

}  // namespace
