// The search list's rows as its readers make them, and their gathering with each record once:
// whatever the record numbers, the list is the hits in order with every record met again
// left out, as a list that refuses a record it holds would keep them.
#include "windows/viewer/SearchRows.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

using Slice = std::vector<std::pair<QString, QString>>;  // type, id

QStringList Gathered(const std::vector<Slice>& slices) {
  OneRowPerRecord gathered;
  std::vector<ListModel::Row> all;
  int n = 0;  // the hits' number in reading order
  for (const Slice& slice : slices) {
    std::vector<SearchHit> hits;
    int read = n;
    for (const auto& [type, id] : slice) {
      hits.push_back({type, id, QString("text %1").arg(read), read % 150});
      ++read;
    }
    SliceRows rows = MakeSliceRows(hits);
    for (const ListModel::Row& row : rows.rows) {
      // Each row shows its hit: type, text and rank.
      EXPECT_EQ(row.cells.size(), 3u);
      EXPECT_EQ(row.id.StringValue(), row.cells[0].text + ":" + slice[&row - rows.rows.data()].second);
      EXPECT_EQ(row.cells[1].text, QString("text %1").arg(n));
      EXPECT_EQ(row.cells[2].text, QString("%1%").arg(n % 150));
      ++n;
    }
    gathered.Append(rows, all);
  }
  QStringList ids;
  for (const ListModel::Row& row : all) ids << row.id.StringValue();
  return ids;
}

QStringList FirstOfEach(const std::vector<Slice>& slices) {
  QStringList ids;
  QSet<QString> seen;
  for (const Slice& slice : slices) {
    for (const auto& [type, id] : slice) {
      const QString key = type + ":" + id;
      if (!seen.contains(key)) ids << key;
      seen.insert(key);
    }
  }
  return ids;
}

Slice Numbers(const QString& type, std::initializer_list<const char*> ids) {
  Slice slice;
  for (const char* id : ids) slice.emplace_back(type, id);
  return slice;
}

TEST(SearchRows, EachRecordIsListedOnceInTheOrderItWasRead) {
  const QString e = "Entry", c = "Customer", p = "Project";
  const struct {
    const char* what;
    std::vector<Slice> slices;
    int rows;
  } cases[] = {
      {"rising numbers over several slices", {Numbers(e, {"1", "2", "5"}), Numbers(e, {"6", "90"}), Numbers(e, {"91"})}, 6},
      {"a slice starting at the last one's end", {Numbers(e, {"1", "2", "3"}), Numbers(e, {"3", "4"})}, 4},
      {"a slice starting below the last one's end", {Numbers(e, {"5", "9"}), Numbers(e, {"7", "10", "5"})}, 4},
      {"numbers out of order within a slice", {Numbers(e, {"5", "3", "5", "8"}), Numbers(e, {"9", "3"})}, 4},
      {"texts", {Numbers(c, {"C2", "C1", "C2"}), Numbers(c, {"C1", "C3"})}, 3},
      {"no number after rising ones", {Numbers(c, {"1", "2"}), Numbers(c, {"", "3", "", "2"})}, 4},
      {"one value written two ways", {Numbers(c, {"5"}), Numbers(c, {"05", "5", "+5"})}, 3},
      {"one number in each table", {Numbers(c, {"1", "2"}), Numbers(p, {"1", "2"}), Numbers(e, {"2", "1", "2"})}, 6},
      {"an empty slice between", {Numbers(e, {"1", "2"}), {}, Numbers(e, {"2", "3"})}, 3},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    const QStringList ids = Gathered(test.slices);
    EXPECT_EQ(ids, FirstOfEach(test.slices));
    EXPECT_EQ(ids.size(), test.rows);
  }
}

}  // namespace
