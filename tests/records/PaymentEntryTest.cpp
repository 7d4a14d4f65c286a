/*
 * Checks two ways of filling an Entry: SetupPaymentReceivedData turns an existing entry into a
 * received payment, and setMockProperties fills one with sample values from a source of numbers.
 * The payment test needs the fixture's database, since identifiers are drawn from its sequence
 * table and Create changes the customer's balance. The sample test fixes the clock and the numbers
 * instead, so that dates and amounts can be compared exactly.
 */
#include "app/DateText.h"
#include "records/HourRate.h"
#include "records/PaymentEntry.h"
#include "records/Product.h"
#include "records/SampleEntries.h"
#include "tests/records/ProjectEntryFixture.h"

#include <deque>

namespace {

using PaymentEntry = ProjectEntryTest;

TEST_F(PaymentEntry, APaymentTakesAFreshIdentifierAndLowersTheBalance) {
  auto first = std::make_unique<Entry>();
  first->NextPtr = std::make_unique<Entry>();
  Entry& entry = *first->NextPtr;
  entry.NextPtr = std::make_unique<Entry>();
  entry.Hours = 2;
  entry.ProductID = 4;
  entry.TaxTotal = 1.5;
  entry.CreatedBy = "someone";
  SetupPaymentReceivedData(entry, platform::Date(2009, 3, 31, 10), 50, "first");
  // A payment is held as a negative amount, so 100 becomes -100 in the payment amount and both
  // totals. Calling again on the same entry replaces its identifier, date and text; its successor
  // is cut off, while Hours, ProductID and TaxTotal stay.
  SetupPaymentReceivedData(entry, platform::Date(2009, 3, 31, 11), 100, "Cheque 12");
  EXPECT_EQ(entry.EntryID, 2);  // the second identifier drawn
  EXPECT_EQ(Sqlite("select current_value from sequence where sequence_name = 'entry'"), "2");
  EXPECT_EQ(entry.PaymentRcvdFlg, "Y");
  EXPECT_EQ(entry.PaidFlg, "N");
  EXPECT_EQ(entry.CreatedBy, "");
  EXPECT_EQ(entry.Description, "Cheque 12");
  EXPECT_EQ(SharedLibrary::DateToText(entry.EntryDate), "2009 03 31 11 00 00");
  EXPECT_EQ(entry.PaymentRcvdAmt, -100);
  EXPECT_EQ(entry.EntryTotal, -100);
  EXPECT_EQ(entry.FinalTotal, -100);
  EXPECT_EQ(entry.NextPtr, nullptr);
  EXPECT_EQ(first->NextPtr.get(), &entry);
  EXPECT_EQ(entry.Hours, 2);
  EXPECT_EQ(entry.ProductID, 4);
  EXPECT_EQ(entry.TaxTotal, 1.5);

  entry.Cust = std::make_shared<Customer>();
  entry.Cust->CustomerID = "C2";
  ASSERT_TRUE(entry.Create());
  EXPECT_EQ(Sqlite("select entry_id, payment_rcvd_flg, payment_rcvd_amt, entry_total, final_total from entry"),
            "2|Y|-100.0|-100.0|-100.0");
  EXPECT_EQ(Sqlite("select current_balance from customer where customer_id = 'C2'"), "-100.0");

  Entry refund;
  // The identifier is drawn here and not in Create, so it is 3 although this refund is never
  // stored. Negating -20 gives a total of +20.
  SetupPaymentReceivedData(refund, platform::Date(2009, 4, 1), -20, "Refund");
  EXPECT_EQ(refund.EntryID, 3);
  EXPECT_EQ(refund.FinalTotal, 20);
  EXPECT_TRUE(messages->shown.empty());
}

// Answers the numbers in turn, as the random source of the sample values.
std::function<double()> Numbers(std::deque<double> values) {
  // Each call uses up one value of the lambda's own copy. front() on an empty deque is undefined,
  // so the list must cover every number the caller draws.
  return [values]() mutable {
    const double v = values.front();
    values.pop_front();
    return v;
  };
}

TEST(SampleEntries, FilledFromTheRandomNumbersInTheirOrder) {
  testsupport::ScopedClock clock(QDateTime(QDate(2009, 3, 3), QTime(15, 42), Qt::UTC));
  Entry zero;
  setMockProperties(zero, Numbers({0, 0, 0, 0, 0}));
  EXPECT_EQ(zero.EntryID, 1);
  EXPECT_EQ(SharedLibrary::DateToText(zero.EntryDate), "2009 03 03 15 42 00");
  EXPECT_EQ(zero.FinalTotal, 0);
  EXPECT_EQ(zero.Hours, 3.0);
  EXPECT_EQ(zero.Quantity, 2.0);
  ASSERT_TRUE(zero.HourRatePtr && zero.ProductPtr);
  EXPECT_EQ(zero.HourRatePtr->HourRateName, "Hourly Rate");
  EXPECT_EQ(zero.HourRatePtr->HourRateAmount, 0);
  EXPECT_EQ(zero.ProductPtr->ProductName, "My Product");
  EXPECT_EQ(zero.ProductPtr->SKU, "123456");
  EXPECT_EQ(zero.Description, "Worked on the requested tasks for the customer");
  EXPECT_EQ(zero.CreatedBy, "User");
  EXPECT_EQ(zero.FlatRateManualDesc, "Work");
  EXPECT_EQ(zero.PaidFlg + zero.PaymentRcvdFlg, "NN");
  EXPECT_FALSE(zero.Cust || zero.Proj || zero.FlatRatePtr);

  Entry sample;
  setMockProperties(sample, Numbers({0.95, 0.5, 0.2, 0.1, 0.3}));
  // Nine days back from the 3rd lies in February.
  EXPECT_EQ(SharedLibrary::DateToText(sample.EntryDate), "2009 02 22 15 42 00");
  EXPECT_DOUBLE_EQ(sample.FlatRateManualAmt, 25);
  EXPECT_DOUBLE_EQ(sample.ShippingCharge, 3);
  EXPECT_DOUBLE_EQ(sample.EntryTotal, 10);
  EXPECT_DOUBLE_EQ(sample.DiscountTotal, -3);
  EXPECT_DOUBLE_EQ(sample.TaxTotal, 0.6);
  // The discount is already negative, so the final total is a plain sum: 10 + 3 - 3 + 25 + 0.6 =
  // 35.6.
  EXPECT_DOUBLE_EQ(sample.FinalTotal, 10 + 3 - 3 + 25 + 0.6);

  Entry random;
  // Without a given source the values change from run to run, so only the range can be checked.
  setMockProperties(random);
  EXPECT_GE(random.EntryTotal, 0);
  EXPECT_LT(random.EntryTotal, 100);
}

}  // namespace
