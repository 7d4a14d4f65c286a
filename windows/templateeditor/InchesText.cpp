#include "windows/templateeditor/InchesText.h"

#include "app/TypedNumber.h"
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
  // What the inch rules refuse ("1,5" where "," groups, "1e3") changes nothing.
  const std::optional<double> inches = NumberText::ReadTyped(text, NumberText::Inches()).value;
  if (!inches) return std::nullopt;
  return platform::ToInteger(std::round(*inches * 72));
}

}  // namespace InchesText
