#pragma once
// An amount to the cent, half away from zero: the one rounding of money, shared by the
// application (SharedLibrary::RoundToCent) and the database engine's "cents" function, so that a
// balance the engine sums agrees to the cent with the lines an invoice prints.
#include <cmath>

namespace platform {

inline double ToCents(double amount) {
  if (!std::isfinite(amount)) return amount;
  // 1.005 is held as 1.00499999999999989...: a cent's half that arithmetic left a hair short
  // still counts as a half. No amount a business types or a rate makes lies that close to a
  // half without being one.
  const double cents = amount * 100;
  const double rounded = std::round(cents + std::copysign(1e-6, cents));
  return rounded == 0 ? 0.0 : rounded / 100;
}

}  // namespace platform
