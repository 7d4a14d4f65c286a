/*
 * Checks the list of one customer's projects against a real database filled through the fixture.
 * Each test stores customers, projects, entries and settings, calls LoadProjects with a customer
 * number, and compares headings, cells and row identifiers. Entries that belong to no project are
 * gathered in a single automatic row with the identifier -1978. Settings decide the columns, their
 * order, their widths and the sorting; they must be stored before LoadProjects, and changing one
 * calls for another load.
 */
#include "controls/ProjectList.h"

#include "app/LocaleText.h"
#include "tests/controls/RecordListsFixture.h"

#include <QDate>

namespace {

class ProjectListTest : public RecordListsTest {
protected:
  // The second customer exists so that tests can give it records that must not turn up in the
  // first one's list. The list is created as a child of the host before the host is shown.
  void SetUp() override {
    RecordListsTest::SetUp();
    AddCustomer("C1", "One", "PROJECTS");
    AddCustomer("C2", "Two", "PROJECTS");
    list = new ProjectList(host.get());
    list->setGeometry(10, 10, 600, 300);
    host.ShowAndFocus();
  }

  ProjectList* list = nullptr;
};

TEST_F(ProjectListTest, EntriesWithoutProjectGiveOneItalicAutomaticRow) {
  AddEntry("C1", 0, 10);
  AddEntry("C1", 0, 20);
  // The third entry has a project, and another customer, so it must add no row. The two loose
  // entries before it share one row.
  AddEntry("C2", AddProject("C2", "Other"), 5);
  list->LoadProjects("C1");
  EXPECT_EQ(Ids(*list), QStringList({"-1978"}));
  EXPECT_EQ(Headings(*list), QStringList({"Start Date", "Name", "Description", "Current Balance", "Status"}));
  EXPECT_EQ(list->Cell(0, 1), "Unassociated Entries");
  EXPECT_TRUE(list->Model().CellAt(0, 1).Extras().italic);
  for (int column : {0, 2, 3, 4}) EXPECT_EQ(list->Cell(0, column), "") << column;
  EXPECT_TRUE(messages->shown.empty());
}

TEST_F(ProjectListTest, ACustomerWithoutProjectsOrLooseEntriesShowsOnlyTheHeadings) {
  AddEntry("C2", 0, 10);
  SetSetting("column widths project", "1*,1*,2*,1*,1*");
  list->LoadProjects("C1");
  EXPECT_EQ(list->RowCount(), 0);
  EXPECT_TRUE(list->HasHeading());
  EXPECT_EQ(list->ColumnCount(), 5);
  // The share 2* should be twice as wide as 1*; the tolerance of 2 pixels allows for rounding.
  EXPECT_NEAR(list->columnWidth(2), 2 * list->columnWidth(1), 2) << "the widths setting";
}

TEST_F(ProjectListTest, TheAutomaticRowStandsInTheFirstNameOrDescriptionColumn) {
  struct Case {
    std::vector<std::pair<QString, QString>> settings;
    QString heading;
  };
  // The text goes into whichever of Name and Description stands first: with Description at 01 it
  // comes before Name and takes the text. With both set to 99, the leftmost column takes it, which
  // is Start Date by default and Status once that is set to 00.
  const std::vector<Case> cases = {
      {{}, "Name"},
      {{{"project column Name", "99"}}, "Description"},
      {{{"project column Description", "01"}, {"project column Start Date", "02"}}, "Description"},
      {{{"project column Name", "99"}, {"project column Description", "99"}}, "Start Date"},
      {{{"project column Name", "99"}, {"project column Description", "99"}, {"project column Status", "00"}},
       "Status"},
  };
  AddEntry("C1", 0, 10);
  for (const Case& c : cases) {
    // The defaults are restored for each case, otherwise a column moved by the case before would
    // stay moved.
    SetDefaultSettings();
    for (const auto& [name, value] : c.settings) SetSetting(name, value);
    list->LoadProjects("C1");
    const int column = int(Headings(*list).indexOf(c.heading));
    // A heading that is not shown gives -1, and the test must stop before using that as a column.
    ASSERT_GE(column, 0) << c.heading.toStdString();
    EXPECT_EQ(list->Cell(0, column), "Unassociated Entries") << c.heading.toStdString();
    EXPECT_TRUE(list->Model().CellAt(0, column).Extras().italic);
  }
}

TEST_F(ProjectListTest, CellsShowShortDatesMoneyAndTheStoredText) {
  SetSetting("currency", "£");
  // The numbers 06 and 07 place these two columns after the five default ones.
  SetSetting("project column Due Date", "06");
  SetSetting("project column Hours Current", "07");
  const int id = AddProject("C1", "Roof", "New tiles", "2009 03 05 00 00 00");
  AddEntry("C1", id, 1250);
  list->LoadProjects("C1");
  ASSERT_EQ(list->RowCount(), 1);
  EXPECT_EQ(Headings(*list), QStringList({"Start Date", "Name", "Description", "Current Balance", "Status", "Due Date",
                                          "Hours Current"}));
  const QString hours = Sqlite(QString("SELECT hours_current FROM project WHERE project_id = %1").arg(id));
  // There is one row, so each call gives a single text and the sum reads the row from left to
  // right. The amount 1250 becomes £1,250.00, and a due date that was not given shows as an empty
  // cell.
  EXPECT_EQ(Column(*list, 0) + Column(*list, 1) + Column(*list, 2) + Column(*list, 3) + Column(*list, 4) +
                Column(*list, 5) + Column(*list, 6),
            QStringList({SharedLibrary::ShortDateText(QDate(2009, 3, 5)), "Roof", "New tiles", "£1,250.00", "OPEN", "",
                         hours}));
}

TEST_F(ProjectListTest, TenProjectsAndLooseEntriesGiveElevenRowsWithTheirIdentifiers) {
  for (int i = 0; i < 10; ++i) AddProject("C1", QString("Project %1").arg(i));
  AddProject("C2", "Not this one");
  AddEntry("C1", 0, 10);
  list->LoadProjects("C1");
  QStringList ids = Ids(*list);
  ids.sort();
  // Both sides are sorted as text, so the test compares which identifiers are listed and not their
  // order. The other customer's project is missing from the expected list.
  QStringList stored = Sqlite("SELECT project_id FROM project WHERE customer_id = 'C1'").split('\n') << "-1978";
  stored.sort();
  EXPECT_EQ(ids, stored);
  for (int row = 0; row < list->RowCount(); ++row) {
    // Looks up each name by the row's own identifier, which would expose identifiers that had
    // slipped against their rows. The automatic row has no record to look up.
    const QString id = list->GetID(row).StringValue();
    if (id == "-1978") continue;
    EXPECT_EQ(list->Cell(row, 1), Sqlite("SELECT project_name FROM project WHERE project_id = " + id));
  }
}

TEST_F(ProjectListTest, TheAutomaticRowSortsAmongTheDatesAsADateOfToday) {
  const int later = AddProject("C1", "Later", "", "2009 03 01 00 00 00");
  const int earlier = AddProject("C1", "Earlier", "", "2008 01 01 00 00 00");
  AddEntry("C1", 0, 10);
  // Both stored dates lie in the past, so a row dated today comes last in ascending order and
  // first in descending order.
  SetSetting("project sort order", "project.start_date ASC");
  list->LoadProjects("C1");
  EXPECT_EQ(Ids(*list), QStringList({QString::number(earlier), QString::number(later), "-1978"}));
  SetSetting("project sort order", "project.start_date DESC");
  list->LoadProjects("C1");
  EXPECT_EQ(Ids(*list), QStringList({"-1978", QString::number(later), QString::number(earlier)}));
}

TEST_F(ProjectListTest, ACustomerNumberWithAQuoteIsOnlyText) {
  // The customer window refuses quotes in numbers, but an imported business may hold one.
  Sqlite("INSERT INTO customer (customer_id, customer_name, entry_mode) VALUES ('O''Neil', 'O''Neil', 'PROJECTS')");
  const int id = AddProject("O'Neil", "Porch");
  AddEntry("O'Neil", 0, 10);
  list->LoadProjects("O'Neil");
  EXPECT_EQ(Ids(*list).size(), 2);
  EXPECT_TRUE(Ids(*list).contains(QString::number(id)));
  // The number is handed to the query as a value, so this whole text is compared with the customer
  // numbers and matches none.
  list->LoadProjects("x' OR '1' = '1");
  EXPECT_EQ(list->RowCount(), 0);
}

TEST_F(ProjectListTest, TheQueryHasThreeLinesAndReachesTheDebugLog) {
  list->LoadProjects("C1");
  // The identifier is selected ahead of the visible columns because it becomes the row's
  // identifier and not a cell. The customer number appears as a placeholder and is not part of the
  // text.
  EXPECT_EQ(list->GetQuery(),
            "SELECT   project.project_id, project.start_date, project.project_name, project.project_desc, "
            "project.current_balance, project.status\n"
            "FROM     project\n"
            "WHERE    project.customer_id = ?\n");
  const QString log = DebugLog();
  EXPECT_TRUE(log.contains("ENTERING ProjectList.LoadProjects()"));
  EXPECT_TRUE(log.contains(": SELECT   project.project_id, project.start_date"));
  // The query text must be logged after GetQuery has been left, so it belongs to LoadProjects.
  EXPECT_LT(log.indexOf("LEAVING  ProjectList.GetQuery()"), log.indexOf(": SELECT   project.project_id"));
  EXPECT_TRUE(log.contains("LEAVING  ProjectList.LoadProjects()"));
}

}  // namespace
