/*
 * Checks how the version rows of a business file are read, upgraded and rewritten. A database test
 * builds a small SQLite file with the sqlite3 program, opens it through the global ConnController,
 * runs a version check, closes the connection and reads the file back with sqlite3, so results
 * come from what was stored. Triggers log later writes to sys_config, which tells an untouched row
 * from one rewritten with the same text.
 */
#include "app/GlobalVariables.h"
#include "app/VersionRecords.h"
#include "db/ConnectionController.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// The fourth number picks the stage: 0 gives d, 1 gives a and 2 gives b, each followed by the
// fifth number, so {3, 2, 0, 2, 4} becomes 3.2.0b4. With 3 or 9 the fifth is dropped.
TEST(VersionText, StageLetters) {
  struct Case {
    VersionRecords::VersionSettings v;
    QString expected;
  };
  for (const Case& c : std::vector<Case>{{{3, 2, 1, 3, 0}, "3.2.1"},
                                         {{3, 2, 0, 2, 4}, "3.2.0b4"},
                                         {{3, 2, 0, 1, 7}, "3.2.0a7"},
                                         {{3, 2, 0, 0, 12}, "3.2.0d12"},
                                         {{10, 0, 0, 9, 5}, "10.0.0"}}) {
    EXPECT_EQ(VersionRecords::AppVersionStage(c.v), c.expected);
  }
}

// A business file of an older schema, made by the sqlite3 program: only what the version
// check touches, with the entry and tax tables of before the upgrade columns.
class Versions : public ::testing::Test {
protected:
  void Make(const QString& dbVersion, bool withEntryTotals = false) {
    QString sql =
        "CREATE TABLE sys_config (config_type text PRIMARY KEY, version text);"
        "CREATE TABLE entry (entry_id integer PRIMARY KEY, entry_desc varchar";
    sql += withEntryTotals ? ", discount_total double, tax_total double, entry_total double);" : ");";
    sql += "CREATE TABLE tax (tax_id integer PRIMARY KEY, tax_name varchar);";
    // Runs before the triggers exist, so the starting version is not logged as a write.
    if (!dbVersion.isNull()) sql += "INSERT INTO sys_config VALUES ('DB VERSION', '" + dbVersion + "');";
    // Every version this system writes is logged.
    sql += "CREATE TABLE written (version text);"
           "CREATE TRIGGER log_update AFTER UPDATE ON sys_config BEGIN INSERT INTO written VALUES (NEW.version); END;"
           "CREATE TRIGGER log_insert AFTER INSERT ON sys_config BEGIN INSERT INTO written VALUES (NEW.version); END;";
    Sqlite(sql);
    GlobalVariables::ConnController = std::make_shared<ConnectionController>(file);
  }
  // Runs before the fixture's members are destroyed, so the globals are released while the
  // temporary home still exists.
  void TearDown() override { GlobalVariables::ReleaseAll(); }

  QString Sqlite(const QString& sql) const { return RunTool("sqlite3", {file, sql}).trimmed(); }
  // The columns of a table, "name type" in order.
  QString Columns(const QString& table) const {
    return Sqlite("SELECT group_concat(name || ' ' || type, ', ') FROM pragma_table_info('" + table + "')");
  }
  void Check() {
    VersionRecords::CheckDBVersion();
    GlobalVariables::ConnController->Close();
  }

  // Must stay declared before file, whose initialiser calls home.Path().
  TempHome home;
  ScopedMessages messages;
  QString file = home.Path() + "/Business Database";
};

// The tables declare integer in lower case, yet the schema query is expected to report INTEGER;
// varchar and double keep their declared spelling.
const QString kEntryBefore = "entry_id INTEGER, entry_desc varchar";
const QString kEntryAfter = kEntryBefore + ", discount_total double, tax_total double, entry_total double";
const QString kTaxBefore = "tax_id INTEGER, tax_name varchar";
const QString kTaxAfter = kTaxBefore + ", tax_shipping_flg varchar";

