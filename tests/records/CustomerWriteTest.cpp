/*
 * Checks what creating, saving and renumbering a customer does to the database. A record is filled
 * in memory and written by the code under test, then the stored rows are read back with the
 * sqlite3 program. Create and Save also move the dependent rows when the customer's number differs
 * from the one they were stored under. Triggers that make an update fail show that such a write is
 * undone as a whole, and the message boxes show which refusal or error the user was given.
 */
#include "app/DateText.h"
#include "app/FieldCipherText.h"
#include "records/Customer.h"
#include "tests/records/CustomerFixture.h"
#include "tests/records/CustomerTestData.h"


namespace {

using CustomerWrite = CustomerTest;

// Makes Check callable from the tests, so that its refusals can be seen without writing a row.
class CheckedCustomer : public Customer {
public:
  using Customer::Check;
};

TEST_F(CustomerWrite, CheckRefusesInItsOrder) {
  Sqlite("insert into customer (customer_id) values ('X@Y'), ('EXIST')");
  struct Case {
    QString number, name, original, message;  // an empty message: accepted
  };
  // Only an empty number or name counts as blank; a single space passes. The two character
  // messages come from different tests: quotes give the first, while @ and a control character
  // give the second. X@Y exists in the table, which shows that uniqueness is tested before the
  // second one.
  const Case cases[] = {
      {"", "", "", "Customer Number cannot be blank"},
      {"A", "", "", "Customer Name cannot be blank"},
      {" ", " ", "", ""},
      {"A\"B", "n", "", "Customer ID contains an illegal character"},
      {"A'B", "n", "", "Customer ID contains an illegal character"},
      {"A`B", "n", "", "Customer ID contains an illegal character"},
      {"X@Y", "n", "", "Customer Number 'X@Y' is already used and must be unique"},  // uniqueness first
      {"X@Z", "n", "", "Illegal character in Customer Number, quotes are not allowed"},
      {QString("X") + QChar(2), "n", "", "Illegal character in Customer Number, quotes are not allowed"},
      {"EXIST", "n", "", "Customer Number 'EXIST' is already used and must be unique"},
      {"EXIST", "n", "exist", ""},  // a change of letter case alone is not tested
      {"EXIST", "n", "EXIST", ""},
      {"new", "n", "", ""},
  };
  for (const Case& c : cases) {
    // Emptied for each case, so that the comparison below sees this case's messages alone.
    messages->shown.clear();
    CheckedCustomer customer;
    customer.CustomerID = c.number;
    customer.CustomerName = c.name;
    customer.OriginalCustID = c.original;
    EXPECT_EQ(customer.Check(ctrl), c.message.isEmpty()) << c.number.toStdString();
    EXPECT_EQ(messages->Texts(), c.message.isEmpty() ? QStringList() : QStringList({c.message}))
        << c.number.toStdString();
  }
}

// Fills the caller's record and returns it, so that a call can be chained. The quotes, line break
// and accented letter test how values reach the database. ActiveFlg "N" and LastChildIDSelected 77
// differ from what Create stores, so a test can tell the two apart.
Customer& Filled(Customer& c, const QString& number) {
  c.CustomerID = number;
  c.CustomerName = "O'Brien \"Ltd\"";
  c.Notes = "line 1\r\nline 2";
  c.AttachedFile = "/home/x/file.pdf";
  c.CreditCardType = "Visa";
  c.CreditCardName = QString::fromUtf8("Zoë O'Brien");
  c.CreditCardNbr = "4111 1111 1111 1111";
  c.CreditCardExp = "05/2031";
  c.EntryMode = "PROJECTS";
  c.InvoiceCopies = 2;
  c.PreferredBilling = "PAPER";
  c.AutoBillCredit = "N";
  c.ActiveFlg = "N";
  c.LastChildIDSelected = 77;
  c.CreatedBy = "import";
  return c;
}

TEST_F(CustomerWrite, CreateStoresTheRowWithCardDataEnciphered) {
  // The clock is fixed, so the stored time stamp can be compared with a later call of
  // GetTimeStamp.
  testsupport::ScopedClock clock(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9), Qt::UTC));
  Customer c;
  ASSERT_TRUE(Filled(c, "C1").Create("C1"));
  // Create stores Y and -1 whatever the record holds, and leaves current_balance null. Joining a
  // null with || makes the whole result null in SQL, hence the ifnull.
  EXPECT_EQ(Sqlite("select customer_name || '|' || active_flg || '|' || last_child_id_selected || '|' || "
                   "invoice_copies || '|' || created_by || '|' || entry_mode || '|' || "
                   "ifnull(current_balance, 'null') from customer"),
            "O'Brien \"Ltd\"|Y|-1|2|import|PROJECTS|null");
  const QString stored = Sqlite("select credit_card_nbr from customer");
  EXPECT_FALSE(stored.contains("4111"));
  EXPECT_EQ(QByteArray::fromBase64(stored.toLatin1(), QByteArray::AbortOnBase64DecodingErrors).size() % 8, 0);
  EXPECT_EQ(SharedLibrary::Decrypt(stored), "4111 1111 1111 1111");
  EXPECT_EQ(SharedLibrary::Decrypt(Sqlite("select credit_card_exp from customer")), "05/2031");
  EXPECT_EQ(Sqlite("select time_stamp from customer"), SharedLibrary::GetTimeStamp());
  EXPECT_TRUE(Sqlite("select time_stamp from customer").contains("2024"));  // the moment of the insert
  // The record itself keeps what it held.
  EXPECT_EQ(c.ActiveFlg, "N");
  EXPECT_EQ(c.LastChildIDSelected, 77);

  Customer loaded;
  ASSERT_TRUE(loaded.Load("C1", false));
  EXPECT_EQ(loaded.Notes, "line 1\r\nline 2");
  EXPECT_EQ(loaded.CreditCardName, QString::fromUtf8("Zoë O'Brien"));
  EXPECT_EQ(loaded.CreditCardNbr, "4111 1111 1111 1111");

  Customer empty;
  Filled(empty, "C2").CreditCardNbr.clear();
  empty.CreditCardExp.clear();
  ASSERT_TRUE(empty.Create("C2"));
  // quote() shows an empty text as two quotes and a null as NULL, so four quotes mean that both
  // columns hold empty text: blank card data is stored without enciphering.
  EXPECT_EQ(Sqlite("select quote(credit_card_nbr) || quote(credit_card_exp) from customer where customer_id = 'C2'"),
            "''''");
  EXPECT_TRUE(messages->shown.empty());
}

