/*
 * Gives each test a fresh business database in its own temporary home and makes it the current one
 * through the process-wide GlobalVariables and SharedLibrary. The settings helpers and Sqlite use
 * what SetUp made, so they work only between SetUp and TearDown. Rows go in through the record
 * classes, while Sqlite opens the same file from another process, and the static helpers flatten a
 * list into strings that a test can compare whole.
 */
#include "tests/controls/RecordListsFixture.h"

#include "app/DateText.h"
#include "app/GlobalVariables.h"
#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "controls/IDHolderListBox.h"
#include "db/SequenceController.h"
#include "records/Customer.h"
#include "records/Entry.h"
#include "records/Project.h"
#include "records/ProjectEntryLinks.h"

void RecordListsTest::SetUp() {
  const QString file = home.Path() + "/Business Database";
  // A temporary controller creates the file and is gone by the end of the line; a second one on
  // the same path is kept. If this fails, GoogleTest skips the test body but still runs TearDown.
  ASSERT_TRUE(ConnectionController(file).CreateDatabase());
  ctrl = std::make_shared<ConnectionController>(file);
  GlobalVariables::ConnController = ctrl;
  GlobalVariables::Sequences = std::make_shared<SequenceController>();
  RegisterProjectEntryLinks();
  SharedLibrary::Pref = std::make_shared<Prefs>();
  SharedLibrary::Pref->SetDefaultPreferences();
  SharedLibrary::TestMode = true;
  host->resize(700, 400);
}

void RecordListsTest::TearDown() {
  SharedLibrary::TestMode = false;
  SharedLibrary::Pref.reset();
  // ctrl still holds a share of the controller here, so the controller outlives this call.
  GlobalVariables::ReleaseAll();
  ctrl.reset();
}

void RecordListsTest::AddCustomer(const QString& number, const QString& name, const QString& mode) {
  Customer customer;
  customer.CustomerID = number;
  customer.CustomerName = name;
  customer.EntryMode = mode;
  ASSERT_TRUE(customer.Create(number));
}

int RecordListsTest::AddProject(const QString& customer, const QString& name, const QString& description,
                                const QString& startDate) {
  Project project;
  // Taken before Create, so the number is returned even when Create fails; EXPECT_TRUE then marks
  // the test failed and lets it go on.
  project.ProjectID = project.GetNextSequence();
  project.CustomerID = customer;
  project.ProjectName = name;
  project.ProjectDesc = description;
  project.Status = QStringLiteral("OPEN");
  if (!startDate.isEmpty()) project.StartDate = SharedLibrary::TextToDate(startDate);
  EXPECT_TRUE(project.Create());
  return project.ProjectID;
}

int RecordListsTest::AddEntry(const QString& customer, int project, double total, const QString& description,
                              const QString& date) {
  Entry entry;
  entry.EntryID = entry.GetNextSequence();
  // The customer carries just its identifier, while a project is loaded and so must have been
  // added first.
  entry.Cust = std::make_shared<Customer>();
  entry.Cust->CustomerID = customer;
  if (project > 0) {
    entry.Proj = std::make_shared<Project>();
    EXPECT_TRUE(entry.Proj->Load(project));
  }
  entry.EntryTotal = total;
  entry.FinalTotal = total;
  entry.EntryDate = SharedLibrary::TextToDate(date);
  entry.Description = description;
  EXPECT_TRUE(entry.Create());
  return entry.EntryID;
}

void RecordListsTest::SetSetting(const QString& name, const QString& value) {
  SharedLibrary::Pref->UpdatePreference(name, value);
}

void RecordListsTest::SetDefaultSettings() { SharedLibrary::Pref->SetDefaultPreferences(); }

QString RecordListsTest::Setting(const QString& name) const {
  return SharedLibrary::Pref->GetPreferenceString(name);
}

// Sees only what has been committed to the file; trimmed() drops the newline that sqlite3 prints
// last.
QString RecordListsTest::Sqlite(const QString& sql) const {
  return testsupport::RunTool("sqlite3", {ctrl->DatabaseFile(), sql}).trimmed();
}

QString RecordListsTest::DebugLog() const { return testsupport::ReadTextFile(home.Desktop() + "/Tabrix Debug.txt"); }

QStringList RecordListsTest::Column(const MyListbox& list, int column) {
  QStringList cells;
  for (int row = 0; row < list.RowCount(); ++row) cells << list.Cell(row, column);
  return cells;
}

QStringList RecordListsTest::Headings(const MyListbox& list) {
  QStringList headings;
  for (int column = 0; column < list.ColumnCount(); ++column) headings << list.Heading(column);
  return headings;
}

QStringList RecordListsTest::Ids(const IDHolderListBox& list) {
  QStringList ids;
  for (int row = 0; row < list.RowCount(); ++row) ids << list.GetID(row).StringValue();
  return ids;
}