// Files at 2.8 and 3.0 gain the entry totals and the tax flag, one at 3.1 only the tax flag, and
// those at 3.2 and 3.3 nothing. The version is written once with its final value, not once per
// step, and 3.3 is not lowered.
TEST_F(Versions, UpgradeWalksInTenths) {
  struct Case {
    QString stored;  // null: no row
    QString entry, tax, version, written;
  };
  const std::vector<Case> cases = {
      {QString(), kEntryBefore, kTaxBefore, "3.2", "3.2"},  // a file without the row is current
      {"2.8", kEntryAfter, kTaxAfter, "3.2", "3.2"},
      {"3.0", kEntryAfter, kTaxAfter, "3.2", "3.2"},
      {"3", kEntryAfter, kTaxAfter, "3.2", "3.2"},
      {"3.1", kEntryBefore, kTaxAfter, "3.2", "3.2"},
      {"3.2", kEntryBefore, kTaxBefore, "3.2", ""},
      {"3.3", kEntryBefore, kTaxBefore, "3.3", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.isNull() ? "no row" : c.stored.toStdString());
    // Make uses plain CREATE TABLE, which fails on tables left by the previous case.
    QFile::remove(file);
    Make(c.stored);
    Check();
    EXPECT_EQ(Columns("entry"), c.entry);
    EXPECT_EQ(Columns("tax"), c.tax);
    EXPECT_EQ(Sqlite("SELECT version FROM sys_config WHERE config_type = 'DB VERSION'"), c.version);
    // With nothing logged, group_concat yields NULL, which sqlite3 prints as empty text.
    EXPECT_EQ(Sqlite("SELECT group_concat(version) FROM written"), c.written);
    EXPECT_EQ(VersionRecords::DBVersion, "3.2");
  }
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join("|").toStdString();
}

TEST_F(Versions, UpgradeIsQuietWhenColumnsExistAlready) {
  // The stored 3.0 calls for entry columns that are already there; the upgrade must still go on to
  // the tax column and the version.
  Make("3.0", true);
  Check();
  EXPECT_EQ(Columns("entry"), kEntryAfter);
  EXPECT_EQ(Columns("tax"), kTaxAfter);
  EXPECT_EQ(Sqlite("SELECT version FROM sys_config WHERE config_type = 'DB VERSION'"), "3.2");
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join("|").toStdString();
  // A second opening changes nothing.
  GlobalVariables::ConnController = std::make_shared<ConnectionController>(file);
  Check();
  EXPECT_EQ(Columns("tax"), kTaxAfter);
  EXPECT_EQ(Sqlite("SELECT count(*) FROM written"), "1");
}

TEST_F(Versions, ChildLookupsGetTheirIndexes) {
  Make("3.2");
  // One lookup column lacks an index and the other already has one, so the check must add the
  // first without duplicating the second.
  Sqlite("CREATE TABLE tax_relation (entry_id integer, tax_id integer);"
         "CREATE TABLE contact (contact_id integer PRIMARY KEY, customer_id varchar);"
         "CREATE INDEX idx_contact_customer_id ON contact (customer_id);");
  Check();
  EXPECT_EQ(Sqlite("SELECT group_concat(name) FROM (SELECT name FROM sqlite_master WHERE type = 'index' "
                   "AND name LIKE 'idx_%' ORDER BY name)"),
            "idx_contact_customer_id,idx_tax_relation_entry_id");
  EXPECT_TRUE(Sqlite("EXPLAIN QUERY PLAN SELECT tax_id FROM tax_relation WHERE entry_id = 1")
                  .contains("USING INDEX idx_tax_relation_entry_id"));
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join("|").toStdString();
}

TEST_F(Versions, AppVersionRowFollowsTheRunningApplication) {
  const QString running = VersionRecords::AppVersionStage(VersionRecords::BuildVersion());
  const auto check = [&] {
    GlobalVariables::ConnController = std::make_shared<ConnectionController>(file);
    VersionRecords::CheckAppVersion();
    GlobalVariables::ConnController->Close();
    EXPECT_EQ(VersionRecords::AppVersion, running);
    return Sqlite("SELECT version FROM sys_config WHERE config_type = 'APP VERSION'");
  };
  Make("3.2");
  EXPECT_EQ(check(), running);  // inserted
  EXPECT_EQ(check(), running);  // equal: nothing written
  // Counted before the loop below, because its direct UPDATE statements fire the triggers too.
  EXPECT_EQ(Sqlite("SELECT count(*) FROM written"), "1");
  // A newer, an older and an empty version are all replaced, unlike the DB version, where a newer
  // one stays.
  for (const QString& other : {QString("99.0.0"), QString("0.1.0b2"), QString("")}) {
    Sqlite("UPDATE sys_config SET version = '" + other + "' WHERE config_type = 'APP VERSION'");
    EXPECT_EQ(check(), running) << other.toStdString();
  }
  EXPECT_EQ(Sqlite("SELECT count(*) FROM sys_config"), "2");
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join("|").toStdString();
}

}  // namespace
