/*
 * Tests that deleting a customer removes all rows depending on it and that a failure at any tested
 * table undoes the whole deletion. Two customers with the same kinds of rows are stored before
 * each test; A is deleted and C must stay untouched. Success is judged by row counts and by a
 * search for rows without an owner, failure by comparing a full dump of the tables before and
 * after.
 */
#include "records/Customer.h"
#include "tests/records/CustomerFixture.h"
#include "tests/records/CustomerTestData.h"

namespace {

// Every row, of every table, whose owner is gone: the customer number of a child without its
// customer, or an entry, project or invoice identifier without its row.
const char* const kOrphans =
    "select 'contact', contact_id from contact where customer_id not in (select customer_id from customer) "
    "union all select 'project', project_id from project where customer_id not in (select customer_id from customer) "
    "union all select 'ccf', cust_custom_field_id from cust_custom_field where customer_id not in (select customer_id from customer) "
    "union all select 'discount', discount_id from discount where customer_id not in (select customer_id from customer) "
    "union all select 'entry', entry_id from entry where customer_id not in (select customer_id from customer) "
    "union all select 'invoice', invoice_id from invoice where customer_id not in (select customer_id from customer) "
    "union all select 'time log', entry_time_log_id from entry_time_log where entry_id not in (select entry_id from entry) "
    "union all select 'recurring', entry_id from recurring where entry_id not in (select entry_id from entry) "
    "union all select 'tax', entry_id from tax_relation where entry_id not in (select entry_id from entry) "
    "union all select 'link', entry_id from entry_invoice where entry_id not in (select entry_id from entry) "
    "or invoice_id not in (select invoice_id from invoice)";

// Keeps the second customer, C, as a control: a delete that lacked its customer condition would
// also take C's rows and show up in the counts.
class CustomerDelete : public CustomerTest {
protected:
  void SetUp() override {
    CustomerTest::SetUp();
    Sqlite(CustomerWithEverything("A", 10));
    Sqlite(CustomerWithEverything("C", 20));
  }
  // Every row of the tables a deletion touches.
  QString Everything() const {
    // Each table is sorted by its first two columns, because SQL promises no order without it and
    // equal contents could otherwise give different dumps. The separator keeps rows of
    // neighbouring tables apart.
    QStringList dumps;
    for (const char* table : {"customer", "contact", "project", "cust_custom_field", "discount", "entry", "invoice",
                              "entry_time_log", "recurring", "tax_relation", "entry_invoice"}) {
      dumps << Sqlite(QStringLiteral("select * from %1 order by 1, 2").arg(table));
    }
    return dumps.join("\n--\n");
  }
};

TEST_F(CustomerDelete, RemovesEverythingThatHangsOnTheCustomer) {
  Customer c;
  ASSERT_TRUE(c.Delete("A"));
  EXPECT_EQ(RowsOf("A"), "customer=0 contact=0 project=0 cust_custom_field=0 discount=0 entry=0 invoice=0");
  EXPECT_EQ(RowsOf("C"), "customer=1 contact=2 project=1 cust_custom_field=3 discount=1 entry=2 invoice=1");
  // An empty result means that no child row points to a customer, entry or invoice that has gone.
  EXPECT_EQ(Sqlite(kOrphans), "");
  // The four counts are strings, so the plus signs join them: one digit for each table, and 1111
  // means one row left in each.
  EXPECT_EQ(Sqlite("select count(*) from entry_time_log") + Sqlite("select count(*) from recurring") +
                Sqlite("select count(*) from tax_relation") + Sqlite("select count(*) from entry_invoice"),
            "1111");  // C's own
  EXPECT_TRUE(messages->shown.empty());
  // Deleting a customer that does not exist counts as success, not as an error.
  EXPECT_TRUE(c.Delete("nobody"));
}

TEST_F(CustomerDelete, AFailureAnywhereLeavesEverythingInPlace) {
  struct Case {
    const char* table;
    QString message;  // the first line shown; empty: the result alone says it
  };
  // The message tells which step had reached the table when it failed. Time logs and invoice links
  // fail under the projects' text and recurring rows under the entries' text, because these rows
  // are deleted as part of those steps. A change in the order of the deletion changes this table.
  const Case cases[] = {
      {"contact", "Could not delete the contacts for the customer"},
      {"entry_time_log", "Could not delete the projects for the customer"},
      {"project", "Could not delete the projects for the customer"},
      {"recurring", "Could not delete the entries for the customer"},
      {"entry_invoice", "Could not delete the projects for the customer"},
      {"invoice", "Could not delete the invoices for the customer"},
      {"discount", "Could not delete the discounts for the customer"},
      {"cust_custom_field", "Could not delete the custom fields for the customer"},
      {"customer", ""},
  };
  // Taken once for all rounds: as each failed deletion must restore everything, the same dump
  // serves for the next round as well.
  const QString before = Everything();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    messages->shown.clear();
    BreakTable(c.table);
    Customer customer;
    EXPECT_FALSE(customer.Delete("A"));
    // For the customer table itself no message is expected; the false result is the whole report.
    // The other tables show their first line followed by the trigger's text.
    EXPECT_EQ(messages->Texts(),
              c.message.isEmpty() ? QStringList() : QStringList({c.message + "\n\ndisk is full"}));
    EXPECT_EQ(Everything(), before);
    // Removes this round's trigger, so that the next deletion gets past this table and fails at
    // its own.
    Sqlite(QStringLiteral("DROP TRIGGER broken_%1_DELETE").arg(c.table));
  }
}

}  // namespace
