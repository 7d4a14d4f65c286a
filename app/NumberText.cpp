#include "app/NumberText.h"

#include "app/TypedNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

namespace NumberText {

namespace {
// The shortest fixed text that reads back as the value.
std::string Shortest(double value) {
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  return std::string(buffer, result.ptr);
}

int SignificantDigits(const std::string& text) {
  std::string digits;
  for (char c : text) {
    if (c >= '0' && c <= '9') digits += c;
  }
  const auto first = digits.find_first_not_of('0');
  if (first == std::string::npos) return 0;
  return int(digits.find_last_not_of('0') - first + 1);
}

QString Plain(double value) {
  if (!std::isfinite(value)) return QStringLiteral("0");
  if (value == 0) value = 0;  // no "-0"
  std::string text = Shortest(value);
  // Any decimal of up to 15 significant digits comes back from a double whole, so a value that
  // needs more carries the rounding of arithmetic in its last digits ((1.07 - 1) x 100 is
  // 7.000000000000006). That noise can reach the 15th digit: such a value is written with 14.
  if (SignificantDigits(text) > 15) {
    char buffer[64];
    const auto rounded = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 13);
    double clean = value;
    std::from_chars(buffer, rounded.ptr, clean);
    text = Shortest(clean);
  }
  return QString::fromStdString(text);
}

// A figure with the C marks: "," between groups, "." before the decimals.
double ReadWith(QString text, bool* ok) {
  text = text.trimmed();
  if (text.isEmpty()) {
    if (ok) *ok = true;
    return 0;
  }
  text.remove(u',');
  bool readOk = false;
  const double value = QLocale::c().toDouble(text, &readOk);
  if (ok) *ok = readOk && std::isfinite(value);
  return readOk && std::isfinite(value) ? value : 0;
}

bool AllAscii(const QString& text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// The locale's digit zero; its other digits follow it.
char32_t ZeroOf(const QLocale& locale) {
  const QList<uint> zero = locale.zeroDigit().toUcs4();
  return zero.isEmpty() ? U'0' : char32_t(zero.front());
}

QString Digit(char32_t zero, int digit) {
  const char32_t c = zero + char32_t(digit);
  return QString::fromUcs4(&c, 1);
}

// The script the locale's language is written in, as its own name for it is.
QChar::Script ScriptOf(const QLocale& locale) {
  for (const uint c : locale.nativeLanguageName().toUcs4()) {
    const QChar::Script script = QChar::script(c);
    if (script != QChar::Script_Common && script != QChar::Script_Inherited) return script;
  }
  return QChar::Script_Common;
}

bool IsBlank(QChar c) { return c.isSpace() || c == QChar(0x202F) || c == QChar(0xA0); }

// The marks a figure of the locale is read with.
struct Marks {
  QChar decimal;
  bool dotToo = false;  // "." is read as the decimal mark as well
  QString groups;       // every character read as a group mark
};

Marks MarksOf(const QLocale& locale) {
  Marks marks;
  const QString decimal = Unmarked(locale.decimalPoint());
  const QString group = Unmarked(locale.groupSeparator());
  marks.decimal = decimal.isEmpty() ? QChar(u'.') : decimal.front();
  const QChar groupMark = group.isEmpty() ? QChar(u',') : group.front();
  marks.groups = groupMark;
  // Locales grouping with a (narrow) no-break space accept an ordinary blank too.
  if (IsBlank(groupMark)) marks.groups += QStringLiteral(" \u00A0\u202F");
  // The keyboard's apostrophe for the typographic one, and the other way round.
  if (groupMark == u'\'' || groupMark == QChar(0x2019)) marks.groups += QStringLiteral("'\u2019");
  // A locale writing a decimal mark of its own script is typed with the C marks as well.
  marks.dotToo = marks.decimal != u'.' && marks.decimal != u',' && groupMark != u'.';
  if (marks.dotToo && groupMark != u',') marks.groups += u',';
  return marks;
}
}  // namespace

QString Unmarked(const QString& text) {
  const auto invisible = [](QChar c) { return c.category() == QChar::Other_Format; };
  if (std::none_of(text.begin(), text.end(), invisible)) return text;
  QString visible;
  visible.reserve(text.size());
  for (QChar c : text) {
    if (!invisible(c)) visible += c;
  }
  return visible;
}

QString Readable(const QString& text, const QLocale& locale) {
  if (AllAscii(text)) return text;
  const QString unmarked = Unmarked(text);
  const char32_t zero = ZeroOf(locale);
  // A locale that writes ASCII digits (Hindi, Thai) is still typed in its script's own digits
  // by its keyboards; another script's digits are no figure there.
  std::optional<QChar::Script> script;  // looked up at the first such digit
  const auto ofTheScript = [&](uint c) {
    if (c < 0x80 || QChar::category(c) != QChar::Number_DecimalDigit) return false;
    if (!script) script = ScriptOf(locale);
    return *script != QChar::Script_Common && QChar::script(c) == *script;
  };
  QString read;
  read.reserve(unmarked.size());
  for (const uint c : unmarked.toUcs4()) {
    if (c >= zero && c <= zero + 9) {
      read += QChar(u'0' + char16_t(c - zero));
    } else if (ofTheScript(c)) {
      read += QChar(u'0' + char16_t(QChar::digitValue(c)));
    } else {
      const char32_t other = c;
      read += QString::fromUcs4(&other, 1);
    }
  }
  return read;
}

QString WithCMarks(const QString& readable, const QLocale& locale) {
  const Marks marks = MarksOf(locale);
  QString text = readable;
  for (QChar& c : text) {
    if (c == marks.decimal || (marks.dotToo && c == u'.')) {
      c = u'.';
    } else if (marks.groups.contains(c)) {
      c = u',';
    } else if (c == u'.' || c == u',') {
      c = QChar(0xFFFD);
    }
  }
  return text;
}

QString InLocale(const QString& cText, const QLocale& locale) {
  const char32_t zero = ZeroOf(locale);
  QString text;
  text.reserve(cText.size());
  for (QChar c : cText) {
    if (c >= u'0' && c <= u'9') {
      text += zero == U'0' ? QString(c) : Digit(zero, c.unicode() - u'0');
    } else if (c == u'.') {
      text += locale.decimalPoint();
    } else if (c == u',') {
      text += locale.groupSeparator();
    } else {
      text += c;
    }
  }
  return text;
}

double Read(const QString& text, bool* ok, const QLocale& locale) {
  return ReadWith(WithCMarks(Readable(text, locale).trimmed(), locale), ok);
}

QString Write(double value, const QLocale& locale) { return InLocale(Plain(value), locale); }

std::optional<double> ReadAmount(const QString& text, const QString& symbol, const QLocale& locale) {
  return ReadTyped(text, Money(), symbol, locale).value;
}

QString Grouped(double value, int decimals, const QLocale& locale) {
  QLocale grouped = locale;
  grouped.setNumberOptions(QLocale::DefaultNumberOptions);
  return grouped.toString(value, 'f', decimals);
}

double ReadC(const QString& text, bool* ok) { return ReadWith(text, ok); }

QString WriteC(double value) { return Plain(value); }

bool IsPercentageRate(double percentage) { return percentage != 0; }

QString RateText(double percentage, double flat) {
  if (!IsPercentageRate(percentage)) return Write(flat);
  const QString rate = Write(percentage) + QStringLiteral("%");
  if (flat == 0) return rate;
  return rate + (flat < 0 ? QStringLiteral(" - ") : QStringLiteral(" + ")) + Write(std::abs(flat));
}

}  // namespace NumberText
