#pragma once
// The short date text of the export files. An export writes the same few hundred days again
// and again, and the locale's formatting is most of the cost of a line, so each day's text is
// made once for as long as the locale stays the same.
#include "platform/Date.h"

#include <QString>

QString ExportDateText(const platform::Date& date);
