// A list whose rows are made as they are read (a search of millions of hits) holds the pages
// last read, not a row per record: a walk over every row reads each as its source makes it,
// a sort keeps the hold bounded, and a change of one row holds every row with the change.
#include "controls/IDHolderListBox.h"

#include "tests/controls/ControlsFixture.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <fstream>
#include <string>
#include <algorithm>
#include <numeric>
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

// A source that keeps its rows as the window changes them: one number a row, the second cell
// a mark the window may change, kept beside it.
class Kept : public ListModel::RowSource {
public:
  explicit Kept(size_t count) {
    for (size_t i = 0; i < count; ++i) numbers.push_back(int(i));
    marks.assign(count, QString());
  }
  size_t Count() const override { return numbers.size(); }
  std::vector<ListModel::Row> Make(size_t first, size_t count) override {
    ++made;
    std::vector<ListModel::Row> rows(std::min(count, numbers.size() - first));
    for (size_t i = 0; i < rows.size(); ++i) {
      rows[i].cells.resize(2);
      rows[i].cells[0].text = QString("row %1").arg(numbers[first + i]);
      rows[i].cells[1].text = marks[first + i];
    }
    return rows;
  }
  std::optional<QString> KeptText(size_t place, int column) const override {
    return column == 1 && place < marks.size() ? std::optional<QString>(marks[place]) : std::nullopt;
  }
  bool Erase(size_t first, size_t count) override {
    numbers.erase(numbers.begin() + qsizetype(first), numbers.begin() + qsizetype(first + count));
    marks.erase(marks.begin() + qsizetype(first), marks.begin() + qsizetype(first + count));
    return true;
  }
  bool Reorder(const std::vector<int>& order) override {
    std::vector<int> n;
    std::vector<QString> m;
    for (int place : order) {
      n.push_back(numbers[size_t(place)]);
      m.push_back(marks[size_t(place)]);
    }
    numbers.swap(n);
    marks.swap(m);
    return true;
  }
  bool SetText(size_t place, int column, const QString& text) override {
    if (column != 1) return false;
    marks[place] = text;
    return true;
  }
  std::optional<int> FirstStartingWith(int column, const QString& text, const std::vector<int>& shown) override {
    ++looked;
    for (size_t i = 0; i < numbers.size(); ++i) {
      const size_t place = shown.empty() ? i : size_t(shown[i]);
      if (column == 0 && QString("row %1").arg(numbers[place]).startsWith(text, Qt::CaseInsensitive)) return int(i);
    }
    return -1;
  }
  void Append(int number) {
    numbers.push_back(number);
    marks.push_back(QString());
  }
  std::vector<int> numbers;
  std::vector<QString> marks;
  int made = 0;
  int looked = 0;
};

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

// Removing rows (after a sort too), marking one and adding some at the end leave the list
// holding a few pages: the source keeps the change, and each row reads as the source has it.
TEST(ListRowSource, ASourceThatKeepsItsRowsTakesEveryChangeWithoutTheListHoldingThem) {
  IDHolderListBox list;
  list.SetColumnCount(2);
  constexpr int n = 20000;
  auto source = std::make_shared<Kept>(n);
  IDHolderListBox::Records records;
  records.source = source;
  list.ReplaceRecords(std::move(records));
  const auto rowOf = [&](int row) { return list.Cell(row, 0); };
  ASSERT_EQ(rowOf(300), "row 300");

  list.SetSelected(10, true);
  list.SetSelected(11, true);
  list.SetSelected(5000, true);
  list.RemoveSelectedRows();
  list.RemoveRow(0);
  EXPECT_EQ(list.RowCount(), n - 4);
  EXPECT_EQ(rowOf(0), "row 1");
  EXPECT_EQ(rowOf(9), "row 12") << "a page held before the removal is read again";
  EXPECT_EQ(rowOf(4997), "row 5001");
  EXPECT_EQ(list.SelCount(), 0);

  list.SetCell(3, 1, "marked");
  EXPECT_EQ(list.Cell(3, 1), "marked");
  EXPECT_EQ(source->marks[3], "marked");
  EXPECT_EQ(list.Model().CellAt(3, 1).text, "marked") << "the page held shows it too";

  // Sorted descending by number, then a row removed: the source takes the shown order.
  list.ColumnSortNumber = 0;
  list.SetColumnSortDirection(0, -1);
  list.Model().SortRows([&](int a, int b) { return source->numbers[size_t(a)] > source->numbers[size_t(b)]; });
  ASSERT_EQ(rowOf(0), QString("row %1").arg(n - 1));
  list.RemoveRow(1);
  EXPECT_EQ(rowOf(0), QString("row %1").arg(n - 1));
  EXPECT_EQ(rowOf(1), QString("row %1").arg(n - 3));
  ASSERT_EQ(rowOf(list.RowCount() - 4), "row 4") << "fourth from the end: 3, 2 and 1 after it";
  EXPECT_EQ(list.Cell(list.RowCount() - 4, 1), "marked") << "its mark went with it";

  source->Append(-1);
  source->Append(-2);
  list.SourceRowsAdded(2);
  EXPECT_EQ(list.RowCount(), n - 3);
  EXPECT_EQ(rowOf(n - 4), "row -2");
  EXPECT_EQ(list.LastIndex(), n - 4);

  EXPECT_LE(list.Model().RowsHeld(), kHeldAtMost);
  EXPECT_TRUE(list.Model().MadeWhenRead());
}

