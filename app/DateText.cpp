#include "app/DateText.h"

#include "app/DateParse.h"
#include "app/LocaleText.h"
#include "app/NumberText.h"
#include "platform/Variant.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <optional>

namespace SharedLibrary {

namespace {

QString Padded(std::int64_t value, int width) {
  const QString digits = QString::number(value < 0 ? -value : value).rightJustified(width, u'0');
  return value < 0 ? u'-' + digits : digits;
}

// The leading digits of a field as a whole number (a minus sign first, as DateToText writes a
// negative field); a decimal point or exponent ends the number, so "1e3" reads as 1. Absurd
// magnitudes are capped so that date arithmetic cannot overflow.
std::int64_t FieldNumber(const QStringList& fields, qsizetype index) {
  if (index >= fields.size()) return 0;
  const QString& field = fields[index];
  constexpr std::int64_t kLimit = 1'000'000'000'000;
  const bool negative = field.startsWith(u'-');
  std::int64_t value = 0;
  for (qsizetype i = negative ? 1 : 0; i < field.size(); ++i) {
    const char16_t c = field[i].unicode();
    if (c < u'0' || c > u'9') break;
    value = std::min(kLimit, value * 10 + (c - u'0'));
  }
  return negative ? -value : value;
}

}  // namespace

QString DateToText(const std::optional<platform::Date>& date) {
  if (!date) return QString();
  // An import writes several dates per stored entry: the usual date is written straight into
  // one text of 19 characters; other fields (negative or wider) take the general way below.
  const std::int64_t fields[] = {date->Year(), date->Month(), date->Day(), date->Hour(), date->Minute(), date->Second()};
  const int widths[] = {4, 2, 2, 2, 2, 2};
  bool plain = true;
  for (int i = 0; i < 6; ++i) plain = plain && fields[i] >= 0 && fields[i] < (widths[i] == 4 ? 10000 : 100);
  if (plain) {
    QString text(19, u' ');
    QChar* out = text.data();
    for (int i = 0; i < 6; ++i) {
      std::int64_t value = fields[i];
      for (int k = widths[i] - 1; k >= 0; --k) {
        out[k] = QChar(u'0' + static_cast<char16_t>(value % 10));
        value /= 10;
      }
      out += widths[i] + 1;
    }
    return text;
  }
  return Padded(date->Year(), 4) + u' ' + Padded(date->Month(), 2) + u' ' + Padded(date->Day(), 2) + u' ' +
         Padded(date->Hour(), 2) + u' ' + Padded(date->Minute(), 2) + u' ' + Padded(date->Second(), 2);
}

platform::Date TextToDate(const QString& text) {
  const QStringList fields = text.split(u' ');
  platform::Date date;
  date.SetYear(FieldNumber(fields, 0));
  date.SetMonth(FieldNumber(fields, 1));
  date.SetDay(FieldNumber(fields, 2));
  date.SetHour(FieldNumber(fields, 3));
  date.SetMinute(FieldNumber(fields, 4));
  date.SetSecond(FieldNumber(fields, 5));
  return date;
}

platform::Date DateTextReader::Of(const QString& text) {
  if (dates_.size() > 20000) dates_.clear();
  auto date = dates_.constFind(text);
  if (date == dates_.cend()) date = dates_.insert(text, TextToDate(text));
  return *date;
}

QString GetTimeStamp() {
  // Every stored record carries one, thousands a second during an import: the text of a
  // second is formatted once (per thread and locale).
  struct Stamp {
    std::int64_t seconds = 0;
    QLocale locale;
    QString text;
  };
  thread_local std::optional<Stamp> last;
  const platform::Date now = platform::Date::Now();
  const QLocale locale;
  if (!last || last->seconds != now.TotalSeconds() || last->locale != locale) {
    const QDateTime at = now.ToQDateTime();
    last = Stamp{now.TotalSeconds(), locale, ShortDateText(at.date()) + u' ' + ShortTimeText(at.time())};
  }
  return last->text;
}

platform::Date ParseDate(const QString& text) { return TryParseDate(text).value_or(platform::Date::Now()); }

bool ParseTime(const QString& text, std::optional<platform::Date>& date) {
  if (!date) date = platform::Date::Now();
  platform::Date& d = *date;
  d.SetSecond(0);
  d.SetMinute(0);
  d.SetHour(0);

  QString work = text.toLower();
  work.remove(u' ');
  work.remove(u'm');  // "am" and "pm" shrink to "a" and "p"

  // The separator is the first character that is neither a digit, a blank nor a letter.
  QChar separator = u':';
  for (const QChar c : text) {
    const char16_t u = c.toLower().unicode();
    if ((u >= u'0' && u <= u'9') || u == u' ' || (u >= u'a' && u <= u'z')) continue;
    separator = c;
    break;
  }

  const bool am = work.contains(u'a');
  bool pm = work.contains(u'p');
  work.remove(u'a');
  work.remove(u'p');
  // Without a letter the time of day decides: typed in the afternoon, "9" means 21:00.
  if (!am && !pm) pm = platform::Date::Now().Hour() >= 12;

  const int year = d.Year();
  const int month = d.Month();
  const int day = d.Day();

  const QStringList fields = work.split(separator);
  const std::int64_t h = FieldNumber(fields, 0);
  const std::int64_t m = FieldNumber(fields, 1);
  const std::int64_t s = FieldNumber(fields, 2);
  if (pm && h < 12) {
    d.SetHour(h + 12);
  } else if (!pm && h == 12) {
    d.SetHour(0);
  } else {
    d.SetHour(h);
  }
  d.SetMinute(m);
  d.SetSecond(s);
  // A carry past midnight changes only the time of day, never the calendar date.
  d.SetDate(year, month, day);
  return !(d.Hour() == 0 && d.Minute() == 0 && d.Second() == 0);
}

std::optional<QTime> ReadTimeOfDay(const QString& text) {
  // Hour, then minutes and seconds of two digits each after ":" or "."; then an optional
  // marker, "a", "am", "a.m." and the like.
  static const QRegularExpression form(QStringLiteral(
      "^\\s*([0-9]{1,2})(?:([:.])([0-9]{2})(?:\\2([0-9]{2}))?)?\\s*(?:([ap])\\.?(?:m\\.?)?)?\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption);
  // The locale's digits as ASCII ones, with no invisible marks among them.
  const QRegularExpressionMatch match = form.match(NumberText::Readable(text));
  if (!match.hasMatch()) return std::nullopt;
  int hour = match.captured(1).toInt();
  const int minute = match.capturedLength(3) > 0 ? match.captured(3).toInt() : 0;
  const int second = match.capturedLength(4) > 0 ? match.captured(4).toInt() : 0;
  const QString marker = match.captured(5).toLower();
  if (!marker.isEmpty()) {
    if (hour < 1 || hour > 12) return std::nullopt;
    if (marker == u"a" && hour == 12) hour = 0;
    if (marker == u"p" && hour < 12) hour += 12;
  }
  if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
  return QTime(hour, minute, second);
}

QString SecondsToHHMM(double seconds) {
  if (!std::isfinite(seconds)) seconds = 0;
  double hours = std::floor(seconds / 3600);
  const double rest = seconds - hours * 3600;
  double minutes = std::floor(rest / 60);
  if (rest - minutes * 60 >= 30) minutes += 1;
  if (minutes >= 60) {
    minutes = 0;
    hours += 1;
  }
  return Padded(static_cast<std::int64_t>(hours), 2) + u':' + Padded(static_cast<std::int64_t>(minutes), 2);
}

}  // namespace SharedLibrary
