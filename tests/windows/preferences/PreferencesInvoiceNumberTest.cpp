/*
 * Checks the invoice number field and its Set button against real invoices and the stored counter.
 * NewInvoice draws numbers from the same counter that Set changes, so a test can see both that a
 * number was stored and that the next invoice follows it. Counter reads the database through a
 * separate process, which shows what was really written and not what the window holds. Set
 * replaces the recorded messages, so a test sees those of the last attempt.
 */
#include "tests/windows/preferences/PreferencesFixture.h"

#include "records/Invoice.h"

#include <QApplication>
#include <QTest>

namespace {

class PreferencesInvoiceNumber : public PreferencesTest {
protected:
  void SetUp() override {
    // The base has to run first: it opens the business whose database the insert below goes to.
    PreferencesTest::SetUp();
    Sqlite("INSERT INTO customer (customer_id, customer_name, current_balance, entry_mode) "
           "VALUES ('C1', 'One', 0, 'CREDITDEBIT')");
  }
  // A new invoice numbered as the program numbers it; its number.
  static int NewInvoice() {
    Invoice invoice;
    invoice.InvoiceID = invoice.GetNextSequence(true);
    invoice.CustomerID = QStringLiteral("C1");
    invoice.PrintDate = platform::Date(2009, 1, 15, 10, 30);
    EXPECT_TRUE(invoice.Create());
    return invoice.InvoiceID;
  }
  static QString Counter() { return Sqlite("select current_value from sequence where sequence_name = 'invoice'"); }
  void Set(Preferences* w, const QString& typed) {
    // Messages pile up in the fixture, so the old ones go before the attempt whose answer is to be
    // judged.
    messages->shown.clear();
    w->txtInvoiceNumber()->setText(typed);
    QTest::mouseClick(w->btnSetInvoiceNbr(), Qt::LeftButton);
  }
};

const QString kInRange = "You cannot set the invoice number to a value that is within the current range being used.";

TEST_F(PreferencesInvoiceNumber, SetRefusesNumbersInUseAndStoresTheOthersAtOnce) {
  // Fixes the range in use at 1 to 100, on which the cases below rely.
  for (int i = 1; i <= 100; ++i) ASSERT_EQ(NewInvoice(), i);
  SharedLibrary::TestMode = true;
  QPointer<Preferences> w = OpenWindow();
  EXPECT_EQ(w->txtInvoiceNumber()->text(), "100");

  struct Case {
    QString typed;
    QStringList messages;
    QString counter;
  };
  // Text that is no whole number is refused by the field, named and quoted, not read as its
  // leading digits (or as 0).
  const auto refused = [](const QString& typed) {
    return "Invoice Number: \"" + typed + "\" is not a whole number\n\nType it as 7, from 0 to 999,999,999; nothing was stored.";
  };
  // The cases share one counter, so their order matters. 100 and 1 lie in the used range and are
  // refused; 0123 reads as 123, lies above it and is stored. The last case then accepts 101
  // although the counter stands at 123, because the limit is the highest invoice, not the counter.
  const std::vector<Case> cases = {
      {"100", {kInRange}, "100"},         {"1", {kInRange}, "100"},         {"letters", {refused("letters")}, "100"},
      {"9e99", {refused("9e99")}, "100"}, {"-9e99", {refused("-9e99")}, "100"}, {"0123", {}, "123"},
      {"123abc", {refused("123abc")}, "123"}, {"101.9", {refused("101.9")}, "123"}, {"1,5", {refused("1,5")}, "123"},
      {"101", {}, "101"},
  };
  for (const Case& c : cases) {
    Set(w, c.typed);
    EXPECT_EQ(messages->Texts(), c.messages) << c.typed.toStdString();
    EXPECT_EQ(Counter(), c.counter) << c.typed.toStdString();
    EXPECT_EQ(w->txtInvoiceNumber()->text(), c.typed) << "the field keeps the typed text";
  }
  const QString log = DebugLog();
  EXPECT_TRUE(log.contains("ENTERING Preferences.InvoiceNumbersUsed()"));
  EXPECT_TRUE(log.contains("LEAVING  Preferences.InvoiceNumbersUsed()"));

  w->txtInvoiceNumber()->setText("500");  // typed but not Set: neither Save nor Cancel store it
  Click(w->btnCancel());
  EXPECT_EQ(Counter(), "101") << "Set survives Cancel";
  EXPECT_EQ(NewInvoice(), 102);
  w = OpenWindow();
  EXPECT_EQ(w->txtInvoiceNumber()->text(), "102");
  w->txtInvoiceNumber()->setText("500");
  Click(w->btnSave());
  EXPECT_EQ(Counter(), "102");
}

TEST_F(PreferencesInvoiceNumber, WithoutInvoicesEveryNumberIsAccepted) {
  Preferences* w = OpenWindow();
  EXPECT_EQ(w->txtInvoiceNumber()->text(), "0") << "no counter yet";
  // The two ends of the range that the field's refusal text names, 0 and 999,999,999, are both
  // accepted.
  for (const QString& typed : {"0", "999999999"}) {
    Set(w, typed);
    EXPECT_TRUE(messages->shown.empty());
    EXPECT_EQ(Counter(), typed);
  }
  Set(w, "-5");
  EXPECT_EQ(messages->Texts().size(), 1) << "no invoice carries a negative number";
  EXPECT_EQ(Counter(), "999999999");
}

TEST_F(PreferencesInvoiceNumber, AFailingCountOrStoreIsReportedAndStoresNothing) {
  for (int i = 1; i <= 3; ++i) NewInvoice();
  Preferences* w = OpenWindow();
  // With the table out of the way the count fails. 10 is above the three invoices and would
  // otherwise be accepted, so a failed count must not pass for "none in use".
  Sqlite("ALTER TABLE invoice RENAME TO invoice_moved");
  Set(w, "10");
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].text,
            "Database Error: Could not get count of existing invoices being used\n\nno such table: invoice");
  EXPECT_EQ(Counter(), "3");

  Sqlite("ALTER TABLE invoice_moved RENAME TO invoice");
  // The invoice table has its name back, so the count succeeds and the failure comes from storing:
  // the trigger aborts an insert into the counter table.
  Sqlite("CREATE TRIGGER full BEFORE INSERT ON sequence BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
  Set(w, "10");
  EXPECT_EQ(messages->Texts(), QStringList({"The invoice number could not be updated"}));
}

}  // namespace
