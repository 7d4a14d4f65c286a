/*
 * Types keys into a date field in a focused window and compares its text with dates formatted by
 * the program's own short form, then checks the date parser on typed text. The locale is pinned
 * before expected texts are made, and the clock is pinned where today matters, so results don't
 * depend on the machine or the day. Typing and parsing meet in the month test, where the text left
 * in the field must parse back to the date it was typed from.
 */
#include "controls/DateEditField.h"

#include "app/DateParse.h"
#include "app/LocaleText.h"
#include "tests/controls/ControlsFixture.h"
#include "tests/support/TestSupport.h"
#include "frame/MainMenu.h"

#include <QLocale>
#include <QTest>
#include <gtest/gtest.h>

using controlstest::Host;

namespace {

// Pins the default locale for the lifetime of the object.
class ScopedLocale {
public:
  explicit ScopedLocale(const QString& name) { QLocale::setDefault(QLocale(name)); }
  // Goes back to the C locale, not to the one set before, so nested objects wouldn't restore the
  // outer locale.
  ~ScopedLocale() { QLocale::setDefault(QLocale::c()); }
};

QString Short(int y, int m, int d) { return SharedLibrary::ShortDateText(QDate(y, m, d)); }

TEST(DateEditField, KeysSetAndStepTheDate) {
  struct Case {
    const char* what;
    QString start;  // "" or a date as the field shows it
    QChar key;
    QDate expected;
    bool selected = false;  // the whole text selected before the key
  };
  const QDate today(2024, 2, 28);
  for (const char* locale : {"en_US", "de_DE"}) {
    ScopedLocale pinned(locale);
    // Built inside the loop, after the locale is pinned, so the start texts are formatted anew for
    // each locale.
    const std::vector<Case> cases = {
        {"empty: t gives today", "", 't', today},
        {"empty: + gives tomorrow", "", '+', QDate(2024, 2, 29)},
        {"empty: - gives yesterday", "", '-', QDate(2024, 2, 27)},
        {"selected text that is no date: + counts from today", "soon", '+', QDate(2024, 2, 29), true},
        {"selected date: - steps it", Short(2024, 3, 1), '-', QDate(2024, 2, 29), true},
        {"T replaces any date with today", Short(1999, 7, 4), 'T', today},
        {"leap day forward", Short(2024, 2, 29), '+', QDate(2024, 3, 1)},
        {"1 March back in a leap year", Short(2024, 3, 1), '-', QDate(2024, 2, 29)},
        {"1 March back in a common year", Short(2023, 3, 1), '-', QDate(2023, 2, 28)},
        {"year end forward", Short(2023, 12, 31), '+', QDate(2024, 1, 1)},
        {"new year back", Short(2024, 1, 1), '-', QDate(2023, 12, 31)},
        {"month end forward", Short(2024, 4, 30), '+', QDate(2024, 5, 1)},
    };
    for (const Case& c : cases) {
      // A new clock, window and field for each case keep text and undo steps of one case out of
      // the next. With today at 28 February 2024, "+" in an empty field must give the 29th, as
      // 2024 is a leap year.
      testsupport::ScopedClock clock(QDateTime(today, QTime(23, 30), Qt::UTC));
      Host host;
      DateEditField field(host.get());
      field.setText(c.start);
      host.ShowAndFocus(&field);
      // Selected last, right before the key, so that showing and focusing the field can't alter
      // the selection.
      if (c.selected) field.selectAll();
      QTest::keyClicks(&field, QString(c.key));
      EXPECT_EQ(field.text(), Short(c.expected.year(), c.expected.month(), c.expected.day())) << locale << ": " << c.what;
      // The comparison above takes its expected text from the formatter, so it could agree on a
      // two-digit year; looking for "2024" in full rules that out.
      EXPECT_TRUE(field.text().contains(QString::number(c.expected.year()))) << "four-digit years: " << field.text().toStdString();
    }
  }
}

TEST(DateEditField, OtherKeysReachTheWindowAndUndoRestores) {
  ScopedLocale pinned("en_US");
  testsupport::ScopedClock clock(QDateTime(QDate(2024, 6, 10), QTime(8, 0), Qt::UTC));
  Host host;
  DateEditField field(host.get());
  QStringList keys;
  // Returning true consumes the key: "x" is recorded but doesn't get into the text, while other
  // keys are recorded and typed as usual.
  field.KeyDown = [&](const QString& key) {
    keys << key;
    return key == "x";
  };
  int changes = 0;
  QObject::connect(&field, &MyEditField::TextChange, [&] { ++changes; });
  const QString original = Short(2024, 6, 1);
  field.setText(original);
  host.ShowAndFocus(&field);
  // Setting the start text may have raised changes of its own; from here only the typed keys
  // count, one change for each of the three steps from 1 to 4 June.
  changes = 0;
  QTest::keyClicks(&field, "+++");
  EXPECT_EQ(field.text(), Short(2024, 6, 4));
  EXPECT_EQ(changes, 3);
  EXPECT_TRUE(keys.isEmpty()) << "the date keys never reach the window";

  QAction* undo = MainMenu::Instance().EditUndo();
  // One undo takes back all three steps together, and a second one brings them back, so undo swaps
  // between two texts.
  undo->trigger();
  EXPECT_EQ(field.text(), original);
  undo->trigger();
  EXPECT_EQ(field.text(), Short(2024, 6, 4));

  field.clear();
  QTest::keyClicks(&field, "1x2");
  EXPECT_EQ(field.text(), "12") << "x consumed by the window";
  EXPECT_EQ(keys, QStringList({"1", "x", "2"}));
}

// Every date can be typed in the form the field shows it, letter by letter: "t", "+" and "-" are
// typed while a date is being typed ("16 Oct 2026", "2026-10-16"), and the text then reads back.
TEST(DateEditField, EveryMonthCanBeTypedInTheFormShown) {
  // Today is 16 December so that a "t" wrongly taken as the today key shows: in "16 Oct 2026" it
  // would replace "16 Oc" with today's date, and the rest would be typed after it.
  testsupport::ScopedClock clock(QDateTime(QDate(2026, 12, 16), QTime(9, 0), Qt::UTC));
  for (const char* locale : {"C", "en_US", "de_DE", "en_GB"}) {
    ScopedLocale pinned(locale);
    for (int month = 1; month <= 12; ++month) {
      const QDate date(2026, month, 16);
      for (const QString& typed : {Short(2026, month, 16), date.toString("yyyy-MM-dd")}) {
        Host host;
        DateEditField field(host.get());
        host.ShowAndFocus(&field);
        QTest::keyClicks(&field, typed);
        // The text must equal what was typed, so no key was swallowed or acted on, before the
        // parser is asked to read it.
        EXPECT_EQ(field.text(), typed) << locale;
        const std::optional<platform::Date> read = SharedLibrary::TryParseDate(field.text());
        // Ends the test when nothing was read, since the next line dereferences the result.
        ASSERT_TRUE(read) << locale << ": " << typed.toStdString();
        EXPECT_EQ(QDate(read->Year(), read->Month(), read->Day()), date) << locale << ": " << typed.toStdString();
      }
    }
  }
}

// The forms people type besides the one shown; text that is no date stays none (the windows
// refuse it with their message rather than reading today).
TEST(DateEditField, TypedFormsAreReadAndNoneIsToday) {
  ScopedLocale pinned("C");
  struct Case {
    const char* typed;
    QDate date;  // invalid: not a date
  };
  // Both 16/10/2026 and 10/16/2026 give 16 October, as 16 can't be a month. 31/02/2026 must be
  // refused, not carried over into March, and a date followed by a second year is no date either.
  const Case cases[] = {
      {"16 Oct 2026", QDate(2026, 10, 16)},     {"16 October 2026", QDate(2026, 10, 16)},
      {"Oct 16, 2026", QDate(2026, 10, 16)},    {"2026/10/16", QDate(2026, 10, 16)},
      {"2026-10-16", QDate(2026, 10, 16)},      {"16/10/2026", QDate(2026, 10, 16)},
      {"10/16/2026", QDate(2026, 10, 16)},      {" 16  Oct 2026 ", QDate(2026, 10, 16)},
      {"16 Dec 2026 2026", QDate()},            {"someday", QDate()},
      {"31/02/2026", QDate()},                  {"", QDate()},
  };
  for (const Case& c : cases) {
    const std::optional<platform::Date> read = SharedLibrary::TryParseDate(c.typed);
    // An invalid QDate in the table stands for "no date", so this checks acceptance and refusal
    // alike; the date itself is compared only when one was read.
    ASSERT_EQ(read.has_value(), c.date.isValid()) << c.typed;
    if (read) {
      EXPECT_EQ(QDate(read->Year(), read->Month(), read->Day()), c.date) << c.typed;
    }
  }
}

}  // namespace
