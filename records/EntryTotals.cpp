// The entry's applied taxes in memory and the two computations its totals are made of:
//   EntryTotal, DiscountTotal = CalculateDiscount(EntryTotal),
//   TaxTotal = CalculateTax(EntryTotal, DiscountTotal, ShippingCharge),
//   FinalTotal = ShippingCharge + (TaxTotal + (EntryTotal + DiscountTotal)).
// Each computed amount is rounded to the cent as it is made (each tax on its own), so the
// lines of an invoice add up to its total and balances are sums of cents.
#include "records/Entry.h"

#include "app/SharedLibrary.h"
#include "records/Discount.h"
#include "records/Tax.h"

#include <algorithm>
#include <cmath>

void Entry::TaxSet(int taxID) {
  if (!TaxApplied(taxID)) TaxAppliedArray.push_back(taxID);
}

void Entry::TaxUnset(int taxID) {
  const auto found = std::find(TaxAppliedArray.begin(), TaxAppliedArray.end(), taxID);
  if (found != TaxAppliedArray.end()) TaxAppliedArray.erase(found);
}

bool Entry::TaxApplied(int taxID) const {
  return std::find(TaxAppliedArray.begin(), TaxAppliedArray.end(), taxID) != TaxAppliedArray.end();
}

double Entry::CalculateDiscount(double entryTotal) const {
  double amount = 0;
  if (DiscountPtr) amount = DiscountPtr->FixedAmount + entryTotal * (DiscountPtr->Percentage / 100);
  return SharedLibrary::RoundToCent(amount * -1);
}

double Entry::CalculateTax(double entryTotal, double discountTotal, double shipping) const {
  double sum = 0;
  for (const Tax* tax = TaxPtr.get(); tax; tax = tax->NextPtr.get()) {
    if (!TaxApplied(tax->TaxID)) continue;
    double base = entryTotal + discountTotal;
    if (tax->TaxShippingFlg.compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0) base = base + shipping;
    sum = sum + SharedLibrary::RoundToCent(base * (tax->TaxPercentage / 100) + tax->TaxFlatRate);
  }
  return SharedLibrary::RoundToCent(sum);
}

bool Entry::FinalTotalKeptApart() const {
  const double exact = ShippingCharge + (TaxTotal + (EntryTotal + DiscountTotal));
  return !(std::fabs(FinalTotal - exact) < 0.005);
}

double Entry::PrintedFinalTotal() const {
  using SharedLibrary::RoundToCent;
  if (FinalTotalKeptApart()) return RoundToCent(FinalTotal);
  return RoundToCent(RoundToCent(ShippingCharge) +
                     (RoundToCent(TaxTotal) + (RoundToCent(EntryTotal) + RoundToCent(DiscountTotal))));
}

void Entry::TotalsToCents() {
  using SharedLibrary::RoundToCent;
  const bool keptApart = FinalTotalKeptApart();
  FinalTotal = PrintedFinalTotal();
  EntryTotal = RoundToCent(EntryTotal);
  DiscountTotal = RoundToCent(DiscountTotal);
  TaxTotal = RoundToCent(TaxTotal);
  ShippingCharge = RoundToCent(ShippingCharge);
  // A final total that is not the sum of its parts (kept so by another tool, or from before the
  // parts were kept) is what the entry bills, as its balance counts it: its entry total takes
  // the difference, so the line, the invoice's subtotal and its total due add up to it.
  if (keptApart) EntryTotal = RoundToCent(FinalTotal - ShippingCharge - TaxTotal - DiscountTotal);
}
