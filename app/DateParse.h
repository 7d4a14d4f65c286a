#pragma once
// A date typed in the user's locale format, telling a date from text that holds none
// (SharedLibrary::ParseDate answers "now" for such text; windows that must tell the two apart
// use this).
#include "platform/Date.h"

#include <QString>
#include <optional>

namespace SharedLibrary {

// The date at midnight; none when the text is not a date in the locale's short (also with a
// four-digit year) or long format.
std::optional<platform::Date> TryParseDate(const QString& text);

}  // namespace SharedLibrary
