#include "app/DateParse.h"
#include "app/DateText.h"
#include "app/LocaleText.h"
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

// Locales that write their own digits or marks: what the program writes there (a field's
// number, an amount, a refusal's bound) reads back as that value, and so do the ASCII digits
// and the keyboard's marks typed instead; invisible marks among them are not in the way.
TEST(NumberText, NativeDigitsAndMarksReadAsWritten) {
  const QLocale before;
  const double values[] = {12.5, 123456.78, -1234567.5, 0.5, 99999999.99, 1000};
  for (const char* name : {"ar_EG", "fa_IR", "bn_IN", "mr_IN", "my_MM", "th_TH", "de_CH"}) {
    SCOPED_TRACE(name);
    const QLocale locale{QString::fromLatin1(name)};
    QLocale::setDefault(locale);
    for (const double value : values) {
      const QString field = NumberText::Write(value, locale);
      const QString amount = SharedLibrary::FormatAsCurrency(value, QStringLiteral("$"));
      SCOPED_TRACE(field.toStdString() + " | " + amount.toStdString());
      EXPECT_EQ(NumberText::ReadTyped(field, NumberText::Quantity(), QString(), locale).value,
                value > 9999999.99 || value < -9999999.99 ? std::nullopt : std::optional<double>(value));
      EXPECT_EQ(NumberText::Read(field, nullptr, locale), value);
      EXPECT_EQ(NumberText::ReadAmount(amount, QStringLiteral("$"), locale), value);
      EXPECT_EQ(NumberText::Read(NumberText::Grouped(value, 2, locale), nullptr, locale), value);
    }
    const NumberText::FieldRules money = NumberText::Money();
    for (const double bound : {money.highest, money.lowest}) {
      EXPECT_EQ(NumberText::ReadTyped(NumberText::BoundText(bound, locale), money, QString(), locale).value, bound);
    }
    // ASCII as the C locale writes it, wherever the locale's marks are not ASCII ones.
    EXPECT_EQ(NumberText::ReadAmount(QStringLiteral("12.50"), QString(), locale), 12.5);
    EXPECT_EQ(NumberText::ReadTyped(QStringLiteral("50%"), NumberText::LateFee(), QString(), locale).value, 50);
    EXPECT_EQ(NumberText::ReadTyped(locale.toString(1.5) + locale.percent(), NumberText::LateFee(), QString(), locale).value,
              1.5);
  }
  QLocale::setDefault(before);

  struct Case {
    const char* locale;
    const char* typed;
    std::optional<double> value;
  };
  const Case cases[] = {
      {"ar_EG", "١٢٫٥٠", 12.5},
      {"ar_EG", "12٫50", 12.5},
      {"ar_EG", "١٬٢٣٤٫٥٠", 1234.5},
      {"ar_EG", "\u061C-\u0661\u0662", -12},       // the locale's minus, its mark before it
      {"ar_EG", "\u200F\u0661\u0662\u200F", 12},   // right-to-left marks around a pasted figure
      {"ar_EG", "-1,234.50", -1234.5},
      {"ar_EG", "12,5", std::nullopt},             // "," groups, as in C: not a decimal
      {"fa_IR", "۱۲٫۵۰", 12.5},
      {"fa_IR", "\u200E\u2212\u06F1\u06F2", -12},
      {"bn_IN", "১,২৩,৪৫৬.৭৮", 123456.78},
      {"bn_IN", "১২.৫০", 12.5},
      {"mr_IN", "१२.५०", 12.5},
      {"hi_IN", "१,२३,४५६.७८", 123456.78},       // written in ASCII, typed in its script's digits
      {"th_TH", "๑๒.๕๐", 12.5},
      {"hi_IN", "١٢", std::nullopt},
      {"en_US", "१२", std::nullopt},
      {"my_MM", "၁၂.၅၀", 12.5},
      {"de_CH", "1'234.50", 1234.5},               // the keyboard's apostrophe
      {"de_CH", "1\u2019234.50", 1234.5},          // the one the locale writes
      {"de_CH", "1,234.50", std::nullopt},
      {"de_CH", "1'23.50", std::nullopt},
      {"en_US", "1'234.50", std::nullopt},
      {"en_US", "١٢", std::nullopt},               // another script's digits where the locale writes none
      {"de_DE", "1.234,50", 1234.5},
      {"de_DE", "1,234.50", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.typed);
    const QLocale locale{QString::fromLatin1(c.locale)};
    EXPECT_EQ(NumberText::ReadAmount(QString::fromUtf8(c.typed), QString(), locale), c.value);
  }
  // A whole number takes the locale's digits; a field's example is written in them.
  EXPECT_EQ(NumberText::ReadTyped(QStringLiteral("٣١"), NumberText::WholeNumber(31), QString(), QLocale("ar_EG")).value, 31);
  EXPECT_EQ(NumberText::InLocale(QStringLiteral("1,234.56"), QLocale("ar_EG")), QStringLiteral("١٬٢٣٤٫٥٦"));
  EXPECT_EQ(NumberText::Write(-12.5, QLocale("fa_IR")), QStringLiteral("-۱۲٫۵"));
}

// Dates written in a locale of other digits, with or without the invisible marks it writes
// between the fields, and with ASCII digits: each is the same day.
TEST(DateParse, NativeDigitsAndInvisibleMarks) {
  struct Case {
    const char* locale;
    const char* typed;
    const char* stored;
  };
  const Case cases[] = {
      {"ar_EG", "٢٨\u200F/١٢\u200F/٢٠٢٦", "2026 12 28 00 00 00"},
      {"ar_EG", "٢٨/١٢/٢٠٢٦", "2026 12 28 00 00 00"},
      {"ar_EG", "28/12/2026", "2026 12 28 00 00 00"},
      {"ar_EG", "\u200F٢٨/12/2026", "2026 12 28 00 00 00"},
      {"ar_EG", "٣١/٠٢/٢٠٢٦", ""},
      {"fa_IR", "۲۰۲۶/۱۲/۲۸", "2026 12 28 00 00 00"},
      {"bn_IN", "২৮/১২/২৬", "2026 12 28 00 00 00"},
      {"my_MM", "၂၈-၁၂-၂၀၂၆", "2026 12 28 00 00 00"},
      {"hi_IN", "२८/१२/२६", "2026 12 28 00 00 00"},
      {"th_TH", "๒๘/๑๒/๒๖", "2026 12 28 00 00 00"},
      {"en_US", "12/28/2026\u200B", "2026 12 28 00 00 00"},
  };
  testsupport::ScopedClock clock(QDateTime(QDate(2026, 12, 18), QTime(9, 0)));
  const QLocale before;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.typed);
    QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
    const auto date = SharedLibrary::TryParseDate(QString::fromUtf8(c.typed));
    EXPECT_EQ(date ? SharedLibrary::DateToText(*date) : QString(), c.stored);
    // What the locale writes for a day reads back as that day.
    const QDate day(2026, 3, 5);
    const auto written = SharedLibrary::TryParseDate(SharedLibrary::ShortDateText(day));
    EXPECT_EQ(written ? SharedLibrary::DateToText(*written) : QString(), "2026 03 05 00 00 00")
        << SharedLibrary::ShortDateText(day).toStdString();
    const auto time = SharedLibrary::ReadTimeOfDay(QLocale().toString(QTime(14, 30), QStringLiteral("HH:mm")));
    EXPECT_EQ(time ? time->toString("HH:mm") : QString(), "14:30");
  }
  QLocale::setDefault(before);
}
