/*
 * Turns a rectangle's text into exactly four numbers, so "10, 20,abc" gives 10, 20, 0, 0.
 */
#include "frame/ViewerBase.h"

#include <QStringList>

QList<int> ViewerBase::RectFields(const QString& rect) {
  const QStringList parts = rect.split(u',');
  QList<int> fields;
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    const int value = i < parts.size() ? parts[i].trimmed().toInt(&ok) : 0;
    fields << (ok ? value : 0);
  }
  return fields;
}
