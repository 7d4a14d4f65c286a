/*
 * Checks the in-memory row and search-hit types without opening a database: fields looked up by
 * name, release of very long NextPtr chains, and the percentage rank of a match.
 */
#include "db/Record.h"
#include "db/SearchResult.h"

#include <gtest/gtest.h>

TEST(Record, FieldsByName) {
  Record row;
  EXPECT_TRUE(row.GetAllFieldNames().empty());
  EXPECT_EQ(row.GetFieldValue("missing").GetType(), platform::Variant::Type::Text);
  row.SetFieldValue("customer.customer_id", "C1");
  row.SetFieldValue("amount", 12.5);
  // Setting a name again replaces its value, and the name keeps its first place in the list.
  row.SetFieldValue("customer.customer_id", "C2");
  EXPECT_EQ(row.GetAllFieldNames(), (std::vector<QString>{"customer.customer_id", "amount"}));
  EXPECT_EQ(row.GetFieldValue("customer.customer_id").StringValue(), "C2");
  EXPECT_TRUE(row.GetAllFieldNames().size() == 2 && row.NextPtr == nullptr);
}

TEST(Record, LongListsAreReleasedWithoutDeepRecursion) {
  auto head = std::make_unique<Record>();
  Record* tail = head.get();
  for (int i = 0; i < 1'000'000; ++i) {
    tail->NextPtr = std::make_unique<Record>();
    tail = tail->NextPtr.get();
  }
  head.reset();  // would overflow the stack if released recursively
  auto hits = std::make_unique<SearchResult>();
  SearchResult* last = hits.get();
  for (int i = 0; i < 1'000'000; ++i) {
    last->NextPtr = std::make_unique<SearchResult>();
    last = last->NextPtr.get();
  }
  hits.reset();
  SUCCEED();
}

TEST(SearchResult, Rank) {
  // The expected ranks are the first length as a rounded percentage of the second, with no cap: 26
  // over 13 characters gives 200.
  EXPECT_EQ(SearchResult::SearchRank("abcdefghijklmnopqrstuvwxyz", "UNKNOWN MATCH"), 200);
  EXPECT_EQ(SearchResult::SearchRank("Acme", "Acme"), 100);
  EXPECT_EQ(SearchResult::SearchRank("Ac", "Acme Ltd"), 25);
  EXPECT_EQ(SearchResult::SearchRank("a", "abc"), 33);
  EXPECT_EQ(SearchResult::SearchRank("ab", "abc"), 67);
  // An empty second text leaves nothing to divide by, and must give 100.
  EXPECT_EQ(SearchResult::SearchRank("x", ""), 100);
}
