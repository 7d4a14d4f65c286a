#pragma once
// The PDF layer's name for the one conversion of a floating-point number to an Integer.
#include "platform/WholeNumber.h"

namespace PDFUtil {

inline int ToInteger(double value) { return platform::ToInteger(value); }

}  // namespace PDFUtil
