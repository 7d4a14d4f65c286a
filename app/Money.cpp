#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "platform/Cents.h"
#include "platform/KeyboardState.h"

#include <QHash>
#include <QLocale>
#include <bit>
#include <cmath>
#include <optional>

namespace SharedLibrary {

std::shared_ptr<Prefs> Pref;

QString FormatAsCurrency(double amount, const QString& symbol) {
  // Not a number or infinite is a fault of the caller's arithmetic: shown as nothing owed, logged.
  if (!std::isfinite(amount)) {
    qWarning("FormatAsCurrency: an amount that is not a finite number was shown as 0");
    WriteDebug(QStringLiteral("FormatAsCurrency: an amount that is not a finite number was shown as 0"));
    amount = 0.0;
  }
  // Rounded to the cent as the totals are (RoundToCent): 2.675 prints 2.68 on its line and
  // counts 2.68 in the total it joins, not 2.67 by the binary value's own rounding.
  amount = RoundToCent(amount);
  if (amount == 0.0) return symbol + QStringLiteral("0.00");
  // Positive and negative amounts: grouped integer part without a leading zero, the
  // locale's separators and two decimals; a negative one is "-" and the absolute amount.
  // Lists and exports show the same amounts over and over: each amount's digits are
  // formatted once per locale (per thread, as the locale's formatter is not shared).
  struct Formatted {
    QLocale locale;
    QString zeroInteger;
    QHash<quint64, QString> digits;
  };
  thread_local std::optional<Formatted> formatted;
  const QLocale current;
  if (!formatted || formatted->locale != current || formatted->digits.size() > 20000) {
    formatted.emplace();
    formatted->locale = current;
    formatted->locale.setNumberOptions(QLocale::DefaultNumberOptions);
    formatted->zeroInteger = formatted->locale.zeroDigit() + formatted->locale.decimalPoint();
  }
  const double magnitude = std::fabs(amount);
  const quint64 key = std::bit_cast<quint64>(magnitude);
  auto hit = formatted->digits.constFind(key);
  if (hit == formatted->digits.cend()) {
    QString digits = formatted->locale.toString(magnitude, 'f', 2);
    if (digits.startsWith(formatted->zeroInteger)) digits.remove(0, formatted->locale.zeroDigit().size());
    hit = formatted->digits.insert(key, digits);
  }
  // A positive amount without a symbol shares the formatted text: a list of a hundred
  // thousand amounts then holds one copy of each.
  if (amount > 0 && symbol.isEmpty()) return *hit;
  return symbol + (amount < 0 ? QStringLiteral("-") : QString()) + *hit;
}

double RoundDoubleToZero(double value) {
  return (value > -0.005 && value < 0.005) ? 0.0 : value;
}

double RoundToCent(double amount) { return platform::ToCents(amount); }

double BalanceOf(double sumOfCents) { return platform::ToCents(sumOfCents); }

bool DeleteNoMatterWhat(const Prefs& prefs) {
  if (platform::KeyboardState::Current().OptionKey()) return true;
  return !prefs.GetPreferenceBoolean(QStringLiteral("confirm deletes"));
}

bool EmailConfigured() {
  // Asked by the failure handler too, possibly before any business is open.
  if (!Pref) return false;
  if (Pref->GetPreferenceString(QStringLiteral("email")).isEmpty()) return false;
  return !Pref->GetPreferenceString(QStringLiteral("email server")).isEmpty();
}

void Increment(int& counter, int step) { counter += step; }

}  // namespace SharedLibrary
