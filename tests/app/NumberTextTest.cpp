#include "app/DateParse.h"
#include "app/DateText.h"
#include "app/NumberText.h"
#include "app/SharedLibrary.h"
#include "app/TypedNumber.h"
#include "tests/support/TestSupport.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <cmath>
#include <map>
#include <optional>

namespace {

const QLocale kC = QLocale::c();
const QLocale kGerman(QLocale::German, QLocale::Germany);

TEST(NumberText, WriterAndReaderRoundTrip) {
  struct Case {
    double value;
    const char* c;       // written in C
    const char* german;  // written with a decimal comma
  };
  const std::vector<Case> cases = {
      {0, "0", "0"},
      {-0.0, "0", "0"},
      {-0.5, "-0.5", "-0,5"},
      {1250, "1250", "1250"},
      {1e-7, "0.0000001", "0,0000001"},
      {1234567.89, "1234567.89", "1234567,89"},
      {1.00000000000001, "1.00000000000001", "1,00000000000001"},  // 15 digits: all kept
      {1e21, "1000000000000000000000", "1000000000000000000000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NumberText::Write(c.value, kC), c.c) << c.c;
    EXPECT_EQ(NumberText::Write(c.value, kGerman), c.german) << c.c;
    EXPECT_EQ(NumberText::WriteC(c.value), c.c) << c.c;
    for (const QLocale& locale : {kC, kGerman}) {
      bool ok = false;
      EXPECT_EQ(NumberText::Read(NumberText::Write(c.value, locale), &ok, locale), c.value) << c.c;
      EXPECT_TRUE(ok) << c.c;
    }
    EXPECT_EQ(NumberText::ReadC(NumberText::WriteC(c.value)), c.value) << c.c;
  }
}

// Doubles that need 16 or 17 digits to read back are results of arithmetic whose last digits
// are rounding noise; they are written with 14, and the text then reads back to itself.
TEST(NumberText, WriterDropsTheNoiseOfArithmetic) {
  struct Case {
    double value;
    const char* c;
  };
  const std::vector<Case> cases = {
      {0.1 + 0.2, "0.3"},
      {0.1 + 0.7, "0.8"},
      {(1.07 - 1) * 100, "7"},  // 7.000000000000006, not 7.00000000000001
      {(1.05 - 1) * 100, "5"},
      {-(0.1 + 0.2), "-0.3"},
      {1.1 * 1.1, "1.21"},
      {4.35 * 100, "435"},
      {7.00000000000001, "7.00000000000001"},  // typed with 15 digits: not noise
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NumberText::WriteC(c.value), c.c) << c.c;
    EXPECT_EQ(NumberText::WriteC(NumberText::ReadC(NumberText::WriteC(c.value))), c.c) << c.c;
  }
  EXPECT_EQ(NumberText::Write(0.1 + 0.2, kGerman), "0,3");
}

TEST(NumberText, ReaderTakesWhatUsersWrite) {
  struct Case {
    const char* text;
    const QLocale& locale;
    double value;
    bool ok;
  };
  const std::vector<Case> cases = {
      {"", kC, 0, true},
      {"  ", kGerman, 0, true},
      {"1,250.00", kC, 1250, true},
      {" -12.5 ", kC, -12.5, true},
      {"1.250,5", kGerman, 1250.5, true},  // "." groups where the locale groups with it
      {"3,75", kGerman, 3.75, true},
      {"12abc", kC, 0, false},
      {"abc", kGerman, 0, false},
      {"1e400", kC, 0, false},
  };
  for (const Case& c : cases) {
    bool ok = !c.ok;
    EXPECT_EQ(NumberText::Read(c.text, &ok, c.locale), c.value) << c.text;
    EXPECT_EQ(ok, c.ok) << c.text;
  }
  EXPECT_EQ(NumberText::ReadC("1,250.75"), 1250.75);
}

TEST(DateParse, TellsDatesFromOtherText) {
  struct Case {
    QLocale locale;
    const char* text;
    const char* stored;  // "" when no date
  };
  const std::vector<Case> cases = {
      {QLocale(QLocale::English, QLocale::UnitedStates), "3/5/2007", "2007 03 05 00 00 00"},
      {QLocale(QLocale::English, QLocale::UnitedStates), " 12/31/1999 ", "1999 12 31 00 00 00"},
      {QLocale(QLocale::English, QLocale::UnitedStates), "2/30/2007", ""},
      {QLocale(QLocale::English, QLocale::UnitedStates), "no date", ""},
      {QLocale(QLocale::English, QLocale::UnitedStates), "", ""},
      {kGerman, "05.03.2007", "2007 03 05 00 00 00"},
      {kGerman, "3/5/2007", "2007 05 03 00 00 00"},  // numeric with "/", day first as the locale writes
      {kGerman, "2007-03-05", "2007 03 05 00 00 00"},
      {kGerman, "5.13.2007", "2007 05 13 00 00 00"},  // no 13th month: month first
      {kGerman, "13.13.2007", ""},
      // A two-digit year is the one within 50 years of today (2026 here), never 19xx in silence.
      {QLocale(QLocale::English, QLocale::UnitedStates), "1/15/26", "2026 01 15 00 00 00"},
      {QLocale(QLocale::English, QLocale::UnitedStates), "12/31/99", "1999 12 31 00 00 00"},
      {QLocale(QLocale::English, QLocale::UnitedStates), "1/15/70", "2070 01 15 00 00 00"},
      {kGerman, "15.01.26", "2026 01 15 00 00 00"},
      {QLocale::c(), "1/15/26", "2026 01 15 00 00 00"},
      {QLocale::c(), "2026-1-15", "2026 01 15 00 00 00"},
      {QLocale::c(), "31/02/2026", ""},
  };
  testsupport::ScopedClock clock(QDateTime(QDate(2026, 12, 18), QTime(9, 0)));
  for (const Case& c : cases) {
    QLocale::setDefault(c.locale);
    const auto date = SharedLibrary::TryParseDate(c.text);
    EXPECT_EQ(date ? SharedLibrary::DateToText(*date) : QString(), c.stored) << c.text;
  }
  QLocale::setDefault(QLocale::c());
}

}  // namespace

