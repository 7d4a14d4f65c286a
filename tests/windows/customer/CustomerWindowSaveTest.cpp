// Saving: the checks, the copy of the fields, the one transaction and its failures.
#include "tests/windows/customer/CustomerWindowFixture.h"

#include "app/FieldCipherText.h"
#include "records/Contact.h"
#include "records/Customer.h"
#include "tests/app/FileSizeLimit.h"

#include <QApplication>
#include <QTest>

using namespace testsupport;

namespace {

// Fills in the customer window, presses its action button and then compares three things: the rows
// in the database, the messages shown and whether the window is still open. A successful save
// closes the window, while a refused or failed one leaves it open with the typed text and the
// stored data as they were. The database, the recorded messages, the viewer and the preferences
// are shared within a test, so loops over cases clear the messages first. Windows are mostly held
// in a QPointer, which turns null when the window is destroyed and so can still be tested after a
// save.
class CustomerWindowSave : public CustomerWindowTest {
protected:
  // A new customer named "Bob" with addresses of the given types, each made with "+".
  CustomerWindow* NewWithAddresses(const std::vector<int>& types) {
    CustomerWindow* w = Open("NEW");
    if (!w) return nullptr;
    w->txtCustomerName()->setText("Bob");
    for (int type : types) {
      // A new address becomes the selected row, so the type set next belongs to it and not to an
      // earlier address.
      Click(w->btnNewAddress());
      w->popAddressType()->SetListIndex(type);
    }
    return w;
  }
};

// This has to stay above the two messages built from it: constants in one source file are
// initialised from top to bottom, and the others append this text while they are being
// constructed.
const QString kOnlyOne =
    "\n\nOnly one of these types is allowed per customer. Please change the address type to make only one of each type, "
    "or use 'Neither' to simply store the address";
// A dump without the identifier counters, which advance as soon as the window hands out numbers.
QString WithoutCounters(QString dump) { return dump.remove(QRegularExpression("INSERT INTO sequence[^\n]*\n")); }

const QString kBillingTwice = "More then one address was found that applies to a billing address." + kOnlyOne;
const QString kShippingTwice = "More then one address was found that applies to a shipping address." + kOnlyOne;

}  // namespace

TEST_F(CustomerWindowSave, AddressTypesAreCheckedBeforeAnythingIsWritten) {
  struct Case {
    std::vector<int> types;
    // This is a row of the address list, not an index into types. The list is sorted by
    // description, so its order can differ from the order in which the addresses were added.
    int deleteRow;  // -1: none
    QString refusal;
  };
  // Type 1 counts as both billing and shipping, 2 as shipping, 3 as billing and 0 as neither. So
  // {3, 1} has two billing addresses, while {2, 3} has one of each and passes. With {1, 1} both
  // rules are broken, yet only the billing message is expected.
  const Case cases[] = {
      {{1, 1}, -1, kBillingTwice},   // billing message only
      {{3, 1}, -1, kBillingTwice},
      {{2, 2}, -1, kShippingTwice},
      {{2, 3}, -1, ""},
      {{0, 0, 3}, -1, ""},
      // The first billing address removed and another added: the removed one no longer counts.
      {{1, 3}, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.types));
    messages->shown.clear();
    QPointer<CustomerWindow> w = NewWithAddresses(c.types);
    ASSERT_TRUE(w);
    if (c.deleteRow >= 0) {
      w->lstAddresses()->SetListIndex(c.deleteRow);
      Click(w->btnDeleteAddress());
    }
    // The number is read before the save because the window may be gone afterwards.
    const QString number = w->txtCustomerNumber()->text();
    Click(w->btnAction());
    if (c.refusal.isEmpty()) {
      EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join("/").toStdString();
      EXPECT_FALSE(IsOpen(w));
      // The comparison counts as 1 when a row was deleted: {1, 3} with one deletion expects 2 - 1
      // = 1 contact, and {0, 0, 3} expects 3.
      EXPECT_EQ(Sqlite("SELECT count(*) FROM contact WHERE customer_id = '" + number + "'"),
                QString::number(c.types.size() - (c.deleteRow >= 0)));
    } else {
      EXPECT_EQ(messages->Texts(), QStringList{c.refusal});
      EXPECT_TRUE(IsOpen(w));
      // The whole table is counted, so this holds only while the refused cases come before the
      // accepted ones, each of which leaves a customer behind.
      EXPECT_EQ(Sqlite("SELECT count(*) FROM customer"), "0");
    }
    // Whichever way the case went, a window still open goes before the next case; one that
    // closed itself is not there to close.
    if (w) w->close();
    QApplication::processEvents();
  }
}

