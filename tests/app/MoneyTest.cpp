/*
 * Checks how amounts are formatted and rounded, and two questions answered from the preferences:
 * whether to skip the delete confirmation and whether email is set up. Default locale, keyboard
 * and shared preferences are global, so the tests set them and put them back.
 */
#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "tests/support/TestSupport.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <cmath>

using namespace testsupport;

TEST(Money, FormatAsCurrency) {
  struct Case {
    QLocale locale;
    double amount;
    QString symbol, expected;
  };
  const QLocale us(QLocale::English, QLocale::UnitedStates);
  const QLocale de(QLocale::German, QLocale::Germany);
  // The symbol comes before the minus sign, and an amount below one loses its leading zero: 0.5
  // gives "$.50".
  const std::vector<Case> cases = {
      {us, 1234.5, "$", "$1,234.50"},
      {us, -1234.5, "$", "$-1,234.50"},
      {us, 0.0, "$", "$0.00"},
      {us, 0.5, "$", "$.50"},
      {us, -0.5, "$", "$-.50"},
      {us, 1234567.891, "$", "$1,234,567.89"},
      {us, 12.0, "", "12.00"},
      {de, 1234.5, "€", "€1.234,50"},
      {de, 0.25, "", ",25"},
      // Zero is the literal text whatever the locale.
      {de, 0.0, "", "0.00"},
      {QLocale::c(), 98765.4, "$", "$98,765.40"},
      // A caller's arithmetic gone wrong never shows as "$nan" or "$inf".
      {us, std::nan(""), "$", "$0.00"},
      {us, -HUGE_VAL, "$", "$0.00"},
  };
  for (const Case& c : cases) {
    QLocale::setDefault(c.locale);
    EXPECT_EQ(SharedLibrary::FormatAsCurrency(c.amount, c.symbol), c.expected) << c.amount;
  }
  QLocale::setDefault(QLocale::c());
}

TEST(Money, RoundDoubleToZero) {
  // Amounts smaller than half a cent become 0; others come back unrounded, as 12.3456 shows.
  const std::vector<std::pair<double, double>> cases = {
      {0.0049, 0.0}, {-0.0049, 0.0}, {0.005, 0.005}, {-0.005, -0.005}, {12.3456, 12.3456}};
  for (const auto& [in, out] : cases) EXPECT_EQ(SharedLibrary::RoundDoubleToZero(in), out) << in;
}

// Half a cent goes away from zero, also where the double holds a hair less than the half.
TEST(Money, RoundToCent) {
  // The double nearest 1.005 lies just below it and still gives 1.01, but 12.3449999 is truly
  // short of the half and gives 12.34.
  const std::vector<std::pair<double, double>> cases = {
      {1111.640625, 1111.64}, {1009.375, 1009.38}, {102.265625, 102.27}, {1.005, 1.01},   {-1.005, -1.01},
      {0.125, 0.13},          {-0.125, -0.13},     {2.675, 2.68},        {1.85175, 1.85}, {0.0049, 0.0},
      {-0.0049, 0.0},         {9999999.995, 10000000}, {12.3449999, 12.34}, {0, 0}};
  for (const auto& [in, out] : cases) EXPECT_EQ(SharedLibrary::RoundToCent(in), out) << in;
  // Negative zero equals zero in a comparison, so the sign is checked separately; it could print
  // as "-0".
  EXPECT_FALSE(std::signbit(SharedLibrary::RoundToCent(-0.001)));
}

TEST(Money, DeleteNoMatterWhat) {
  ScopedKeyboard keyboard;
  Prefs prefs;
  prefs.Add("confirm deletes", "TRUE");
  EXPECT_FALSE(SharedLibrary::DeleteNoMatterWhat(prefs));
  keyboard->option = true;
  EXPECT_TRUE(SharedLibrary::DeleteNoMatterWhat(prefs));
  keyboard->option = false;
  // The name differs only in case and replaces the same entry. Either the key or this setting is
  // enough.
  prefs.Add("Confirm Deletes", "false");
  EXPECT_TRUE(SharedLibrary::DeleteNoMatterWhat(prefs));
}

TEST(Money, EmailConfigured) {
  SharedLibrary::Pref.reset();
  EXPECT_FALSE(SharedLibrary::EmailConfigured());
  SharedLibrary::Pref = std::make_shared<Prefs>();
  SharedLibrary::Pref->Add("email", "me@example.com");
  // An address alone is not enough; an empty server counts as none.
  SharedLibrary::Pref->Add("email server", "");
  EXPECT_FALSE(SharedLibrary::EmailConfigured());
  SharedLibrary::Pref->Add("email server", "smtp.example.com");
  EXPECT_TRUE(SharedLibrary::EmailConfigured());
  SharedLibrary::Pref.reset();
}
