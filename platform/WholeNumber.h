#pragma once
// The one conversion of a floating-point number to an Integer, shared by the PDF layer, the
// drawing surfaces and the templates so that measured widths and positions agree: the fraction
// is dropped. Values beyond the Integer range saturate and NaN gives 0, so no conversion is
// undefined.
#include <cmath>
#include <limits>

namespace platform {

inline int ToInteger(double value) {
  if (std::isnan(value)) return 0;
  if (value <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  if (value >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(value);
}

}  // namespace platform
