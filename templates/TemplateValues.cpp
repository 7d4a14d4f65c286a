/*
 * Converts between attribute text and the numbers, flags and colours of a template. Reading holds
 * numbers within fixed bounds, and the text written for a flag or colour reads back as the same
 * flag or the same red, green and blue.
 */
#include "templates/TemplateValues.h"

#include "platform/Variant.h"
#include "platform/WholeNumber.h"

#include <QStringList>
#include <algorithm>

namespace TemplateValues {

int Number(const QString& text) {
  return std::clamp(platform::ToInteger(platform::LeadingNumber(text)), -kMaxCoordinate, kMaxCoordinate);
}

bool Flag(const QString& text) { return text.compare(QLatin1String("y"), Qt::CaseInsensitive) == 0; }

QString FlagText(bool flag) { return flag ? QStringLiteral("Y") : QStringLiteral("N"); }

QColor Color(const QString& text) {
  const QStringList parts = text.split(u',');
  int rgb[3] = {0, 0, 0};
  // "300,12" gives 255,12,0: 300 is cut to 255 and the missing blue stays 0.
  for (int i = 0; i < 3 && i < parts.size(); ++i) rgb[i] = std::clamp(Number(parts[i]), 0, 255);
  return QColor(rgb[0], rgb[1], rgb[2]);
}

QString ColorText(const QColor& color) {
  return QStringLiteral("%1,%2,%3").arg(color.red()).arg(color.green()).arg(color.blue());
}

}  // namespace TemplateValues
