#include "app/NumberText.h"

#include <charconv>
#include <cmath>

namespace NumberText {

namespace {
QString Plain(double value) {
  if (!std::isfinite(value)) return QStringLiteral("0");
  if (value == 0) value = 0;  // no "-0"
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

double ReadWith(QString text, QChar decimal, QChar group, bool* ok) {
  text = text.trimmed();
  if (text.isEmpty()) {
    if (ok) *ok = true;
    return 0;
  }
  text.remove(group);
  // Locales grouping with a (narrow) no-break space accept an ordinary blank too.
  if (group.isSpace() || group == QChar(0x202F)) text.remove(u' ');
  if (decimal != u'.') text.replace(decimal, u'.');
  bool readOk = false;
  const double value = QLocale::c().toDouble(text, &readOk);
  if (ok) *ok = readOk && std::isfinite(value);
  return readOk && std::isfinite(value) ? value : 0;
}
}  // namespace

double Read(const QString& text, bool* ok, const QLocale& locale) {
  const QString decimal = locale.decimalPoint();
  const QString group = locale.groupSeparator();
  return ReadWith(text, decimal.isEmpty() ? QChar(u'.') : decimal.at(0), group.isEmpty() ? QChar(u',') : group.at(0), ok);
}

QString Write(double value, const QLocale& locale) {
  QString text = Plain(value);
  const QString decimal = locale.decimalPoint();
  if (!decimal.isEmpty() && decimal != QStringLiteral(".")) text.replace(u'.', decimal);
  return text;
}

double ReadC(const QString& text, bool* ok) { return ReadWith(text, u'.', u',', ok); }

QString WriteC(double value) { return Plain(value); }

}  // namespace NumberText