TEST_F(CustomerWindowSave, EmailBillingNeedsAPlausibleAddress) {
  struct Case {
    const char* email;
    int type;
    bool deleted;
    bool accepted;
  };
  // An address needs a dot after the "@" and no space, so "a@b" and "a @b.c" are refused. The
  // address type does not matter, as type 0 is accepted, but a deleted address does not count even
  // if its e-mail is well formed.
  for (const Case& c : {Case{"a@b", 1, false, false}, Case{"a@b.c", 1, false, true}, Case{"a @b.c", 1, false, false},
                        Case{"x@y.org", 0, false, true}, Case{"x@y.org", 1, true, false}}) {
    SCOPED_TRACE(c.email);
    messages->shown.clear();
    QPointer<CustomerWindow> w = NewWithAddresses({c.type});
    w->txtEmail()->setText(c.email);
    if (c.deleted) Click(w->btnDeleteAddress());
    w->popPreferredBilling()->SetListIndex(1);
    // With e-mail billing the typed 3 is not kept: the accepted cases expect one copy to be
    // stored.
    w->txtNumCopies()->setText("3");
    const QString number = w->txtCustomerNumber()->text();
    Click(w->btnAction());
    if (c.accepted) {
      EXPECT_FALSE(IsOpen(w));
      EXPECT_EQ(Sqlite("SELECT preferred_billing, invoice_copies FROM customer WHERE customer_id = '" + number + "'"),
                "EMAIL|1");
    } else {
      EXPECT_EQ(messages->Texts(), QStringList{"Customer cannot be saved with preferred billing of email without at "
                                               "least one address with an valid email address"});
      EXPECT_TRUE(IsOpen(w));
      w->close();
    }
  }
}

TEST_F(CustomerWindowSave, ANewCustomerIsStoredTrimmedAndTheViewerSelectsIt) {
  // The preference starts at a value other than the 0 chosen further down, so the test can tell
  // whether a save has written it.
  Pref().UpdatePreference("entry mode last used", "1");
  QPointer<CustomerWindow> w = Open("NEW");
  ASSERT_TRUE(w);
  // First attempt without a name: refused, nothing stored, the number put back.
  w->txtCustomerNumber()->setText(" 200 ");
  Click(w->btnAction());
  EXPECT_EQ(messages->Texts(), QStringList{"Customer Name cannot be blank"});
  EXPECT_TRUE(IsOpen(w));
  // 101 is the number drawn when the window opened. The refused save must put it back in the
  // record, while the typed 200 stays in the text box and is used by the second attempt without
  // being typed again.
  EXPECT_EQ(w->EditedCustomer()->CustomerID, "101");
  EXPECT_EQ(Pref().GetPreferenceString("entry mode last used"), "1");

  w->txtCustomerName()->setText("  Bob  ");
  w->txtCustomerNotes()->SetText(" notes \n");
  w->popEntryMode()->SetListIndex(0);
  w->txtNumCopies()->setText("2");
  w->txtCreditCardNbr()->setText(" 4111 1111 ");
  w->chkAutoBillCredit()->setChecked(true);
  Click(w->btnAction());
  EXPECT_FALSE(IsOpen(w));
  // Billing by paper and the active flag are not set anywhere in this test, so they show the
  // defaults of a new customer.
  EXPECT_EQ(Sqlite("SELECT customer_id, customer_name, notes, entry_mode, invoice_copies, preferred_billing, "
                   "auto_bill_credit, active_flg FROM customer"),
            "200|Bob|notes|CREDITDEBIT|2|PAPER|Y|Y");
  // The card number is stored enciphered, never in the clear.
  EXPECT_FALSE(Sqlite("SELECT credit_card_nbr FROM customer").contains("4111"));
  EXPECT_EQ(viewer->selectCustomerId, "200");
  EXPECT_EQ(Pref().GetPreferenceString("entry mode last used"), "0");
}

