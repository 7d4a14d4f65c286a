/*
 * Releases linked hits in a loop and ranks a hit by the two lengths alone.
 */
#include "db/SearchResult.h"

#include <algorithm>
#include <cmath>

SearchResult::~SearchResult() {
  std::unique_ptr<SearchResult> next = std::move(NextPtr);
  while (next) next = std::move(next->NextPtr);
}

int SearchResult::SearchRank(const QString& searchText, const QString& text) {
  // For lengths 3 and 8 this is 0.375, ranked 38; empty text divides by 1 instead of 0.
  const double covered = static_cast<double>(searchText.size()) / std::max<qsizetype>(1, text.size());
  return static_cast<int>(std::lround(covered * 100.0));
}