// A source whose texts are read on any thread, as a search reads its hits' texts again.
class Texts : public ListModel::RowSource {
public:
  explicit Texts(int count) : count_(count) {}
  // A hundred letters alike, then what tells them apart.
  static QString Text(int i) { return QString(100, u'x') + Tail(i); }
  static QString Tail(int i) { return QString("%1%2").arg(i % 3 ? "a" : "A").arg((qint64(i) * 7919) % 5000); }
  size_t Count() const override { return size_t(count_); }
  std::vector<ListModel::Row> Make(size_t first, size_t count) override {
    std::vector<ListModel::Row> rows(std::min(count, size_t(count_) - first));
    for (size_t i = 0; i < rows.size(); ++i) {
      rows[i].cells.resize(2);
      rows[i].cells[0].text = QString::number(first + i);
      rows[i].cells[1].text = Text(int(first + i));
    }
    return rows;
  }
  bool ReadsSortTexts(int column) const override { return column == 1; }
  std::vector<QString> SortTexts(int column) const override {
    std::vector<QString> texts;
    EachSortText(column, [&](QString&& text) { texts.push_back(std::move(text)); });
    return texts;
  }
  void EachSortText(int column, const std::function<void(QString&& text)>& each) const override {
    for (int i = 0; column == 1 && i < count_; ++i) each(Text(i));
  }

private:
  int count_;
};

// The list shows n rows of such a source: a number and a text.
void ShowTexts(IDHolderListBox& list, int n) {
  list.SetColumnCount(2);
  IDHolderListBox::Records records;
  records.source = std::make_shared<Texts>(n);
  list.ReplaceRecords(std::move(records));
}

// The resident set's highest mark since it was last set back (Linux: /proc/self/clear_refs).
double HighestResidentMB(bool setBack) {
  if (setBack) {
    std::ofstream("/proc/self/clear_refs") << "5";
    return 0;
  }
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024;
  }
  return 0;
}

double ResidentMB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024;
  }
  return 0;
}

// A list of more such rows than are ordered in memory is ordered by its texts on disk, as the
// texts held would order it: letter case aside, equal texts in the order the rows stood in (here
// after an order by number, falling), either way round. Held, the texts of 300,000 rows of a
// hundred letters took some 130 MB while they were ordered (twice: as read and folded).
TEST(ListRowSource, ALongListIsOrderedByItsTextsOnDiskAsInMemory) {
  const int n = IDHolderListBox::kRowsOrderedOnDisk;
  std::vector<QString> folded;
  for (int i = 0; i < n; ++i) folded.push_back(Texts::Tail(i).toCaseFolded());
  for (const int direction : {1, -1}) {
    IDHolderListBox list;
    ShowTexts(list, n);
    list.ColumnSortNumber = 0;
    list.SetColumnSortDirection(0, -1);
    list.SortList();
    ASSERT_EQ(list.Cell(0, 0), QString::number(n - 1));
    std::vector<int> expected(static_cast<size_t>(n));
    std::iota(expected.begin(), expected.end(), 0);
    std::reverse(expected.begin(), expected.end());  // the rows as they stand, by number falling
    std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
      return direction < 0 ? folded[size_t(b)] < folded[size_t(a)] : folded[size_t(a)] < folded[size_t(b)];
    });
    list.ColumnSortNumber = 1;
    list.SetColumnSortDirection(1, direction);
    const double before = ResidentMB();
    HighestResidentMB(true);
    list.SortList();
    const double peak = HighestResidentMB(false) - before;
    // Row i of the source is record i: the places shown are the records in their new order.
    EXPECT_EQ(list.Model().ShownPlaces(), expected) << direction;
    EXPECT_EQ(list.Cell(0, 1), Texts::Text(expected[0]));
    EXPECT_LE(list.Model().RowsHeld(), kHeldAtMost);
    if (before > 0) {
      EXPECT_LE(peak, 60.0) << "the texts were held while they were ordered";
    }
  }
}

