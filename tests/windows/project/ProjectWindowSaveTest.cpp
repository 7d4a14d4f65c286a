// Saving from the project window, observed in the database file with the sqlite3 program.
#include "controls/DateEditField.h"
#include "controls/IDHolderPopup.h"
#include "controls/MyEditField.h"
#include "controls/MyEditFieldMultiline.h"
#include "app/LocaleText.h"
#include "records/Project.h"
#include "tests/app/FileSizeLimit.h"
#include "tests/windows/project/ProjectFixture.h"
#include "windows/project/ProjectWindow.h"

#include <QApplication>
#include <QTest>

namespace {

// Fills in the project window, presses its action button and reads the outcome from the project
// table. A save that succeeds closes the window; one that is refused leaves it open with a
// message, so Press reports which of the two happened and Row shows what was stored. SetUp fixes
// the clock at 14 December 2026, 15:30, which makes the start date filled in for a blank field
// predictable. Rows a test needs are inserted before the window opens, because the window shows
// the project as it was loaded then.
class ProjectSave : public ProjectFixture {
protected:
  void SetUp() override {
    ProjectFixture::SetUp();
    clock = std::make_unique<testsupport::ScopedClock>(QDateTime(QDate(2026, 12, 14), QTime(15, 30)));
  }
  void TearDown() override {
    // The steps of SetUp are undone in reverse: the fixed clock goes first, and the base fixture
    // is then taken down without it.
    clock.reset();
    ProjectFixture::TearDown();
  }
  // The column text goes into the query as it stands, so expressions such as count(*) or end_date
  // IS NULL work too. Several columns come back joined by a vertical bar.
  QString Row(int id, const QString& columns) const {
    return Sqlite(QString("SELECT %1 FROM project WHERE project_id = %2").arg(columns).arg(id));
  }
  // Gives a date in the short form the application itself writes, so typed dates match the locale
  // the test runs in.
  static QString Short(int y, int m, int d) { return SharedLibrary::ShortDateText(QDate(y, m, d)); }
  // Presses the action button; true when the window closed.
  static bool Press(QPointer<ProjectWindow>& w) {
    w->btnAction()->click();
    QApplication::processEvents();
    // The window may be destroyed or just hidden after closing. The QPointer comes in by
    // reference, so the caller's own pointer is the one examined.
    return w.isNull() || !w->isVisible();
  }
  std::unique_ptr<testsupport::ScopedClock> clock;
};

TEST_F(ProjectSave, ANewProjectWithEveryFieldEmpty) {
  QPointer<ProjectWindow> w = OpenProject("NEW", nullptr, "C1");
  ASSERT_TRUE(w);
  EXPECT_EQ(w->txtStartDate()->text(), "") << "a new project shows no start date";
  // Return in a single-line field presses the default button.
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  w->txtPONumber()->setFocus();
  QTest::keyClick(w->txtPONumber(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_TRUE(w.isNull() || !w->isVisible());
  // 101 is the first identifier drawn in the fresh business. The start field was shown empty, yet
  // the fixed day is stored with its time set to midnight; the other two dates stay NULL.
  EXPECT_EQ(Row(101, "customer_id, project_name, status, start_date, end_date IS NULL, due_date IS NULL, "
                     "hours_estimated"),
            "C1||OPEN|2026 12 14 00 00 00|1|1|0.0");
  EXPECT_TRUE(Messages().isEmpty());
}

// A new project opened while the disk refuses writes gets no identifier; the press that finds
// room draws one and stores what was typed, never "The project has no identifier."
TEST_F(ProjectSave, AProjectOpenedOnAFullDiskIsStoredOnceThereIsRoom) {
  QPointer<ProjectWindow> w;
  {
    // The limit lasts as long as this block, so the window is opened and first pressed without
    // room, and the press after the block has it.
    testsupport::FileSizeLimit full(1000);
    // If the limit did not take hold, the first press would simply succeed, so the test stops
    // here.
    ASSERT_TRUE(full.active);
    w = OpenProject("NEW", nullptr, "C1");
    ASSERT_TRUE(w);
    w->txtProjectName()->setText("Typed while the disk was full");
    EXPECT_FALSE(Press(w));
    ASSERT_FALSE(Messages().isEmpty());
    EXPECT_EQ(Messages().last(), "Database Error: Could not issue a new identifier for project\n\ndisk I/O error");
  }
  EXPECT_TRUE(Press(w)) << Messages().join(" / ").toStdString();
  // The row is looked up by the typed name because its identifier was drawn late; project_id > 0
  // shows that it got one.
  EXPECT_EQ(Sqlite("SELECT project_id > 0, customer_id FROM project WHERE project_name = 'Typed while the disk was full'"),
            "1|C1");
  EXPECT_FALSE(Messages().join(" ").contains("no identifier"));
}

TEST_F(ProjectSave, DatesAreCheckedInOrderAndAgainstTheStart) {
  struct Case {
    const char* what;
    QString start, end, due;
    QString message;        // "" when stored
    const char* focusField;  // where the focus goes after a refused date
  };
  const QString start = Short(2026, 3, 10);
  // The start is 10 March 2026, so an end on the 10th is stored and one on the 9th refused. A
  // start of spaces counts as blank and becomes the fixed day, 14 December, which end and due may
  // equal. With both end and due unreadable only the end is reported, since checking stops at the
  // first problem.
  const std::vector<Case> cases = {
      {"end = start", start, start, "", "", nullptr},
      {"blank start", "   ", Short(2026, 12, 14), Short(2026, 12, 14), "", nullptr},
      {"end a day early", start, Short(2026, 3, 9), "", "Starting date should not be after ending date", nullptr},
      {"due a day early", start, "", Short(2026, 3, 9), "Starting date should not be after due date", nullptr},
      {"start no date", "soon", "", "", "Project start date entered is invalid, please enter a valid date",
       "txtStartDate"},
      {"end and due no dates", start, "later", "never",
       "Project end date entered is invalid, please enter a valid date", "txtEndDate"},
      {"due no date", start, "", "never", "Project due date entered is invalid, please enter a valid date",
       "txtDueDate"},
  };
  for (const Case& c : cases) {
    messages->shown.clear();
    // Has to be read before opening, because a new window draws its identifier at once; the next
    // number is therefore the one this project will use.
    const int id = Counter("project") + 1;
    QPointer<ProjectWindow> w = OpenProject("NEW", nullptr, "C1");
    ASSERT_TRUE(w);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->txtStartDate()->setText(c.start);
    w->txtEndDate()->setText(c.end);
    w->txtDueDate()->setText(c.due);
    const bool closed = Press(w);
    EXPECT_EQ(closed, c.message.isEmpty()) << c.what;
    EXPECT_EQ(Messages(), c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.what;
    // count(*) gives a plain 0 for a project that was not stored, so both outcomes can be compared
    // as text.
    EXPECT_EQ(Row(id, "count(*)"), c.message.isEmpty() ? "1" : "0") << c.what;
    // The focus is checked for unreadable dates only; the cases about the order of two dates leave
    // it open.
    if (c.focusField) {
      EXPECT_EQ(QApplication::focusWidget()->objectName(), c.focusField) << c.what;
    }
    if (w) w->close();
    QApplication::processEvents();
  }
}

TEST_F(ProjectSave, TheStoredStatusFollowsTheChoiceAndTheBalance) {
  AddProject(7, "C1", "Roof", "OPEN");
  AddEntry(1, "C1", 7, 80);
  struct Case {
    int row;
    const char* stored;
  };
  // The rows are 0 Open, 1 Invoiced, 2 Closed and 3 Cancelled. With 80 still owed, choosing Closed
  // stores OPEN, while Invoiced and Cancelled are kept as chosen.
  for (const Case& c : std::vector<Case>{{2, "OPEN"}, {1, "INVOICED"}, {3, "CANCELLED"}, {0, "OPEN"}}) {
    QPointer<ProjectWindow> w = EditProject(7);
    ASSERT_TRUE(w);
    w->popStatus()->SetListIndex(c.row);
    EXPECT_TRUE(Press(w));
    EXPECT_EQ(Row(7, "status || '|' || current_balance"), QString(c.stored) + "|80.0") << c.row;
  }
  // A paid-up project is closed by its balance.
  Sqlite("UPDATE entry SET final_total = 0");
  QPointer<ProjectWindow> w = EditProject(7);
  // The choice is Open, but with the entry set to 0 nothing is owed, and the project is stored as
  // CLOSED.
  w->popStatus()->SetListIndex(0);
  EXPECT_TRUE(Press(w));
  EXPECT_EQ(Row(7, "status"), "CLOSED");
}

TEST_F(ProjectSave, ARefusedInvoicedSaveLeavesNothingBehind) {
  AddProject(7, "C1", "Roof", "OPEN");
  AddEntry(1, "C1", 7, 80);
  QPointer<ProjectWindow> w = EditProject(7);
  ASSERT_TRUE(w);
  // Invoiced is chosen for an attempt that fails on the end date, 1 February against a start of 1
  // March. The second press chooses Open, and the row must show that and no trace of the first
  // attempt.
  w->popStatus()->SetListIndex(1);
  w->txtEndDate()->setText(Short(2026, 2, 1));  // before the start: refused
  EXPECT_FALSE(Press(w));
  w->txtEndDate()->setText("");
  w->popStatus()->SetListIndex(0);
  EXPECT_TRUE(Press(w));
  EXPECT_EQ(Row(7, "status"), "OPEN");
}

TEST_F(ProjectSave, FieldsAreStoredAsTypedAndAClearedDateIsCleared) {
  AddProject(7, "C1", "Roof", "OPEN", "2026 03 01 00 00 00", "2026 03 31 00 00 00", "2026 04 30 00 00 00");
  QPointer<ProjectWindow> w = EditProject(7);
  ASSERT_TRUE(w);
  w->txtProjectName()->setText("  Attic  ");
  // The apostrophe must reach the database as typed; it would end a text literal early if it were
  // put into the SQL unescaped.
  w->txtPONumber()->setText("O'Neil 7");
  w->txtDescription()->SetText("line 1\nline 2");
  w->txtHoursEstimated()->setText("1,250.5");
  w->txtEndDate()->setText("");
  w->txtDueDate()->setText(Short(2026, 5, 2));
  EXPECT_TRUE(Press(w));
  // The brackets make the spaces around the name visible in the comparison. The comma in 1,250.5
  // is read as a thousands separator, and the emptied end date becomes NULL.
  EXPECT_EQ(Row(7, "'[' || project_name || ']', po_nbr, project_desc, hours_estimated, start_date, end_date IS NULL, due_date"),
            "[  Attic  ]|O'Neil 7|line 1\nline 2|1250.5|2026 03 01 00 00 00|1|2026 05 02 00 00 00");
}

// Estimated hours no person means are refused naming the field; the project stays as stored.
TEST_F(ProjectSave, EstimatedHoursAreReadAsMeantOrRefused) {
  AddProject(7, "C1", "Roof");
  // In this locale the comma separates thousands, so 1,5 is refused although 1,250.5 is accepted.
  // 1e308 is turned down for its form, not for its size.
  const std::pair<const char*, const char*> cases[] = {
      {"not a number", "is not a number"}, {"1,5", "is not a number"},   {"1e308", "is not a number"},
      {"100000", "is more than 99,999.99"}, {"12 h", "is not a number"},
  };
  const QString before = Row(7, "*");
  for (const auto& [typed, problem] : cases) {
    SCOPED_TRACE(typed);
    QPointer<ProjectWindow> w = EditProject(7);
    ASSERT_TRUE(w);
    w->txtProjectName()->setText("Changed");
    w->txtHoursEstimated()->setText(typed);
    EXPECT_FALSE(Press(w));
    ASSERT_EQ(Messages().size(), 1);
    // Only the first line of the message is compared; whatever follows it may change freely.
    EXPECT_EQ(Messages().front().section('\n', 0, 0), QString("Hours Estimated: \"%1\" %2").arg(typed, problem));
    EXPECT_EQ(w->txtHoursEstimated()->text(), typed);
    // Every column is compared, so the valid new name typed beside the bad hours must not have
    // been stored either.
    EXPECT_EQ(Row(7, "*"), before);
    // Each round expects exactly one message, so those of the last round have to go.
    messages->shown.clear();
    w->close();
    QApplication::processEvents();
  }
  QPointer<ProjectWindow> w = EditProject(7);
  // Hours and minutes are accepted too: 1 + 30 / 60 = 1.5.
  w->txtHoursEstimated()->setText("1:30");
  EXPECT_TRUE(Press(w));
  EXPECT_EQ(Row(7, "hours_estimated"), "1.5");
}

TEST_F(ProjectSave, HoursReadAndWrittenInTheUsersLocale) {
  // A default-constructed QLocale is a copy of the current default, kept here to be put back at
  // the end.
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  AddProject(7, "C1", "Roof");
  QPointer<ProjectWindow> w = EditProject(7);
  ASSERT_TRUE(w);
  w->txtHoursEstimated()->setText("1,5");
  EXPECT_TRUE(Press(w));
  EXPECT_EQ(Row(7, "hours_estimated"), "1.5");
  // Opening and saving again without a change shows that writing and reading agree: 1.5 is shown
  // as 1,5 and must come back as 1.5, not as 15.
  w = EditProject(7);
  EXPECT_EQ(w->txtHoursEstimated()->text(), "1,5");
  EXPECT_TRUE(Press(w));
  EXPECT_EQ(Row(7, "hours_estimated"), "1.5");
  QLocale::setDefault(before);
}

TEST_F(ProjectSave, OnlyViewersShowingTheCustomerReloadAndSelectTheProject) {
  AddProject(7, "C1", "Roof");
  AddProject(8, "C2", "Garden");
  QPointer<TestViewer> acme = new TestViewer;
  QPointer<TestViewer> beta = new TestViewer;
  acme->Show("C1");
  // This viewer shows the other customer with project 8 selected, so an unwanted reload or
  // selection would be noticed below.
  beta->Show("C2", 8);
  QPointer<ProjectWindow> w = OpenProject("NEW", nullptr, "C1", Openers::Caller(acme.data()));
  ASSERT_TRUE(w);
  w->txtProjectName()->setText("Porch");
  EXPECT_TRUE(Press(w));
  // Roof and the new Porch make two rows, and the new project, 101, is the selected one.
  ASSERT_EQ(acme->projects->RowCount(), 2);
  EXPECT_EQ(acme->projects->GetID().IntegerValue(), 101);
  EXPECT_EQ(acme->selectProjectId, 101);
  EXPECT_EQ(beta->projects->RowCount(), 1);
  EXPECT_EQ(beta->projects->GetID().IntegerValue(), 8);
  EXPECT_EQ(beta->selectProjectId, 0);
  acme->close();
  beta->close();
}

TEST_F(ProjectSave, AClosedCallingViewerCountsAsNone) {
  AddProject(7, "C1", "Roof");
  QPointer<TestViewer> viewer = new TestViewer;
  viewer->Show("C1", 7);
  QPointer<ProjectWindow> w = EditProject(7, Openers::Caller(viewer.data()));
  ASSERT_TRUE(w);
  viewer->close();
  QApplication::processEvents();
  // If closing has already destroyed the viewer, data() is null and delete does nothing; either
  // way it is gone before the save, which still holds it as its caller.
  delete viewer.data();
  EXPECT_TRUE(viewer.isNull());
  w->txtProjectName()->setText("Roof 2");
  EXPECT_TRUE(Press(w));
  EXPECT_EQ(Row(7, "project_name"), "Roof 2");
}

TEST_F(ProjectSave, AFailedWriteKeepsTheWindowAndTheRow) {
  AddProject(7, "C1", "Roof");
  // The trigger lets the update pass all the window's own checks and fail inside the database,
  // which typed values alone would not bring about.
  Sqlite("CREATE TRIGGER refuse BEFORE UPDATE ON project BEGIN SELECT RAISE(ABORT, 'refused by test'); END");
  QPointer<ProjectWindow> w = EditProject(7);
  ASSERT_TRUE(w);
  w->txtProjectName()->setText("Attic");
  EXPECT_FALSE(Press(w));
  ASSERT_EQ(Messages().size(), 1);
  EXPECT_TRUE(Messages()[0].startsWith("Database Error: Could not save Project")) << Messages()[0].toStdString();
  EXPECT_EQ(Row(7, "project_name"), "Roof");
  // What was typed stays in the window, so the user can try again without entering it anew.
  EXPECT_EQ(w->txtProjectName()->text(), "Attic");
}

}  // namespace
