/*
 * Fills an entry in memory with fixed texts and random amounts for a preview. The numbers come
 * from the caller's function when one is given, otherwise from the platform's source, and are
 * drawn in the order date, flat amount, shipping, total, discount; a fixed sequence therefore
 * gives the same amounts each time.
 */
#include "records/SampleEntries.h"

#include "records/Entry.h"
#include "records/HourRate.h"
#include "records/Product.h"
#include "platform/RandomSource.h"

#include <cmath>

void setMockProperties(Entry& entry, const std::function<double()>& random) {
  const auto r = [&] { return random ? random() : platform::RandomSource::Current().Next(); };
  entry.EntryID = 1;
  platform::Date date = platform::Date::Now();
  // With r below 1 this goes back 0 to 9 days: 0.37 gives 3.
  date.SetDay(date.Day() - static_cast<int>(std::floor(10 * r())));
  entry.EntryDate = date;
  entry.Hours = 3.0;
  entry.Quantity = 2.0;
  entry.HourRatePtr = std::make_shared<HourRate>();
  entry.HourRatePtr->HourRateName = QStringLiteral("Hourly Rate");
  entry.ProductPtr = std::make_shared<Product>();
  entry.ProductPtr->ProductName = QStringLiteral("My Product");
  entry.ProductPtr->SKU = QStringLiteral("123456");
  entry.FlatRateManualDesc = QStringLiteral("Work");
  entry.FlatRateManualAmt = r() * 50;
  entry.ShippingCharge = r() * 15;
  entry.EntryTotal = r() * 100;
  entry.DiscountTotal = -(r() * 10);
  entry.TaxTotal = entry.EntryTotal * 0.06;
  entry.PaymentRcvdAmt = 0;
  entry.Description = QStringLiteral("Worked on the requested tasks for the customer");
  entry.CreatedBy = QStringLiteral("User");
  entry.PaidFlg = QStringLiteral("N");
  entry.PaymentRcvdFlg = QStringLiteral("N");
  // The discount is already negative, so it is added. With every draw at 0.5: 50 + 7.5 - 5 + 25 +
  // 3 = 80.5.
  entry.FinalTotal =
      entry.EntryTotal + entry.ShippingCharge + entry.DiscountTotal + entry.FlatRateManualAmt + entry.TaxTotal;
}
