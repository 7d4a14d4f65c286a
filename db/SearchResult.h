#pragma once
// One hit of the viewer's search, linked to the next hit.
#include "platform/Variant.h"

#include <QString>
#include <memory>

class SearchResult {
public:
  SearchResult() = default;
  ~SearchResult();
  SearchResult(const SearchResult&) = delete;
  SearchResult& operator=(const SearchResult&) = delete;

  // How much of text the search text covers, in percent, rounded to a whole number.
  static int SearchRank(const QString& searchText, const QString& text);

  QString Type;  // "Customer", "Project" or "Entry"
  platform::Variant ID;
  QString Text;
  std::unique_ptr<SearchResult> NextPtr;
  int Rank = 0;
};
