/*
 * Turns a comma-separated width text into whole pixel widths and back. ToPixels first reads each
 * item as a fixed width or a share, then divides what the fixed widths leave among the shares in
 * proportion. FromPixels writes the pixels as shares, so reading its text back scales the columns
 * to the width then available.
 */
#include "controls/ListColumnWidths.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace ListColumnWidths {

// With "60,40%,*" and 300 available, the fixed widths are 60 and 120 and the share gets the
// remaining 120. With "*,*,*" and 100, each share is floored to 33 and the last becomes 34.
std::vector<int> ToPixels(const QString& text, int columns, int available) {
  const QStringList items = text.split(u',');
  std::vector<double> fixed(columns, 0);
  std::vector<double> shares(columns, 0);
  for (int column = 0; column < columns; ++column) {
    const QString item = column < items.size() ? items[column].trimmed() : QString();
    bool ok = false;
    if (item.endsWith(u'%')) {
      const double percent = item.chopped(1).trimmed().toDouble(&ok);
      if (ok) fixed[column] = std::max(0.0, available * percent / 100.0);
    } else if (item.endsWith(u'*')) {
      const QString share = item.chopped(1).trimmed();
      shares[column] = share.isEmpty() ? 1.0 : share.toDouble(&ok);
      if (!share.isEmpty() && !ok) shares[column] = 1.0;
      shares[column] = std::max(0.0, shares[column]);
      ok = true;
    } else if (!item.isEmpty()) {
      fixed[column] = std::max(0.0, item.toDouble(&ok));
    }
    if (!ok) shares[column] = 1.0;  // empty or unreadable: an equal share
  }
  double used = 0;
  double shareTotal = 0;
  for (int column = 0; column < columns; ++column) {
    used += std::floor(fixed[column]);
    shareTotal += shares[column];
  }
  // Fixed widths wider than the list leave the shares 0 pixels, not a negative width.
  const double left = std::max(0.0, available - used);
  std::vector<int> widths(columns, 0);
  int lastShared = -1;
  int given = 0;
  for (int column = 0; column < columns; ++column) {
    if (shares[column] > 0 && shareTotal > 0) {
      widths[column] = int(std::floor(left * shares[column] / shareTotal));
      given += widths[column];
      lastShared = column;
    } else {
      widths[column] = int(std::floor(fixed[column]));
    }
  }
  // Rounding leaves a few pixels: the last shared column takes them, so the shares fill the list.
  if (lastShared >= 0) widths[lastShared] += int(left) - given;
  return widths;
}

QString FromPixels(const std::vector<int>& widths) {
  QStringList items;
  for (int width : widths) items << QString::number(std::max(width, 0)) + u'*';
  return items.join(u',');
}

}  // namespace ListColumnWidths
