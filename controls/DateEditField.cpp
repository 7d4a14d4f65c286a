#include "controls/DateEditField.h"

#include "app/DateText.h"
#include "app/LocaleText.h"

bool DateEditField::Event_KeyDown(const QString& key) {
  const bool today = key.compare(QStringLiteral("t"), Qt::CaseInsensitive) == 0;
  const bool back = key == QStringLiteral("-");
  const bool forward = key == QStringLiteral("+");
  if (!today && !back && !forward) return MyEditField::Event_KeyDown(key);

  // An unreadable text counts as today's date.
  platform::Date date = today ? platform::Date::Now() : SharedLibrary::ParseDate(text());
  if (back) date.SetDay(date.Day() - 1);
  if (forward) date.SetDay(date.Day() + 1);
  setText(SharedLibrary::ShortDateText(date.ToQDateTime().date()));
  return true;
}
