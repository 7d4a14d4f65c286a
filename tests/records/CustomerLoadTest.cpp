/*
 * Checks how customers are read from rows that the sqlite3 program wrote: one record with its
 * contacts, custom fields and discounts, the choice between entries and projects, the list of all
 * customers, and invoice copies outside their range. Two loaders are replaced by a spy, so the
 * choice between them is tested without entry or project rows. The recorded message boxes tell a
 * quiet result from a reported failure, since a customer that is not found gives no message.
 */
#include "app/FieldCipherText.h"
#include "records/Contact.h"
#include "records/CustomField.h"
#include "records/Customer.h"
#include "records/CustomerCopies.h"
#include "records/CustomerLinks.h"
#include "records/Discount.h"
#include "tests/records/CustomerFixture.h"
#include "tests/records/CustomerTestData.h"

namespace {

using CustomerLoad = CustomerTest;

// Records which of the entry and project loaders a load asked for, and restores the links.
class LinkSpy {
public:
  // The current links are copied before the constructor body overwrites them. Both lambdas hold
  // this, so the spy must outlive the loads made through them; the destructor puts the copy back
  // while calls still exists.
  LinkSpy() : saved_(CustomerLinks::Current()) {
    CustomerLinks::Current().EntriesOfCustomer = [this](const QString& n) {
      calls << "entries " + n;
      return std::shared_ptr<Entry>();
    };
    CustomerLinks::Current().ProjectsOfCustomer = [this](const QString& n) {
      calls << "projects " + n;
      return std::shared_ptr<Project>();
    };
  }
  ~LinkSpy() { CustomerLinks::Current() = saved_; }
  QStringList calls;

private:
  CustomerLinks saved_;
};

TEST_F(CustomerLoad, LoadFillsTheRecordAndItsListsWithCardDataDeciphered) {
  Sqlite(CustomerWithEverything("C1", 10));
  // Number and expiry are stored enciphered because Load deciphers them, while card type and name
  // are stored as plain text. No where clause is needed, as C1 is the only customer here.
  Sqlite(QStringLiteral("update customer set notes = 'two' || char(13,10) || 'lines', attached_file = 'f', "
                        "credit_card_type = 'Visa', credit_card_name = 'Zoë', credit_card_nbr = '%1', "
                        "credit_card_exp = '%2', current_balance = 12.5, entry_mode = 'PROJECTS', "
                        "invoice_copies = 3, preferred_billing = 'EMAIL', auto_bill_credit = 'Y', "
                        "last_child_id_selected = 10, created_by = 'import', time_stamp = 'then'")
             .arg(SharedLibrary::Encrypt("4111 1111 1111 1111"), SharedLibrary::Encrypt("05/2031")));
  Customer c;
  ASSERT_TRUE(c.Load("C1", false));
  EXPECT_EQ(c.CustomerName, "Name C1");
  EXPECT_EQ(c.CustomerID, "C1");
  EXPECT_EQ(c.Notes, "two\r\nlines");
  EXPECT_EQ(c.AttachedFile, "f");
  EXPECT_EQ(c.CreditCardType, "Visa");
  EXPECT_EQ(c.CreditCardName, QString::fromUtf8("Zoë"));
  EXPECT_EQ(c.CreditCardNbr, "4111 1111 1111 1111");
  EXPECT_EQ(c.CreditCardExp, "05/2031");
  EXPECT_DOUBLE_EQ(c.CurrentBalance, 12.5);
  EXPECT_EQ(c.EntryMode, "PROJECTS");
  EXPECT_EQ(c.InvoiceCopies, 3);
  EXPECT_EQ(c.PreferredBilling, "EMAIL");
  EXPECT_EQ(c.AutoBillCredit, "Y");
  EXPECT_EQ(c.LastChildIDSelected, 10);
  EXPECT_EQ(c.ActiveFlg, "Y");
  // Both columns were filled above, so these empty fields show that Load leaves created_by and
  // time_stamp unread.
  EXPECT_TRUE(c.CreatedBy.isEmpty());
  EXPECT_TRUE(c.TimeStamp.isEmpty());
  ASSERT_TRUE(c.ContactHeadPtr && c.ContactHeadPtr->NextPtr);
  EXPECT_EQ(c.ContactHeadPtr->Description, "Home");
  EXPECT_EQ(c.CustomFieldHeadPtr->NextPtr->NextPtr->FieldName, "c");
  EXPECT_EQ(c.DiscountHeadPtr->DiscountID, 10);
  EXPECT_TRUE(messages->shown.empty());

  // An exact comparison: another letter case is another customer.
  Customer other;
  EXPECT_FALSE(other.Load("c1", false));
  EXPECT_TRUE(other.CustomerName.isEmpty());
  EXPECT_EQ(other.ContactHeadPtr, nullptr);
  EXPECT_TRUE(messages->shown.empty());
}

TEST_F(CustomerLoad, TheConstructorLoadsByTheNumbersText) {
  Sqlite("insert into customer (customer_id, customer_name) values ('42', 'Answer')");
  // The integer 42 finds the row whose key is the text '42'. A number without a row leaves an
  // empty record.
  EXPECT_EQ(Customer(platform::Variant(42)).CustomerName, "Answer");
  EXPECT_TRUE(Customer(platform::Variant("43")).CustomerName.isEmpty());
}

TEST_F(CustomerLoad, ChildrenFollowTheEntryModeWhateverItsCase) {
  Sqlite("insert into customer (customer_id, entry_mode) values ('P', 'projects'), ('K', 'CHECKMARKS'), "
         "('D', 'CreditDebit'), ('N', '')");
  LinkSpy spy;
  for (const char* n : {"P", "K", "D", "N"}) {
    Customer c;
    ASSERT_TRUE(c.Load(n, true));
    ASSERT_TRUE(c.Load(n, false));  // without children: neither list is asked for
  }
  // Eight loads give three calls: the loads without children add none, and the empty mode of N
  // asks for neither list. CHECKMARKS and CreditDebit both lead to the entries.
  EXPECT_EQ(spy.calls, QStringList({"projects P", "entries K", "entries D"}));
}

TEST_F(CustomerLoad, GetAllListsActiveCustomersFirstThenByName) {
  Sqlite("insert into customer (customer_id, customer_name, active_flg) values "
         "('1', 'beta', 'Y'), ('2', 'alpha', 'N'), ('3', 'Alpha', 'Y'), ('4', 'zed', null)");
  Sqlite("insert into contact (contact_id, customer_id, contact_desc) values (1, '2', 'x')");
  Customer c;
  std::unique_ptr<Customer> list = c.GetAll(false);
  QStringList names;
  for (const Customer* i = list.get(); i; i = i->NextPtr.get()) names << i->CustomerName;
  // Customers 3 and 1 are active and come first; 2 and 4 follow, a null flag sorting with the
  // inactive ones. Order by name alone would have put "alpha" before "beta".
  EXPECT_EQ(names, QStringList({"Alpha", "beta", "alpha", "zed"}));
  EXPECT_EQ(list->NextPtr->NextPtr->ContactHeadPtr->Description, "x");
  // The result is a chain of its own: the record that GetAll was called on is not linked into it.
  EXPECT_EQ(c.NextPtr, nullptr);

  Sqlite("delete from customer");
  EXPECT_EQ(c.GetAll(true), nullptr);
  EXPECT_TRUE(messages->shown.empty());
}

TEST_F(CustomerLoad, ListFailuresAreReportedAndTheRowStillLoads) {
  Sqlite("insert into customer (customer_id, customer_name) values ('C1', 'n');"
         "alter table contact rename to contact_gone;");
  Customer c;
  // With the table renamed only the contact query fails. The customer row is still read, so Load
  // returns true with one message and no contacts.
  EXPECT_TRUE(c.Load("C1", false));
  EXPECT_EQ(c.ContactHeadPtr, nullptr);
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_TRUE(messages->shown[0].text.startsWith("Database Error: Could not load contacts for customer\n\nno such table"))
      << messages->shown[0].text.toStdString();
}

TEST_F(CustomerLoad, LongCustomerListsAreReleasedWithoutRecursion) {
  std::unique_ptr<Customer> head;
  // Each node owns the next one, so plain member destruction would nest a destructor call per
  // node, 200,000 deep, and could exhaust the stack. The test passes by surviving the reset.
  for (int i = 0; i < 200000; ++i) {
    auto c = std::make_unique<Customer>();
    c->NextPtr = std::move(head);
    head = std::move(c);
  }
  head.reset();
  SUCCEED();
}

// Copies forged past what the customer window takes (0 to 99) are read as one copy, not drawn
// 2,147,483,647 times; the opening's check names those customers, the first few, and counts them.
TEST_F(CustomerLoad, CopiesBeyondTheFieldAreReadAsOneAndNamed) {
  struct Case {
    const char* number;
    const char* stored;  // SQL
    int read;
    bool beyond;
  };
  // Stored values from 0 to 99 are kept, null reads as 0 and the text '7' as 7. The others read as
  // 1 and are marked beyond, which makes five: D, E, F, G and J.
  const Case cases[] = {
      {"A", "3", 3, false},          {"B", "0", 0, false},    {"C", "99", 99, false},
      {"D", "100", 1, true},         {"E", "2147483647", 1, true}, {"F", "-1", 1, true},
      {"G", "1e12", 1, true},        {"H", "NULL", 0, false}, {"I", "'7'", 7, false},
      {"J", "9223372036854775807", 1, true},
  };
  int firstId = 10;
  for (const Case& c : cases) {
    // The first case gets id 20 and each later one ten more. One customer takes up to three
    // consecutive ids in a table, so the blocks cannot collide.
    Sqlite(CustomerWithEverything(c.number, firstId += 10));
    Sqlite(QStringLiteral("update customer set invoice_copies = %1 where customer_id = '%2'")
               .arg(QString::fromUtf8(c.stored), QString::fromUtf8(c.number)));
  }
  for (const Case& c : cases) {
    Customer customer;
    ASSERT_TRUE(customer.Load(c.number, false));
    EXPECT_EQ(customer.InvoiceCopies, c.read) << c.number << " stored as " << c.stored;
  }
  const CustomerCopies::Beyond all = CustomerCopies::BeyondBounds(ctrl);
  EXPECT_EQ(all.customers, QStringList({"D", "E", "F", "G", "J"}));
  EXPECT_EQ(all.count, 5);
  // The second argument limits the names but not the count: two names, still five customers.
  const CustomerCopies::Beyond first = CustomerCopies::BeyondBounds(ctrl, 2);
  EXPECT_EQ(first.customers, QStringList({"D", "E"}));
  EXPECT_EQ(first.count, 5);
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join("|").toStdString();
}

}  // namespace

