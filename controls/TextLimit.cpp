/*
 * Limits a user's edit by comparing the text before and after it and shortening just the part that
 * was inserted.
 */
#include "controls/TextLimit.h"

#include <algorithm>
#include <climits>

namespace TextLimit {

int Room(int length, int replaced, int limit) {
  if (limit <= 0) return INT_MAX;
  // With length 7, replaced 3 and limit 5, 4 characters remain and the text may keep its 7, so 3
  // fit.
  return std::max(0, std::max(limit, length) - (length - replaced));
}

Edit Cut(const QString& before, const QString& after, int cursor, int limit) {
  if (limit <= 0 || after.size() <= std::max<qsizetype>(limit, before.size())) return {after, cursor};
  // The inserted part lies between what the two texts have in common at both ends.
  const int shorter = int(std::min(before.size(), after.size()));
  int prefix = 0;
  while (prefix < shorter && before[prefix] == after[prefix]) ++prefix;
  int suffix = 0;
  while (suffix < shorter - prefix && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) ++suffix;
  const int inserted = int(after.size()) - prefix - suffix;
  const int replaced = int(before.size()) - prefix - suffix;
  // For limit 5, "abcd" edited to "abXYZcd" has prefix 2, suffix 2 and room for 1, giving "abXcd"
  // with the cursor at 3.
  const int keep = std::min(inserted, Room(int(before.size()), replaced, limit));
  return {after.left(prefix) + after.mid(prefix, keep) + after.right(suffix), prefix + keep};
}

}  // namespace TextLimit
