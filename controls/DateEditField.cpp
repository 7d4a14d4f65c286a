#include "controls/DateEditField.h"

#include "app/DateParse.h"
#include "app/LocaleText.h"

bool DateEditField::Event_KeyDown(const QString& key) {
  const bool today = key.compare(QStringLiteral("t"), Qt::CaseInsensitive) == 0;
  const bool back = key == QStringLiteral("-");
  const bool forward = key == QStringLiteral("+");
  if (!today && !back && !forward) return MyEditField::Event_KeyDown(key);

  // The keys are commands where nothing is being typed: an empty field, a wholly selected text,
  // or a whole date. Mid-typing they are typed, so that "16 Oct 2026" and "2026-10-16" can be.
  const QString current = text();
  const bool wholeSelected = hasSelectedText() && selectedText() == current;
  const std::optional<platform::Date> shown = SharedLibrary::TryParseDate(current);
  if (!current.isEmpty() && !wholeSelected && !shown) return MyEditField::Event_KeyDown(key);

  // A selected text that is no date counts as today's date.
  platform::Date date = today || !shown ? platform::Date::Now() : *shown;
  if (back) date.SetDay(date.Day() - 1);
  if (forward) date.SetDay(date.Day() + 1);
  setText(SharedLibrary::ShortDateText(date.ToQDateTime().date()));
  return true;
}
