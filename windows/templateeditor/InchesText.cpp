#include "windows/templateeditor/InchesText.h"

#include "app/NumberText.h"
#include "platform/WholeNumber.h"

#include <QLocale>
#include <cmath>

namespace InchesText {

QString FromPoints(double points) {
  QString text = QLocale().toString(points / 72.0, 'f', 2);
  text.remove(QLocale().groupSeparator());
  // The pattern "####.00" writes no digit before the decimal point below one inch.
  if (text.startsWith(QLatin1String("0"))) text.remove(0, 1);
  else if (text.startsWith(QLatin1String("-0"))) text.remove(1, 1);
  return text;
}

std::optional<int> ToPoints(const QString& text) {
  if (text.trimmed().isEmpty()) return std::nullopt;
  bool ok = false;
  const double inches = NumberText::Read(text, &ok);
  if (!ok) return std::nullopt;
  return platform::ToInteger(std::round(inches * 72));
}

}  // namespace InchesText
