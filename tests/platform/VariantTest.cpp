/*
 * Checks how a Variant built from null, text, an integer, a real or a boolean reads back through
 * its other accessors. Tables pair one value with the result expected from each accessor, first
 * for ordinary input and then for values outside the integer ranges. Each value is read on its
 * own, so the order of the rows does not matter.
 */
#include "platform/Variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using platform::Variant;

TEST(Variant, ConversionsBetweenKinds) {
  struct Case {
    Variant value;
    QString text;
    // Digits in text keep only a double's precision: "123456789012345678" gives
    // 123456789012345680. A stored integer stays exact, so 2^53 + 1 loses its last unit only in
    // the real column.
    std::int64_t integer;
    double real;
  };
  const std::vector<Case> cases = {
      {Variant(), "", 0, 0.0},
      {Variant(QString()), "", 0, 0.0},
      {Variant("12.75abc"), "12.75abc", 12, 12.75},
      {Variant("  -3.5 apples"), "  -3.5 apples", -3, -3.5},
      {Variant("abc12"), "abc12", 0, 0.0},
      {Variant("1e3x"), "1e3x", 1000, 1000.0},
      {Variant("7e"), "7e", 7, 7.0},
      {Variant("+42px"), "+42px", 42, 42.0},
      {Variant(" -0017 "), " -0017 ", -17, -17.0},
      {Variant("12,5"), "12,5", 12, 12.0},
      {Variant("123456789012345678"), "123456789012345678", 123456789012345680, 123456789012345678.0},
      {Variant(std::int64_t{9007199254740993}), "9007199254740993", 9007199254740993, 9007199254740992.0},
      {Variant(2.5), "2.5", 2, 2.5},
      {Variant(-2.5), "-2.5", -2, -2.5},
      {Variant(true), "True", 1, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    // The text comes back whole, blanks included, while the numbers use its leading part: "7e"
    // gives 7 because no digits follow the exponent letter, and "12,5" stops at the comma.
    EXPECT_EQ(c.value.StringValue(), c.text);
    EXPECT_EQ(c.value.Int64Value(), c.integer);
    EXPECT_DOUBLE_EQ(c.value.DoubleValue(), c.real);
  }
}

TEST(Variant, TypeAndTruth) {
  EXPECT_TRUE(Variant().IsNull());
  // A null QString makes an empty text, not a null Variant, though both read as "" and 0.
  EXPECT_FALSE(Variant(QString()).IsNull());
  EXPECT_EQ(Variant(3).GetType(), Variant::Type::Integer);
  EXPECT_TRUE(Variant("TRUE").BooleanValue());
  EXPECT_TRUE(Variant("2").BooleanValue());
  EXPECT_FALSE(Variant("no").BooleanValue());
  EXPECT_FALSE(Variant().BooleanValue());
}

TEST(Variant, HugeAndNonFiniteValuesTakeTheNearestEndOfTheRange) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  constexpr int kIntMax = std::numeric_limits<int>::max();
  constexpr int kIntMin = std::numeric_limits<int>::min();
  struct Case {
    const char* name;
    Variant value;
    std::int64_t int64;
    // Limited separately from int64: 99999999999 fits 64 bits but gives kIntMax here, not its low
    // 32 bits.
    int integer;
  };
  // 2^63 is one past kMax, yet kMax itself rounds to 2^63 as a double, so a plain "greater than
  // kMax" test in doubles would let it through to an undefined cast. Not-a-number has no nearest
  // end and gives 0.
  const std::vector<Case> cases = {
      {"beyond int", Variant("99999999999"), 99999999999, kIntMax},
      {"below int", Variant("-99999999999"), -99999999999, kIntMin},
      {"beyond int64 as text", Variant("1e30"), kMax, kIntMax},
      {"below int64", Variant(-1e30), kMin, kIntMin},
      {"2^63 exactly", Variant(9223372036854775808.0), kMax, kIntMax},
      {"infinite", Variant(HUGE_VAL), kMax, kIntMax},
      {"minus infinite", Variant(-HUGE_VAL), kMin, kIntMin},
      {"not a number", Variant(std::nan("")), 0, 0},
      {"not a number as text", Variant("nan"), 0, 0},
      {"leading blank", Variant(" 7"), 7, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.value.Int64Value(), c.int64);
    EXPECT_EQ(c.value.IntegerValue(), c.integer);
  }
}
