/*
 * Creates business databases through ConnectionController and compares what lands in the file with
 * a schema written out by hand, so a change to the creation statements must be matched here. Most
 * tests read the fixture's database back through Sqlite, outside the controller being tested. The
 * failure tests build controllers of their own on paths under home and check the returned flag,
 * the file and the recorded messages. kExpectedTables fixes the columns and kExpectedObjects the
 * objects with their order, and both must name the same 21 tables.
 */
#include "tests/db/DbFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {

// The business database's tables as a person reading the column lists would write them:
// name, then each column as name:type, a "!" marking the key.
const std::vector<QString> kExpectedTables = {
    "customer customer_id:varchar! customer_name:varchar current_balance:double entry_mode:varchar notes:varchar "
    "attached_file:varchar credit_card_type:varchar credit_card_name:varchar credit_card_nbr:varchar "
    "credit_card_exp:varchar invoice_copies:integer last_child_id_selected:integer preferred_billing:varchar "
    "active_flg:varchar created_by:varchar pref_inv_template:varchar auto_bill_credit:varchar time_stamp:varchar "
    "delete_flg:varchar",
    "cust_custom_field cust_custom_field_id:integer! customer_id:varchar field_name:varchar field_value:varchar "
    "delete_flg:varchar",
    "discount discount_id:integer! customer_id:varchar discount_desc:varchar default_flg:varchar active_flg:varchar "
    "percentage:double fixed_amount:double delete_flg:varchar",
    "user user_id:integer! username:varchar password:varchar created_by:varchar delete_flg:varchar",
    "contact contact_id:integer! address_type:integer customer_id:varchar unique_id:varchar contact_desc:varchar "
    "contact_name:varchar address:varchar state:varchar email:varchar webpage:varchar phone_day:varchar "
    "phone_evening:varchar phone_fax:varchar phone_cel:varchar delete_flg:varchar",
    "preference preference_id:integer! user_id:integer preference_name:varchar preference_value:varchar",
    "project project_id:integer! customer_id:varchar project_name:varchar project_desc:varchar "
    "curr_invoice_id:integer status:varchar start_date:varchar due_date:varchar end_date:varchar "
    "hours_estimated:double hours_current:varchar current_balance:double po_nbr:varchar attached_file:varchar "
    "created_by:varchar time_stamp:varchar discount_id:integer last_child_id_selected:integer active_flg:varchar "
    "delete_flg:varchar",
    "sales_rep sales_rep_id:integer! sales_rep_name:varchar active_flg:varchar commission_percent:double "
    "commission_flat:double delete_flg:varchar",
    "entry entry_id:integer! customer_id:varchar project_id:integer entry_date:varchar entry_desc:varchar "
    "flat_rate_id:integer flat_rate_manual_amt:double flat_rate_manual_desc:varchar hours:double "
    "hour_rate_id:integer quantity:double product_id:integer shipping_charge:double entry_total:double "
    "discount_total:double tax_total:double final_total:double discount_id:integer paid_flg:varchar "
    "payment_rcvd_flg:varchar payment_rcvd_amt:double sales_rep_id:integer created_by:varchar "
    "time_stamp:varchar delete_flg:varchar",
    "entry_time_log entry_time_log_id:integer! entry_id:integer start_date_time:varchar end_date_time:varchar "
    "delete_flg:varchar",
    "tax_relation entry_id:integer tax_id:integer delete_flg:varchar",
    "tax tax_id:integer! tax_name:varchar default_flg:varchar active_flg:varchar tax_percentage:double "
    "tax_flat_rate:double tax_shipping_flg:varchar delete_flg:varchar",
    "entry_invoice entry_id:integer invoice_id:integer delete_flg:varchar",
    "status status_id:integer! status_name:varchar status_priority:integer",
    "invoice invoice_id:integer! customer_id:varchar project_id:integer print_date:varchar due_date:varchar "
    "total_previous:double total_tax:double total_shipping:double total_discount:double total_final:double "
    "total_sub:double total_current:double entry_count:integer uploaded_flg:varchar printed_by:varchar "
    "time_stamp:varchar delete_flg:varchar",
    "product product_id:integer! sku:varchar product_name:varchar active_flg:varchar quantity:integer "
    "customer_id:varchar unit_price:double delete_flg:varchar",
    "hour_rate hour_rate_id:integer! hour_rate_name:varchar hour_rate_amount:double customer_id:varchar "
    "active_flg:varchar delete_flg:varchar",
    "flat_rate flat_rate_id:integer! flat_rate_name:varchar flat_rate_amt:double customer_id:varchar "
    "active_flg:varchar delete_flg:varchar",
    "recurring entry_id:integer! start_date:varchar end_date:varchar next_entry_date:varchar "
    "recur_day_of_week:integer recur_day_of_month:integer recur_every_n_days:integer delete_flg:varchar",
    "sequence sequence_name:varchar! current_value:integer",
    "sys_config config_type:varchar! version:varchar",
};