// The number of copies is a whole number up to 99, read whole; anything else is refused with
// the field named and the text kept, and no customer is stored.
TEST_F(CustomerWindowSave, CopiesAreAWholeNumberOrRefused) {
  // An empty second value means the text must be refused. Surrounding blanks are allowed, but
  // "2.9" must not be cut down to 2, "1e3" must not be read as 1000, and "99999999999" does not
  // fit a 32-bit integer.
  const std::vector<std::pair<QString, QString>> cases = {
      {" 4 ", "4"}, {"0", "0"}, {"99", "99"}, {"abc", ""}, {"1e3", ""}, {"99999999999", ""},
      {"2.9", ""},  {"1,5", ""}, {"-1", ""},  {"100", ""},
  };
  for (const auto& [typed, stored] : cases) {
    SCOPED_TRACE(typed.toStdString());
    messages->shown.clear();
    QPointer<CustomerWindow> w = Open("NEW");
    w->txtCustomerName()->setText("C " + typed);
    w->txtNumCopies()->setText(typed);
    const QString number = w->txtCustomerNumber()->text();
    Click(w->btnAction());
    if (!stored.isEmpty()) {
      EXPECT_EQ(Sqlite("SELECT invoice_copies FROM customer WHERE customer_id = '" + number + "'"), stored);
      continue;
    }
    EXPECT_TRUE(IsOpen(w));
    EXPECT_EQ(w->txtNumCopies()->text(), typed) << "the text is kept";
    EXPECT_EQ(Sqlite("SELECT count(*) FROM customer WHERE customer_id = '" + number + "'"), "0");
    ASSERT_EQ(messages->Texts().size(), 1);
    // Only the start is compared, because the reason after the quoted text may differ from case to
    // case.
    EXPECT_TRUE(messages->Texts()[0].startsWith("Number of Paper Invoice Copies: \"" + typed + "\" "))
        << messages->Texts()[0].toStdString();
    w->close();
  }
}

TEST_F(CustomerWindowSave, ANumberChangeCarriesEveryTableAndNewAddresses) {
  InsertAcme();
  QPointer<CustomerWindow> w = OpenEdit("100");
  ASSERT_TRUE(w);
  // The address is added while the customer is still 100, so the save has to store it under the
  // new number. That makes four contacts under 200: the three inserted ones and this one.
  Click(w->btnNewAddress());
  w->txtCustomerNumber()->setText("200");
  Click(w->btnAction());
  EXPECT_FALSE(IsOpen(w));
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join("/").toStdString();
  for (const char* table : {"customer", "contact", "project", "cust_custom_field", "discount", "entry", "invoice"}) {
    EXPECT_EQ(Sqlite(QString("SELECT count(*) FROM %1 WHERE customer_id = '100'").arg(table)), "0") << table;
  }
  EXPECT_EQ(Sqlite("SELECT count(*) FROM contact WHERE customer_id = '200'"), "4");
  EXPECT_EQ(viewer->selectCustomerId, "");  // only a create asks the viewer
}

TEST_F(CustomerWindowSave, ATakenNumberIsRefusedAndTheWindowStays) {
  InsertAcme();
  Sqlite("INSERT INTO customer(customer_id, customer_name) VALUES('300', 'Other')");
  // Nothing in this test draws an identifier, so the full dump can be compared, counters included.
  const QString before = Dump();
  QPointer<CustomerWindow> w = OpenEdit("100");
  w->txtCustomerNumber()->setText("300");
  Click(w->btnAction());
  EXPECT_EQ(messages->Texts(), QStringList{"Customer Number '300' is already used and must be unique"});
  EXPECT_TRUE(IsOpen(w));
  EXPECT_EQ(w->txtCustomerNumber()->text(), "300");
  EXPECT_EQ(w->EditedCustomer()->CustomerID, "100");
  EXPECT_EQ(Dump(), before);
}

