// Report templates and queries made to break the program: each ends, with a message where it
// cannot be drawn, and every page count stays within the bound.
#include "tests/templates/TemplateTestSupport.h"
#include "tests/templates/outputs/OutputTestSupport.h"

#include "platform/EventLoop.h"
#include "platform/SQLiteDatabase.h"
#include "templates/TemplateValues.h"

#include <QFileInfo>

namespace {

// A report template of the page attributes, the entry's attributes and its field's, with as
// many header elements nested inside each other as asked.
QByteArray HostileXml(const QString& page, const QString& entry, const QString& field, int nested = 0) {
  const QByteArray deep = QByteArray("<x>").repeated(nested) + QByteArray("</x>").repeated(nested);
  return QStringLiteral(R"(<reporttemplate %1>
<query>SELECT 1 AS v</query>
<header height="20">%4<field value="Head" top="0" left="0" width="300" height="10" font="arial" fontsize="10"/></header>
<body><entry %2><field value="custname" %3 font="arial"/></entry></body>
</reporttemplate>)")
      .arg(page, entry, field, QString::fromLatin1(deep))
      .toUtf8();
}

std::unique_ptr<Record> ManyRows(int count, const QString& text = QStringLiteral("row")) {
  std::vector<QStringList> rows(static_cast<size_t>(count), QStringList{"custname=" + text});
  return Rows(rows);
}

class HostileReport : public BusinessTest {
protected:
  QTemporaryDir dir;
  int count = 0;
};

TEST_F(HostileReport, TemplatesEndWithAMessageOrABoundedPageCount) {
  const QString normalPage = R"(width="576" height="720" topmargin="18" bottommargin="18" leftmargin="18" rightmargin="18")";
  const QString normalField = R"(top="0" left="0" width="400" height="10" fontsize="10")";
  const QString many = QString("line&#10;").repeated(2000);
  struct Case {
    const char* name;
    QByteArray xml;
    int rows;
    const char* message;  // the start of the one message expected; none when drawn
    int pages;            // the pages drawn; 0 when not drawn
  };
  const Case cases[] = {
      {"deep nesting", HostileXml(normalPage, R"(height="18")", normalField, 500000), 3,
       "Could not read the template file.", 0},
      {"nesting at the limit", HostileXml(normalPage, R"(height="18")", normalField, platform::XmlDocument::kMaxDepth - 2),
       3, nullptr, 1},
      // The hang once reported: rows at their own height would take 720,020 pages of 1 point.
      {"tiny page, INT_MAX row", HostileXml(R"(width="576" height="1")", R"(height="2147483647")", normalField), 50,
       "The template cannot be used: it would take more than 10000 pages.", 0},
      {"rows beyond the page limit", HostileXml(normalPage, R"(height="2147483647")", normalField), 600,
       "The template cannot be used: it would take more than 10000 pages.", 0},
      {"INT_MAX everywhere",
       HostileXml(R"(width="2147483647" height="2147483647" topmargin="2147483647" leftmargin="2147483647")",
                  R"(height="2147483647")",
                  R"(top="2147483647" left="2147483647" width="2147483647" height="2147483647" fontsize="2147483647")"),
       3, nullptr, 9},
      // Rows take a point at least: on a page of no height each row has a page of its own, as
      // below, rather than every row piled on the first.
      {"negative sizes",
       HostileXml(R"(width="-2147483648" height="-5" topmargin="-999999999" leftmargin="-1")", R"(height="-100")",
                  R"(top="-2147483648" left="-2147483648" width="-1" height="-2147483648" fontsize="-3")"),
       3, nullptr, 3},
      // Numbers beyond a double read as 0: a page of no height, each row on its own page.
      {"NaN and infinities",
       HostileXml(R"(width="NaN" height="1e400" topmargin="-1e400" leftmargin="nan")", R"(height="inf")",
                  R"(top="NaN" left="1e400" width="-1e400" height="nan" fontsize="1e400")"),
       3, nullptr, 3},
      // A field of many lines multiplies its height by their count; its lines go on over the
      // pages, 58 a page, 2,000 for each of the three rows.
      {"many lines of INT_MAX height",
       HostileXml(normalPage, R"(height="18")",
                  R"(top="0" left="0" width="400" height="2147483647" fontsize="10" value=")" + many + "\"")
           .replace("value=\"custname\" ", ""),
       3, nullptr, 105},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages->shown.clear();
    TestReportTemplate report;
    const QString path = WriteTemplate(dir, QString::number(++count), c.xml);
    const bool loaded = report.Load(path);
    bool drawn = false;
    if (loaded) drawn = report.RenderPdf(ManyRows(c.rows), dir.filePath(QString::number(count) + ".pdf"));
    if (c.message) {
      EXPECT_FALSE(drawn);
      ASSERT_EQ(messages->shown.size(), 1u) << messages->Texts().join('|').toStdString();
      EXPECT_TRUE(messages->shown[0].text.startsWith(c.message)) << messages->shown[0].text.toStdString();
    } else {
      EXPECT_TRUE(drawn);
      EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
      EXPECT_EQ(report.PagesNeeded, c.pages);
    }
  }
}

