/*
 * Checks the discount and tax arithmetic of an entry without a database. A table of cases gives
 * the amounts, a linked list of taxes, the taxes applied and the two expected results. The
 * parameterized test calculates the discount first and hands it to the tax calculation, because
 * tax is due on the discounted total. Two plain tests cover applying and removing taxes, and a tax
 * calculation without a tax list.
 */
#include "records/Discount.h"
#include "records/Entry.h"
#include "records/Tax.h"

#include <gtest/gtest.h>

namespace {

struct TaxSpec {
  int id;
  double percentage;
  double flat;
  const char* shipping;
};

struct MoneyCase {
  const char* name;
  double entryTotal;
  double shipping;
  double percentage;  // discount; a negative value means no discount at all
  double fixed;
  std::vector<TaxSpec> taxes;  // the list CalculateTax walks, in order
  std::vector<int> applied;
  double discount;  // expected
  double tax;       // expected
};

// The taxes linked in the given order.
std::shared_ptr<Tax> TaxList(const std::vector<TaxSpec>& specs) {
  // Built from the back, as each new tax becomes the head and takes over the rest; the result has
  // the order of specs. Without specs it is null. The return turns the unique pointer into a
  // shared one.
  std::unique_ptr<Tax> head;
  for (auto spec = specs.rbegin(); spec != specs.rend(); ++spec) {
    auto tax = std::make_unique<Tax>();
    tax->TaxID = spec->id;
    tax->TaxPercentage = spec->percentage;
    tax->TaxFlatRate = spec->flat;
    tax->TaxShippingFlg = QString::fromLatin1(spec->shipping);
    tax->NextPtr = std::move(head);
    head = std::move(tax);
  }
  return head;
}

const TaxSpec kA{1, 8, 0, "N"};
const TaxSpec kB{2, 2, 1.5, "Y"};

// In the first case the discount is -10. Tax 1 takes 8% of 90, or 7.20; tax 2 adds shipping and
// takes 2% of 95 plus 1.50, or 3.40. Rounding happens per tax: 5% of 10.50 is 0.525, so two such
// taxes give 0.53 twice, 1.06 and not 1.05.
const MoneyCase kCases[] = {
    {"both taxes on the discounted total", 100, 5, 10, 0, {kA, kB}, {1, 2}, -10, 7.2 + (95 * 0.02 + 1.5)},
    {"one of two taxes applied", 100, 5, 10, 0, {kA, kB}, {1}, -10, 7.2},
    {"shipping flag in lower case", 100, 5, 10, 0, {{2, 2, 1.5, "y"}}, {2}, -10, (100 - 10 + 5) * 0.02 + 1.5},
    {"percentage and fixed discount together", 200, 0, 10, 5, {}, {}, -25, 0},
    {"discount within half a cent is zero", 0.04, 0, 10, 0, {}, {}, 0, 0},
    {"no discount", 200, 0, -1, 0, {kA}, {1}, 0, 16},
    {"flat tax on a zero total", 0, 0, -1, 0, {kB}, {2}, 0, 1.5},
    {"flat tax on a credit", -100, 0, -1, 0, {{3, 8, 1, "N"}}, {3}, 0, -8 + 1},
    {"tax within half a cent is zero", 0.4, 0, -1, 0, {{4, 1, 0, "N"}}, {4}, 0, 0},
    {"tax to the cent", 10.15, 0, -1, 0, {{5, 7, 0, "N"}}, {5}, 0, 0.71},
    {"each tax to the cent on its own", 10.5, 0, -1, 0, {{6, 5, 0, "N"}, {7, 5, 0, "N"}}, {6, 7}, 0, 1.06},
    {"discount to the cent away from zero", 10.05, 0, 5, 0, {}, {}, -0.5, 0},
    {"tax on a credit away from zero", -10.5, 0, -1, 0, {{8, 5, 0, "N"}}, {8}, 0, -0.53},
    {"applied tax missing from the list", 100, 0, -1, 0, {kA}, {1, 9}, 0, 8},
    {"tax twice in the list counts twice", 100, 0, -1, 0, {kA, kA}, {1}, 0, 16},
};

class EntryMoney : public ::testing::TestWithParam<MoneyCase> {};

TEST_P(EntryMoney, DiscountTaxAndFinalTotal) {
  const MoneyCase& c = GetParam();
  Entry entry;
  if (c.percentage >= 0) {
    entry.DiscountPtr = std::make_shared<Discount>();
    entry.DiscountPtr->Percentage = c.percentage;
    entry.DiscountPtr->FixedAmount = c.fixed;
  }
  entry.TaxPtr = TaxList(c.taxes);
  for (int id : c.applied) entry.TaxSet(id);

  // The discount comes back negative or zero and is passed on with that sign, so it lowers the
  // taxed amount when added.
  const double discount = entry.CalculateDiscount(c.entryTotal);
  const double tax = entry.CalculateTax(c.entryTotal, discount, c.shipping);
  // Values within half a cent of zero must be exactly zero; the others are to the cent.
  if (c.discount == 0) EXPECT_EQ(discount, 0.0);
  else EXPECT_NEAR(discount, c.discount, 1e-9);
  if (c.tax == 0) EXPECT_EQ(tax, 0.0);
  else EXPECT_NEAR(tax, c.tax, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, EntryMoney, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           // GoogleTest takes letters, digits and underscores in these names. The
                           // cast is needed because isalnum is undefined for negative char values.
                           for (char& ch : name) if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

TEST(EntryTaxes, SetUnsetAndApplied) {
  Entry entry;
  EXPECT_FALSE(entry.TaxApplied(5));
  entry.TaxSet(5);
  // Setting a tax twice must not leave a second copy: a single TaxUnset has to remove it. Removing
  // tax 9, which was not set, changes nothing.
  entry.TaxSet(5);
  entry.TaxSet(7);
  entry.TaxUnset(9);
  EXPECT_TRUE(entry.TaxApplied(5));
  entry.TaxUnset(5);
  EXPECT_FALSE(entry.TaxApplied(5));
  EXPECT_TRUE(entry.TaxApplied(7));
}

TEST(EntryTaxes, WithoutTaxListTheTaxIsZero) {
  Entry entry;
  entry.TaxSet(1);
  EXPECT_EQ(entry.CalculateTax(100, 0, 5), 0.0);
}

}  // namespace
