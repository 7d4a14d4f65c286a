/*
 * Gives the project window tests a viewer to work from, rows to work on and short ways to open the
 * windows. SetUp() loads the preferences, adds two customers and installs a resolver that hands
 * the lists of a TestViewer to whatever asks ViewerLists for them. Tests then insert projects and
 * entries as plain SQL, call Show() to put the viewer on a customer and project, and open a window
 * through the factory. Rows must be inserted before Show(), which fills the lists once. TearDown()
 * closes the windows before it removes the state they share.
 */
#include "tests/windows/project/ProjectFixture.h"

#include "records/Customer.h"
#include "records/Project.h"
#include "frame/WindowFactory.h"
#include "frame/WindowList.h"
#include "windows/project/MoveEntries.h"
#include "windows/project/ProjectWindow.h"
#include "windows/project/ViewerLists.h"

#include <QApplication>

TestViewer::TestViewer()
    : customers(new CustomerList(Content())), projects(new ProjectList(Content())), entries(new EntryList(Content())) {
  setWindowTitle("Viewer");
  AddControl(customers, {10, 10, 200, 300});
  AddControl(projects, {220, 10, 300, 140});
  AddControl(entries, {220, 160, 300, 150});
  // A move takes several entries at once, so the list must allow more than one selected row.
  entries->SetSingleSelection(false);
  resize(540, 360);
  show();
}

// Sets both the selected rows and the current records, which are assigned here directly. With
// project 0 it stops early: no project is current, and the entry list keeps what it had.
void TestViewer::Show(const QString& customerID, int projectID) {
  customers->LoadCustomers();
  for (int row = 0; row < customers->RowCount(); ++row)
    if (customers->GetCustomerID(row) == customerID) customers->SetListIndex(row);
  customers->CurrentCust = std::make_shared<Customer>();
  customers->CurrentCust->Load(customerID, false);
  projects->LoadProjects(customerID);
  // Cleared first, so that a project from an earlier call doesn't remain current when this one
  // asks for none.
  projects->CurrentProj.reset();
  if (projectID == 0) return;
  for (int row = 0; row < projects->RowCount(); ++row)
    if (projects->GetID(row).IntegerValue() == projectID) projects->SetListIndex(row);
  projects->CurrentProj = std::make_shared<Project>();
  projects->CurrentProj->Load(projectID);
  entries->LoadEntriesByCustAndProject(customerID, projectID);
}

void ProjectFixture::SetUp() {
  RecordsTest::SetUp();
  SharedLibrary::Pref = std::make_shared<Prefs>();
  SharedLibrary::Pref->LoadPreferences();
  // The project counter is set to 100, well above the ids the tests pick by hand.
  Sqlite("INSERT INTO customer(customer_id, customer_name, entry_mode, active_flg) VALUES"
         "('C1', 'Acme', 'PROJECTS', 'Y'), ('C2', 'Beta', 'PROJECTS', 'Y');"
         "INSERT OR REPLACE INTO sequence VALUES('project', 100);");
  ViewerLists::SetResolver([](MyWindow* window) {
    ViewerLists::Lists lists;
    // A window that isn't a TestViewer gets a default-made Lists.
    if (auto* viewer = qobject_cast<TestViewer*>(window)) lists = {viewer->customers, viewer->projects, viewer->entries};
    return lists;
  });
}

// Windows close first, while the resolver and preferences still exist. Both are static and would
// otherwise carry over into the next test.
void ProjectFixture::TearDown() {
  CloseAll();
  ViewerLists::SetResolver({});
  SharedLibrary::Pref.reset();
  RecordsTest::TearDown();
}

void ProjectFixture::CloseAll() {
  // A window that refuses to close stays at the front, so the tries are limited to 20 rather than
  // looping forever. The sweep after it catches windows that are not in the list.
  for (int guard = 0; WindowList::Front() && guard < 20; ++guard) WindowList::Front()->close();
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<MyWindow*>(w)) w->close();
  QApplication::processEvents();
}

// Gives nullptr when the factory yields no window or one of another type, so callers assert on the
// result.
ProjectWindow* ProjectFixture::OpenProject(const QString& mode, std::shared_ptr<Project> project,
                                           const QString& customerID, Openers::Caller viewer) {
  MyWindow* w = WindowFactory::OpenNamed(Openers::ProjectWindow, mode, std::move(project), customerID, viewer);
  QApplication::processEvents();
  return qobject_cast<ProjectWindow*>(w);
}

ProjectWindow* ProjectFixture::EditProject(int projectID, Openers::Caller viewer) {
  auto project = Loaded(projectID);
  return OpenProject("EDIT", project, project->CustomerID, viewer);
}

MoveEntries* ProjectFixture::OpenMove(Openers::Caller viewer) {
  MyWindow* w = WindowFactory::OpenNamed(Openers::MoveEntries, viewer);
  QApplication::processEvents();
  return qobject_cast<MoveEntries*>(w);
}

std::shared_ptr<Project> ProjectFixture::Loaded(int projectID) {
  auto project = std::make_shared<Project>();
  // EXPECT rather than ASSERT, which can't be used in a function that returns a value. A failed
  // load still returns a record, never null.
  EXPECT_TRUE(project->Load(projectID));
  return project;
}

void ProjectFixture::AddProject(int id, const QString& customerID, const QString& name, const QString& status,
                                const QString& start, const QString& end, const QString& due) {
  // An empty text becomes NULL and any other is put in quotes. Quotes inside it are not doubled
  // here, so the customer and name are doubled before they are passed: O'Neil becomes 'O''Neil'.
  const auto text = [](const QString& v) { return v.isEmpty() ? QString("NULL") : "'" + v + "'"; };
  Sqlite(QString("INSERT INTO project(project_id, customer_id, project_name, status, start_date, end_date, due_date, "
                 "hours_estimated, current_balance, active_flg) VALUES(%1, %2, %3, '%4', %5, %6, %7, 0, 0, 'Y')")
             .arg(id)
             .arg(text(QString(customerID).replace("'", "''")), text(QString(name).replace("'", "''")), status,
                  text(start), text(end), text(due)));
}

// Writes only the entry: the project's stored balance stays as it was until the project is saved.
// A project id of 0 or less is stored as NULL.
void ProjectFixture::AddEntry(int id, const QString& customerID, int projectID, double finalTotal) {
  Sqlite(QString("INSERT INTO entry(entry_id, customer_id, project_id, entry_date, entry_desc, hours, entry_total, "
                 "final_total, paid_flg, payment_rcvd_flg) VALUES(%1, '%2', %3, '2026 03 0%4 00 00 00', 'Entry %1', "
                 "0, %5, %5, 'N', 'N')")
             .arg(id)
             .arg(QString(customerID).replace("'", "''"))
             .arg(projectID > 0 ? QString::number(projectID) : QString("NULL"))
             .arg(1 + id % 9)
             .arg(finalTotal));
}

int ProjectFixture::Counter(const QString& name) const {
  // A counter with no row gives empty text, which reads as 0.
  return Sqlite("SELECT current_value FROM sequence WHERE sequence_name = '" + name + "'").toInt();
}