// One type|name|tbl_name line for each object, as sqlite3 prints rows, with no newline after the
// last because the whole output is compared as one string. A table is followed directly by its own
// indexes: entry and entry_invoice have two, tax_relation and sys_config none. SQLite wants index
// names unique across the whole file, not within a table, so idx_entry_id, idx_entry_id2 and
// idx_entry_id3 sit on three different tables.
const QString kExpectedObjects =
    "table|customer|customer\nindex|idx_customer_id|customer\n"
    "table|cust_custom_field|cust_custom_field\nindex|idx_cust_custom_field_id|cust_custom_field\n"
    "table|discount|discount\nindex|idx_discount_id|discount\n"
    "table|user|user\nindex|idx_user_id|user\n"
    "table|contact|contact\nindex|idx_contact_id|contact\n"
    "table|preference|preference\nindex|idx_preference_id|preference\n"
    "table|project|project\nindex|idx_project_id|project\n"
    "table|sales_rep|sales_rep\nindex|idx_sales_rep_id|sales_rep\n"
    "table|entry|entry\nindex|idx_entry_id|entry\nindex|idx_customer_id2|entry\n"
    "table|entry_time_log|entry_time_log\nindex|idx_entry_time_log_id|entry_time_log\n"
    "table|tax_relation|tax_relation\n"
    "table|tax|tax\nindex|idx_tax_id|tax\n"
    "table|entry_invoice|entry_invoice\nindex|idx_entry_id2|entry_invoice\nindex|idx_invoice_id2|entry_invoice\n"
    "table|status|status\nindex|idx_status_id|status\n"
    "table|invoice|invoice\nindex|idx_invoice_id|invoice\n"
    "table|product|product\nindex|idx_product_id|product\n"
    "table|hour_rate|hour_rate\nindex|idx_hour_rate_id|hour_rate\n"
    "table|flat_rate|flat_rate\nindex|idx_flat_rate_id|flat_rate\n"
    "table|recurring|recurring\nindex|idx_entry_id3|recurring\n"
    "table|sequence|sequence\nindex|idx_sequence_name|sequence\n"
    "table|sys_config|sys_config";

using SchemaTest = DbTest;

// Ordering by rowid gives the order in which the objects were entered in sqlite_master, so moving
// a create statement fails this test even when the resulting schema is equivalent.
TEST_F(SchemaTest, ObjectsInCreationOrder) {
  // SQLite adds its own automatic indexes for text keys; those are not ours.
  EXPECT_EQ(Sqlite("select type,name,tbl_name from sqlite_master where name not like 'sqlite_autoindex%' "
                   "order by rowid"),
            kExpectedObjects);
  EXPECT_EQ(Sqlite("pragma integrity_check"), "ok");
  // sqlite_master keeps the text of each create statement and LIKE ignores ASCII case, so a
  // constraint or default written in either case is counted. The spaces around default matter:
  // without them the default_flg columns of discount and tax would match.
  EXPECT_EQ(Sqlite("select count(*) from sqlite_master where sql like '%not null%' or sql like '% default %' or "
                   "type in ('trigger','view')"),
            "0");
  EXPECT_TRUE(messages->shown.empty());
}

TEST_F(SchemaTest, ColumnsOfEveryTable) {
  for (const QString& expected : kExpectedTables) {
    const QString table = expected.section(' ', 0, 0);
    QStringList actual{table};
    // The type is lowered so that the case used in the create statement does not matter, and cid
    // is the column's position in the table. pk is 0 outside the key and otherwise the column's
    // place within it, counted from 1.
    const QString info = Sqlite("select name, lower(type), pk from pragma_table_info('" + table + "') order by cid");
    for (const QString& row : info.split('\n')) {
      const QStringList f = row.split('|');
      actual << f[0] + ":" + f[1] + (f[2] == "1" ? "!" : "");
    }
    EXPECT_EQ(actual.join(' '), expected);
  }
}

// Link tables take the same pair twice, while tables with a key refuse a repeated one. Code that
// updates link rows therefore cannot count on a pair being unique.
TEST_F(SchemaTest, KeysAndLinkTables) {
  Sqlite("insert into entry_invoice values (1, 2, 'N'); insert into entry_invoice values (1, 2, 'N');"
         "insert into tax_relation values (1, 2, 'N'); insert into tax_relation values (1, 2, 'N');");
  // The counts are strings, so the plus joins them: two rows in each table read as 22, not 4.
  EXPECT_EQ(Sqlite("select count(*) from entry_invoice") + Sqlite("select count(*) from tax_relation"), "22");
  // Three text keys and one integer key. The key of recurring is entry_id, so an entry can have
  // one recurrence at most.
  for (const QString& sql : {QString("insert into customer (customer_id) values ('C1')"),
                             QString("insert into sequence values ('x', 1)"),
                             QString("insert into sys_config values ('DB VERSION', '3.2')"),
                             QString("insert into recurring (entry_id) values (7)")}) {
    // sqlite3 is started directly because a failure is expected here and its exit code is the
    // result. Each insert runs twice in one call: the first is committed on its own and the second
    // meets the key. The row x therefore stays in sequence, and the count at the end has to leave
    // it out.
    QProcess p;
    p.start("sqlite3", {file, sql + "; " + sql});
    p.waitForFinished();
    EXPECT_NE(p.exitCode(), 0) << sql.toStdString();
  }
  // A new file holds no rows of its own.
  EXPECT_EQ(Sqlite("select (select count(*) from sequence where sequence_name <> 'x') + "
                   "(select count(*) from preference)"),
            "0");
}