// Such a source reads its texts from the business file, which takes long well before a list
// is long: from some sixteen thousand rows on, the window answers while they are read and
// ordered, and the order is the one the texts give.
TEST(ListRowSource, ASourcesTextsAreReadWhileTheWindowAnswers) {
  const int n = IDHolderListBox::kRowsReadBesideTheEventLoop;
  IDHolderListBox list;
  ShowTexts(list, n);
  list.ColumnSortNumber = 1;
  list.SetColumnSortDirection(1, 1);
  bool answered = false;
  QTimer::singleShot(0, [&answered] { answered = true; });
  list.SortList();
  EXPECT_TRUE(answered) << "the texts were read with the window held";
  std::vector<int> expected(static_cast<size_t>(n));
  std::iota(expected.begin(), expected.end(), 0);
  std::stable_sort(expected.begin(), expected.end(), [](int a, int b) {
    return Texts::Tail(a).toCaseFolded() < Texts::Tail(b).toCaseFolded();
  });
  EXPECT_EQ(list.Model().ShownPlaces(), expected);
}

// A source that keeps every row's number of its first column, as a search keeps its hits'
// ranks, and tells whether it was asked for them on the window's thread.
class Ranked : public ListModel::RowSource {
public:
  explicit Ranked(int count) : count_(count) {}
  static double Rank(int i) { return double((qint64(i) * 7919) % 1000); }
  size_t Count() const override { return size_t(count_); }
  std::vector<ListModel::Row> Make(size_t first, size_t count) override {
    std::vector<ListModel::Row> rows(std::min(count, size_t(count_) - first));
    for (size_t i = 0; i < rows.size(); ++i) {
      rows[i].cells.resize(2);
      rows[i].cells[0].text = QString::number(Rank(int(first + i)));
      rows[i].cells[1].text = QString::number(first + i);
    }
    return rows;
  }
  std::vector<double> SortNumbers(int column) const override {
    if (column != 0) return {};
    askedOnWindowThread = askedOnWindowThread || QThread::currentThread() == QCoreApplication::instance()->thread();
    std::vector<double> numbers;
    for (int i = 0; i < count_; ++i) numbers.push_back(Rank(i));
    return numbers;
  }
  mutable bool askedOnWindowThread = false;

private:
  int count_;
};

// A long list's kept numbers (a million ranks) are read beside the window, and put in the
// shown order between its turns: read and ordered at once they held it on a slow machine.
// Ordered twice, the second time from the order the first left.
TEST(ListRowSource, ALongListsKeptNumbersAreReadWhileTheWindowAnswers) {
  const int n = IDHolderListBox::kRowsOrderedBesideTheEventLoop;
  IDHolderListBox list;
  list.SetColumnCount(2);
  auto source = std::make_shared<Ranked>(n);
  IDHolderListBox::Records records;
  records.source = source;
  list.ReplaceRecords(std::move(records));
  list.ColumnSortNumber = 0;
  for (const int direction : {1, -1}) {
    list.SetColumnSortDirection(0, direction);
    list.SortList();
    std::vector<int> expected(static_cast<size_t>(n));
    std::iota(expected.begin(), expected.end(), 0);
    std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
      return direction < 0 ? Ranked::Rank(b) < Ranked::Rank(a) : Ranked::Rank(a) < Ranked::Rank(b);
    });
    EXPECT_FALSE(source->askedOnWindowThread) << direction;
    ASSERT_EQ(list.Model().ShownPlaces().size(), size_t(n));
    // The ranks as they now stand, row by row (rows of equal rank in either order).
    for (int row = 0; row < n; ++row) {
      ASSERT_EQ(Ranked::Rank(list.Model().ShownPlaces()[size_t(row)]), Ranked::Rank(expected[size_t(row)])) << direction << " row " << row;
    }
  }
}

// Type-ahead asks such a source for the row, in the shown order, without making its pages.
TEST(ListRowSource, TypeAheadAsksTheSourceWithoutMakingItsRows) {
  controlstest::Host host;
  auto* list = new MyListbox(host.get());
  list->setGeometry(10, 10, 300, 200);
  auto source = std::make_shared<Kept>(50000);
  list->ReplaceRowsWith(source);
  host.ShowAndFocus(list);
  const int madeToShow = source->made;
  QTest::keyClicks(list, "row 4321");
  EXPECT_EQ(list->ListIndex(), 4321);
  EXPECT_EQ(source->looked, 8);
  EXPECT_LE(source->made - madeToShow, 2) << "the page scrolled to, no more";
}

}  // namespace
