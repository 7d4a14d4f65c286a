#pragma once
// A list source that keeps its rows as columns of values drops the same places of each.
#include <algorithm>
#include <cstddef>
#include <vector>

// Drops places first to first + count - 1 of values, as far as values go.
template <class T>
void EraseRange(std::vector<T>& values, std::size_t first, std::size_t count) {
  if (first >= values.size()) return;
  const auto begin = values.begin() + static_cast<std::ptrdiff_t>(first);
  values.erase(begin, values.begin() + static_cast<std::ptrdiff_t>(std::min(values.size(), first + count)));
}