// A barcode as large as a template may make one (14,400 points a side) on a letter page: the
// PDF holds a picture of the part on the page, not of the whole barcode.
TEST_F(HostileReport, ABarcodeLargerThanThePageIsDrawnOnlyWhereThePageIs) {
  const QByteArray xml = R"(<reporttemplate width="576" height="720" topmargin="18" bottommargin="54" leftmargin="18" rightmargin="18">
<query>SELECT 1 AS v</query>
<header height="20"><barcode value="12345" type="code128" top="0" left="-100" width="14400" height="14400" align="left"/></header>
<body><entry height="18"><field value="v" top="0" left="0" width="100" height="10" font="arial"/></entry></body>
</reporttemplate>)";
  TestReportTemplate report;
  ASSERT_TRUE(report.Load(WriteTemplate(dir, "barcode", xml)));
  const QString pdf = dir.filePath("barcode.pdf");
  ASSERT_TRUE(report.RenderPdf(ManyRows(1), pdf));
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
  // "page num type width height ...": every picture within the 612 x 792 page.
  const QStringList lines = testsupport::RunTool("pdfimages", {"-list", pdf}).split('\n', Qt::SkipEmptyParts);
  ASSERT_GE(lines.size(), 3) << "a heading, a rule and the barcode's picture";
  for (const QString& line : lines.mid(2)) {
    const QStringList cells = line.simplified().split(' ');
    ASSERT_GE(cells.size(), 5);
    EXPECT_LE(cells[3].toInt(), 612) << line.toStdString();
    EXPECT_LE(cells[4].toInt(), 792) << line.toStdString();
  }
}

TEST_F(HostileReport, QueriesAreStoppedWithAMessage) {
  const QString stopped = platform::QueryLimits::kStoppedMessage;
  const QString tooMany = platform::QueryLimits::TooManyRowsMessage(ReportTemplate::kMaxQueryRows);
  const QString tooLarge = platform::QueryLimits::TooLargeValueMessage(ReportTemplate::kMaxQueryValueBytes);
  const QString tooMuch = platform::QueryLimits::TooManyBytesMessage(ReportTemplate::kMaxQueryBytes);
  ASSERT_EQ(tooLarge, "The report query made a value larger than 4 MB and was stopped");
  ASSERT_EQ(tooMuch, "The report query gave more than 64 MB of data and was stopped");
  struct Case {
    const char* name;
    QString query;
    bool cancel;              // the user presses Ctrl+"."
    QStringList acceptable;  // the message shown
  };
  const QString numbers = "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 100000) ";
  const Case cases[] = {
      {"endless recursion", "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT x AS v FROM c",
       false, {stopped, tooMany}},
      {"endless recursion, counted",
       "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) AS v FROM c", false,
       {stopped}},
      {"huge cross join, counted", numbers + "SELECT count(*) AS v FROM n a, n b, n c", false, {stopped}},
      {"huge cross join", numbers + "SELECT a.x AS v FROM n a, n b", false, {stopped, tooMany}},
      {"cancelled", numbers + "SELECT count(*) AS v FROM n a, n b, n c", true, {Template::kCancelledMessage}},
      // Values the engine makes in one step, before any row is read.
      {"a gigabyte blob", "SELECT zeroblob(1000000000) AS v", false, {tooLarge}},
      {"a gigabyte of random bytes", "SELECT randomblob(1000000000) AS v", false, {tooLarge}},
      {"50 half-gigabyte blobs", numbers + "SELECT zeroblob(500000000) AS v FROM n WHERE x <= 50", false, {tooLarge}},
      // Each value within the bound, all of them far beyond it.
      {"100 texts of 3 MB", numbers + "SELECT printf('%.*c', 3000000, 'x') AS v FROM n WHERE x <= 100", false,
       {tooMuch}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages->shown.clear();
    TestReportTemplate report;
    ASSERT_TRUE(report.Load(WriteTemplate(dir, QString::number(++count), ReportXml(c.query))));
    // Short, so the case is quick; a cancelled query runs under a limit it never reaches.
    report.QueryTimeLimitMs = c.cancel ? 24 * 3600 * 1000 : 300;
    if (c.cancel) platform::SetUserCancelledTest([] { return true; });
    report.NewJob();
    EXPECT_EQ(report.NewReport(), !c.cancel) << "a query the user ended gives no report";
    platform::SetUserCancelledTest(nullptr);
    EXPECT_EQ(report.HeadEntry, nullptr);
    if (!c.cancel) {
      EXPECT_EQ(report.PagesNeeded, 1);
    }
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_TRUE(c.acceptable.contains(messages->shown[0].text)) << messages->shown[0].text.toStdString();
  }
  // The business stays usable after a stopped query.
  messages->shown.clear();
  TestReportTemplate report;
  ASSERT_TRUE(report.Load(WriteTemplate(dir, "after", ReportXml("SELECT 7 AS v"))));
  report.NewJob();
  EXPECT_TRUE(report.NewReport());
  EXPECT_EQ(Column(report.HeadEntry.get(), "v"), QStringList{"7"});
  EXPECT_TRUE(messages->shown.empty());
}

}  // namespace

