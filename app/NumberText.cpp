#include "app/NumberText.h"

#include "app/TypedNumber.h"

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
  return ReadTyped(text, Money(), symbol, locale).value;
}

QString Grouped(double value, int decimals, const QLocale& locale) {
  QLocale grouped = locale;
  grouped.setNumberOptions(QLocale::DefaultNumberOptions);
  return grouped.toString(value, 'f', decimals);
}

double ReadC(const QString& text, bool* ok) { return ReadWith(text, u'.', u',', ok); }

QString WriteC(double value) { return Plain(value); }

bool IsPercentageRate(double percentage) { return percentage != 0; }

QString RateText(double percentage, double flat) {
  if (!IsPercentageRate(percentage)) return Write(flat);
  const QString rate = Write(percentage) + QStringLiteral("%");
  if (flat == 0) return rate;
  return rate + (flat < 0 ? QStringLiteral(" - ") : QStringLiteral(" + ")) + Write(std::abs(flat));
}

}  // namespace NumberText
