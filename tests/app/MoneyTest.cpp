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
  const std::vector<std::pair<double, double>> cases = {
      {0.0049, 0.0}, {-0.0049, 0.0}, {0.005, 0.005}, {-0.005, -0.005}, {12.3456, 12.3456}};
  for (const auto& [in, out] : cases) EXPECT_EQ(SharedLibrary::RoundDoubleToZero(in), out) << in;
}

TEST(Money, DeleteNoMatterWhat) {
  ScopedKeyboard keyboard;
  Prefs prefs;
  prefs.Add("confirm deletes", "TRUE");
  EXPECT_FALSE(SharedLibrary::DeleteNoMatterWhat(prefs));
  keyboard->option = true;
  EXPECT_TRUE(SharedLibrary::DeleteNoMatterWhat(prefs));
  keyboard->option = false;
  prefs.Add("Confirm Deletes", "false");
  EXPECT_TRUE(SharedLibrary::DeleteNoMatterWhat(prefs));
}

TEST(Money, EmailConfigured) {
  SharedLibrary::Pref.reset();
  EXPECT_FALSE(SharedLibrary::EmailConfigured());
  SharedLibrary::Pref = std::make_shared<Prefs>();
  SharedLibrary::Pref->Add("email", "me@example.com");
  SharedLibrary::Pref->Add("email server", "");
  EXPECT_FALSE(SharedLibrary::EmailConfigured());
  SharedLibrary::Pref->Add("email server", "smtp.example.com");
  EXPECT_TRUE(SharedLibrary::EmailConfigured());
  SharedLibrary::Pref.reset();
}
