/*
 * Converts a value that holds nothing, an integer, a double, a boolean or text into the type the
 * caller asks for. The conversions pick their case by GetType, which is the index of the
 * alternative held, so the enumerators must keep the order of the alternatives in value_. Text
 * becomes a number through LeadingNumber, and text without one counts as 0 instead of failing.
 * Doubles are written and parsed in the C locale, whatever the user's settings.
 */
#include "platform/Variant.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

double LeadingNumber(const QString& text) {
  const QStringView t = QStringView(text).trimmed();
  qsizetype i = 0;
  const qsizetype n = t.size();
  if (i < n && (t[i] == u'+' || t[i] == u'-')) ++i;
  qsizetype digits = 0;
  // isDigit also accepts digits of other scripts; the bound keeps to ASCII, which the subtraction
  // of '0' below relies on.
  while (i < n && t[i].isDigit() && t[i].unicode() < 128) { ++i; ++digits; }
  // Whole numbers, the template's every coordinate and size among them, are read without the
  // locale's parser; up to 15 digits they are exact in a double.
  if (digits > 0 && digits <= 15 && (i == n || (t[i] != u'.' && t[i] != u'e' && t[i] != u'E'))) {
    double whole = 0;
    // For "-42mm", i is 3 and digits is 2, so k starts past the sign.
    for (qsizetype k = i - digits; k < i; ++k) whole = whole * 10 + (t[k].unicode() - u'0');
    return t[0] == u'-' ? -whole : whole;
  }
  if (i < n && t[i] == u'.') {
    ++i;
    while (i < n && t[i].isDigit() && t[i].unicode() < 128) { ++i; ++digits; }
  }
  // ".5" has one digit by now; "-" and "." have none.
  if (digits == 0) return 0.0;
  qsizetype end = i;
  // An exponent counts only when digits follow it.
  if (i < n && (t[i] == u'e' || t[i] == u'E')) {
    // j looks ahead while end stays put: "2e" reads as 2, "2e3x" as 2000.
    qsizetype j = i + 1;
    if (j < n && (t[j] == u'+' || t[j] == u'-')) ++j;
    qsizetype expDigits = 0;
    while (j < n && t[j].isDigit() && t[j].unicode() < 128) { ++j; ++expDigits; }
    if (expDigits > 0) end = j;
  }
  bool ok = false;
  const double v = QLocale::c().toDouble(t.left(end), &ok);
  return ok ? v : 0.0;
}

QString Variant::StringValue() && {
  // Only text has a string to give away; other types are formatted by the const overload.
  if (GetType() == Type::Text) return std::move(std::get<QString>(value_));
  return std::as_const(*this).StringValue();
}

QString Variant::StringValue() const& {
  switch (GetType()) {
    case Type::Nothing: return QString();
    case Type::Integer: return QString::number(std::get<std::int64_t>(value_));
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 gives "0.3".
    case Type::Double: return QLocale::c().toString(std::get<double>(value_), 'g', 15);
    case Type::Boolean: return std::get<bool>(value_) ? QStringLiteral("True") : QStringLiteral("False");
    case Type::Text: return std::get<QString>(value_);
  }
  return QString();
}

namespace {

// A value beyond the integer range takes the nearest end of it (converting it as it is would
// be undefined); not a number counts as 0.
std::int64_t ClampToInt64(double d) {
  if (std::isnan(d)) return 0;
  // 2^63 is exact as a double; every double below it converts.
  constexpr double kLimit = 9223372036854775808.0;
  if (d >= kLimit) return std::numeric_limits<std::int64_t>::max();
  // Strictly below, because -2^63 itself fits.
  if (d < -kLimit) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(std::trunc(d));
}

}  // namespace

std::int64_t Variant::Int64Value() const {
  switch (GetType()) {
    case Type::Nothing: return 0;
    case Type::Integer: return std::get<std::int64_t>(value_);
    case Type::Double: return ClampToInt64(std::get<double>(value_));
    case Type::Boolean: return std::get<bool>(value_) ? 1 : 0;
    case Type::Text: return ClampToInt64(LeadingNumber(std::get<QString>(value_)));
  }
  return 0;
}

int Variant::IntegerValue() const {
  // Clamped before narrowing: 3000000000 gives 2147483647 instead of wrapping.
  return static_cast<int>(std::clamp<std::int64_t>(Int64Value(), std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

double Variant::DoubleValue() const {
  switch (GetType()) {
    case Type::Nothing: return 0.0;
    case Type::Integer: return static_cast<double>(std::get<std::int64_t>(value_));
    case Type::Double: return std::get<double>(value_);
    case Type::Boolean: return std::get<bool>(value_) ? 1.0 : 0.0;
    case Type::Text: return LeadingNumber(std::get<QString>(value_));
  }
  return 0.0;
}

bool Variant::BooleanValue() const {
  switch (GetType()) {
    case Type::Nothing: return false;
    case Type::Integer: return std::get<std::int64_t>(value_) != 0;
    case Type::Double: return std::get<double>(value_) != 0.0;
    case Type::Boolean: return std::get<bool>(value_);
    case Type::Text: {
      const QString& s = std::get<QString>(value_);
      // "TRUE", "-1" and "0.5" are true; "yes", "0" and "" are false.
      return s.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0 || LeadingNumber(s) != 0.0;
    }
  }
  return false;
}

}  // namespace platform
