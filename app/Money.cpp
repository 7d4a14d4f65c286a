#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "platform/KeyboardState.h"

#include <QLocale>
#include <cmath>

namespace SharedLibrary {

std::shared_ptr<Prefs> Pref;

QString FormatAsCurrency(double amount, const QString& symbol) {
  // Not a number or infinite is a fault of the caller's arithmetic: shown as nothing owed, logged.
  if (!std::isfinite(amount)) {
    qWarning("FormatAsCurrency: an amount that is not a finite number was shown as 0");
    WriteDebug(QStringLiteral("FormatAsCurrency: an amount that is not a finite number was shown as 0"));
    amount = 0.0;
  }
  if (amount == 0.0) return symbol + QStringLiteral("0.00");
  // Positive and negative amounts: grouped integer part without a leading zero, the
  // locale's separators and two decimals; a negative one is "-" and the absolute amount.
  QLocale locale;
  locale.setNumberOptions(QLocale::DefaultNumberOptions);
  QString digits = locale.toString(std::fabs(amount), 'f', 2);
  const QString zeroInteger = QStringLiteral("0") + locale.decimalPoint();
  if (digits.startsWith(zeroInteger)) digits.remove(0, 1);
  return symbol + (amount < 0 ? QStringLiteral("-") : QString()) + digits;
}

double RoundDoubleToZero(double value) {
  return (value > -0.005 && value < 0.005) ? 0.0 : value;
}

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
