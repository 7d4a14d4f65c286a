// The report query: parameters put into its text, only one statement that reads is run, and
// the rows it answers become the report's rows.
#include "tests/templates/TemplateTestSupport.h"
#include "tests/templates/outputs/OutputTestSupport.h"

#include "app/BuiltInTemplates.h"
#include "app/DataFolders.h"
#include "db/Connection.h"
#include "platform/EventLoop.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <mutex>
#include <set>

namespace {

class ReportQuery : public BusinessTest {
protected:
  void SetUp() override {
    BusinessTest::SetUp();
    Sqlite("INSERT INTO customer (customer_id, customer_name, current_balance) VALUES "
           "('A', 'Alpha', 1000), ('B', 'O''Brien', 234.5), ('C', 'Carter', 50), ('D', 'Dunn', 0);");
  }
  // A report template with the query, loaded.
  std::unique_ptr<TestReportTemplate> Report(const QString& query) {
    auto report = std::make_unique<TestReportTemplate>();
    EXPECT_TRUE(report->Load(WriteTemplate(dir, QString::number(++count), ReportXml(query))));
    return report;
  }
  // The built-in report template of that folder, loaded.
  std::unique_ptr<TestReportTemplate> BuiltIn(const QString& folder) {
    for (const auto& t : BuiltInTemplates::Texts()) {
      if (QLatin1String(t.folder) != folder) continue;
      auto report = std::make_unique<TestReportTemplate>();
      EXPECT_TRUE(report->Load(WriteTemplate(dir, folder, BuiltInTemplates::FileContent(t))));
      return report;
    }
    ADD_FAILURE() << "no built-in template " << folder.toStdString();
    return nullptr;
  }
  QTemporaryDir dir;
  int count = 0;
};

TEST_F(ReportQuery, ParametersGoIntoTheQueryText) {
  struct Case {
    const char* query;
    std::vector<std::tuple<QString, platform::Variant, QString>> parameters;
    QStringList expected;  // the column "v" of every row
  };
  const std::vector<Case> cases = {
      // Numbers as plain text with "." whatever the locale, without exponent.
      {"SELECT '#amount' AS v", {{"amount", "12.50", "number"}}, {"12.5"}},
      {"SELECT '#amount' AS v", {{"amount", 0.0000001, "Number"}}, {"0.0000001"}},
      {"SELECT #amount * 2 AS v", {{"amount", "3", "NUMBER"}}, {"6"}},
      // A quote stays inside the literal the query writes round the placeholder.
      {"SELECT '#name' AS v", {{"name", "x'y", "string"}}, {"x'y"}},
      {"SELECT '#name' AS v", {{"name", "#other", "string"}, {"other", "no", "string"}}, {"#other"}},
      // The longest name wins, whatever the order of adding.
      {"SELECT '#start_date' || '/' || '#start' AS v",
       {{"start", "S", "string"}, {"start_date", "D", "string"}},
       {"D/S"}},
      // A name given again in other case replaces the value and the type in place.
      {"SELECT '#start_date' AS v", {{"start_date", "a", "number"}, {"Start_Date", "b", "string"}}, {"b"}},
      // Unknown types and an empty name replace nothing.
      {"SELECT '#p' AS v", {{"p", "1", "text"}}, {"#p"}},
      {"SELECT '#p' AS v", {{"", "1", "string"}}, {"#p"}},
      // Dates in the stored form.
      {"SELECT '#d' AS v", {{"d", "", "date"}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    auto report = Report(c.query);
    for (const auto& [name, value, type] : c.parameters) report->AddParameter(name, value, type);
    report->NewJob();
    EXPECT_TRUE(report->NewReport());
    if (c.expected.isEmpty()) {
      // A date that does not parse becomes the current moment, in the stored date form.
      const QString v = Column(report->HeadEntry.get(), "v").value(0);
      EXPECT_TRUE(QRegularExpression("^\\d{4}( \\d\\d){5}$").match(v).hasMatch()) << v.toStdString();
    } else {
      EXPECT_EQ(Column(report->HeadEntry.get(), "v"), c.expected);
    }
  }
  EXPECT_TRUE(messages->shown.empty());
  auto report = Report("SELECT 1 AS v");
  report->AddParameter("start_date", "a", "number");
  report->AddParameter("Start_Date", "b", "string");
  EXPECT_EQ(report->ParameterName, QStringList{"start_date"});
  EXPECT_EQ(report->ParameterType, QStringList{"string"});
}

TEST_F(ReportQuery, OnlyOneStatementThatReadsIsRun) {
  const QString other = dir.filePath("other.db");
  const QStringList refused = {
      "DELETE FROM customer",
      "SELECT customer_name AS v FROM customer; DELETE FROM customer",
      "SELECT customer_name AS v FROM customer; SELECT 1",
      "ATTACH DATABASE '" + other + "' AS x",
      "PRAGMA user_version = 7",
      "PRAGMA journal_mode = WAL",
      "INSERT INTO customer (customer_id) SELECT 'Z'",
      "WITH doomed AS (SELECT 'A') DELETE FROM customer WHERE customer_id IN doomed",
      "UPDATE customer SET current_balance = 0",
      "BEGIN",
      "DROP TABLE customer",
      "CREATE TABLE t (x)",
  };
  for (const QString& query : refused) {
    SCOPED_TRACE(query.toStdString());
    messages->shown.clear();
    auto report = Report(query);
    report->NewJob();
    EXPECT_TRUE(report->NewReport());
    EXPECT_EQ(report->HeadEntry, nullptr);
    EXPECT_EQ(report->PagesNeeded, 1);
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_TRUE(messages->shown[0].text.startsWith("Database Error:\n")) << messages->shown[0].text.toStdString();
    EXPECT_GT(messages->shown[0].text.size(), QString("Database Error:\n").size());
  }
  EXPECT_EQ(Sqlite("SELECT count(*), sum(current_balance) FROM customer"), "4|1284.5");
  EXPECT_EQ(Sqlite("PRAGMA user_version"), "0");
  EXPECT_EQ(Sqlite("PRAGMA journal_mode"), "delete");
  EXPECT_EQ(Sqlite("SELECT count(*) FROM sqlite_master WHERE name = 't'"), "0");
  EXPECT_FALSE(QFileInfo::exists(other));

  // Trailing blanks, a ";" and a comment are still one statement.
  messages->shown.clear();
  auto report = Report("SELECT customer_name AS v FROM customer WHERE customer_id = 'A' ;  -- one\n ");
  report->NewJob();
  report->NewReport();
  EXPECT_EQ(Column(report->HeadEntry.get(), "v"), QStringList{"Alpha"});
  EXPECT_TRUE(messages->shown.empty());
}

TEST_F(ReportQuery, RowsKeepEveryColumnInOrder) {
  auto report = Report("SELECT customer_id AS custnbr, current_balance AS fldCurBalance, NULL AS empty "
                       "FROM customer ORDER BY current_balance DESC");
  report->NewJob();
  ASSERT_TRUE(report->NewReport());
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join("|").toStdString();
  const Record* head = report->HeadEntry.get();
  EXPECT_EQ(Column(head, "custnbr"), QStringList({"A", "B", "C", "D"}));
  EXPECT_EQ(Column(head, "fldCurBalance"), QStringList({"1000", "234.5", "50", "0"}));
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->GetAllFieldNames(), (std::vector<QString>{"custnbr", "fldCurBalance", "empty"}));
  EXPECT_EQ(report->CurrEntry, head);
  // The connection is closed again.
  EXPECT_EQ(ctrl->ConnectionCount(), 0);
}

// The engine sorts a query's rows in one step, which no yield can break: the query runs on a
// thread of its own while the window's timers keep firing, and its rows come back whole and in
// order.
TEST_F(ReportQuery, ALargeSortRunsBesideTheEventLoop) {
  auto report = Report("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 200000) "
                       "SELECT x AS v FROM n ORDER BY (x * 7919) % 200003");
  std::mutex lock;
  std::set<QThread*> askedOn;  // the threads the query's stop test ran on
  platform::SetUserCancelledTest([&] {
    std::lock_guard held(lock);
    askedOn.insert(QThread::currentThread());
    return false;
  });
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start(1);
  report->NewJob();
  ASSERT_TRUE(report->NewReport());
  timer.stop();
  platform::SetUserCancelledTest(nullptr);
  EXPECT_GT(ticks, 0);
  EXPECT_TRUE(std::any_of(askedOn.begin(), askedOn.end(), [](QThread* t) { return t != QThread::currentThread(); }));
  const QStringList values = Column(report->HeadEntry.get(), "v");
  ASSERT_EQ(values.size(), 200000);
  const auto key = [](const QString& v) { return v.toLongLong() * 7919 % 200003; };
  EXPECT_TRUE(std::is_sorted(values.begin(), values.end(),
                             [&](const QString& a, const QString& b) { return key(a) < key(b); }));
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join("|").toStdString();
}

// A report run while a transaction is pending sees its changes, as the business's own
// connection does.
TEST_F(ReportQuery, APendingTransactionsRowsAreSeen) {
  Connection conn(QStringLiteral("Test.Pending"));
  ASSERT_TRUE(conn.Open());
  ASSERT_TRUE(conn.Begin());
  conn.Execute("INSERT INTO customer (customer_id, customer_name, current_balance) VALUES ('E', 'Pending', 5)");
  ASSERT_FALSE(conn.Error());
  auto report = Report("SELECT customer_name AS v FROM customer WHERE customer_id = 'E'");
  report->NewJob();
  EXPECT_TRUE(report->NewReport());
  EXPECT_EQ(Column(report->HeadEntry.get(), "v"), QStringList{"Pending"});
  conn.RollBack();
  conn.Close();
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join("|").toStdString();
}

TEST_F(ReportQuery, WithoutQueryOrRowsTheReportHasNoRows) {
  for (const QString& query : {QString(), QStringLiteral("SELECT 1 AS v WHERE 0")}) {
    auto report = Report(query);
    report->NewJob();
    EXPECT_TRUE(report->NewReport());
    EXPECT_EQ(report->HeadEntry, nullptr);
  }
  EXPECT_TRUE(messages->shown.empty());
}

TEST_F(ReportQuery, AccountsReceivableFindsByNameAndBalance) {
  struct Case {
    QString name;
    QString balance;
    QStringList expected;
  };
  const std::vector<Case> cases = {
      {"", "0", {"Alpha", "O'Brien", "Carter"}},
      {"", "100", {"Alpha", "O'Brien"}},
      {"o'b", "0", {"O'Brien"}},
      {"x' OR '1'='1", "0", {}},
      {"%", "-1", {"Alpha", "O'Brien", "Carter", "Dunn"}},
      {"r", "60", {"O'Brien"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString() + " / " + c.balance.toStdString());
    auto report = BuiltIn("Accounts Receivable");
    report->AddParameter("customer_name", c.name, "string");
    report->AddParameter("greater_than_balance", c.balance, "number");
    report->NewJob();
    EXPECT_TRUE(report->NewReport());
    EXPECT_EQ(Column(report->HeadEntry.get(), "custname"), c.expected);
  }
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join("|").toStdString();
}

TEST_F(ReportQuery, TotalReceivedByDateKeepsToTheRange) {
  Sqlite("INSERT INTO entry (customer_id, entry_date, payment_rcvd_flg, payment_rcvd_amt) VALUES "
         "('A', '2024 03 01 10 00 00', 'Y', 100), ('A', '2024 03 20 10 00 00', 'Y', 25.5), "
         "('B', '2024 02 28 23 59 59', 'Y', 7), ('C', '2024 03 10 00 00 00', 'N', 99), "
         "('C', '2024 03 15 12 00 00', 'Y', 3);");
  auto report = BuiltIn("Total Received By Date");
  // The stored dates compare as text; the range is given in the locale's long form.
  report->AddParameter("start_date", QLocale().toString(QDate(2024, 3, 1), QLocale::LongFormat), "date");
  report->AddParameter("end_date", QLocale().toString(QDate(2024, 3, 31), QLocale::LongFormat), "date");
  report->NewJob();
  ASSERT_TRUE(report->NewReport());
  EXPECT_EQ(Column(report->HeadEntry.get(), "custname"), QStringList({"Alpha", "Carter"}));
  EXPECT_EQ(Column(report->HeadEntry.get(), "fldCurTotalRcvd"), QStringList({"125.5", "3"}));
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join("|").toStdString();
}

}  // namespace