TEST_F(CustomerWindowSave, AFailingChildRecordLeavesEverythingAsItWas) {
  InsertAcme();
  // The trigger stops only inserts into discount. Renaming, renumbering, adding the address and
  // deleting a discount would each succeed alone, so the comparison below shows that they are
  // undone together with the failed insert.
  Sqlite("CREATE TRIGGER no_discounts BEFORE INSERT ON discount BEGIN SELECT RAISE(ABORT, 'no new discounts'); END");
  const QString before = Dump();
  QPointer<CustomerWindow> w = OpenEdit("100");
  ASSERT_TRUE(w);
  w->txtCustomerName()->setText("Acme Ltd");
  w->txtCustomerNumber()->setText("200");
  Click(w->btnNewAddress());
  w->tabMain()->setCurrentIndex(3);
  w->txtDiscountName()->setText("Spring");
  w->txtDiscountAmount()->setText("3");
  Click(w->btnDiscountCreate());
  // The list is sorted by name, so row 0 is "Flat", ahead of "Loyal" and "Spring".
  w->lstDiscounts()->SetListIndex(0);
  Click(w->btnDiscountDelete());  // "Flat"
  Click(w->btnAction());
  // The database's message after the roll-back, then the record's.
  ASSERT_EQ(messages->Texts().size(), 2);
  EXPECT_TRUE(messages->Texts()[0].startsWith("Database Error: Could not create discount record\n"));
  EXPECT_TRUE(messages->Texts()[0].contains("no new discounts"));
  EXPECT_EQ(messages->Texts()[1], "Could not create discount: Spring");
  EXPECT_TRUE(IsOpen(w));
  EXPECT_EQ(w->EditedCustomer()->CustomerID, "100");
  // The new address and "Spring" each drew an identifier when they were created, before the save,
  // and rolling back the save does not return those numbers.
  EXPECT_EQ(WithoutCounters(Dump()), WithoutCounters(before));

  // The same edits, saved again once the trigger is gone: each record stored once.
  Sqlite("DROP TRIGGER no_discounts");
  messages->shown.clear();
  // Nothing is typed again here. The failed save must therefore leave the new records still marked
  // as new, the deletion still pending and the old number in place, or the second attempt would
  // miss some of the edits.
  Click(w->btnAction());
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join("/").toStdString();
  EXPECT_FALSE(IsOpen(w));
  EXPECT_EQ(Sqlite("SELECT customer_name FROM customer WHERE customer_id = '200'"), "Acme Ltd");
  EXPECT_EQ(Sqlite("SELECT discount_desc FROM discount WHERE customer_id = '200' ORDER BY discount_desc"),
            "Loyal\nSpring");
  EXPECT_EQ(Sqlite("SELECT count(*) FROM contact WHERE customer_id = '200'"), "4");
}

TEST_F(CustomerWindowSave, AnImportedCustomerIsSavedUnchanged) {
  // The number has 35 digits, more than a 64-bit integer can hold, so it must be treated as text
  // throughout. The long notes would reveal any shortening on the way through the window.
  const QString number(35, '7');
  const QString notes(9000, 'n');
  Sqlite(QString("INSERT INTO customer(customer_id,customer_name,notes,attached_file,entry_mode,preferred_billing,"
                 "invoice_copies,auto_bill_credit,active_flg) VALUES('%1','Imported','%2','/gone/away.txt','PROJECTS',"
                 "'PAPER',1,'N','Y')")
             .arg(number, notes));
  const QString before = Sqlite("SELECT * FROM customer");
  QPointer<CustomerWindow> w = OpenEdit(number);
  ASSERT_TRUE(w);
  Click(w->btnAction());
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join("/").toStdString();
  EXPECT_FALSE(IsOpen(w));
  // Card fields are stored enciphered (empty texts included), so compare the rest.
  EXPECT_EQ(Sqlite("SELECT customer_id, customer_name, length(notes), attached_file, entry_mode FROM customer"),
            number + "|Imported|9000|/gone/away.txt|PROJECTS");
}

