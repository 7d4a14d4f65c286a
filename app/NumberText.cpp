#include "app/NumberText.h"

#include <charconv>
#include <cmath>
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

double ReadWith(QString text, QChar decimal, QChar group, bool* ok) {
  text = text.trimmed();
  if (text.isEmpty()) {
    if (ok) *ok = true;
    return 0;
  }
  text.remove(group);
  // Locales grouping with a (narrow) no-break space accept an ordinary blank too.
  if (group.isSpace() || group == QChar(0x202F)) text.remove(u' ');
  if (decimal != u'.') text.replace(decimal, u'.');
  bool readOk = false;
  const double value = QLocale::c().toDouble(text, &readOk);
  if (ok) *ok = readOk && std::isfinite(value);
  return readOk && std::isfinite(value) ? value : 0;
}
}  // namespace

double Read(const QString& text, bool* ok, const QLocale& locale) {
  const QString decimal = locale.decimalPoint();
  const QString group = locale.groupSeparator();
  return ReadWith(text, decimal.isEmpty() ? QChar(u'.') : decimal.at(0), group.isEmpty() ? QChar(u',') : group.at(0), ok);
}

QString Write(double value, const QLocale& locale) {
  QString text = Plain(value);
  const QString decimal = locale.decimalPoint();
  if (!decimal.isEmpty() && decimal != QStringLiteral(".")) text.replace(u'.', decimal);
  return text;
}

std::optional<double> ReadAmount(const QString& text, const QString& symbol, const QLocale& locale) {
  QString amount = text.trimmed();
  if (amount.isEmpty()) return 0.0;
  bool negative = false;
  if (amount.size() >= 2 && amount.front() == u'(' && amount.back() == u')') {
    negative = true;
    amount = amount.mid(1, amount.size() - 2).trimmed();
  }
  const auto takeSign = [&] {
    if (amount.startsWith(u'-') || amount.startsWith(QChar(0x2212))) {
      if (negative) return false;  // "-(...)" or "--": not an amount
      negative = true;
      amount = amount.mid(1).trimmed();
    }
    return true;
  };
  // One currency sign, before or after the figure.
  const QString localeSymbol = locale.currencySymbol(QLocale::CurrencySymbol);
  const auto takeSymbol = [&] {
    for (const QString& sign : {symbol.trimmed(), localeSymbol}) {
      if (sign.isEmpty()) continue;
      if (amount.startsWith(sign)) {
        amount = amount.mid(sign.size()).trimmed();
        return;
      }
      if (amount.endsWith(sign)) {
        amount = amount.left(amount.size() - sign.size()).trimmed();
        return;
      }
    }
    if (!amount.isEmpty() && amount.front().category() == QChar::Symbol_Currency) {
      amount = amount.mid(1).trimmed();
    } else if (!amount.isEmpty() && amount.back().category() == QChar::Symbol_Currency) {
      amount.chop(1);
      amount = amount.trimmed();
    }
  };
  if (!takeSign()) return std::nullopt;
  takeSymbol();
  if (!takeSign()) return std::nullopt;
  const QChar decimal = locale.decimalPoint().isEmpty() ? QChar(u'.') : locale.decimalPoint().front();
  const QChar group = locale.groupSeparator().isEmpty() ? QChar(u',') : locale.groupSeparator().front();
  // Only digits, separators and blanks may be left: a sign, letter or symbol more is not an amount.
  if (amount.isEmpty() || (!amount.front().isDigit() && amount.front() != decimal)) return std::nullopt;
  // Grouping only in the whole part, three digits a group: "1.000,00" in a locale that groups
  // with "," is not one thousand read as 1.
  const qsizetype point = amount.indexOf(decimal);
  const QString whole = point < 0 ? amount : amount.left(point);
  if (point >= 0 && amount.indexOf(group, point) >= 0) return std::nullopt;
  for (qsizetype at = whole.indexOf(group); at >= 0; at = whole.indexOf(group, at + 1)) {
    const qsizetype next = whole.indexOf(group, at + 1);
    if ((next < 0 ? whole.size() : next) - at - 1 != 3) return std::nullopt;
  }
  bool ok = false;
  const double value = Read(amount, &ok, locale);
  if (!ok) return std::nullopt;
  return negative ? -value : value;
}

double ReadC(const QString& text, bool* ok) { return ReadWith(text, u'.', u',', ok); }

QString WriteC(double value) { return Plain(value); }

}  // namespace NumberText
