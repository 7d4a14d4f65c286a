/*
 * Turns text typed into a number field into a value, or into the words that say why it is refused.
 * Each kind of field has a function that fills a FieldRules with its limits, decimals and
 * permitted signs, and ReadTyped follows those rules for the given locale. It strips per cent
 * sign, brackets, plus or minus and currency sign, puts the marks into C form, checks the grouping
 * with WholeDigits, converts, and tests the range last. The result holds either a value and an
 * empty message, or no value and the message.
 */
#include "app/TypedNumber.h"

#include "app/NumberText.h"

#include <cmath>

namespace NumberText {

FieldRules Money() {
  FieldRules r;
  r.kind = QStringLiteral("amount");
  r.lowest = -99999999.99;
  r.highest = 99999999.99;
  r.decimals = 2;
  r.currency = true;
  r.brackets = true;
  r.example = QStringLiteral("1,234.56");
  return r;
}

FieldRules Price() {
  // Limits, currency sign and brackets are Money's, so a change there reaches prices too.
  FieldRules r = Money();
  r.decimals = 4;
  r.example = QStringLiteral("1,234.5678");
  return r;
}

FieldRules Hours() {
  FieldRules r;
  r.kind = QStringLiteral("number");
  r.lowest = -99999.99;
  r.highest = 99999.99;
  r.clock = true;
  r.example = QStringLiteral("1.5 or 1:30");
  return r;
}

FieldRules Minutes() {
  FieldRules r;
  r.kind = QStringLiteral("number");
  r.lowest = -5999999;
  // This is 99999 hours and 59 minutes: 99999 * 60 + 59 = 5999999, which as hours is still below
  // the 99999.99 of Hours.
  r.highest = 5999999;
  r.example = QStringLiteral("45");
  return r;
}

FieldRules Quantity() {
  FieldRules r;
  r.kind = QStringLiteral("number");
  r.lowest = -9999999.99;
  r.highest = 9999999.99;
  r.example = QStringLiteral("2.5");
  return r;
}

FieldRules Percent() {
  FieldRules r;
  r.kind = QStringLiteral("number");
  r.lowest = -1000;
  r.highest = 1000;
  r.example = QStringLiteral("7.5");
  return r;
}

FieldRules WholeNumber(int highest, int lowest) {
  FieldRules r;
  r.kind = QStringLiteral("number");
  r.lowest = lowest;
  r.highest = highest;
  r.whole = true;
  // Shows 7, or the highest itself when that is smaller: 99 gives "7", 5 gives "5".
  r.example = QString::number(highest < 7 ? highest : 7);
  return r;
}

FieldRules Zoom() {
  FieldRules r;
  r.kind = QStringLiteral("number");
  r.lowest = 0;
  r.highest = 100000;
  r.decimals = 2;
  r.percentSign = true;
  r.example = QStringLiteral("150");
  return r;
}

FieldRules ReportNumber() {
  FieldRules r;
  r.kind = QStringLiteral("number");
  r.lowest = -999999999999.0;
  r.highest = 999999999999.0;
  r.example = QStringLiteral("1,234.5");
  return r;
}

FieldRules Points() {
  FieldRules r;
  r.kind = QStringLiteral("number");
  r.lowest = -9999;
  r.highest = 9999;
  // Unlike whole, this still lets a sign and a decimal point be read: "-144.0" passes, "144.5" is
  // refused.
  r.decimals = 0;
  r.example = QStringLiteral("144");
  return r;
}

FieldRules LateFee() {
  FieldRules r;
  r.kind = QStringLiteral("number");
  r.lowest = 0;
  r.highest = 99.99;
  r.decimals = 2;
  r.percentSign = true;
  r.example = QStringLiteral("1.5");
  return r;
}

FieldRules Inches() {
  FieldRules r;
  r.kind = QStringLiteral("number");
  r.lowest = -1000;
  r.highest = 1000;
  r.example = QStringLiteral("1.25");
  return r;
}

namespace {

QString NotOne(const FieldRules& rules) {
  if (rules.whole) return QStringLiteral("is not a whole number");
  return rules.kind == QLatin1String("amount") ? QStringLiteral("is not an amount") : QStringLiteral("is not a number");
}

// Takes one currency sign from the start or the end of the text: the business's own, the
// locale's, or any character Unicode counts as one.
void TakeSymbol(QString& text, const QString& symbol, const QLocale& locale) {
  for (const QString& sign : {Unmarked(symbol).trimmed(), Unmarked(locale.currencySymbol(QLocale::CurrencySymbol)).trimmed()}) {
    // Any text starts with the empty text, so an empty sign would end the search before the
    // remaining signs are tried.
    if (sign.isEmpty()) continue;
    if (text.startsWith(sign)) {
      text = text.mid(sign.size()).trimmed();
      return;
    }
    if (text.endsWith(sign)) {
      text = text.left(text.size() - sign.size()).trimmed();
      return;
    }
  }
  if (!text.isEmpty() && text.front().category() == QChar::Symbol_Currency) {
    text = text.mid(1).trimmed();
  } else if (!text.isEmpty() && text.back().category() == QChar::Symbol_Currency) {
    text.chop(1);
    text = text.trimmed();
  }
}

// A per cent sign after the figure: "%", the locale's own ("٪"), taken off.
bool TakePercent(QString& text, const QLocale& locale) {
  for (const QString& sign : {QStringLiteral("%"), Unmarked(locale.percent()).trimmed(), QStringLiteral("\u066A")}) {
    if (!sign.isEmpty() && text.endsWith(sign)) {
      text.chop(sign.size());
      text = text.trimmed();
      return true;
    }
  }
  return false;
}

bool AllDigits(const QString& text) {
  for (QChar c : text)
    if (c < u'0' || c > u'9') return false;
  return true;
}

// The digits of a whole part with C marks, written with or without groups: of three, or as the
// locale itself groups them ("1,23,456" in India), so that every figure the program writes
// reads back; none when it is written any other way ("1,5" where "," groups).
std::optional<QString> WholeDigits(const QString& whole, const QLocale& locale) {
  // Having no digits before the point is not an error here, so ".5" reads as 0.5 and ":45" as 0.75
  // hours.
  if (whole.isEmpty()) return QString();
  const QStringList groups = whole.split(u',');
  bool threes = true;
  for (qsizetype i = 0; i < groups.size(); ++i) {
    const QString& part = groups[i];
    if (!AllDigits(part) || part.isEmpty()) return std::nullopt;
    // One group alone may be any length; grouped, the first has one to three digits, the others three.
    if (groups.size() > 1 && (i == 0 ? part.size() > 3 : part.size() != 3)) threes = false;
  }
  const QString digits = groups.join(QString());
  if (threes) return digits;
  bool ok = false;
  const qlonglong value = digits.toLongLong(&ok);
  // A figure too long for 64 bits cannot be written back for the comparison below, and a leading
  // zero would not come back from it.
  if (!ok || digits.startsWith(u'0')) return std::nullopt;
  QLocale grouping = locale;
  // A locale set to omit group separators would write none and so match no grouped figure.
  grouping.setNumberOptions(QLocale::DefaultNumberOptions);
  // The value is written out by the locale and must match what was typed: "1,23,456" gives 123456,
  // which India writes the same way, while "1,5" gives 15 and fails.
  if (WithCMarks(Readable(grouping.toString(value), locale), locale) != whole) return std::nullopt;
  return digits;
}

}  // namespace

QString BoundText(double bound, const QLocale& locale) {
  // A bound such as 99.99 is shown with two decimals, 1000 with none.
  const bool cents = std::fabs(bound - std::round(bound)) > 1e-9;
  return Grouped(bound, cents ? 2 : 0, locale);
}

Typed ReadTyped(const QString& typed, const FieldRules& rules, const QString& symbol, const QLocale& locale) {
  // The locale's digits and ASCII ones alike, whatever invisible marks stand among them.
  QString text = Readable(typed, locale).trimmed();
  // Blank counts as 0 even where the lowest bound is above it; a caller that needs a figure has to
  // test for blank itself.
  if (text.isEmpty()) return {0.0, QString()};
  const Typed refused{std::nullopt, NotOne(rules)};

  if (rules.percentSign && TakePercent(text, locale) && text.isEmpty()) return refused;
  bool negative = false;
  if (rules.brackets && text.size() >= 2 && text.front() == u'(' && text.back() == u')') {
    negative = true;
    text = text.mid(1, text.size() - 2).trimmed();
  }
  const auto takeSign = [&] {
    // The sign is left in the text here, so for a whole number "-5" later fails the digit check.
    if (rules.whole) return true;
    if (text.startsWith(u'-') || text.startsWith(QChar(0x2212))) {
      if (negative) return false;  // "--5" or "-(5)"
      negative = true;
      text = text.mid(1).trimmed();
    } else if (text.startsWith(u'+')) {
      text = text.mid(1).trimmed();
    }
    return true;
  };
  if (!takeSign()) return refused;
  if (rules.currency) {
    TakeSymbol(text, symbol, locale);
    // The minus may stand on either side of the symbol: "-$5" and "$-5" both give -5, while "-$-5"
    // is refused.
    if (!takeSign()) return refused;
  }

  // From here on "," groups and "." is the decimal point, whatever the locale uses.
  text = WithCMarks(text, locale);
  double value = 0;
  if (rules.clock && text.contains(u':')) {
    // Hours and minutes: "1:15", "0:45"; the minutes are two digits below 60.
    const qsizetype colon = text.indexOf(u':');
    const std::optional<QString> hours = WholeDigits(text.left(colon), locale);
    const QString minutes = text.mid(colon + 1);
    if (!hours || minutes.size() != 2 || !AllDigits(minutes) || minutes.toInt() > 59) return refused;
    // "1:15" gives 1 + 15 / 60 = 1.25. The decimals rule is not applied to this form, so "0:20"
    // may give an endless fraction.
    value = (hours->isEmpty() ? 0.0 : QLocale::c().toDouble(*hours)) + minutes.toInt() / 60.0;
  } else {
    // With no point looked for, the "." of "5.0" stays in the whole part and WholeDigits refuses
    // it.
    const qsizetype point = rules.whole ? -1 : text.indexOf(u'.');
    const std::optional<QString> whole = WholeDigits(point < 0 ? text : text.left(point), locale);
    QString fraction = point < 0 ? QString() : text.mid(point + 1);
    if (!whole || !AllDigits(fraction) || (whole->isEmpty() && fraction.isEmpty())) return refused;
    while (fraction.endsWith(u'0')) fraction.chop(1);
    // Trailing zeros are gone by now, so with two decimals allowed "1.500" passes and "1.505" does
    // not.
    if (rules.decimals >= 0 && fraction.size() > rules.decimals) {
      return {std::nullopt, rules.decimals == 0   ? QStringLiteral("is not a whole number")
                            : rules.decimals == 2 ? QStringLiteral("has more than two decimals")
                                                  : QStringLiteral("has more than %1 decimals").arg(rules.decimals)};
    }
    bool ok = false;
    value = QLocale::c().toDouble((whole->isEmpty() ? QStringLiteral("0") : *whole) +
                                      (fraction.isEmpty() ? QString() : QStringLiteral(".") + fraction),
                                  &ok);
    if (!ok || !std::isfinite(value)) return refused;
  }
  // The sign goes on before the range tests, so that lowest is compared with the signed value.
  if (negative) value = -value;
  if (value == 0) value = 0;  // no "-0"
  if (value > rules.highest) return {std::nullopt, QStringLiteral("is more than ") + BoundText(rules.highest, locale)};
  if (value < rules.lowest) return {std::nullopt, QStringLiteral("is less than ") + BoundText(rules.lowest, locale)};
  return {value, QString()};
}

}  // namespace NumberText
