// Whole imports of sibling-product businesses into new businesses, seen with sqlite3, and
// the writer's stops and counters.
#include "tests/records/import/ImportFixture.h"

#include "app/DataFolders.h"
#include "app/FieldCipherText.h"
#include "app/GlobalVariables.h"
#include "app/UnfinishedFolders.h"
#include "app/Prefs.h"
#include "app/SettingBounds.h"
#include "platform/EventLoop.h"
#include "platform/Failures.h"
#include "records/Customer.h"
#include "records/ImportLibrary.h"
#include "records/ImportMappingWX.h"
#include "records/ImportRun.h"
#include "records/TimedRuns.h"
#include "tests/support/ReadFaults.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTimer>
#include <QElapsedTimer>
#include <QScopedValueRollback>
#include <cstdio>
#include <csignal>
#include <QCoreApplication>
#include <QProcess>
#include <atomic>
#include <climits>
#include <sqlite3.h>

namespace {
// While set above 0, the commit of that number (counted from when it was set, on every
// connection the engine opens from then on) is refused as a full disk would refuse it.
std::atomic<int> refuseCommit{0};
std::atomic<int> commitsSeen{0};
std::atomic<bool> refused{false};

void CountCommits() {
  static const bool installed = [] {
    using EntryPoint = int (*)(sqlite3*, char**, const sqlite3_api_routines*);
    const EntryPoint hook = [](sqlite3* db, char**, const sqlite3_api_routines*) {
      sqlite3_commit_hook(
          db,
          [](void*) -> int {
            if (refuseCommit == 0) return 0;
            if (++commitsSeen != refuseCommit) return 0;
            refused = true;
            return 1;
          },
          nullptr);
      return SQLITE_OK;
    };
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(hook));
    return true;
  }();
  (void)installed;
}

QByteArray Checksum(const QString& file) {
  QFile f(file);
  f.open(QIODevice::ReadOnly);
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}
}  // namespace

class ImportRunTest : public ImportTest {
protected:
  void SetUp() override {
    ImportTest::SetUp();
    businesses = home.Path() + "/Businesses";
    ASSERT_TRUE(QDir().mkpath(businesses));
  }
  QString Target(const QString& folder) const { return businesses + "/" + folder + "/Business Database"; }
  QString Count(const QString& folder, const QString& table) const {
    return SqliteOn(Target(folder), "SELECT count(*) FROM " + table);
  }