TEST_F(CustomerWrite, CreateMovesTheRowsStoredUnderTheProposedNumber) {
  Sqlite("insert into contact (contact_id, customer_id) values (1, '17');"
         "insert into discount (discount_id, customer_id) values (1, '17');");
  Customer c;
  // The argument is the number the dependent rows were stored under, CustomerID the one finally
  // chosen. Contact and discount move from 17 to ACME along with the insert.
  ASSERT_TRUE(Filled(c, "ACME").Create("17"));
  EXPECT_EQ(RowsOf("ACME"), "customer=1 contact=1 project=0 cust_custom_field=0 discount=1 entry=0 invoice=0");
  EXPECT_EQ(RowsOf("17"), "customer=0 contact=0 project=0 cust_custom_field=0 discount=0 entry=0 invoice=0");
}

TEST_F(CustomerWrite, AFailedCreateMovesNothing) {
  Sqlite("insert into customer (customer_id) values ('ACME');"
         "insert into contact (contact_id, customer_id) values (1, '17');");
  Customer c;
  Filled(c, "ACME").OriginalCustID = "acme";  // no uniqueness test: the key refuses the duplicate
  EXPECT_FALSE(c.Create("17"));
  EXPECT_EQ(messages->Texts(),
            QStringList({"Database Error: Could not create customer\n\nUNIQUE constraint failed: customer.customer_id"}));
  EXPECT_EQ(Sqlite("select customer_id from contact"), "17");

  // A failure while moving the rows takes the new row back with it.
  messages->shown.clear();
  // The contact left under 17 matters here: the insert of NEW succeeds, and the trigger fires only
  // when that contact's row is updated.
  BreakTable("contact", "UPDATE");
  Customer d;
  EXPECT_FALSE(Filled(d, "NEW").Create("17"));
  EXPECT_EQ(messages->Texts(), QStringList({"Database Error: Could not create customer\n\ndisk is full"}));
  EXPECT_EQ(Sqlite("select count(*) from customer where customer_id = 'NEW'"), "0");
}

TEST_F(CustomerWrite, ProposedNumbersAreConsecutive) {
  Customer c;
  // The number advances with each call, although no customer is created in between.
  EXPECT_EQ(c.GetNextSequence(), 1);
  EXPECT_EQ(c.GetNextSequence(), 2);
}

TEST_F(CustomerWrite, SaveRewritesTheRowAndLeavesItsHistory) {
  Sqlite("insert into customer (customer_id, created_by, time_stamp, current_balance) values ('C1', 'me', 'then', 9.5)");
  Customer c;
  Filled(c, "C1").OriginalCustID = "C1";
  // Unlike Create, Save writes the record's own flag and last child. The creator stays "me"
  // although the record holds "import", and time stamp and balance stay as they were.
  ASSERT_TRUE(c.Save("C1"));
  EXPECT_EQ(Sqlite("select customer_name || '|' || active_flg || '|' || last_child_id_selected || '|' || "
                   "created_by || '|' || time_stamp || '|' || current_balance from customer"),
            "O'Brien \"Ltd\"|N|77|me|then|9.5");
  EXPECT_EQ(SharedLibrary::Decrypt(Sqlite("select credit_card_nbr from customer")), "4111 1111 1111 1111");

  // The argument selects the row to update. The record's number still equals its original one, so
  // the uniqueness test does not step in, and the missing row is reported instead of being
  // inserted.
  EXPECT_FALSE(c.Save("gone"));
  EXPECT_EQ(messages->Texts(),
            QStringList({"Customer not found in database.\n\nIt may have been changed in another Window."}));
  EXPECT_EQ(Sqlite("select count(*) from customer"), "1");
}

