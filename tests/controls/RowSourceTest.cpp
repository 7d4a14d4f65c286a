// A list whose rows are made as they are read (a search of millions of hits) holds the pages
// last read, not a row per record: a walk over every row reads each as its source makes it,
// a sort keeps the hold bounded, and a change of one row holds every row with the change.
#include "controls/IDHolderListBox.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

class Numbered : public ListModel::RowSource {
public:
  Numbered(size_t count, size_t shortPage = size_t(-1)) : count_(count), shortPage_(shortPage) {}
  size_t Count() const override { return count_; }
  std::vector<ListModel::Row> Make(size_t first, size_t count) override {
    ++made;
    // A page whose records went since they were counted comes one short.
    if (first / ListModel::kPageRows == shortPage_) --count;
    std::vector<ListModel::Row> rows(count);
    for (size_t i = 0; i < count; ++i) {
      rows[i].cells.resize(2);
      rows[i].cells[0].text = QString("row %1").arg(first + i);
      rows[i].cells[1].text = QString::number(first + i);
      rows[i].id = platform::Variant(int(first + i));
    }
    return rows;
  }
  int made = 0;

private:
  size_t count_;
  size_t shortPage_;
};

constexpr size_t kHeldAtMost = ListModel::kPageRows * ListModel::kPagesHeld;

TEST(ListRowSource, AWalkOverEveryRowReadsEachAndHoldsAFewPages) {
  IDHolderListBox list;
  list.SetColumnCount(2);
  constexpr int n = 150000;  // a sort of this many is ordered beside the event loop
  auto source = std::make_shared<Numbered>(n);
  IDHolderListBox::Records records;
  records.source = source;
  list.ReplaceRecords(std::move(records));
  ASSERT_EQ(list.RowCount(), n);
  for (int row = 0; row < n; ++row) {
    ASSERT_EQ(list.Cell(row, 0), QString("row %1").arg(row));
    ASSERT_EQ(list.GetID(row).Int64Value(), row);
  }
  EXPECT_LE(list.Model().RowsHeld(), kHeldAtMost);
  EXPECT_EQ(source->made, int((n + ListModel::kPageRows - 1) / ListModel::kPageRows)) << "each page made once in a walk";
  EXPECT_TRUE(list.isInList(platform::Variant(n - 1)));

  list.ColumnSortNumber = 1;
  list.SetColumnSortDirection(1, -1);
  list.SortList();
  EXPECT_EQ(list.Cell(0, 0), QString("row %1").arg(n - 1));
  EXPECT_EQ(list.Cell(n - 1, 0), "row 0");
  EXPECT_LE(list.Model().RowsHeld(), kHeldAtMost);

  // A change holds every row, in the shown order, the change among them.
  list.SetCell(5, 0, "changed");
  EXPECT_EQ(list.Model().RowsHeld(), size_t(n));
  EXPECT_EQ(list.Cell(5, 0), "changed");
  EXPECT_EQ(list.Cell(6, 0), QString("row %1").arg(n - 7));
  EXPECT_EQ(list.GetID(n - 1).Int64Value(), 0);
}

TEST(ListRowSource, APageThatComesShortShowsABlankRowAndKeepsTheCount) {
  IDHolderListBox list;
  list.SetColumnCount(2);
  IDHolderListBox::Records records;
  records.source = std::make_shared<Numbered>(1000, 1);
  list.ReplaceRecords(std::move(records));
  ASSERT_EQ(list.RowCount(), 1000);
  const int lastOfPage = int(2 * ListModel::kPageRows) - 1;
  EXPECT_EQ(list.Cell(lastOfPage - 1, 0), QString("row %1").arg(lastOfPage - 1));
  EXPECT_EQ(list.Cell(lastOfPage, 0), "");
  EXPECT_EQ(list.Cell(lastOfPage + 1, 0), QString("row %1").arg(lastOfPage + 1));
  list.DeleteAllRecords();
  EXPECT_EQ(list.RowCount(), 0);
  EXPECT_EQ(list.Model().RowsHeld(), 0u);
}

}  // namespace
