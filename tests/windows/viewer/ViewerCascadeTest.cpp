// Choosing a customer shows its projects or its entries, choosing a project its entries, and
// each choice of a child row is remembered in the database.
#include "tests/windows/viewer/ViewerFixture.h"

#include "controls/EntryList.h"
#include "controls/ProjectList.h"
#include "controls/splitter/DirodAzezovoz.h"
#include "records/Customer.h"
#include "records/Project.h"

#include <QFrame>
#include <QSignalSpy>

using namespace viewertest;

namespace {

class ViewerCascade : public ViewerTest {
protected:
  void SetUp() override {
    ViewerTest::SetUp();
    AddThreeCustomers();
    v = FreshViewer();
    ASSERT_TRUE(v);
  }
  QString Remembered(const QString& table, const QString& key) {
    return Sqlite(QString("select last_child_id_selected from %1 where %1_id = %2").arg(table, key));
  }
  bool ProjectAreaShown() {
    const bool shown = v->lstProjects()->isVisible();
    for (QWidget* w : std::initializer_list<QWidget*>{v->lstProjects(), v->rectProject(), v->splitProjEntry()}) {
      EXPECT_EQ(w->isVisible(), shown);
      EXPECT_EQ(w->isEnabled(), shown);
    }
    return shown;
  }
};

TEST_F(ViewerCascade, EachModeShowsItsListsWithTheRememberedRowsSelected) {
  // The first activation chose the first customer, Adams, with its remembered project and entry.
  ASSERT_EQ(v->lstCustomers()->ListIndex(), 0);
  EXPECT_TRUE(ProjectAreaShown());
  EXPECT_EQ(Ids(*v->lstProjects()).size(), 3) << "two projects and the unassociated entries";
  EXPECT_TRUE(Ids(*v->lstProjects()).contains(UnassociatedProjectID));
  EXPECT_EQ(v->lstProjects()->GetID().IntegerValue(), p1);
  EXPECT_EQ(Ids(*v->lstEntries()), (QList<int>{e1, e2}));
  EXPECT_EQ(v->lstEntries()->GetID().IntegerValue(), e2);

  QSignalSpy changes(v->lstCustomers(), &MyListbox::Change);
  Choose("C2");
  EXPECT_EQ(changes.count(), 1);
  EXPECT_FALSE(ProjectAreaShown());
  EXPECT_EQ(v->lstEntries()->geometry().top(), v->lstCustomers()->geometry().top());
  EXPECT_EQ(v->lstEntries()->height(), v->lstCustomers()->height());
  EXPECT_EQ(Ids(*v->lstEntries()).size(), 2);
  EXPECT_EQ(v->lstEntries()->GetID().IntegerValue(), e6);
  EXPECT_EQ(Setting("selected customer"), "1");

  Choose("C3");
  EXPECT_FALSE(ProjectAreaShown());
  EXPECT_EQ(Ids(*v->lstEntries()), (QList<int>{e7}));
  EXPECT_EQ(v->lstEntries()->SelCount(), 0) << "nothing remembered";

  Choose("C1");
  EXPECT_TRUE(ProjectAreaShown());
  const QWidget* bar = v->splitProjEntry();
  EXPECT_EQ(v->lstEntries()->y(), bar->y() + bar->height());
  EXPECT_EQ(v->lstEntries()->height(),
            v->lstCustomers()->height() - v->lstProjects()->height() - bar->height() - 37);

  // No customer: both lists empty, no customer current, the position still stored.
  v->lstCustomers()->SetListIndex(-1);
  Settle();
  EXPECT_EQ(v->lstProjects()->RowCount() + v->lstEntries()->RowCount(), 0);
  EXPECT_FALSE(v->lstCustomers()->CurrentCust);
  EXPECT_EQ(Setting("selected customer"), "-1");
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join("|").toStdString();
}

TEST_F(ViewerCascade, ChoicesOfChildRowsAreRememberedWhereTheyBelong) {
  auto projects = v->lstProjects();
  auto entries = v->lstEntries();
  projects->SetListIndex(RowOf(*projects, p2));
  Settle();
  EXPECT_EQ(Remembered("customer", "'C1'"), QString::number(p2));
  entries->SetListIndex(RowOf(*entries, e3));
  Settle();
  EXPECT_EQ(Remembered("project", QString::number(p2)), QString::number(e3));
  // Clearing the selection of a non-empty list stores -1.
  entries->SetListIndex(-1);
  Settle();
  EXPECT_EQ(Remembered("project", QString::number(p2)), "-1");
  projects->SetListIndex(-1);
  Settle();
  EXPECT_EQ(Remembered("customer", "'C1'"), "-1");

  // The unassociated entries: listed, chosen and their entry chosen without a database change.
  projects->SetListIndex(RowOf(*projects, p1));
  Settle();
  projects->SetListIndex(RowOf(*projects, UnassociatedProjectID));
  Settle();
  EXPECT_EQ(Ids(*entries), (QList<int>{e4}));
  entries->SetListIndex(0);
  Settle();
  EXPECT_EQ(Remembered("customer", "'C1'"), QString::number(p1));
  EXPECT_EQ(Sqlite("select group_concat(last_child_id_selected) from project order by project_id"),
            QString("%1,-1").arg(e2));

  // Another customer empties the lists without storing anything for the previous one.
  Choose("C2");
  EXPECT_EQ(Remembered("customer", "'C1'"), QString::number(p1));
  // An entry of a customer without projects goes to the customer's row; of several, the first.
  entries->SetListIndex(RowOf(*entries, e5));
  Settle();
  EXPECT_EQ(Remembered("customer", "'C2'"), QString::number(e5));
  entries->SelectAll();
  Settle();
  EXPECT_EQ(Remembered("customer", "'C2'"), QString::number(Ids(*entries)[0]));

  // A number holding a quote finds its row.
  AddCustomer("ONEIL", "O'Neil", "CREDITDEBIT");
  const int e8 = AddEntry("ONEIL", 0, 80);
  Sqlite("update customer set customer_id = 'O''Neil' where customer_id = 'ONEIL';"
         "update entry set customer_id = 'O''Neil' where customer_id = 'ONEIL'");
  Reactivate(v);
  Choose("O'Neil");
  ASSERT_EQ(Ids(*entries), (QList<int>{e8}));
  entries->SetListIndex(0);
  Settle();
  EXPECT_EQ(Remembered("customer", "'O''Neil'"), QString::number(e8));
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join("|").toStdString();
}

TEST_F(ViewerCascade, ColumnWidthsAreStoredWhenTheMouseLeavesAndOnClosing) {
  Choose("C1");
  v->lstEntries()->setColumnWidth(0, 200);
  emit v->lstEntries()->MouseExit();
  const QString entryWidths = Setting("column widths entry");
  EXPECT_NE(entryWidths, "1*,2*,1*,1*");
  EXPECT_EQ(entryWidths, v->lstEntries()->ColumnWidths());
  v->lstProjects()->setColumnWidth(1, 150);
  const QString projectWidths = v->lstProjects()->ColumnWidths();
  // A viewer whose project list never showed its columns leaves the stored widths alone.
  Choose("C2");
  v = FreshViewer();  // closes the first viewer, storing its widths
  ASSERT_TRUE(v);
  EXPECT_EQ(Setting("column widths project"), projectWidths);
  Sqlite("update customer set entry_mode = 'CREDITDEBIT'");
  Choose("C2");
  Reactivate(v);
  App::Instance()->CreateNewViewer();
  Settle();
  v->close();
  Settle();
  EXPECT_EQ(Setting("column widths project"), projectWidths);
}

TEST_F(ViewerCascade, ACustomerOrProjectThatCannotBeLoadedIsReported) {
  Sqlite("delete from customer where customer_id = 'C2'");
  Choose("C2");
  ASSERT_EQ(messages->Texts().size(), 1) << messages->Texts().join("|").toStdString();
  EXPECT_EQ(messages->Texts()[0], "Could not load the current customer's information");
  EXPECT_FALSE(v->lstCustomers()->CurrentCust);
  EXPECT_EQ(v->lstEntries()->RowCount(), 0);
  EXPECT_EQ(Setting("selected customer"), QString::number(RowOf(*v->lstCustomers(), "C2")));

  messages->shown.clear();
  Choose("C1");
  Sqlite(QString("delete from project where project_id = %1").arg(p2));
  v->lstProjects()->SetListIndex(RowOf(*v->lstProjects(), p2));
  Settle();
  ASSERT_FALSE(messages->Texts().isEmpty());
  EXPECT_EQ(messages->Texts().last(), "Could not load the current project's information");
  EXPECT_FALSE(v->lstProjects()->CurrentProj);
  EXPECT_EQ(Ids(*v->lstEntries()), (QList<int>{e3})) << "its entries are still listed";
  EXPECT_EQ(v->lstEntries()->SelCount(), 0);
}

}  // namespace