// Rows of A in every dependent table, of another customer C, and of catalogue tables whose
// customer_id nothing fills.
class Renumber : public CustomerTest {
protected:
  void SetUp() override {
    // The base class has to run first, as it creates the database that the statements below fill.
    CustomerTest::SetUp();
    Sqlite(CustomerWithEverything("A", 10));
    Sqlite(CustomerWithEverything("C", 20));
    Sqlite("insert into product (product_id, customer_id) values (1, 'A');"
           "insert into hour_rate (hour_rate_id, customer_id) values (1, 'A');"
           "insert into flat_rate (flat_rate_id, customer_id) values (1, 'A');");
    before_ = Everything();
  }
  QString Everything() const {
    // Gives one line per row with table and number. The fixed order makes two snapshots comparable
    // as text, and union all keeps duplicates, so a lost row shows.
    return Sqlite("select 'customer', customer_id from customer union all select 'contact', customer_id from contact "
                  "union all select 'project', customer_id from project union all select 'ccf', customer_id from "
                  "cust_custom_field union all select 'discount', customer_id from discount union all select "
                  "'entry', customer_id from entry union all select 'invoice', customer_id from invoice union all "
                  "select 'product', customer_id from product union all select 'hour_rate', customer_id from "
                  "hour_rate union all select 'flat_rate', customer_id from flat_rate order by 1, 2");
  }
  bool SaveAs(const QString& from, const QString& to) {
    Customer c;
    // An EXPECT, because GoogleTest's fatal assertions need a function that returns void. The
    // original number set below lets Check tell a renumbering from a new customer.
    EXPECT_TRUE(c.Load(from, false));
    c.OriginalCustID = from;
    c.CustomerID = to;
    return c.Save(from);
  }
  QString before_;
};

TEST_F(Renumber, MovesTheSixTablesAndNothingElse) {
  ASSERT_TRUE(SaveAs("A", "B"));
  EXPECT_EQ(RowsOf("B"), "customer=1 contact=2 project=1 cust_custom_field=3 discount=1 entry=2 invoice=1");
  EXPECT_EQ(RowsOf("A"), "customer=0 contact=0 project=0 cust_custom_field=0 discount=0 entry=0 invoice=0");
  EXPECT_EQ(RowsOf("C"), "customer=1 contact=2 project=1 cust_custom_field=3 discount=1 entry=2 invoice=1");
  // One A from each catalogue table: their customer_id keeps the old number.
  EXPECT_EQ(Sqlite("select (select customer_id from product) || (select customer_id from hour_rate) || "
                   "(select customer_id from flat_rate)"),
            "AAA");
  EXPECT_TRUE(messages->shown.empty());
}

TEST_F(Renumber, AChangeOfLetterCaseKeepsTheChildren) {
  // The uniqueness test is skipped when only the case differs, but the rows still have to move:
  // RowsOf compares exactly, so children left under "A" would be missing from the first count.
  ASSERT_TRUE(SaveAs("A", "a"));
  EXPECT_EQ(RowsOf("a"), "customer=1 contact=2 project=1 cust_custom_field=3 discount=1 entry=2 invoice=1");
  EXPECT_EQ(RowsOf("A"), "customer=0 contact=0 project=0 cust_custom_field=0 discount=0 entry=0 invoice=0");
}

TEST_F(Renumber, OntoAnotherCustomersNumberIsRefused) {
  // C exists and is not the original number, so the check refuses before a row is changed.
  EXPECT_FALSE(SaveAs("A", "C"));
  EXPECT_EQ(messages->Texts(), QStringList({"Customer Number 'C' is already used and must be unique"}));
  EXPECT_EQ(Everything(), before_);
}

TEST_F(Renumber, AnInjectedFailureLeavesEveryTableAsItWas) {
  for (const char* table : {"customer", "contact", "project", "cust_custom_field", "discount", "entry", "invoice"}) {
    SCOPED_TRACE(table);
    messages->shown.clear();
    // A has at least one row in each of these tables, so the trigger fires in every round,
    // wherever the table comes in the order of updates.
    BreakTable(table, "UPDATE");
    EXPECT_FALSE(SaveAs("A", "B"));
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_TRUE(messages->shown[0].text.startsWith("Database Error: Could not save customer\n\n"));
    EXPECT_EQ(Everything(), before_);
    // Without this drop the next round would have two broken tables, and its failure would not
    // show which one caused it.
    Sqlite(QStringLiteral("DROP TRIGGER broken_%1_UPDATE").arg(table));
  }
}

}  // namespace
