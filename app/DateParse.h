#pragma once
// A date typed in the user's locale format, telling a date from text that holds none
// (SharedLibrary::ParseDate answers "now" for such text; windows that must tell the two apart
// use this).
#include "platform/Date.h"

#include <QString>
#include <optional>

namespace SharedLibrary {

// The date at midnight; none when the text is no date. Read are the locale's short (also with a
// four-digit year) and long forms, numeric forms with the year first or last ("2026-10-16",
// "16/10/2026", "10/16/2026": day and month in the locale's order first) and forms with the
// month's name ("16 Oct 2026", "October 16, 2026"). A two-digit year ("1/15/26") is the year
// ending in those digits within 50 years of today.
std::optional<platform::Date> TryParseDate(const QString& text);

}  // namespace SharedLibrary