// Amounts as people type them are read as that amount; anything else is none, never 0.
TEST(NumberText, AmountsAsPeopleTypeThem) {
  struct Case {
    const char* typed;
    std::optional<double> amount;
  };
  const std::vector<Case> cases = {
      {"250", 250},           {"$250.00", 250},         {" 250.00 ", 250},       {"1,000.00", 1000},
      {"$1,234.56", 1234.56}, {"1,234,567.89", 1234567.89}, {"-12.50", -12.5},   {"(12.50)", -12.5},
      {"($12.50)", -12.5},    {"-$12.50", -12.5},       {"$-12.50", -12.5},      {"250 $", 250},
      {"€250", 250},          {"£ 9,999,999.99", 9999999.99}, {".50", 0.5},     {"", 0},
      {"abc", std::nullopt},  {"12abc", std::nullopt},  {"$", std::nullopt},     {"1.000,00", std::nullopt},
      {"1,2", std::nullopt},  {"--5", std::nullopt},    {"-(5)", std::nullopt},  {"$$5", std::nullopt},
      {"5 5", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<double> read = NumberText::ReadAmount(QString::fromUtf8(c.typed), QString(), kC);
    ASSERT_EQ(read.has_value(), c.amount.has_value()) << c.typed;
    if (read) {
      EXPECT_DOUBLE_EQ(*read, *c.amount) << c.typed;
    }
  }
  // The business's own sign, and a locale that writes a decimal comma.
  EXPECT_EQ(NumberText::ReadAmount("R 1,250.00", "R", kC), 1250);
  EXPECT_EQ(NumberText::ReadAmount("1.234,56 €", QString(), kGerman), 1234.56);
  EXPECT_EQ(NumberText::ReadAmount("1,234.56", QString(), kGerman), std::nullopt);
}

// Each kind of field reads what people type by its own rules, or says why not.
TEST(NumberText, EachFieldReadsByItsOwnRules) {
  using NumberText::FieldRules;
  struct Case {
    const char* rules;
    const char* typed;
    std::optional<double> value;
    const char* problem;  // when refused
  };
  const std::map<std::string, FieldRules> rules = {
      {"money", NumberText::Money()},       {"hours", NumberText::Hours()},
      {"quantity", NumberText::Quantity()}, {"percent", NumberText::Percent()},
      {"day", NumberText::WholeNumber(99)}, {"inches", NumberText::Inches()},
  };
  const std::vector<Case> cases = {
      {"money", "99,999,999.99", 99999999.99, ""},
      {"money", "-99,999,999.99", -99999999.99, ""},
      {"money", "100,000,000", std::nullopt, "is more than 99,999,999.99"},
      {"money", "(100,000,000.00)", std::nullopt, "is less than -99,999,999.99"},
      {"money", "1.005", std::nullopt, "has more than two decimals"},
      {"money", "1.500", 1.5, ""},  // trailing zeros change nothing
      {"money", "1e5", std::nullopt, "is not an amount"},
      {"money", "inf", std::nullopt, "is not an amount"},
      {"money", "0x10", std::nullopt, "is not an amount"},
      {"hours", "1:15", 1.25, ""},
      {"hours", ":30", 0.5, ""},
      {"hours", "1,5", std::nullopt, "is not a number"},
      {"hours", "1:5", std::nullopt, "is not a number"},
      {"hours", "1.333333", 1.333333, ""},
      {"hours", "-2", -2, ""},
      {"quantity", "1,234,567.5", 1234567.5, ""},
      {"quantity", "12,34", std::nullopt, "is not a number"},
      {"quantity", "1:15", std::nullopt, "is not a number"},
      {"quantity", "10000000", std::nullopt, "is more than 9,999,999.99"},
      {"percent", "12.5", 12.5, ""},
      {"percent", "150", 150, ""},
      {"percent", "12.5%", std::nullopt, "is not a number"},
      {"day", "31", 31, ""},
      {"day", "3.5", std::nullopt, "is not a whole number"},
      {"day", "-3", std::nullopt, "is not a whole number"},
      {"day", "100", std::nullopt, "is more than 99"},
      {"inches", ".5", 0.5, ""},
      {"inches", "nan", std::nullopt, "is not a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rules) + " " + c.typed);
    const NumberText::Typed read = NumberText::ReadTyped(c.typed, rules.at(c.rules), QString(), kC);
    ASSERT_EQ(read.value.has_value(), c.value.has_value()) << read.problem.toStdString();
    if (c.value) {
      EXPECT_DOUBLE_EQ(*read.value, *c.value);
    }
    EXPECT_EQ(read.problem, c.problem);
  }
  // A decimal comma where the locale writes one, its groups of three; hours likewise.
  EXPECT_EQ(NumberText::ReadTyped("1,5", NumberText::Hours(), QString(), kGerman).value, 1.5);
  EXPECT_EQ(NumberText::ReadTyped("1.234,5", NumberText::Quantity(), QString(), kGerman).value, 1234.5);
  EXPECT_EQ(NumberText::ReadTyped("1.5", NumberText::Quantity(), QString(), kGerman).value, std::nullopt);
}

// Every amount the program writes in a locale reads back as that amount in the locale, the
// bounds a refusal names included; a grouping the locale does not write stays refused.
TEST(NumberText, AmountsWrittenInEachLocaleReadBack) {
  const QLocale before;
  const double amounts[] = {123456.78, -1234567.5, 0.5, 99999999.99, -99999999.99, 1000, 12345678};
  for (const char* name : {"en_US", "de_DE", "fr_FR", "en_GB", "en_IN"}) {
    SCOPED_TRACE(name);
    const QLocale locale{QString::fromLatin1(name)};
    QLocale::setDefault(locale);
    for (const double amount : amounts) {
      const QString written = SharedLibrary::FormatAsCurrency(amount, QStringLiteral("$"));
      const std::optional<double> read = NumberText::ReadAmount(written, QStringLiteral("$"), locale);
      ASSERT_TRUE(read.has_value()) << written.toStdString();
      EXPECT_DOUBLE_EQ(*read, amount) << written.toStdString();
    }
    const NumberText::FieldRules money = NumberText::Money();
    for (const double bound : {money.highest, money.lowest}) {
      const QString written = NumberText::BoundText(bound, locale);
      EXPECT_EQ(NumberText::ReadTyped(written, money, QString(), locale).value, bound) << written.toStdString();
    }
  }
  QLocale::setDefault(before);
  const QLocale india(QStringLiteral("en_IN"));
  EXPECT_EQ(NumberText::ReadAmount(QStringLiteral("$1,23,456.78"), QStringLiteral("$"), india), 123456.78);
  EXPECT_EQ(NumberText::ReadAmount(QStringLiteral("123,456.78"), QString(), india), 123456.78);  // groups of three too
  EXPECT_EQ(NumberText::ReadAmount(QStringLiteral("12,34,56.78"), QString(), india), std::nullopt);
  EXPECT_EQ(NumberText::ReadAmount(QStringLiteral("1,23,456.78"), QString(), kC), std::nullopt);
  EXPECT_EQ(NumberText::ReadAmount(QStringLiteral("01,23,456"), QString(), india), std::nullopt);
}
