/*
 * Opens a business for each viewer test, fills it with records, finds rows in the viewer's lists
 * and closes everything again. SetUp has to run first, because Sqlite and the settings helpers use
 * the business file and preferences that it opens. Records are created through the record classes,
 * and the remembered selections are then written by SQL into the same file. Choose works on v,
 * which a derived fixture has to set. Steps that open, close or select something end with Settle,
 * so that the next one finds the windows up to date.
 */
#include "tests/windows/viewer/ViewerFixture.h"

#include "app/DateText.h"
#include "controls/CustomerList.h"
#include "controls/IDHolderListBox.h"
#include "controls/MyListbox.h"
#include "records/Customer.h"
#include "records/Entry.h"
#include "records/Project.h"

#include <QCoreApplication>

namespace viewertest {

void ViewerTest::SetUp() {
  ASSERT_TRUE(App::Instance()->Event_Open());
  Settle();
  ASSERT_FALSE(GlobalVariables::BusinessDatabase.isEmpty());
  SetSetting("business name", "Acme Books");
}

void ViewerTest::TearDown() {
  // Each window leaves the list before it is closed, so the loop moves on even if the close is
  // refused. The guard ends it after 50 windows.
  for (int guard = 0; WindowList::Front() && guard < 50; ++guard) {
    MyWindow* w = WindowList::Front();
    WindowList::Remove(w);
    w->close();
  }
  Settle();
  // The windows are gone by now, so none of them can still use the shared objects released here.
  GlobalVariables::ReleaseAll();
  SharedLibrary::Pref.reset();
}

// Qt's processEvents() does not by itself deliver deferred deletes at this level, so they are sent
// explicitly. Handling events can post new ones, hence three rounds.
void ViewerTest::Settle() {
  for (int i = 0; i < 3; ++i) {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

void ViewerTest::AddCustomer(const QString& number, const QString& name, const QString& mode, int lastChild) {
  Customer customer;
  customer.CustomerID = number;
  customer.CustomerName = name;
  customer.EntryMode = mode;
  ASSERT_TRUE(customer.Create(number));
  // Quotes in the number are doubled for SQL: O'Neil becomes O''Neil.
  Sqlite(QStringLiteral("update customer set last_child_id_selected = %1 where customer_id = '%2'")
             .arg(lastChild)
             .arg(QString(number).replace("'", "''")));
}

int ViewerTest::AddProject(const QString& customer, const QString& name, int lastChild) {
  Project project;
  project.ProjectID = project.GetNextSequence();
  project.CustomerID = customer;
  project.ProjectName = name;
  project.Status = QStringLiteral("OPEN");
  project.StartDate = SharedLibrary::TextToDate(QStringLiteral("2009 03 01 00 00 00"));
  EXPECT_TRUE(project.Create());
  Sqlite(QStringLiteral("update project set last_child_id_selected = %1 where project_id = %2").arg(lastChild).arg(project.ProjectID));
  return project.ProjectID;
}

int ViewerTest::AddEntry(const QString& customer, int project, double total, const QString& description, bool payment) {
  Entry entry;
  entry.EntryID = entry.GetNextSequence();
  entry.Cust = std::make_shared<Customer>();
  entry.Cust->CustomerID = customer;
  // Project 0 leaves Proj unset, which makes an entry without a project.
  if (project > 0) {
    entry.Proj = std::make_shared<Project>();
    EXPECT_TRUE(entry.Proj->Load(project));
  }
  entry.EntryTotal = total;
  entry.FinalTotal = total;
  entry.EntryDate = SharedLibrary::TextToDate(QStringLiteral("2009 03 31 10 00 00"));
  entry.Description = description;
  if (payment) entry.PaymentRcvdFlg = QStringLiteral("y");
  EXPECT_TRUE(entry.Create());
  return entry.EntryID;
}

// Trimming removes the line end of the output, so that a count compares equal to "4".
QString ViewerTest::Sqlite(const QString& sql) const {
  return testsupport::RunTool(QStringLiteral("sqlite3"), {GlobalVariables::BusinessDatabase, sql}).trimmed();
}

void ViewerTest::SetSetting(const QString& name, const QString& value) { SharedLibrary::Pref->UpdatePreference(name, value); }

QString ViewerTest::Setting(const QString& name) { return SharedLibrary::Pref->GetPreferenceString(name); }

Viewer* ViewerTest::FreshViewer() {
  QList<MyWindow*> old;
  // The old windows are copied to a list of their own, because closing them changes WindowList.
  // The new viewer opens before they close. The result is null if the front window is not a
  // viewer.
  for (int i = 0; i < WindowList::WindowCount(); ++i) old << WindowList::Window(i);
  App::Instance()->CreateNewViewer();
  Settle();
  auto* viewer = qobject_cast<Viewer*>(WindowList::Front());
  for (MyWindow* w : old) {
    if (w != viewer) w->close();
  }
  Settle();
  if (viewer) WindowList::BringToFront(viewer);
  Settle();
  return viewer;
}

// Another window has to take the front in between, or bringing the viewer forward would change
// nothing and cause no activation.
void ViewerTest::Reactivate(Viewer* viewer) {
  auto* other = new MyWindow;
  other->setWindowTitle(QStringLiteral("Other"));
  other->show();
  WindowList::BringToFront(other);
  Settle();
  other->close();
  Settle();
  WindowList::BringToFront(viewer);
  Settle();
}

void ViewerTest::AddThreeCustomers() {
  // Clears the customers only; a test that calls this again has to delete projects and entries
  // itself.
  Sqlite("delete from customer");
  AddCustomer("C1", "Adams", "PROJECTS");
  p1 = AddProject("C1", "Website");
  p2 = AddProject("C1", "Brochure");
  e1 = AddEntry("C1", p1, 10);
  e2 = AddEntry("C1", p1, 20);
  e3 = AddEntry("C1", p2, 30);
  e4 = AddEntry("C1", 0, 40);
  // The remembered ids exist only after their records are created, so they replace the default -1
  // here.
  Sqlite(QString("update customer set last_child_id_selected = %1 where customer_id = 'C1'").arg(p1));
  Sqlite(QString("update project set last_child_id_selected = %1 where project_id = %2").arg(e2).arg(p1));
  AddCustomer("C2", "Baker", "CREDITDEBIT");
  e5 = AddEntry("C2", 0, 50);
  e6 = AddEntry("C2", 0, 60);
  Sqlite(QString("update customer set last_child_id_selected = %1 where customer_id = 'C2'").arg(e6));
  AddCustomer("C3", "Carter", "CHECKMARKS");
  e7 = AddEntry("C3", 0, 70);
}

void ViewerTest::Choose(const QString& number) {
  v->lstCustomers()->SetListIndex(RowOf(*v->lstCustomers(), number));
  Settle();
}

QList<int> ViewerTest::Ids(const IDHolderListBox& list) {
  QList<int> ids;
  for (int row = 0; row < list.RowCount(); ++row) ids << list.GetID(row).IntegerValue();
  return ids;
}

int ViewerTest::RowOf(const IDHolderListBox& list, int id) { return int(Ids(list).indexOf(id)); }

// Gives -1 for a number that is not listed, which Choose passes on to clear the selection.
int ViewerTest::RowOf(CustomerList& list, const QString& number) {
  for (int row = 0; row < list.RowCount(); ++row) {
    if (list.GetCustomerID(row) == number) return row;
  }
  return -1;
}

QStringList ViewerTest::Column(const MyListbox& list, int column) {
  QStringList cells;
  for (int row = 0; row < list.RowCount(); ++row) cells << list.Cell(row, column);
  return cells;
}

QString ViewerTest::Selected(const MyListbox& list) {
  QStringList rows;
  for (int row = 0; row < list.RowCount(); ++row) {
    if (list.Selected(row)) rows << QString::number(row);
  }
  return rows.join(",");
}

}  // namespace viewertest
