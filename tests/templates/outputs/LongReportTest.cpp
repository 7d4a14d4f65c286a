// A report longer than the rows it may hold keeps them in a file and reads them back a block at
// a time: every row, page number and total comes out as in a report that holds them all, and
// no more than a block is held while its pages are laid out and drawn.
#include "tests/templates/TemplateTestSupport.h"
#include "tests/templates/outputs/OutputTestSupport.h"

#include "app/BuiltInTemplates.h"
#include "templates/outputs/PreviewReportTemplate.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QRegularExpression>
#include <algorithm>

namespace {

constexpr int kCustomers = 2000;

// Counts the rows held each time the layout moves on to another row.
template <class Base>
class Watched : public Base {
public:
  using Base::HeadEntry;
  size_t mostHeld = 0;

protected:
  void NextRow() override {
    Base::NextRow();
    size_t held = 0;
    for (const Record* row = HeadEntry.get(); row; row = row->NextPtr.get()) ++held;
    mostHeld = std::max(mostHeld, held);
  }
};

class LongReport : public BusinessTest {
protected:
  void SetUp() override {
    BusinessTest::SetUp();
    // Balances C00001 1.25 to C02000 2,500.00: the report lists them highest first.
    Sqlite(QStringLiteral("INSERT INTO customer (customer_id, customer_name, current_balance) "
                          "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < %1) "
                          "SELECT printf('C%05d', x), 'Customer ' || x, x * 1.25 FROM n;")
               .arg(kCustomers));
    for (const auto& t : BuiltInTemplates::Texts()) {
      if (QLatin1String(t.folder) == QLatin1String("Accounts Receivable")) {
        path = WriteTemplate(dir, "ar", BuiltInTemplates::FileContent(t));
      }
    }
    ASSERT_FALSE(path.isEmpty());
  }
  template <class Report>
  void Prepare(Report& report, size_t held) {
    ASSERT_TRUE(report.Load(path));
    report.AddParameter("customer_name", "", "string");
    report.AddParameter("greater_than_balance", "0", "number");
    report.RowBytesHeld = held;
  }
  // A block is a quarter of the rows held; a row of three values costs three values at least.
  static size_t MostRowsInABlock(size_t held) { return held / 4 / (3 * ReportTemplate::kHeldValueBytes) + 1; }

  testsupport::ScopedClock clock{QDateTime(QDate(2026, 3, 4), QTime(10, 30))};
  QTemporaryDir dir;
  QString path;
};

TEST_F(LongReport, RowsKeptInAFileGiveTheWholeReportOnEveryPage) {
  const size_t small = 8000;  // some forty rows
  Watched<TestReportTemplate> whole, windowed;
  Prepare(whole, whole.RowBytesHeld);
  Prepare(windowed, small);
  ASSERT_TRUE(whole.RenderPdf(dir.filePath("whole.pdf")));
  ASSERT_TRUE(windowed.RenderPdf(dir.filePath("windowed.pdf")));
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join("|").toStdString();
  EXPECT_GT(whole.mostHeld, size_t(kCustomers) - 10) << "the default holds every row of this report";
  EXPECT_GT(windowed.mostHeld, 0u);
  EXPECT_LE(windowed.mostHeld, MostRowsInABlock(small));

  const auto pages = PdfWords(dir.filePath("windowed.pdf"));
  const auto reference = PdfWords(dir.filePath("whole.pdf"));
  ASSERT_EQ(pages.size(), reference.size());
  ASSERT_GT(pages.size(), 50u);
  QStringList numbers;
  for (size_t i = 0; i < pages.size(); ++i) {
    const QString text = PageText(pages[i]);
    EXPECT_EQ(text, PageText(reference[i])) << "page " << i + 1;
    EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %2").arg(i + 1).arg(pages.size()))) << text.toStdString();
    for (const auto& match : QRegularExpression("\\bC\\d{5}\\b").globalMatch(text)) numbers << match.captured();
  }
  // Every customer once, highest balance first, and the grand total on the last page.
  ASSERT_EQ(numbers.size(), kCustomers);
  for (int i = 0; i < kCustomers; ++i) EXPECT_EQ(numbers[i], QStringLiteral("C%1").arg(kCustomers - i, 5, 10, QChar('0')));
  const QString lastPage = PageText(pages.back());
  EXPECT_TRUE(lastPage.contains("TOTAL:") && lastPage.contains("$2,501,250.00")) << lastPage.toStdString();
  // The kept rows (names and amounts) have no name another program could open them by.
  const QDir cache(QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
  EXPECT_TRUE(cache.exists());
  EXPECT_EQ(cache.entryList(QDir::Files | QDir::Hidden), QStringList());
}

// The screen draws a page when it is shown, in any order: each from where the layout put its
// rows, read back as far as they were let go.
TEST_F(LongReport, PreviewPagesInAnyOrderAreThoseOfTheWholeReport) {
  const size_t small = 8000;
  Watched<PreviewReportTemplate> whole, windowed;
  for (auto* report : {&whole, &windowed}) {
    Prepare(*report, report == &whole ? whole.RowBytesHeld : small);
    report->NewJob();
    ASSERT_TRUE(report->NewReport());
  }
  ASSERT_EQ(windowed.PageCount(), whole.PageCount());
  const int last = whole.PageCount();
  for (const int page : {last, 1, last / 2, 2, last - 1, last / 2 + 1}) {
    SCOPED_TRACE(page);
    const QImage drawn = windowed.PagePicture(page);
    ASSERT_FALSE(drawn.isNull());
    EXPECT_TRUE(drawn == whole.PagePicture(page));
  }
  EXPECT_LE(windowed.mostHeld, MostRowsInABlock(small));
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join("|").toStdString();
}


// Where the rows cannot be kept (the cache folder is a file), the report says so and why, and
// is one page without rows, as a report whose query failed.
TEST_F(LongReport, RowsThatCannotBeKeptAreSaid) {
  const QString notAFolder = dir.filePath("cache");
  QFile file(notAFolder);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  const QByteArray before = qgetenv("XDG_CACHE_HOME");
  qputenv("XDG_CACHE_HOME", QFile::encodeName(notAFolder));
  TestReportTemplate report;
  Prepare(report, 8000);
  report.NewJob();
  const bool started = report.NewReport();
  qputenv("XDG_CACHE_HOME", before);
  EXPECT_TRUE(started);
  EXPECT_EQ(report.PagesNeeded, 1);
  EXPECT_EQ(report.HeadEntry, nullptr);
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_TRUE(messages->shown[0].text.startsWith("The report's rows could not be kept in \"" + notAFolder))
      << messages->shown[0].text.toStdString();
}

}  // namespace
