/*
 * Checks the line that a credit card payment adds to an invoice: its wording, amounts and
 * identifier. The tests let CalculateNewInvoice take in entries, a customer and the previous
 * balance, then call AddCreditCardPaymentReceived and inspect the entry it returns and the
 * invoice's totals. The last test also stores such payments beside ordinary entries, which share
 * the "entry" counter.
 */
#include "app/DateText.h"
#include "records/Customer.h"
#include "records/Project.h"
#include "tests/records/InvoiceFixture.h"

#include <set>

namespace {

std::shared_ptr<Customer> CardCustomer(const QString& number) {
  auto customer = std::make_shared<Customer>();
  customer->CustomerID = QStringLiteral("C1");
  customer->CreditCardNbr = number;
  return customer;
}

}  // namespace

// Characters before the last four become one X each, and a number of four or fewer is shown whole.
// Counting UTF-16 units instead of characters would give the last case eight X and only two
// digits.
TEST_F(InvoiceTest, CardPaymentDescriptionShowsOnlyTheLastFourCharacters) {
  const QString prefix = QStringLiteral("Credit Card Payment Received - ");
  struct Case {
    QString number;
    QString shown;
  };
  for (const Case& c : {Case{"123456", "XX3456"}, Case{"4111111111111111", "XXXXXXXXXXXX1111"},
                        Case{"1234", "1234"}, Case{"12", "12"}, Case{"", "Thank You"},
                        // six characters beyond U+FFFF: twelve UTF-16 units
                        Case{QString::fromUtf8("𝟙𝟚𝟛𝟜𝟝𝟞"), QString::fromUtf8("XX𝟛𝟜𝟝𝟞")}}) {
    SCOPED_TRACE(c.number.toStdString());
    Invoice invoice;
    invoice.CalculateNewInvoice(nullptr, CardCustomer(c.number), false, 0);
    EXPECT_EQ(invoice.AddCreditCardPaymentReceived(0)->Description, prefix + c.shown);
  }
  // Without CalculateNewInvoice the invoice has no customer, and the payment gets the same text as
  // for an empty number.
  Invoice noCustomer;
  EXPECT_EQ(noCustomer.AddCreditCardPaymentReceived(0)->Description, prefix + "Thank You");
}

TEST_F(InvoiceTest, CardPaymentSettlesTheAmountDueAndIsAppendedLast) {
  auto project = std::make_shared<Project>();
  project->ProjectID = 7;
  auto entries = Entries({{1, 60}, {2, 40}});
  entries->DiscountTotal = -10;
  entries->ShippingCharge = 5;
  entries->TaxTotal = 8;
  entries->FinalTotal = 63;  // as the entry window stores it: the sum of its parts
  Invoice invoice;
  invoice.CalculateNewInvoice(std::move(entries), CardCustomer("123456"), project, false, 50);
  Entry* payment = invoice.AddCreditCardPaymentReceived(0);

  EXPECT_EQ(payment->EntryID, 1);  // the first identifier of the "entry" counter
  EXPECT_EQ(payment->PaymentRcvdFlg, "Y");
  EXPECT_EQ(payment->PaidFlg, "N");
  // The first entry comes to 60 - 10 + 5 + 8 = 63; with 40 from the second and 50 from before, 153
  // is due, and the payment carries it negated.
  EXPECT_EQ(payment->PaymentRcvdAmt, -153);
  EXPECT_EQ(payment->EntryTotal, -153);
  EXPECT_EQ(payment->FinalTotal, -153);
  EXPECT_EQ(payment->EntryDate, invoice.PrintDate);
  EXPECT_EQ(payment->Cust, invoice.Cust);
  EXPECT_EQ(payment->Proj, project);
  EXPECT_EQ(Ids(invoice.EntryHeadPtr.get()), "Previous Balance 1 2 " + payment->Description);
  // The previous balance is in the list but not in the count: entries 1 and 2 and the payment make
  // three.
  EXPECT_EQ(invoice.EntryCount, 3);
  EXPECT_EQ(invoice.TotalPreCredit, 153);
  EXPECT_EQ(invoice.TotalPrevious, 50);
  for (double total : {invoice.TotalCurrent, invoice.TotalSub, invoice.TotalDisc, invoice.TotalShip,
                       invoice.TotalTax, invoice.TotalFinal}) {
    EXPECT_EQ(total, 0);
  }

  // With no entries and a zero balance there is no previous balance line, so the payment becomes
  // the head of the list.
  Invoice empty;
  empty.CalculateNewInvoice(nullptr, CardCustomer(""), false, 0);
  Entry* only = empty.AddCreditCardPaymentReceived(0);
  EXPECT_EQ(empty.EntryHeadPtr.get(), only);
  EXPECT_EQ(empty.EntryCount, 1);
}

TEST_F(InvoiceTest, CardPaymentsOfOneRunAndTheEntriesAfterThemGetUniqueIdentifiers) {
  ASSERT_TRUE(GlobalVariables::Sequences->CreateSequence("entry", 100));
  std::vector<std::unique_ptr<Invoice>> invoices;
  std::set<int> ids;
  for (int earlierPayments = 0; earlierPayments < 3; ++earlierPayments) {
    auto invoice = std::make_unique<Invoice>();
    invoice->CalculateNewInvoice(Entries({{1, 25}}), CardCustomer("4111111111111111"), false, 0);
    Entry* payment = invoice->AddCreditCardPaymentReceived(earlierPayments);
    EXPECT_TRUE(payment->Create());
    ids.insert(payment->EntryID);
    invoices.push_back(std::move(invoice));
  }
  for (int i = 0; i < 3; ++i) {
    Entry entry;
    entry.EntryID = entry.GetNextSequence();
    entry.Cust = CardCustomer("");
    entry.EntryDate = platform::Date(2009, 1, 20);
    entry.EntryTotal = entry.FinalTotal = 10;
    EXPECT_TRUE(entry.Create());
    ids.insert(entry.EntryID);
  }
  // From 100 on, the payments take 101 to 103 and the entries 104 to 106; a number given twice
  // would shorten the set. Their sum below is 3 * -25 + 3 * 10 = -45.
  EXPECT_EQ(ids, (std::set<int>{101, 102, 103, 104, 105, 106}));
  EXPECT_EQ(Sqlite("SELECT COUNT(DISTINCT entry_id) || ' ' || SUM(final_total) FROM entry"), "6 -45.0");
  EXPECT_EQ(Sqlite("SELECT current_value FROM sequence WHERE sequence_name = 'entry'"), "106");
  EXPECT_TRUE(messages->Texts().isEmpty()) << messages->Texts().join('\n').toStdString();
}