TEST_F(CustomerWindowSave, AViewerReloadNeitherLosesNorBreaksTheEdits) {
  InsertAcme();
  auto viewersCustomer = std::make_shared<Customer>();
  ASSERT_TRUE(viewersCustomer->Load("100", false));
  // The window is handed the same object that is reloaded below. Edits held only in its records
  // would be replaced by that reload, and a plain pointer to it would dangle once the last owner
  // lets go.
  QPointer<CustomerWindow> w = Open("EDIT", viewersCustomer);
  ASSERT_TRUE(w);
  w->txtAddress()->SetText("2 Street");
  // The viewer is activated meanwhile and reloads its customer; then it closes.
  ASSERT_TRUE(viewersCustomer->Load("100", false));
  viewersCustomer.reset();
  delete viewer.data();
  Click(w->btnAction());
  EXPECT_FALSE(IsOpen(w));
  EXPECT_EQ(Sqlite("SELECT address FROM contact WHERE contact_id = 1"), "2 Street");
}

TEST_F(CustomerWindowSave, ANewCustomerNeverMovesAnotherCustomersRows) {
  // A customer typed in by hand under the number the counter proposes next.
  Sqlite("INSERT INTO customer(customer_id, customer_name) VALUES('101', 'Typed');"
         "INSERT INTO contact(contact_id, customer_id, contact_desc) VALUES(1, '101', 'Theirs')");
  QPointer<CustomerWindow> w = Open("NEW");
  // The hand-typed customer did not advance the counter, so the window proposes a number that is
  // already taken.
  ASSERT_EQ(w->txtCustomerNumber()->text(), "101");
  w->txtCustomerName()->setText("Mine");
  // Going from 101 to 150 looks like the renumbering of an existing customer. If the save moved
  // child rows as it does there, the other customer's contact would end up under 150.
  w->txtCustomerNumber()->setText("150");
  Click(w->btnAction());
  EXPECT_FALSE(IsOpen(w));
  EXPECT_EQ(Sqlite("SELECT customer_id, contact_desc FROM contact"), "101|Theirs");
}

TEST_F(CustomerWindowSave, AModeWithoutAnItemIsKeptAndNotRemembered) {
  Sqlite("INSERT INTO customer(customer_id, customer_name, entry_mode, preferred_billing, invoice_copies) "
         "VALUES('100', 'Ticks', 'CHECKMARKS', 'PAPER', 1)");
  // The preference is seeded so that the last check can show the save left it alone.
  Pref().UpdatePreference("entry mode last used", "0");
  QPointer<CustomerWindow> w = OpenEdit("100");
  Click(w->btnAction());
  EXPECT_FALSE(IsOpen(w));
  EXPECT_EQ(Sqlite("SELECT entry_mode FROM customer"), "CHECKMARKS");
  EXPECT_EQ(Pref().GetPreferenceString("entry mode last used"), "0");
}

TEST_F(CustomerWindowSave, NoRecordIsMadeWithoutAnIdentifier) {
  InsertAcme();
  QPointer<CustomerWindow> w = OpenEdit("100");
  ASSERT_TRUE(w);
  // The trigger is added after the window has opened, so only the three attempts below to draw a
  // number are blocked. Each must show one message and add no row, which leaves the counts at 3, 2
  // and 2.
  Sqlite("CREATE TRIGGER no_numbers BEFORE UPDATE ON sequence BEGIN SELECT RAISE(ABORT, 'no numbers'); END");
  Click(w->btnNewAddress());
  w->txtDiscountName()->setText("New");
  w->txtDiscountAmount()->setText("1");
  Click(w->btnDiscountCreate());
  Click(w->btnCustomFieldPlus());
  EXPECT_EQ(messages->shown.size(), 3u);
  EXPECT_EQ(w->lstAddresses()->RowCount(), 3);
  EXPECT_EQ(w->lstDiscounts()->RowCount(), 2);
  EXPECT_EQ(w->lstCustomFields()->RowCount(), 2);
  // New records go to the head of the chain, so a half-made contact would be found here in place
  // of contact 1.
  EXPECT_EQ(w->EditedCustomer()->ContactHeadPtr->ContactID, 1);
}