// Creation on a path that already holds a database starts afresh instead of adding to it: the
// foreign table is gone, and customer exists again without its old row. The two zero counts are
// joined as text.
TEST_F(SchemaTest, ExistingFileIsReplaced) {
  Sqlite("create table leftover (x); insert into customer (customer_id) values ('C1')");
  auto creator = std::make_shared<ConnectionController>(file);
  ASSERT_TRUE(creator->CreateDatabase());
  creator->Close();
  EXPECT_EQ(Sqlite("select count(*) from sqlite_master where name = 'leftover'") +
                Sqlite("select count(*) from customer"),
            "00");
}

// The refusal must come before the file is touched, which is why the tables are counted
// afterwards. That the database is open is asserted first, so that a refusal for another reason
// cannot be mistaken for this one.
TEST_F(SchemaTest, OpenControllerRefusesCreation) {
  Connection conn("test", ctrl);
  conn.Open();
  conn.Query("select count(*) from customer");
  ASSERT_TRUE(ctrl->IsDatabaseOpened());
  EXPECT_FALSE(ctrl->CreateDatabase());
  EXPECT_EQ(messages->Texts(), QStringList{"Database is currently open, it must be closed before creating a new file."});
  EXPECT_EQ(Sqlite("select count(*) from sqlite_master where type = 'table'"), "21");
}

// A controller whose ninth table cannot be made.
class FailingEntryTable : public ConnectionController {
public:
  using ConnectionController::ConnectionController;
  // Statements in the order they were attempted. Each is added before it runs, so the failing ones
  // are listed too.
  QStringList executed;
  // Creation sends its statements through this virtual method, which is what lets the test break a
  // single one. The space after entry in the prefix matters: without it entry_time_log and
  // entry_invoice would be broken as well.
  void Execute(Connection* connection, const QString& sql, const std::vector<platform::Variant>& params) override {
    executed << sql;
    // The real database rejects the broken statement and reports its own error.
    ConnectionController::Execute(connection, sql.startsWith("create table entry ") ? sql + " garbage" : sql, params);
  }
};

// A failed table does not end creation on the spot: the statements belonging to that table are
// still tried, then the run stops and the half-made file is removed. Both index statements fail in
// turn because entry does not exist, which gives three messages for one cause.
TEST_F(SchemaTest, FailingTableDeletesFileAndStops) {
  FailingEntryTable creator(home.Path() + "/New Database");
  EXPECT_FALSE(creator.CreateDatabase());
  EXPECT_FALSE(QFileInfo::exists(home.Path() + "/New Database"));
  // The entry table's two index statements still run; table 10 onwards is never attempted.
  ASSERT_FALSE(creator.executed.isEmpty());
  // The last attempted statement shows where the run stopped. Had it gone on, a statement for
  // entry_time_log would be last.
  EXPECT_EQ(creator.executed.last(), "create index idx_customer_id2 on entry (customer_id)");
  const QStringList texts = messages->Texts();
  // The count is asserted before the texts are indexed. Only the start of each is compared,
  // because the engine's own wording follows the blank line.
  ASSERT_EQ(texts.size(), 3);
  EXPECT_TRUE(texts[0].startsWith("Error making the entry table.\n\n"));
  EXPECT_TRUE(texts[1].startsWith("Error making the entry index. - entry\n\n"));
  EXPECT_TRUE(texts[2].startsWith("Error making the entry index. - customer\n\n"));
}

TEST_F(SchemaTest, NoFileNameIsRefused) {
  // Braces are needed: with parentheses around QString() this line would declare a function
  // instead of an object.
  ConnectionController creator{QString()};
  EXPECT_FALSE(creator.CreateDatabase());
  EXPECT_EQ(messages->Texts(), QStringList{"Could not create database file."});
}

}  // namespace

namespace {
// An old file that cannot be removed ends creation with a single message, worded differently from
// the one for a missing file name. Comparing the whole list also proves that no table errors
// follow it.
TEST_F(SchemaTest, UndeletableFileEndsWithMessage) {
  // A folder where the file should be cannot be removed as a file, even by root.
  ASSERT_TRUE(QDir().mkpath(home.Path() + "/Stuck"));
  ConnectionController creator(home.Path() + "/Stuck");
  EXPECT_FALSE(creator.CreateDatabase());
  EXPECT_EQ(messages->Texts(), QStringList{"Could not create new database"});
}
}  // namespace