  // Every row of every table of a business, in row order, without the clock's time stamps.
  static QString EveryRow(const QString& target) {
    QString rows;
    for (const QString& table : SqliteOn(target, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")
                                    .split('\n')) {
      const QString columns =
          SqliteOn(target, "SELECT group_concat('\"' || name || '\"', ', ') FROM pragma_table_info('" + table +
                               "') WHERE name <> 'time_stamp'");
      rows += "== " + table + "\n" + SqliteOn(target, "SELECT " + columns + " FROM " + table + " ORDER BY rowid") + "\n";
    }
    return rows;
  }

  QString businesses;
};

TEST_F(ImportRunTest, AWholeBusinessArrivesWithBalancesInvoiceTotalsAndCounters) {
  SharedLibrary::TestMode = true;
  const QString source = MakeSource();
  // The source is only read: it may be read-only, and it stays byte for byte the same.
  QFile::setPermissions(source, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
  QFile::setPermissions(QFileInfo(source).path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  const QByteArray before = Checksum(source);
  ScriptFrequentAnswers();
  ImportRun run(question, businesses);
  QStringList progress;
  run.SetProgress([&](const QString& name, int step, const QString& title) {
    progress << QString("%1 %2 %3").arg(name).arg(step).arg(title);
  });

  EXPECT_EQ(run.ImportBusinesses({source}), QStringList({businesses + "/Acme"}));
  QFile::setPermissions(QFileInfo(source).path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  EXPECT_EQ(Checksum(source), before);
  ConnectionController readOnly(source, true);
  EXPECT_FALSE(readOnly.CreateDatabase()) << "a foreign file is never replaced";
  EXPECT_EQ(Checksum(source), before);
  EXPECT_EQ(messages->Texts().mid(0, 1),
            QStringList({"User Import\n\nUser passwords cannot be transferred and where imported with a blank password. "
                         "Please create new password by using Setup->Users menu."}));
  EXPECT_EQ(messages->Texts().size(), 2) << "the run itself shows only the notice";
  EXPECT_EQ(progress.size(), 13);
  EXPECT_EQ(progress.first(), "Acme 1 Preferences");
  EXPECT_EQ(progress.last(), "Acme 13 Sequence Values");

  const std::pair<const char*, const char*> rows[] = {
      {"customer", "4"}, {"contact", "4"},        {"discount", "2"}, {"hour_rate", "3"}, {"flat_rate", "1"},
      {"product", "1"},  {"user", "2"},           {"entry", "8"},    {"entry_time_log", "3"}, {"tax", "3"},
      {"tax_relation", "4"}, {"invoice", "3"},    {"entry_invoice", "6"}, {"preference", "84"}};
  for (const auto& [table, count] : rows) EXPECT_EQ(Count("Acme", table), count) << table;

  EXPECT_EQ(SqliteOn(Target("Acme"),
                     "SELECT count(*) FROM customer c WHERE abs(c.current_balance - "
                     "(SELECT coalesce(sum(final_total), 0) FROM entry e WHERE e.customer_id = c.customer_id)) > 0.005"
                     " OR (c.customer_id IN ('1','2','3') AND c.current_balance IS NULL)"),
            "0");
  EXPECT_NEAR(SqliteOn(Target("Acme"), "SELECT current_balance FROM customer WHERE customer_id = '1'").toDouble(),
              464.7416, 0.005);
  EXPECT_EQ(SqliteOn(Target("Acme"), "SELECT sequence_name || '=' || current_value FROM sequence ORDER BY sequence_name"),
            "contact=4\ncustomer=4\ndiscount=2\nentry=42\nentry_time_log=3\nflat_rate=1\nhour_rate=3\ninvoice=103\n"
            "product=1\ntax=3\nuser=2");
  // Invoices recomputed from their linked entries, without dates or previous balance.
  EXPECT_EQ(SqliteOn(Target("Acme"),
                     "SELECT i.invoice_id || '|' || i.customer_id || '|' || i.entry_count || '|' || "
                     "(abs(i.total_final - (SELECT sum(e.final_total) FROM entry e JOIN entry_invoice l "
                     "ON l.entry_id = e.entry_id WHERE l.invoice_id = i.invoice_id)) < 0.005) || '|' || "
                     "i.total_previous || '|' || i.print_date || '|' || i.due_date FROM invoice i ORDER BY 1"),
            "101|1|2|1|0.0||\n102|1|2|1|0.0||\n103|3|2|1|0.0||");
  EXPECT_EQ(SqliteOn(Target("Acme"), "SELECT entry_id, tax_id FROM tax_relation ORDER BY 1"), "10|1\n11|2\n20|2\n42|3");
  EXPECT_EQ(SqliteOn(Target("Acme"), "SELECT hour_rate_id || hour_rate_name FROM hour_rate ORDER BY 1"),
            "1Consult\n2Design\n3Base Hourly Rate");
  const QString password =
      SqliteOn(Target("Acme"), "SELECT preference_value FROM preference WHERE preference_name = 'email password'");
  EXPECT_EQ(SharedLibrary::Decrypt(password), "s3cret pass");
  EXPECT_NE(SqliteOn(Target("Acme"), "SELECT credit_card_nbr FROM customer WHERE customer_id = '1'"), "4111111111111111");

  const QString log = DebugLog();
  QStringList steps;
  for (const QString& line : log.split('\n')) {
    const qsizetype at = line.indexOf("IMPORT : ");
    if (at >= 0) steps << line.mid(at - 6, 6).trimmed() + " " + line.mid(at + 9);
  }
  ASSERT_EQ(steps.size(), 26);
  EXPECT_EQ(steps[0], "BEGIN Acme : Preferences");
  EXPECT_EQ(steps[1], "END Acme : Preferences");
  EXPECT_EQ(steps[25], "END Acme : Sequence Values");
  EXPECT_TRUE(log.contains("   Importing Customer: O'Brien\n"));
  EXPECT_EQ(ImportLibrary::ConnCtrler(), nullptr);
}

// A record the new business refuses takes the business away whole, with one message that
// names the file, the table and the row; a half-made business would pass for the real one.
TEST_F(ImportRunTest, ARefusedRecordRemovesTheBusinessWholeWithOneMessage) {
  const QString notice = "User Import\n\nUser passwords cannot be transferred and where imported with a blank "
                         "password. Please create new password by using Setup->Users menu.";
  struct Case {
    const char* change;
    QStringList before;  // what the reads showed first
    const char* step;
    const char* row;
    const char* said;
  };
  const Case cases[] = {
      {"UPDATE customer SET businessname = NULL WHERE businessname = 'Zed Co';", {}, "customers", "customer", "Customer Name cannot be blank"},
      {"INSERT INTO users VALUES ('alice', 'bob');", {notice}, "users", "user", "Username already exists, please use a unique name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    messages->shown.clear();
    const QString source = MakeSource("Acme", c.change);
    ScriptFrequentAnswers();
    ImportRun run(question, businesses);
    EXPECT_EQ(run.ImportWXBusiness(source), QString());
    EXPECT_FALSE(QFileInfo::exists(businesses + "/Acme")) << "nothing of the business is left";
    EXPECT_EQ(ImportLibrary::ConnCtrler(), nullptr);
    const QStringList texts = messages->Texts();
    ASSERT_EQ(texts.size(), c.before.size() + 1) << texts.join("\n--\n").toStdString();
    EXPECT_EQ(texts.mid(0, c.before.size()), c.before);
    const QStringList lines = texts.last().split("\n\n");
    ASSERT_EQ(lines.size(), 4) << texts.last().toStdString();
    EXPECT_EQ(lines[0], "Could not import Acme");
    EXPECT_EQ(lines[1], QString("Could not import the %1 for Acme").arg(c.step));
    EXPECT_TRUE(lines[2].startsWith(QFileInfo(source).absoluteFilePath() + ": the new business refused the row "))
        << lines[2].toStdString();
    EXPECT_TRUE(lines[2].endsWith(QString(" of its table %1, and was removed.").arg(c.row))) << lines[2].toStdString();
    EXPECT_EQ(lines[3], c.said);
    QDir(dataFolder + "/Acme").removeRecursively();
  }
  EXPECT_EQ(question.asked.size(), 5) << "only the business that got to its frequent items asked about them";
}

// Each commit of a whole import refused in turn, as a full disk or an I/O error refuses it:
// either the business arrives whole (a refusal the import could retry), or nothing of it is
// left and the user is told why. Never a business half made, never a refusal unsaid.
TEST_F(ImportRunTest, EachRefusedCommitLeavesNoHalfBusinessAndIsSaid) {
  CountCommits();
  // The invoices' totals and the rows of an import that nothing refused.
  const QString kTotals = "SELECT group_concat(total_final, ',') FROM (SELECT total_final FROM invoice ORDER BY invoice_id)";
  const QString kRows = "SELECT (SELECT COUNT(*) FROM customer) || ',' || (SELECT COUNT(*) FROM entry) || ',' || "
                        "(SELECT COUNT(*) FROM invoice) || ',' || (SELECT COUNT(*) FROM entry_invoice) || ',' || "
                        "(SELECT COUNT(*) FROM project) || ',' || (SELECT COUNT(*) FROM hour_rate)";
  QString wholeTotals, wholeRows;
  {
    const QString source = MakeSource("Acme");
    ScriptFrequentAnswers();
    ImportRun run(question, businesses);
    ASSERT_EQ(run.ImportBusinesses({source}), QStringList({businesses + "/Acme"}));
    wholeTotals = SqliteOn(Target("Acme"), kTotals);
    wholeRows = SqliteOn(Target("Acme"), kRows);
    QDir(businesses + "/Acme").removeRecursively();
    QDir(dataFolder + "/Acme").removeRecursively();
  }
  // Then with every row a run of its own: the commits between the runs of a long list too.
  for (const qint64 runMs : {TimedRuns::RunMs, qint64(0)}) {
    const QScopedValueRollback runs(TimedRuns::RunMs, runMs);
    bool pastTheLast = false;
    for (int commit = 1; !pastTheLast && commit <= 400; ++commit) {
      SCOPED_TRACE("runs of " + std::to_string(runMs) + " ms, commit " + std::to_string(commit) + " refused");
      messages->shown.clear();
      const QString source = MakeSource("Acme");
      ScriptFrequentAnswers();
      ImportRun run(question, businesses);
      refused = false;
      commitsSeen = 0;
      refuseCommit = commit;
      const QStringList made = run.ImportBusinesses({source});
      refuseCommit = 0;
      pastTheLast = !refused;
      if (refused) {
        if (made.isEmpty()) {
          EXPECT_FALSE(QFileInfo::exists(businesses + "/Acme")) << "nothing of the business is left";
          EXPECT_FALSE(messages->Texts().filter("Could not import Acme").isEmpty()) << messages->Texts().join("\n--\n").toStdString();
        } else {
          // Made although a commit was refused: then its rows and totals must be those of an
          // import that nothing refused (here the one such commit changed no row).
          EXPECT_EQ(SqliteOn(Target("Acme"), kRows), wholeRows) << messages->Texts().join("\n--\n").toStdString();
          EXPECT_EQ(SqliteOn(Target("Acme"), kTotals), wholeTotals);
          EXPECT_EQ(SqliteOn(Target("Acme"), "PRAGMA integrity_check"), "ok");
        }
      }
      QDir(businesses + "/Acme").removeRecursively();
      QDir(dataFolder + "/Acme").removeRecursively();
    }
    EXPECT_TRUE(pastTheLast) << "an import whose commits are all taken ends by itself";
  }
}

TEST_F(ImportRunTest, AFailingBusinessDoesNotStopTheNextAndTakenNamesGetANumber) {
  ASSERT_TRUE(QDir().mkpath(businesses + "/Beta"));
  const QString first = MakeSource("Acme", "UPDATE customer SET businessname = '' WHERE businessname = 'Zed Co';");
  const QString second = MakeSource("Beta");
  question.answers = {{"H", true}};
  ImportRun run(question, businesses);
  EXPECT_EQ(run.ImportBusinesses({first, second}), QStringList({businesses + "/Beta 1"}));
  const QStringList texts = messages->Texts();
  ASSERT_EQ(texts.size(), 2) << "one message for Acme, the notice for Beta";
  EXPECT_TRUE(texts[0].startsWith("Could not import Acme\n\nCould not import the customers for Acme\n\n"));
  EXPECT_TRUE(texts[0].contains("the new business refused the row 3 of its table customer,"));
  EXPECT_TRUE(texts[0].endsWith("\n\nCustomer Name cannot be blank"));
  EXPECT_EQ(texts[1].left(11), "User Import");
  EXPECT_FALSE(QFileInfo::exists(businesses + "/Acme"));
  EXPECT_EQ(Count("Beta 1", "entry"), "8");
  EXPECT_EQ(Count("Beta 1", "hour_rate"), "6") << "Apply to All: every item hourly, the base rate sixth";
}

// A business whose name takes all the bytes a folder name may have (245 in UTF-8 here, as the
// sibling allows) imports under that name; nothing of its staging is left.
TEST_F(ImportRunTest, ANameAsLongAsTheFileSystemAllowsImports) {
  const QString name = QString(80, QChar(0x00E9)) + QString(85, u'a');  // 160 + 85 bytes
  ASSERT_EQ(QFile::encodeName(name).size(), 245);
  const QString source = MakeSource(name);
  question.answers = {{"H", true}};
  ImportRun run(question, businesses);
  EXPECT_EQ(run.ImportBusinesses({source}), QStringList({businesses + "/" + name}))
      << messages->Texts().join(" | ").toStdString();
  EXPECT_EQ(Count(name, "entry"), "8");
  EXPECT_EQ(QDir(businesses).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{name});
}

// A company name read from the sibling's file is stored within what the business name field
// takes, shortened in whole characters and said once; one that fits is stored as it is.
TEST_F(ImportRunTest, ACompanyNameBeyondItsFieldIsShortenedAndSaid) {
  const int bound = SettingBounds::kBusinessNameLength;
  struct Case {
    const char* business;
    QString sql;       // the company name, made by sqlite3
    QString stored;    // as the new business holds it
    qsizetype length;  // as the message counts it; 0: nothing said
  };
  const std::vector<Case> cases = {
      {"Fits", QString("printf('%.*c', %1, 'a')").arg(bound), QString(bound, 'a'), 0},
      {"One More", QString("printf('%.*c', %1, 'b')").arg(bound + 1), QString(bound, 'b'), bound + 1},
      // e and a combining acute accent (769) across the bound: one character as a reader sees it,
      // left out whole.
      {"Accent At The Cut", QString("printf('%.*c', %1, 'c') || 'e' || char(769) || 'x'").arg(bound - 1),
       QString(bound - 1, 'c'), bound + 2},
      {"Nine Million", "printf('%.*c', 9000000, 'd')", QString(bound, 'd'), 9000000},
  };
  question.answers = {{"H", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.business);
    messages->shown.clear();
    const QString source =
        MakeSource(c.business, "UPDATE preferences SET value = " + c.sql + " WHERE prefname = 'PrefCompany';");
    ImportRun run(question, businesses);
    ASSERT_EQ(run.ImportWXBusiness(source), businesses + "/" + c.business) << messages->Texts().join(" | ").toStdString();
    const QString target = Target(c.business);
    EXPECT_EQ(SqliteOn(target, "SELECT preference_value FROM preference WHERE preference_name = 'business name'"),
              c.stored);
    const QStringList said = messages->Texts().filter("The business name in the file of ");
    if (c.length == 0) {
      EXPECT_TRUE(said.isEmpty()) << said.join(" | ").toStdString();
    } else {
      EXPECT_EQ(said, QStringList{"The business name in the file of " + QString(c.business) + " is " +
                                  QLocale().toString(c.length) + " characters long, more than the " +
                                  QLocale().toString(bound) + " its field takes: the new business is named by its "
                                  "first " + QLocale().toString(bound) + " characters."});
    }
    // The new business holds the name once, as shortened: no copy of megabytes anywhere.
    EXPECT_LT(QFileInfo(target).size(), 1 << 20);
    EXPECT_EQ(QDir(businesses).entryList({".*"}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
  }
}

// What is not a whole business of the sibling product is refused before anything is made for
// it, with one message naming the file, and the next business still comes.
TEST_F(ImportRunTest, SourcesThatAreNoBusinessAreRefusedWithOneMessageAndNothingMade) {
  const auto write = [&](const QString& business, const QByteArray& bytes) {
    const QString folder = dataFolder + "/" + business;
    EXPECT_TRUE(QDir().mkpath(folder));
    QFile f(folder + "/Account Database.db");
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
  };
  const auto sqlite = [&](const QString& business, const QString& sql) {
    const QString file = write(business, {});
    QFile::remove(file);
    testsupport::RunTool("sqlite3", {file}, sql.toUtf8());
    return file;
  };
  // A good business with one of its b-tree pages overwritten.
  const auto damaged = [&](const QString& business) {
    const QString file = MakeSource(business);
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadWrite));
    EXPECT_GE(f.size(), 3 * 4096);
    f.seek(2 * 4096);
    f.write(QByteArray(64, '\x5a'));
    return file;
  };
  const QStringList refused = {
      write("Empty", {}),
      write("One Byte", "x"),
      write("Text", "this is no database at all, only text that is long enough to be read as a header"),
      sqlite("No Tables", "PRAGMA user_version = 3;"),
      sqlite("Foreign", "CREATE TABLE invoice (id, total); INSERT INTO invoice VALUES (1, 2);"),
      MakeSource("Missing Column", "ALTER TABLE entries DROP COLUMN time;"),
      MakeSource("Missing Table", "DROP TABLE frequent;"),
      damaged("Damaged"),
      dataFolder + "/Absent/Account Database.db",
  };
  for (const QString& source : refused) {
    SCOPED_TRACE(source.toStdString());
    messages->shown.clear();
    ImportRun run(question, businesses);
    EXPECT_EQ(run.ImportWXBusiness(source), QString());
    const QString name = ImportRun::BusinessName(source);
    EXPECT_EQ(messages->Texts(), QStringList{"Could not import " + name + "\n\n" + QFileInfo(source).absoluteFilePath() +
                                             " is not a Wexlor business database, or it is damaged."});
    EXPECT_FALSE(QFileInfo::exists(businesses + "/" + name));
  }
  messages->shown.clear();
  ScriptFrequentAnswers();
  ImportRun run(question, businesses);
  QStringList all = refused;
  all.insert(3, MakeSource("Acme"));
  EXPECT_EQ(run.ImportBusinesses(all), QStringList{businesses + "/Acme"});
  EXPECT_EQ(Count("Acme", "entry"), "8");
  EXPECT_EQ(messages->Texts().filter("is not a Wexlor business database").size(), refused.size());
}

// Each read of the source refused in turn as a failing disk (or a mount that went) refuses it,
// from the check before the copy to the last read of the copy: the one message says the file
// could not be read, with the disk's words and the file, never that it is damaged or no Wexlor
// business; nothing of the business is left, and the source is as it was.
TEST_F(ImportRunTest, EachReadTheDiskRefusesIsSaidAsThatAndLeavesNoBusiness) {
  const QString source = MakeSource("Acme");
  const QString path = QFileInfo(source).absoluteFilePath();
  const QByteArray before = Checksum(source);
  ScriptFrequentAnswers();
  int failAt = 1;
  for (; failAt < 400; ++failAt) {
    SCOPED_TRACE("read " + std::to_string(failAt));
    messages->shown.clear();
    QString made;
    bool failed = false;
    {
      testsupport::ReadFaults faults("Acme/Account Database.db", failAt);
      ImportRun run(question, businesses);
      made = run.ImportWXBusiness(source);
      failed = faults.Failed();
    }
    if (!failed) {
      EXPECT_EQ(made, businesses + "/Acme");
      break;
    }
    EXPECT_EQ(made, QString());
    const QStringList said = messages->Texts().filter("Could not import Acme");
    ASSERT_EQ(said.size(), 1) << messages->Texts().join("\n----\n").toStdString();
    EXPECT_TRUE(said[0].contains(path + " could not be read") || said[0].contains(path + " could not be read whole"))
        << said[0].toStdString();
    EXPECT_TRUE(said[0].contains("disk I/O error")) << said[0].toStdString();
    for (const char* wrong : {"damaged", "not a Wexlor", "malformed"}) {
      EXPECT_FALSE(said[0].contains(wrong, Qt::CaseInsensitive)) << said[0].toStdString();
    }
    EXPECT_EQ(QDir(businesses).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    EXPECT_EQ(Checksum(source), before);
  }
  EXPECT_GT(failAt, 10) << "the import reads its source page by page";
}

// A failure part way through the copy takes the business away whole; both files are closed
// first, the source is left as it was, and the next business still comes.
TEST_F(ImportRunTest, AFailureDuringTheCopyRemovesTheBusinessWholeAndTheNextGoesOn) {
  class FailingOnce : public FrequentItemQuestion {
  public:
    explicit FailingOnce(FrequentItemQuestion& then) : then_(then) {}
    FrequentItemChoice Ask(const QStringList& captions, const QString& message) override {
      if (!failed_) {
        failed_ = true;
        throw platform::NilObjectException("The source has no column \"street\"");
      }
      return then_.Ask(captions, message);
    }

  private:
    FrequentItemQuestion& then_;
    bool failed_ = false;
  } failing(question);
  const QString first = MakeSource("Acme");
  const QString second = MakeSource("Beta");
  const QByteArray before = Checksum(first);
  question.answers = {{"H", true}};
  ImportRun run(failing, businesses);
  EXPECT_EQ(run.ImportBusinesses({first, second}), QStringList{businesses + "/Beta"});
  EXPECT_FALSE(QFileInfo::exists(businesses + "/Acme")) << "the customers stored before the failure went with it";
  EXPECT_EQ(ImportLibrary::ConnCtrler(), nullptr);
  EXPECT_EQ(Checksum(first), before);
  EXPECT_EQ(SqliteOn(first, "PRAGMA integrity_check"), "ok");
  const QStringList acme = messages->Texts().filter("Could not import Acme");
  ASSERT_EQ(acme.size(), 1);
  EXPECT_EQ(acme[0], "Could not import Acme\n\n" + QFileInfo(first).absoluteFilePath() +
                         " could not be read whole: The source has no column \"street\"");
  EXPECT_EQ(Count("Beta", "entry"), "8");
}

TEST_F(ImportRunTest, WriterStopsAtTheFirstRefusedRecordAndKeepsTheHighestIds) {
  SharedLibrary::TestMode = true;
  ImportLibrary::SetConnectionController(nullptr);
  auto orphanCustomer = std::make_unique<Customer>();
  orphanCustomer->CustomerID = "9";
  orphanCustomer->CustomerName = "X";
  EXPECT_FALSE(ImportLibrary::SaveCustomers(orphanCustomer.get())) << "no target";
  EXPECT_FALSE(ImportLibrary::SaveEntryInvoiceRelations({}));

  ImportLibrary::SetConnectionController(ctrl);
  EXPECT_TRUE(ImportLibrary::SaveCustomers(nullptr));
  EXPECT_TRUE(ImportLibrary::SaveEntryInvoiceRelations({}));
  auto head = std::make_unique<Customer>();
  head->CustomerID = "1001";
  head->CustomerName = "First";
  head->NextPtr = std::make_unique<Customer>();
  head->NextPtr->CustomerID = "A-7";  // refused: no name
  head->NextPtr->NextPtr = std::make_unique<Customer>();
  head->NextPtr->NextPtr->CustomerID = "250";
  head->NextPtr->NextPtr->CustomerName = "Third";
  EXPECT_FALSE(ImportLibrary::SaveCustomers(head.get()));
  EXPECT_EQ(Sqlite("SELECT customer_id FROM customer"), "1001");
  EXPECT_EQ(DebugLog().count("   Importing Customer: "), 2);

  EXPECT_TRUE(ImportLibrary::SaveEntryInvoiceRelations({"12:345", "12:346", "12"}));
  EXPECT_EQ(Sqlite("SELECT invoice_id || ',' || entry_id FROM entry_invoice ORDER BY entry_id"), "12,0\n12,345\n12,346");

  class Holder : public ImportMappingWX {
  public:
    using ImportMappingWX::ImportMappingWX;
    void Give(std::unique_ptr<Customer> customers) { CustomerHeadPtr = std::move(customers); }
  } mapping(question);
  mapping.Give(std::move(head));
  EXPECT_TRUE(ImportLibrary::SaveSequenceValues(mapping));
  EXPECT_EQ(Sqlite("SELECT sequence_name || '=' || current_value FROM sequence"), "customer=1001")
      << "A-7 counts as 0; empty lists leave their counters";
  ImportLibrary::SetConnectionController(nullptr);
}

TEST_F(ImportRunTest, SettingsThatCouldNotBeStoredFailTheirStep) {
  ImportMappingWX mapping(question);
  mapping.ReadPreferences(SourceConnection(MakeSource()));
  EXPECT_FALSE(ImportLibrary::SavePreferences(mapping.GetPreferences())) << "no target";
  ImportLibrary::SetConnectionController(ctrl);
  EXPECT_TRUE(ImportLibrary::SavePreferences(mapping.GetPreferences()));
  EXPECT_EQ(Sqlite("SELECT count(*) FROM preference"), "84");
  Sqlite("CREATE TRIGGER refuse BEFORE INSERT ON preference WHEN NEW.preference_name = 'currency' "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  mapping.GetPreferences()->Add("business name", "Another");
  EXPECT_FALSE(ImportLibrary::SavePreferences(mapping.GetPreferences()));
  EXPECT_FALSE(messages->Texts().isEmpty()) << "the store reports its own failure";
  EXPECT_EQ(Sqlite("SELECT preference_value FROM preference WHERE preference_name = 'business name'"),
            "Acme Consulting");
  ImportLibrary::SetConnectionController(nullptr);
}

namespace {
// Customers without end, those of them the filter %1 lets through.
const char* const kEndlessCustomers =
    "DROP TABLE customer; CREATE VIEW customer AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
    "SELECT 'Cust ' || i AS businessname, '' AS notes, '' AS cardtype, '' AS cardnum, '' AS cardexp, "
    "'bob' AS username, 'N' AS billbyemail, '0' AS discount, i || ' Main St' AS street, '' AS street2, "
    "'Town' AS city, 'ST' AS state, '12345' AS zipcode, '' AS country, '' AS contactname, '' AS phone, "
    "'' AS fax, '' AS email, '' AS webpage, '' AS legacy_code FROM n WHERE %1;";

// A larger business: more records of each kind than one commit holds.
const char* const kLargerBusiness =
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 640) "
    "INSERT INTO customer (businessname, notes, discount, street, city, state, zipcode, billbyemail) "
    "SELECT 'Cust ' || i, CASE i % 3 WHEN 0 THEN 'Note ' || i ELSE '' END, CASE i % 5 WHEN 0 THEN '10' ELSE '0' END, "
    "i || ' Main St', 'Town', 'ST', '1234' || (i % 10), CASE i % 2 WHEN 0 THEN 'y' ELSE 'N' END FROM n;"
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1300) "
    "INSERT INTO entries SELECT printf('2009 %02d %02d 09 00 00', i % 12 + 1, i % 28 + 1), 1000 + i, "
    "'Cust ' || (i % 640 + 1), CASE i % 7 WHEN 0 THEN '(12.50)' ELSE (i % 50 + 10) || '' END, "
    "CASE i % 7 WHEN 0 THEN 'Payment Received' ELSE CASE i % 3 WHEN 0 THEN 'Design' ELSE 'Consult' END END, '', "
    "i % 4, CASE i % 5 WHEN 0 THEN '01:30:00' ELSE '' END, CASE i % 4 WHEN 0 THEN 1 WHEN 1 THEN 1.05 "
    "WHEN 2 THEN 1.07 ELSE 1.08 END, 'Work ' || i, 'bob', CASE i % 3 WHEN 0 THEN (2000 + i / 9) || '' ELSE '' END "
    "FROM n;";

QString ExpectedRows() {
  QFile expected(QString(TABRIX_IMPORT_EXPECTED));
  return expected.open(QIODevice::ReadOnly) ? QString::fromUtf8(expected.readAll()) : QString();
}
}  // namespace

// Every row of a larger business (more records of each kind than one commit holds), as the
// import stored it when each record committed on its own, balances to the cent: tests/records/
// import/generated_import.txt. The rows' time stamps are the clock's and are left out.
TEST_F(ImportRunTest, ALargerBusinessArrivesRowForRowAsBefore) {
  const QString source = MakeSource("Bulk", kLargerBusiness);
  ScriptFrequentAnswers();
  ImportRun run(question, businesses);
  ASSERT_EQ(run.ImportBusinesses({source}), QStringList({businesses + "/Bulk"}));
  const QString rows = EveryRow(Target("Bulk"));
  const QString wanted = ExpectedRows();
  ASSERT_FALSE(wanted.isEmpty());
  EXPECT_GT(rows.count('\n'), 3000);
  EXPECT_TRUE(rows == wanted) << "rows differ from the earlier import's";
}

// The entries stored a run of a few rows at a time, far fewer than the business has: every row
// arrives as when they were stored whole, no run holds more rows than its bound, and a commit
// refused in a later run, after earlier runs were committed, leaves nothing of the business.
TEST_F(ImportRunTest, EntriesStoredARunAtATimeArriveRowForRowAndARefusalInALaterRunKeepsNothing) {
  const QScopedValueRollback runRows(ImportRun::EntryRunRows, size_t(50));
  {
    const QString source = MakeSource("Bulk", kLargerBusiness);
    ScriptFrequentAnswers();
    ImportRun run(question, businesses);
    ASSERT_EQ(run.ImportBusinesses({source}), QStringList({businesses + "/Bulk"}));
    EXPECT_LE(run.MostEntriesHeld(), 50u);
    EXPECT_TRUE(EveryRow(Target("Bulk")) == ExpectedRows()) << "rows differ from those stored whole";
    QDir(businesses + "/Bulk").removeRecursively();
    QDir(dataFolder + "/Bulk").removeRecursively();
  }

  // Every row a commit of its own, so that the commits are counted alike on every import.
  CountCommits();
  const QScopedValueRollback runs(TimedRuns::RunMs, qint64(0));
  int entriesBegin = 0;
  int entriesEnd = 0;
  {
    const QString source = MakeSource("Bulk", kLargerBusiness);
    ScriptFrequentAnswers();
    ImportRun run(question, businesses);
    run.SetProgress([&](const QString&, int, const QString& title) {
      if (title == "Entries") entriesBegin = commitsSeen;
      if (title == "Time Logs") entriesEnd = commitsSeen;
    });
    commitsSeen = 0;
    refuseCommit = INT_MAX;  // counted, none refused
    ASSERT_EQ(run.ImportBusinesses({source}), QStringList({businesses + "/Bulk"}));
    refuseCommit = 0;
    QDir(businesses + "/Bulk").removeRecursively();
    QDir(dataFolder + "/Bulk").removeRecursively();
  }
  ASSERT_GT(entriesEnd - entriesBegin, 40) << "the entries are committed run by run";
  messages->shown.clear();
  const QString source = MakeSource("Bulk", kLargerBusiness);
  ScriptFrequentAnswers();
  ImportRun run(question, businesses);
  refused = false;
  commitsSeen = 0;
  refuseCommit = entriesBegin + (entriesEnd - entriesBegin) * 3 / 4;
  EXPECT_TRUE(run.ImportBusinesses({source}).isEmpty());
  refuseCommit = 0;
  EXPECT_TRUE(refused);
  EXPECT_EQ(QDir(businesses).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{})
      << "nothing of the business is left, nor of its committed runs";
  const QStringList texts = messages->Texts().filter("Could not import Bulk");
  ASSERT_EQ(texts.size(), 1) << messages->Texts().join("\n--\n").toStdString();
  EXPECT_TRUE(texts[0].contains("Could not import the entries for Bulk") ||
              texts[0].contains("Could not import the time logs for Bulk"))
      << texts[0].toStdString();
}

// The customers stored a run of a few rows at a time, each with its address: every row arrives
// as when they were stored whole (the addresses' rows in the order of their runs), the counters
// follow the highest address, and a commit refused in a later run, after earlier runs were
// committed, leaves nothing of the business.
TEST_F(ImportRunTest, CustomersStoredARunAtATimeArriveRowForRowAndARefusalInALaterRunKeepsNothing) {
  const QScopedValueRollback runRows(ImportRun::CustomerRunRows, size_t(45));
  // Each table's rows sorted: the addresses are stored run after run, each run as the whole
  // list was, so their order differs.
  const auto sortedRows = [](const QString& rows) {
    QStringList sections;
    for (const QString& section : rows.split("== ")) {
      QStringList lines = section.split('\n');
      const QString table = lines.takeFirst();
      lines.sort();
      sections << table + '\n' + lines.join('\n');
    }
    return sections.join("== ");
  };
  {
    const QString source = MakeSource("Bulk", kLargerBusiness);
    ScriptFrequentAnswers();
    ImportRun run(question, businesses);
    ASSERT_EQ(run.ImportBusinesses({source}), QStringList({businesses + "/Bulk"}));
    EXPECT_TRUE(sortedRows(EveryRow(Target("Bulk"))) == sortedRows(ExpectedRows()))
        << "rows differ from those stored whole";
    EXPECT_EQ(SqliteOn(Target("Bulk"), "SELECT current_value = (SELECT max(contact_id) FROM contact) FROM sequence "
                                       "WHERE sequence_name = 'contact'"),
              "1");
    QDir(businesses + "/Bulk").removeRecursively();
    QDir(dataFolder + "/Bulk").removeRecursively();
  }

  // Every row a commit of its own, so that the commits are counted alike on every import.
  CountCommits();
  const QScopedValueRollback runs(TimedRuns::RunMs, qint64(0));
  int customersBegin = 0;
  int customersEnd = 0;
  {
    const QString source = MakeSource("Bulk", kLargerBusiness);
    ScriptFrequentAnswers();
    ImportRun run(question, businesses);
    run.SetProgress([&](const QString&, int, const QString& title) {
      if (title == "Customers") customersBegin = commitsSeen;
      if (title == "Contacts") customersEnd = commitsSeen;
    });
    commitsSeen = 0;
    refuseCommit = INT_MAX;  // counted, none refused
    ASSERT_EQ(run.ImportBusinesses({source}), QStringList({businesses + "/Bulk"}));
    refuseCommit = 0;
    QDir(businesses + "/Bulk").removeRecursively();
    QDir(dataFolder + "/Bulk").removeRecursively();
  }
  // 640 customers and as many addresses, within the customers' step.
  ASSERT_GE(customersEnd - customersBegin, 1280) << "the addresses are stored with their customers' runs";
  messages->shown.clear();
  const QString source = MakeSource("Bulk", kLargerBusiness);
  ScriptFrequentAnswers();
  ImportRun run(question, businesses);
  refused = false;
  commitsSeen = 0;
  refuseCommit = customersBegin + (customersEnd - customersBegin) * 3 / 4;
  EXPECT_TRUE(run.ImportBusinesses({source}).isEmpty());
  refuseCommit = 0;
  EXPECT_TRUE(refused);
  EXPECT_EQ(QDir(businesses).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{})
      << "nothing of the business is left, nor of its committed runs";
  const QStringList texts = messages->Texts().filter("Could not import Bulk");
  ASSERT_EQ(texts.size(), 1) << messages->Texts().join("\n--\n").toStdString();
  EXPECT_TRUE(texts[0].contains("Could not import the customers for Bulk") ||
              texts[0].contains("Could not import the customer contacts for Bulk"))
      << texts[0].toStdString();
}

// kill -9 in the middle of an import: the child imports and kills itself at its fifth step.
TEST_F(ImportRunTest, DISABLED_ChildKilledMidImport) {
  const QString source = MakeSource();
  ScriptFrequentAnswers();
  ImportRun run(question, businesses);
  run.SetProgress([&](const QString&, int step, const QString&) {
    if (step < 5) return;
    std::printf("BUSINESSES %s\n", qPrintable(businesses));
    std::fflush(stdout);
    ::raise(SIGKILL);
  });
  run.ImportBusinesses({source});
}

// An import that never ended leaves no business the chooser lists, and the next start removes
// what it left; the folder of an import another running copy is making stays.
TEST_F(ImportRunTest, AnImportKilledMidwayLeavesNoBusinessAndTheNextStartClearsIt) {
  QProcess child;
  child.start(QCoreApplication::applicationFilePath(),
              {"--gtest_also_run_disabled_tests", "--gtest_filter=ImportRunTest.DISABLED_ChildKilledMidImport"});
  ASSERT_TRUE(child.waitForFinished(60000));
  QString childBusinesses;
  for (const QString& line : QString::fromUtf8(child.readAllStandardOutput()).split('\n')) {
    if (line.startsWith("BUSINESSES ")) childBusinesses = line.mid(11).trimmed();
  }
  ASSERT_FALSE(childBusinesses.isEmpty()) << "the child never reached the moment";
  EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
  EXPECT_TRUE(DataFolders::BusinessFolders(childBusinesses).isEmpty()) << "no half business is listed";
  const QStringList left = QDir(childBusinesses).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
  ASSERT_EQ(left.size(), 1);
  EXPECT_TRUE(left[0].startsWith(".importing ")) << left[0].toStdString();

  ASSERT_TRUE(QDir().mkpath(childBusinesses + "/.importing 1 Another Copy's"));  // process 1 lives
  UnfinishedFolders::RemoveUnfinished(childBusinesses);
  EXPECT_EQ(QDir(childBusinesses).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{".importing 1 Another Copy's"});
  QDir(QFileInfo(childBusinesses).path()).removeRecursively();
}

// A source whose customers never end (a recursive view in place of the table) is read no
// further than its file could hold: the import stops with a message naming the file, holds no
// more than that in memory, and a quit asked for meanwhile ends the read at once.
TEST_F(ImportRunTest, ASourceWithoutEndIsStoppedAtTheFilesOwnSizeOrAtAQuit) {
  // Rows without end; with the filter, none of them ever given: a quit ends that read before
  // its bound does (below).
  const QString endless = kEndlessCustomers;
  const auto residentMB = [] {
    QFile status("/proc/self/status");
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n')) {
      if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLongLong() / 1024;
    }
    return -1LL;
  };
  struct Case {
    const char* name;
    const char* rows;  // the view's filter
    bool quit;         // a quit asked for while the customers are read
  };
  for (const Case c : {Case{"Endless", "1", false}, Case{"Never", "i < 0", true}}) {
    SCOPED_TRACE(c.name);
    messages->shown.clear();
    const QString source = MakeSource(c.name, endless.arg(c.rows));
    ScriptFrequentAnswers();
    ImportRun run(question, businesses);
    std::atomic<bool> reading{false};
    run.SetProgress([&](const QString&, int, const QString& title) { reading = title == "Customers"; });
    const qint64 before = residentMB();
    QElapsedTimer took;
    took.start();
    // The quit comes a second into the read, as a signal would ask for it.
    QTimer quit;
    if (c.quit) {
      QObject::connect(&quit, &QTimer::timeout, [&] {
        if (reading && took.elapsed() > 1000) platform::RequestStop();
      });
      quit.start(20);
    }
    EXPECT_TRUE(run.ImportBusinesses({source}).isEmpty());
    platform::ClearStopRequest();
    EXPECT_LT(took.elapsed(), c.quit ? 6000 : 20000);
    EXPECT_LT(residentMB() - before, 300) << "MB held after the read";
    EXPECT_EQ(QDir(businesses).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{});
    ASSERT_EQ(messages->Texts().size(), 1) << messages->Texts().join("\n--\n").toStdString();
    if (c.quit) {
      EXPECT_EQ(messages->Texts()[0], "Could not import Never\n\nThe import was stopped before it was complete, and "
                                      "nothing of it was kept.");
    } else {
      const QString text = messages->Texts()[0];
      EXPECT_TRUE(text.startsWith("Could not import Endless")) << text.toStdString();
      EXPECT_TRUE(text.contains(QFileInfo(source).absoluteFilePath() + "\" gave more data to one query than the "))
          << text.toStdString();
      EXPECT_TRUE(text.endsWith(" MB it holds, and was read no further")) << text.toStdString();
    }
  }
}

// A source whose customers loop without ever giving a row (a recursive view that filters out
// every row) is stopped at a bound of the engine's steps drawn from its file's size, with a
// message that names the file and why; nothing of the business is left.
TEST_F(ImportRunTest, ASourceThatLoopsWithoutGivingARowIsStoppedAtABound) {
  const QString source = MakeSource("Never", QString(kEndlessCustomers).arg("i < 0"));
  ScriptFrequentAnswers();
  ImportRun run(question, businesses);
  QElapsedTimer took;
  took.start();
  EXPECT_TRUE(run.ImportBusinesses({source}).isEmpty());
  EXPECT_LT(took.elapsed(), 30000);
  EXPECT_EQ(QDir(businesses).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{});
  ASSERT_EQ(messages->Texts().size(), 1) << messages->Texts().join("\n--\n").toStdString();
  const QString text = messages->Texts()[0];
  EXPECT_TRUE(text.startsWith("Could not import Never")) << text.toStdString();
  EXPECT_TRUE(text.contains(QFileInfo(source).absoluteFilePath() + "\" kept one query working far longer than the "))
      << text.toStdString();
  EXPECT_TRUE(text.endsWith(" MB it holds could need, and was read no further")) << text.toStdString();
}

// Ctrl+"." or a quit during an import: it ends at the next step, the business goes whole, one
// message says so, and the businesses after it are not begun.
TEST_F(ImportRunTest, AStoppedImportKeepsNothingOfItsBusinessAndBeginsNoOther) {
  const QString first = MakeSource("Acme");
  const QString second = MakeSource("Beta");
  ScriptFrequentAnswers();
  ImportRun run(question, businesses);
  int steps = 0;
  run.SetProgress([&](const QString&, int, const QString&) { ++steps; });
  platform::SetUserCancelledTest([&] { return steps >= 3; });
  EXPECT_TRUE(run.ImportBusinesses({first, second}).isEmpty());
  platform::SetUserCancelledTest(nullptr);
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(QDir(businesses).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{});
  ASSERT_EQ(messages->Texts().size(), 1) << messages->Texts().join("\n--\n").toStdString();
  EXPECT_EQ(messages->Texts()[0], "Could not import Acme\n\nThe import was stopped before it was complete, and "
                                  "nothing of it was kept.");
}

// A stop inside a long step (a hundred thousand customers) ends it between two rows, not at its
// end: the step goes no further, the business goes whole and one message says so.
TEST_F(ImportRunTest, AStopInsideAStepEndsItBetweenTwoRows) {
  const QString source = MakeSource("Acme");
  ScriptFrequentAnswers();
  ImportRun run(question, businesses);
  int steps = 0;
  int asked = 0;
  run.SetProgress([&](const QString&, int, const QString&) { ++steps; });
  // Step 2 reads and stores the customers: the request comes after the read's second row.
  platform::SetUserCancelledTest([&] { return steps == 2 && ++asked > 2; });
  EXPECT_TRUE(run.ImportBusinesses({source}).isEmpty());
  platform::SetUserCancelledTest(nullptr);
  EXPECT_EQ(steps, 2) << "no step after the stopped one";
  EXPECT_GE(asked, 3) << "asked before each row";
  EXPECT_EQ(QDir(businesses).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{});
  ASSERT_EQ(messages->Texts().size(), 1) << messages->Texts().join("\n--\n").toStdString();
  EXPECT_EQ(messages->Texts()[0], "Could not import Acme\n\nThe import was stopped before it was complete, and "
                                  "nothing of it was kept.");
}

// Every step of the import, found by the import's own progress, ends at a stop asked for
// halfway through it: the step goes no further than the row it is on, and nothing of the
// import is kept.
TEST_F(ImportRunTest, EveryStepEndsAtAStopInsideIt) {
  const QString source = MakeSource(
      "Bulk",
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
      "INSERT INTO customer (businessname, street, city, state, zipcode, billbyemail) "
      "SELECT 'Cust ' || i, i || ' Main St', 'Town', 'ST', '12345', 'N' FROM n;"
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600) "
      "INSERT INTO entries SELECT printf('2009 %02d %02d 09 00 00', i % 12 + 1, i % 28 + 1), 1000 + i, "
      "'Cust ' || (i % 300 + 1), (i % 50 + 10) || '', CASE i % 3 WHEN 0 THEN 'Design' ELSE 'Consult' END, '', "
      "i % 4, CASE i % 5 WHEN 0 THEN '01:30:00' ELSE '' END, 1, 'Work ' || i, 'bob', "
      "CASE i % 3 WHEN 0 THEN (2000 + i / 9) || '' ELSE '' END FROM n;");
  // The steps, as a whole import reports them.
  QStringList titles;
  {
    ScriptFrequentAnswers();
    ImportRun whole(question, businesses);
    whole.SetProgress([&](const QString&, int, const QString& title) { titles << title; });
    ASSERT_EQ(whole.ImportBusinesses({source}), QStringList({businesses + "/Bulk"}));
    QDir(businesses + "/Bulk").removeRecursively();
  }
  ASSERT_GE(titles.size(), 10) << titles.join(", ").toStdString();
  for (int step = 1; step <= titles.size(); ++step) {
    SCOPED_TRACE(titles[step - 1].toStdString());
    messages->shown.clear();
    ScriptFrequentAnswers();
    ImportRun run(question, businesses);
    int steps = 0;
    int asked = 0;
    int askedInStep = 0;
    run.SetProgress([&](const QString&, int, const QString&) { ++steps; });
    // How often the step looks at the request, from a run without a stop.
    platform::SetUserCancelledTest([&] {
      if (steps == step) ++askedInStep;
      return false;
    });
    ASSERT_EQ(run.ImportBusinesses({source}), QStringList({businesses + "/Bulk"}));
    QDir(businesses + "/Bulk").removeRecursively();
    steps = 0;
    // The stop comes halfway through the step's looks: for a step that reads and then stores,
    // while it stores.
    const int at = std::max(askedInStep / 2, 1);
    ImportRun stopped(question, businesses);
    stopped.SetProgress([&](const QString&, int, const QString&) { ++steps; });
    ScriptFrequentAnswers();
    platform::SetUserCancelledTest([&] { return steps == step && ++asked >= at; });
    EXPECT_TRUE(stopped.ImportBusinesses({source}).isEmpty());
    platform::SetUserCancelledTest(nullptr);
    EXPECT_EQ(steps, step) << "no step after the stopped one";
    // Asked again on the way out of the step, never once for each row left.
    EXPECT_LE(asked - at, 2) << "the step ended at the stop, not at its end (it looks " << askedInStep << " times)";
    std::printf("%s: stopped at look %d of %d\n", qPrintable(titles[step - 1]), at, askedInStep);
    EXPECT_EQ(QDir(businesses).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{});
    const QStringList texts = messages->Texts();
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.back(), "Could not import Bulk\n\nThe import was stopped before it was complete, and nothing of "
                            "it was kept.");
  }
}

