/*
 * Checks a list box whose rows each carry a record identifier, and above all that identifiers stay
 * with their rows through adding, removing, replacing and sorting. An identifier may stand in the
 * list once; Add refuses a second one with a message, and clearing, replacing or removing rows
 * frees it again. Sorting starts from a header press or SortList and picks its comparison from the
 * heading, the cell texts and the sort keys. MakeList writes the identifier into the first cell as
 * well, which lets ExpectIdsWithTheirRows notice a row and an identifier that have come apart.
 */
#include "controls/IDHolderListBox.h"

#include "app/LocaleText.h"
#include "app/SharedLibrary.h"
#include "tests/controls/ControlsFixture.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <gtest/gtest.h>

using controlstest::Host;

namespace {

// A list of (text, id) rows with a second column.
IDHolderListBox* MakeList(Host& host, const QString& heading, const std::vector<std::pair<QString, int>>& rows) {
  auto* list = new IDHolderListBox(host.get());
  list->setGeometry(0, 0, 300, 200);
  list->SetColumnCount(2);
  list->SetHeading(1, heading);
  for (const auto& [text, id] : rows) {
    // The identifiers passed in must differ, because Add refuses a repeated one and there would be
    // no new row for the text.
    list->Add("record " + QString::number(id), id);
    list->SetCell(list->LastIndex(), 1, text);
  }
  return list;
}

QStringList Column(const MyListbox& list, int column) {
  QStringList cells;
  for (int row = 0; row < list.RowCount(); ++row) cells << list.Cell(row, column);
  return cells;
}

// Each row's identifier still names the record the row shows.
void ExpectIdsWithTheirRows(const IDHolderListBox& list) {
  for (int row = 0; row < list.RowCount(); ++row) {
    EXPECT_EQ("record " + list.GetID(row).StringValue(), list.Cell(row, 0)) << "row " << row;
  }
}

TEST(IDHolderListBox, AddRefusesARecordAlreadyInTheList) {
  testsupport::ScopedMessages messages;
  Host host;
  IDHolderListBox list(host.get());
  list.Add("Alpha", 7);
  list.Add("Widget", 7);
  EXPECT_EQ(list.RowCount(), 1);
  EXPECT_EQ(messages->Texts(), QStringList({"Could not add the row: Widget\n\nThe record is already in this list"}));
  list.Add("Seven as text", QString("7"));
  EXPECT_EQ(list.RowCount(), 1) << "identifiers are compared by their text";
  EXPECT_EQ(messages->shown.size(), 2u);

  // Clearing must forget the identifiers along with the rows, or 7 would be refused again.
  list.DeleteAllRecords();
  list.Add("Alpha again", 7);
  EXPECT_EQ(list.RowCount(), 1) << "an identifier from before the clearing is accepted";
  EXPECT_EQ(list.GetID(0).IntegerValue(), 7);
  EXPECT_EQ(messages->shown.size(), 2u);
}

// Rows handed over without their ids (a maker that knows its records differ) are known by
// their ids all the same: refused again, found, and forgotten when removed.
TEST(IDHolderListBox, RowsGivenWithoutIdsAreKnownByTheirIds) {
  testsupport::ScopedMessages messages;
  Host host;
  IDHolderListBox list(host.get());
  list.Add("Old", 99);
  IDHolderListBox::Records records;
  // The identifiers are out of order on purpose, so that a row's index cannot pass for its
  // identifier.
  for (int id : {3, 1, 2}) {
    ListModel::Row row;
    row.cells.resize(1);
    row.cells[0].text = "record " + QString::number(id);
    row.id = id;
    records.rows.push_back(std::move(row));
  }
  list.ReplaceRecords(std::move(records));
  EXPECT_FALSE(list.isInList(99)) << "the replaced rows' ids go with them";
  EXPECT_TRUE(list.isInList(1));
  list.Add("Again", 2);
  EXPECT_EQ(messages->Texts(), QStringList({"Could not add the row: Again\n\nThe record is already in this list"}));
  // Row 0 holds the identifier 3. Once it is gone, 3 may be added again and lands at the end,
  // which gives the order 1, 2, 3 below.
  list.Remove(0);
  EXPECT_FALSE(list.isInList(3));
  list.Add("record 3", 3);
  EXPECT_EQ(Column(list, 0), QStringList({"record 1", "record 2", "record 3"}));
  ExpectIdsWithTheirRows(list);
}

TEST(IDHolderListBox, GetIDAnswersMinusOneWithoutASingleRow) {
  Host host;
  IDHolderListBox* list = MakeList(host, "Name", {{"a", 10}, {"b", 11}, {"c", 12}});
  // The valid rows are 0 to 2, so -1 and 3 are the nearest indexes outside on either side.
  EXPECT_EQ(list->GetID(-1).IntegerValue(), -1);
  EXPECT_EQ(list->GetID(3).IntegerValue(), -1);
  EXPECT_EQ(list->GetID().IntegerValue(), -1) << "nothing selected";
  list->SetListIndex(1);
  EXPECT_EQ(list->GetID().IntegerValue(), 11);
  // This adds a row to the selection instead of replacing it. With two rows selected there is no
  // single record to name, so the answer is -1, as with none.
  list->SetSelected(2, true);
  EXPECT_EQ(list->GetID().IntegerValue(), -1) << "two rows selected";

  list->Remove(1);
  // The last row moves up to index 1 and must still answer 12.
  EXPECT_EQ(QStringList({list->GetID(0).StringValue(), list->GetID(1).StringValue()}), QStringList({"10", "12"}));
  list->Add("record 11", 11);
  EXPECT_EQ(list->RowCount(), 3) << "a removed record may come back";
}

TEST(IDHolderListBox, RemovingTheSelectedRowLeavesNoSelection) {
  Host host;
  IDHolderListBox* list = MakeList(host, "Name", {{"a", 10}, {"b", 11}, {"c", 12}});
  list->SetSingleSelection(true);
  list->SetListIndex(1);
  int changes = 0;
  QObject::connect(list, &MyListbox::Change, [&changes] { ++changes; });
  list->Remove(1);
  EXPECT_EQ(list->ListIndex(), -1) << "the selection went with its row, not to a neighbour";
  EXPECT_EQ(changes, 1);
  // Index 1 now means the record 12. Removing the row above it moves the selection up together
  // with its record.
  list->SetListIndex(1);
  list->Remove(0);
  EXPECT_EQ(list->GetID().IntegerValue(), 12) << "removing another row keeps the selection";
}

TEST(IDHolderListBox, HeaderPressSortsByTheKindOfTheColumn) {
  const QString jan = SharedLibrary::ShortDateText(QDate(2024, 1, 31));
  const QString feb = SharedLibrary::ShortDateText(QDate(2024, 2, 29));
  const QString dec = SharedLibrary::ShortDateText(QDate(2023, 12, 31));
  struct Case {
    const char* what;
    QString heading;
    std::vector<std::pair<QString, int>> rows;
    QStringList ascending;
    QStringList descending = {};  // empty: the reverse
  };
  // As text "100" comes before "9", so a single "n/a" changes the order of the whole column. The
  // words nan and inf must not count as numbers either. Under a date heading a text that is no
  // date reads as now, which puts it after the stored dates. "40" and "5" are both no dates and so
  // compare as equal: they keep their order in both directions, where numbers or texts would swap
  // in one of them.
  const std::vector<Case> cases = {
      {"numbers as numbers", "Amount", {{"10", 1}, {"9", 2}, {"100", 3}}, {"9", "10", "100"}},
      {"one non-number makes it text", "Amount", {{"10", 1}, {"9", 2}, {"100", 3}, {"n/a", 4}},
       {"10", "100", "9", "n/a"}},
      {"not-a-number and infinity are text", "Amount", {{"10", 1}, {"nan", 2}, {"9", 3}, {"-inf", 4}, {"inf", 5}},
       {"-inf", "10", "9", "inf", "nan"}},
      {"text ignores case", "Name", {{"beta", 1}, {"Alpha", 2}, {"gamma", 3}}, {"Alpha", "beta", "gamma"}},
      {"case is ignored beyond ASCII too", "Name", {{"ÖL", 1}, {"öa", 2}, {"Ob", 3}, {"ΣΑ", 4}, {"σb", 5}},
       {"Ob", "öa", "ÖL", "σb", "ΣΑ"}},
      {"a date heading compares dates", "Due Date", {{feb, 1}, {jan, 2}, {dec, 3}}, {dec, jan, feb}},
      {"Updated counts as a date heading; no date reads as now", "Updated", {{"no date", 1}, {feb, 2}, {dec, 3}},
       {dec, feb, "no date"}},
      {"a date column is not compared as numbers", "DATE", {{"40", 1}, {"5", 2}}, {"40", "5"}, {"40", "5"}},
  };
  for (const Case& c : cases) {
    Host host;
    IDHolderListBox* list = MakeList(host, c.heading, c.rows);
    std::vector<int> pressed;
    QObject::connect(list, &IDHolderListBox::HeaderPressed, [&](int column) { pressed.push_back(column); });
    host.ShowAndFocus();
    // The click lands 5 pixels inside the second column's header, so the first sort goes through
    // the real mouse path.
    QTest::mouseClick(list->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(list->horizontalHeader()->sectionViewportPosition(1) + 5, 5));
    EXPECT_EQ(Column(*list, 1), c.ascending) << c.what;
    ExpectIdsWithTheirRows(*list);
    EXPECT_EQ(pressed, std::vector<int>({1})) << c.what;
    EXPECT_EQ(list->ColumnSortNumber, 1);

    // A second press on the same column reverses the direction; the call takes the place of
    // another click.
    list->PressHeader(1);  // the same header again: descending
    QStringList descending = c.descending;
    if (descending.isEmpty()) std::reverse_copy(c.ascending.begin(), c.ascending.end(), std::back_inserter(descending));
    EXPECT_EQ(Column(*list, 1), descending) << c.what;
    ExpectIdsWithTheirRows(*list);
  }
}

TEST(IDHolderListBox, CellsWithANumberAsSortKeySortByThatNumber) {
  Host host;
  // Money texts are no numbers to the comparison: by text "$1,000.00" would come first.
  IDHolderListBox* list = MakeList(host, "Total", {{"$200.00", 1}, {"$1,000.00", 2}, {"-$5.00", 3}});
  const std::vector<platform::Variant> keys = {200.0, 1000.0, -5};
  // The keys must be set before the sort, while row and key still share an index. By key the order
  // is -5, 200, 1000.
  for (int row = 0; row < 3; ++row) list->SetCellSortKey(row, 1, keys[row]);
  list->PressHeader(1);
  EXPECT_EQ(Column(*list, 1), QStringList({"-$5.00", "$200.00", "$1,000.00"}));
  ExpectIdsWithTheirRows(*list);

  // One key that is no number is enough to make the whole column compare by text. There "$" comes
  // before "-", and "$1" before "$2".
  list->SetCellSortKey(0, 1, QString("a text"));  // the row now holding "-$5.00"
  // Sets ascending order outright and sorts again without a header press, which would have
  // reversed the direction.
  list->SetColumnSortDirection(1, 1);
  list->SortList();
  EXPECT_EQ(Column(*list, 1), QStringList({"$1,000.00", "$200.00", "-$5.00"})) << "a text key: the texts decide";
}

TEST(IDHolderListBox, SortKeepsTheSelectedRecordAndWritesTheDebugLine) {
  testsupport::TempHome home;
  // The switch is shared by the whole program and lets the debug line be written; the log is
  // looked for on the desktop of the temporary home.
  SharedLibrary::TestMode = true;
  Host host;
  IDHolderListBox* list = MakeList(host, "Amount", {{"3", 30}, {"1", 10}, {"2", 20}});
  list->setObjectName("lstTaxes");
  host.ShowAndFocus();
  // Selected before the counter is connected, so this change is not counted. The amount 3 is the
  // largest, and sorting takes the record from row 0 to row 2.
  list->SetListIndex(0);  // the record 30
  int changes = 0;
  QObject::connect(list, &MyListbox::Change, [&] { ++changes; });
  list->PressHeader(1);
  EXPECT_EQ(list->GetID().IntegerValue(), 30) << "the selection goes with its record";
  EXPECT_EQ(list->ListIndex(), 2);
  EXPECT_EQ(changes, 1) << "the selected row moved: one change";
  // After the sort the previous index already equals the new one, as it does after any finished
  // change.
  EXPECT_EQ(list->PrevListIndex, 2);

  IDHolderListBox empty(host.get());
  empty.setObjectName("lstEmpty");
  // An empty list that was not sorted before still writes its line, with column 0 and order 1.
  empty.SortList();
  // Switched off before the checks, so that it does not stay on for the tests that follow.
  SharedLibrary::TestMode = false;
  const QString log = testsupport::ReadTextFile(home.Desktop() + "/Tabrix Debug.txt");
  EXPECT_TRUE(log.contains(": Sorting List: (lstTaxes) SortColumn = 1 | SortOrder = 1\n")) << log.toStdString();
  EXPECT_TRUE(log.contains(": Sorting List: (lstEmpty) SortColumn = 0 | SortOrder = 1\n"));
}

}  // namespace
