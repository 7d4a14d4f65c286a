/*
 * Checks that stored settings decide which columns the project and entry lists show, in what
 * order, and which column sorts them and in which direction. A test writes settings through Apply
 * and then loads a list; the settings take effect in that load, which also writes the sort order
 * back in its full form. The tests therefore read the setting again after loading. Apply must come
 * before the load it is meant for, and a list loaded twice shows what carries over from its first
 * load.
 */
#include "controls/EntryList.h"
#include "controls/ProjectList.h"

#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "tests/controls/RecordListsFixture.h"

#include <QHeaderView>
#include <QTest>

namespace {

using Settings = std::vector<std::pair<QString, QString>>;

class ListColumnsTest : public RecordListsTest {
protected:
  void SetUp() override {
    RecordListsTest::SetUp();
    AddCustomer("C1", "One", "PROJECTS");
  }

  // The host is the list's parent and deletes it at the end; a test may delete it sooner, since Qt
  // then takes it off the parent.
  ProjectList* NewProjectList() {
    auto* list = new ProjectList(host.get());
    list->setGeometry(10, 10, 600, 300);
    list->show();
    return list;
  }
  EntryList* NewEntryList() {
    auto* list = new EntryList(host.get());
    list->setGeometry(10, 10, 600, 300);
    list->show();
    return list;
  }
  // Starts from the defaults so that nothing set by an earlier case of the same test reaches the
  // next one.
  void Apply(const Settings& settings) {
    SetDefaultSettings();
    for (const auto& [name, value] : settings) SetSetting(name, value);
  }
};

TEST_F(ListColumnsTest, TheSettingsGiveTheHeadingsInTheirOrder) {
  struct Case {
    const char* what;
    Settings settings;
    QStringList headings;
  };
  // A smaller position comes first. Name set to "03" ties with Description, and the tie goes by
  // heading, so D comes before N. The case that hides every column must stay last, because the
  // check after the loop relies on its state.
  const std::vector<Case> cases = {
      {"defaults", {}, {"Start Date", "Name", "Description", "Current Balance", "Status"}},
      {"equal positions in heading order",
       {{"project column Name", "03"}},
       {"Start Date", "Description", "Name", "Current Balance", "Status"}},
      {"00 before 01",
       {{"project column PO Number", "00"}},
       {"PO Number", "Start Date", "Name", "Description", "Current Balance", "Status"}},
      {"99 hides", {{"project column Start Date", "99"}}, {"Name", "Description", "Current Balance", "Status"}},
      {"every column hidden: one blank column",
       {{"project column Start Date", "99"},
        {"project column Name", "99"},
        {"project column Description", "99"},
        {"project column Current Balance", "99"},
        {"project column Status", "99"}},
       {" "}},
  };
  // Twelve projects and one row for the entry with project 0 make the 13 rows expected below. The
  // count must hold even when no column is shown.
  for (int i = 0; i < 12; ++i) AddProject("C1", QString("P%1").arg(i));
  AddEntry("C1", 0, 5);
  ProjectList* list = NewProjectList();
  for (const Case& c : cases) {
    Apply(c.settings);
    list->LoadProjects("C1");
    EXPECT_EQ(Headings(*list), c.headings) << c.what;
    EXPECT_EQ(list->RowCount(), 13) << c.what;
  }
  EXPECT_TRUE(list->ShownHeadings().isEmpty());
  EXPECT_TRUE(messages->shown.empty()) << "a list without columns is no error";
}

TEST_F(ListColumnsTest, TheStoredSortOrderChoosesTheColumnAndIsStoredAgain) {
  struct Case {
    QString stored;
    int column;
    int direction;
    QString storedAfter;
  };
  // Shown: Start Date, Description, Name, Current Balance, Status.
  const std::vector<Case> cases = {
      {"project.project_name DESC", 2, -1, "project.project_name DESC"},
      {"project.project_name", 2, 1, "project.project_name ASC"},
      {"project.project_name ASC", 2, 1, "project.project_name ASC"},
      {"PROJECT.Project_Name desc", 2, -1, "project.project_name DESC"},
      {"project.status ASC", 4, 1, "project.status ASC"},
      {"project.due_date DESC", 0, 1, "project.start_date ASC"},  // hidden: a new list's first column
      {"start_date DESC", 0, -1, "project.start_date DESC"},      // the store's own default
      {"project_name DESC", 2, -1, "project.project_name DESC"},
  };
  // Added in neither ascending nor descending order, and in mixed case: a plain character
  // comparison would put "alpha" after "Charlie".
  for (const char* name : {"Bravo", "alpha", "Charlie"}) AddProject("C1", name);
  for (const Case& c : cases) {
    // Moves Name from its default place 1 to place 2, so a column number taken from the default
    // order would fail.
    Apply({{"project column Description", "02"}, {"project column Name", "03"}, {"project sort order", c.stored}});
    // The case with a hidden column expects the first column of a list that has not been sorted
    // yet, so each case needs a new list.
    ProjectList* list = NewProjectList();
    list->LoadProjects("C1");
    EXPECT_EQ(list->ColumnSortNumber, c.column) << c.stored.toStdString();
    EXPECT_EQ(list->ColumnSortDirection(c.column), c.direction) << c.stored.toStdString();
    EXPECT_EQ(Setting("project sort order"), c.storedAfter);
    // The projects are given nothing but names, so only a sort by Name has a known row order.
    if (c.column == 2) {
      const QStringList ascending = {"alpha", "Bravo", "Charlie"};
      QStringList expected = ascending;
      if (c.direction < 0) std::reverse(expected.begin(), expected.end());
      EXPECT_EQ(Column(*list, 2), expected) << c.stored.toStdString();
    }
    delete list;
  }
}

TEST_F(ListColumnsTest, TheFlatRatePairIsStoredAndRestoredAsOneName) {
  const QString pair = "entry.flat_rate_manual_amt,flat_rate.flat_rate_amt DESC";
  // Four columns show by default, so position "05" makes this the fifth, column 4. The comma
  // belongs to the name, and the one DESC at the end applies to the pair.
  Apply({{"entry column Flat Rate Amount", "05"}, {"entry sort order", pair}});
  EntryList* list = NewEntryList();
  list->LoadEntriesByCustAndProject("C1", 0);
  EXPECT_EQ(list->ColumnSortNumber, 4);
  EXPECT_EQ(list->ColumnSortDirection(4), -1);
  EXPECT_EQ(Setting("entry sort order"), pair);
}

TEST_F(ListColumnsTest, AHeaderPressStoresTheColumnAndItsDirection) {
  for (const char* description : {"b", "c", "a"}) AddEntry("C1", 0, 1, description);
  EntryList* list = NewEntryList();
  host.ShowAndFocus();
  list->LoadEntriesByCustAndProject("C1", 0);
  EXPECT_EQ(Setting("entry sort order"), "entry.entry_date DESC") << "the first load stores the default's full name";
  // Finds the heading's place anew at each press, as a load or a sort may have changed the widths.
  const auto press = [&](int column) {
    QTest::mouseClick(list->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(list->horizontalHeader()->sectionViewportPosition(column) + 5, 5));
  };
  // The first press on a column that is not the sorted one sorts it ascending; the second press
  // turns it round.
  press(1);
  EXPECT_EQ(Setting("entry sort order"), "entry.entry_desc ASC");
  EXPECT_EQ(Column(*list, 1), QStringList({"a", "b", "c"}));
  press(1);
  EXPECT_EQ(Setting("entry sort order"), "entry.entry_desc DESC");
  list->LoadEntriesByCustAndProject("C1", 0);
  EXPECT_EQ(Column(*list, 1), QStringList({"c", "b", "a"})) << "the next load restores it";
  EXPECT_EQ(Setting("entry sort order"), "entry.entry_desc DESC");
}

TEST_F(ListColumnsTest, AKeptSortColumnPastTheShownColumnsFallsBackToTheFirst) {
  AddEntry("C1", 0, 1);
  EntryList* list = NewEntryList();
  Apply({{"entry sort order", "entry.final_total DESC"}});
  list->LoadEntriesByCustAndProject("C1", 0);
  // Without a kept column 3 the second load would prove nothing, so the test stops here.
  ASSERT_EQ(list->ColumnSortNumber, 3);
  // Two columns are left, 0 and 1, and Hours is not among them. The setting names no shown column
  // and the kept number 3 is out of range, so the list goes to column 0, ascending.
  Apply({{"entry column Entry Total", "99"}, {"entry column Total", "99"}, {"entry sort order", "entry.hours ASC"}});
  list->LoadEntriesByCustAndProject("C1", 0);
  EXPECT_EQ(list->ColumnSortNumber, 0);
  EXPECT_EQ(Setting("entry sort order"), "entry.entry_date ASC");
}

TEST_F(ListColumnsTest, OnlyTheEntryListsMoneyColumnsAreRightAligned) {
  AddEntry("C1", 0, 1);
  EntryList* entries = NewEntryList();
  entries->LoadEntriesByCustAndProject("C1", 0);
  const auto alignments = [](const MyListbox& list) {
    QList<int> result;
    for (int column = 0; column < list.ColumnCount(); ++column) result << list.Model().ColumnAlignment(column);
    return result;
  };
  const int right = ListModel::AlignRight;
  const int plain = ListModel::AlignDefault;
  EXPECT_EQ(alignments(*entries), QList<int>({plain, plain, right, right}));
  // A plain heading moves into a money column's place.
  Apply({{"entry column Entry Total", "99"}, {"entry column Hours", "03"}, {"entry column Shipping Charge", "00"}});
  // Columns 2 and 3 were right-aligned by the first load and now hold Description and Hours, so
  // the load must set them back as well as align columns 0 and 4.
  entries->LoadEntriesByCustAndProject("C1", 0);
  EXPECT_EQ(Headings(*entries), QStringList({"Shipping Charge", "Date", "Description", "Hours", "Total"}));
  EXPECT_EQ(alignments(*entries), QList<int>({right, plain, plain, plain, right}));

  ProjectList* projects = NewProjectList();
  projects->LoadProjects("C1");
  EXPECT_EQ(alignments(*projects), QList<int>({plain, plain, plain, plain, plain}));
}

}  // namespace