TEST_F(CustomerWindowSave, AnAddressDeletedMeanwhileElsewhereDoesNotBlockTheSave) {
  InsertAcme();
  QPointer<CustomerWindow> w = OpenEdit("100");
  ASSERT_TRUE(w);
  Click(w->btnDeleteAddress());  // "A Billing"
  // The row is already gone when the window saves its own deletion, so a delete that finds no row
  // must not count as a failure.
  Sqlite("DELETE FROM contact WHERE contact_id = 1");  // another window saved the same deletion
  w->txtCustomerName()->setText("Acme 2");
  // Index 0 is not e-mail billing, so the save does not depend on the remaining addresses having a
  // valid e-mail.
  w->popPreferredBilling()->SetListIndex(0);
  Click(w->btnAction());
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join("/").toStdString();
  EXPECT_FALSE(IsOpen(w));
  EXPECT_EQ(Sqlite("SELECT customer_name FROM customer"), "Acme 2");
}

TEST_F(CustomerWindowSave, TheCardNumberNeverReachesTheDebugLog) {
  SharedLibrary::TestMode = true;
  InsertAcme();
  QPointer<CustomerWindow> w = OpenEdit("100");
  ASSERT_TRUE(w);
  w->txtCreditCardNbr()->setText("4012888888881881");
  w->txtCreditCardExp()->setText("12/29");
  Click(w->btnAction());
  ASSERT_FALSE(IsOpen(w));
  // Opening the customer again also puts the read and the deciphering under test, since either
  // could write the number to the log.
  w = OpenEdit("100");  // read back and deciphered
  ASSERT_TRUE(w);
  EXPECT_EQ(w->txtCreditCardNbr()->text(), "4012888888881881");
  const QString log = DebugLog();
  // This shows that the log was being written; without it, the checks for missing text would pass
  // on an empty log.
  EXPECT_TRUE(log.contains("OPENING: Edit Customer"));
  EXPECT_FALSE(log.contains("4012888888881881"));
  EXPECT_FALSE(log.contains(SharedLibrary::Encrypt("4012888888881881")));
  EXPECT_FALSE(Sqlite("SELECT credit_card_nbr || credit_card_exp FROM customer").contains("12/29"));
}

// A new customer opened while the disk refuses writes shows no number rather than 0; the press
// that finds room draws the number and stores what was typed.
TEST_F(CustomerWindowSave, ACustomerOpenedOnAFullDiskIsStoredOnceThereIsRoom) {
  // The pointer is declared outside the block because the window has to outlive the simulated full
  // disk, which ends with the block.
  QPointer<CustomerWindow> w;
  {
    testsupport::FileSizeLimit full(1000);
    // Where the limit cannot be set, the writes would succeed and the test would prove nothing, so
    // it stops here.
    ASSERT_TRUE(full.active);
    w = Open("NEW");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->txtCustomerNumber()->text(), "");
    w->txtCustomerName()->setText("Typed while the disk was full");
    Click(w->btnAction());
    ASSERT_TRUE(IsOpen(w));
    ASSERT_FALSE(messages->Texts().isEmpty());
    // Only the last message is compared, because opening the window may already have reported a
    // failure of its own.
    EXPECT_EQ(messages->Texts().last(), "Database Error: Could not issue a new identifier for customer\n\ndisk I/O error");
  }
  messages->shown.clear();
  Click(w->btnAction());
  EXPECT_FALSE(IsOpen(w)) << messages->Texts().join(" / ").toStdString();
  // The query gives one line per matching row, so a plain "1" shows both that the number is a real
  // one and that the customer was stored only once.
  EXPECT_EQ(Sqlite("SELECT customer_id <> '0' AND customer_id <> '' FROM customer WHERE customer_name = "
                   "'Typed while the disk was full'"),
            "1");
}
