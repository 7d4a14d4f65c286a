// Moving a viewer's selected entries to another project, observed with the sqlite3 program;
// and the screenshots of the project windows.
#include "controls/IDHolderPopup.h"
#include "controls/MyEditField.h"
#include "controls/MyEditFieldMultiline.h"
#include <QLabel>
#include "records/Project.h"
#include "tests/support/StatementWatch.h"
#include "tests/windows/project/ProjectFixture.h"
#include "windows/project/MoveEntries.h"
#include "windows/project/ProjectWindow.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <atomic>

namespace {

// Each test starts from the same small set of projects and entries, points a viewer at one
// project, opens the Move Entries window on it and then reads the tables to see what changed. C1
// holds projects 1 to 4 in four different statuses and C2 holds project 9, so a list that filtered
// by status or forgot the customer would show it.
class MoveEntriesTest : public ProjectFixture {
protected:
  void SetUp() override {
    ProjectFixture::SetUp();
    AddProject(1, "C1", "Roof", "OPEN");
    AddProject(2, "C1", "alpha", "CLOSED");
    AddProject(3, "C1", "Zeta", "CANCELLED");
    AddProject(4, "C1", "Mid", "INVOICED");
    AddProject(9, "C2", "Other customer");
    // Totals of 10, 20, 30 and 40 make project 1 worth 100. Being all different, they let a
    // balance tell which entries moved.
    for (int id = 1; id <= 4; ++id) AddEntry(id, "C1", 1, 10 * id);
    AddEntry(5, "C1", 2, 100);
    AddEntry(6, "C1", 0, 7);  // no project
    // One hour on entry 1 and half an hour on entry 4 give project 1 its 01:30. Entries 2 and 3
    // have no log, so moving 1 and 4 must take all the hours along.
    Sqlite("INSERT INTO entry_time_log(entry_time_log_id, entry_id, start_date_time, end_date_time) VALUES"
           "(1, 1, '2026 03 01 09 00 00', '2026 03 01 10 00 00'), (2, 4, '2026 03 01 09 00 00', '2026 03 01 09 30 00')");
    // Balances and hours as the records keep them.
    for (int id : {1, 2}) Loaded(id)->Save();
    viewer = new TestViewer;
  }
  void TearDown() override {
    // The pointer is null when a test has deleted the viewer itself.
    if (viewer) viewer->close();
    ProjectFixture::TearDown();
  }
  // One "name:id" text for each line of the popup in its own order, the placeholder line with id
  // -1 included, so a comparison checks order and ids together.
  QStringList Items(MoveEntries* w) const {
    QStringList items;
    for (int i = 0; i < w->popProjects()->ListCount(); ++i)
      items << QString("%1:%2").arg(w->popProjects()->List(i)).arg(w->popProjects()->GetID(i));
    return items;
  }
  // Sets every row either way, so an earlier selection is replaced rather than added to. An id
  // that isn't in the list is passed over without a failure.
  void SelectEntries(std::initializer_list<int> entryIDs) {
    for (int row = 0; row < viewer->entries->RowCount(); ++row)
      viewer->entries->SetSelected(row, std::find(entryIDs.begin(), entryIDs.end(),
                                                  viewer->entries->GetID(row).IntegerValue()) != entryIDs.end());
  }
  // Finds the line by project id, since its position depends on the sort. If no line has the id,
  // the choice stays as it was.
  void Choose(MoveEntries* w, int projectID) {
    for (int i = 0; i < w->popProjects()->ListCount(); ++i)
      if (w->popProjects()->GetID(i) == projectID) w->popProjects()->SetListIndex(i);
  }
  // The whole entry table as "entry:project" pairs, with "-" for no project. Entries that should
  // have stayed put are therefore checked along with those that moved.
  QString Entries() const { return Sqlite("SELECT group_concat(entry_id || ':' || ifnull(project_id, '-'), ' ') FROM entry"); }
  // The balance and hours as stored in the project's row, such as "100.0|01:30", not summed from
  // the entries. They change only when something writes the project, which is how the tests see
  // that a move recomputed it.
  QString Totals(int id) const {
    return Sqlite(QString("SELECT current_balance || '|' || hours_current FROM project WHERE project_id = %1").arg(id));
  }
  QPointer<TestViewer> viewer;
};

TEST_F(MoveEntriesTest, OffersEveryOtherProjectOfTheCustomerByName) {
  viewer->Show("C1", 1);
  QPointer<MoveEntries> w = OpenMove(viewer.data());
  ASSERT_TRUE(w);
  EXPECT_EQ(w->windowTitle(), "Move Entries");
  EXPECT_EQ(w->Content()->size(), QSize(381, 161));
  EXPECT_EQ(w->windowModality(), Qt::ApplicationModal);
  EXPECT_FALSE(w->windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_EQ(w->DefaultButton(), w->btnMove());
  EXPECT_LT(w->btnCancel()->x(), w->btnMove()->x());
  EXPECT_EQ(w->lblLabels(3)->text(), "Move selected entries to:");
  // Byte order: upper case first; every status; never the current project or another customer's.
  EXPECT_EQ(Items(w), QStringList({"Select Project...:-1", "Mid:4", "Zeta:3", "alpha:2"}));
  // The placeholder is chosen at first, so pressing Move without a choice has no project to go to.
  EXPECT_EQ(w->popProjects()->ListIndex(), 0);
}

TEST_F(MoveEntriesTest, NothingToMoveToClosesBeforeShowing) {
  AddProject(20, "C2", "Only");
  // Leaves project 20 as the only one of C2, and it is the current one, so the list would be
  // empty.
  Sqlite("DELETE FROM project WHERE project_id = 9");
  viewer->Show("C2", 20);
  EXPECT_EQ(OpenMove(viewer.data()), nullptr);
  viewer->Show("C1");  // no current project
  EXPECT_EQ(OpenMove(viewer.data()), nullptr);
  // One message for each of the two attempts.
  EXPECT_EQ(Messages(), QStringList(2, "No available projects were found to move the selected entries to."));
}

TEST_F(MoveEntriesTest, MovesExactlyTheSelectedEntriesAndRecomputesBothProjects) {
  viewer->Show("C1", 1);
  ASSERT_EQ(viewer->entries->RowCount(), 4);
  QPointer<MoveEntries> w = OpenMove(viewer.data());
  ASSERT_TRUE(w);
  // Read before the move, to show that the later totals come from the move and not from the setup.
  const QString sourceBefore = Totals(1);
  SelectEntries({1, 4});
  Choose(w, 2);
  w->btnMove()->click();
  QApplication::processEvents();
  EXPECT_TRUE(w.isNull() || !w->isVisible());
  EXPECT_EQ(Entries(), "1:2 2:1 3:1 4:2 5:2 6:-");
  EXPECT_EQ(sourceBefore, "100.0|01:30");
  // Entries 2 and 3 stay: 20 + 30 = 50, and no logged time. The target had 100 from entry 5 and
  // gains 10 + 40, with both time logs.
  EXPECT_EQ(Totals(1), "50.0|00:00");
  EXPECT_EQ(Totals(2), "150.0|01:30");
  EXPECT_EQ(Sqlite("SELECT status FROM project WHERE project_id = 3"), "CANCELLED") << "only the two projects saved";
  EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(MoveEntriesTest, FromTheUnassociatedEntriesOnlyTheTargetIsSaved) {
  viewer->Show("C1", UnassociatedProjectID);
  QPointer<MoveEntries> w = OpenMove(viewer.data());
  ASSERT_TRUE(w);
  // The placeholder and C1's four projects: there is no current project to leave out here.
  EXPECT_EQ(Items(w).size(), 5) << "every project of the customer";
  // The time stamps of all projects but the target, compared again after the move: there is no
  // source project, so none of these rows may be written.
  const QString others = Sqlite("SELECT group_concat(time_stamp, '|') FROM project WHERE project_id <> 3");
  SelectEntries({6});
  Choose(w, 3);
  w->btnMove()->click();
  QApplication::processEvents();
  EXPECT_EQ(Entries(), "1:1 2:1 3:1 4:1 5:2 6:3");
  EXPECT_EQ(Totals(3).section('|', 0, 0), "7.0");
  EXPECT_EQ(Sqlite("SELECT group_concat(time_stamp, '|') FROM project WHERE project_id <> 3"), others);
}

TEST_F(MoveEntriesTest, ACustomerNumberWithAQuote) {
  // This statement is written by hand, so its quotes are doubled here. AddProject, AddEntry and
  // the viewer take the plain number.
  Sqlite("INSERT INTO customer(customer_id, customer_name, entry_mode, active_flg) VALUES('O''Neil', 'O''Neil', 'PROJECTS', 'Y')");
  AddProject(30, "O'Neil", "From");
  AddProject(31, "O'Neil", "To");
  AddEntry(40, "O'Neil", 30, 5);
  viewer->Show("O'Neil", 30);
  QPointer<MoveEntries> w = OpenMove(viewer.data());
  ASSERT_TRUE(w);
  EXPECT_EQ(Items(w), QStringList({"Select Project...:-1", "To:31"}));
  SelectEntries({40});
  Choose(w, 31);
  w->btnMove()->click();
  EXPECT_EQ(Sqlite("SELECT project_id FROM entry WHERE entry_id = 40"), "31");
}

TEST_F(MoveEntriesTest, AFailedUpdateChangesNothing) {
  viewer->Show("C1", 1);
  QPointer<MoveEntries> w = OpenMove(viewer.data());
  ASSERT_TRUE(w);
  // Refuses entry 4 but lets entry 1 through, so the move fails with part of its work possibly
  // done, and only a rollback brings the table back.
  Sqlite("CREATE TRIGGER refuse BEFORE UPDATE OF project_id ON entry WHEN NEW.entry_id = 4 "
         "BEGIN SELECT RAISE(ABORT, 'entry 4 is locked'); END");
  // Taken after the trigger is created, because a dump lists triggers too. It covers every table,
  // so a project saved despite the failure would also show.
  const QString before = Sqlite(".dump");
  SelectEntries({1, 4});
  Choose(w, 2);
  w->btnMove()->click();
  QApplication::processEvents();
  // After a failure the window stays open with its message, where a finished move closes it.
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(Sqlite(".dump"), before);
  ASSERT_EQ(Messages().size(), 1);
  EXPECT_TRUE(Messages()[0].startsWith("Database Error: Could not move entries\n")) << Messages()[0].toStdString();
  EXPECT_TRUE(Messages()[0].contains("entry 4 is locked"));
}

// More entries than one statement carries: a refusal in the last run of them takes back the
// runs before it, and then every one of them moves.
TEST_F(MoveEntriesTest, ManyEntriesMoveWholeOrNotAtAll) {
  // Ids 100 to 1300 are 1,201 entries of 1 each, which with the first four make the 1,205 rows
  // expected below.
  Sqlite("WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 1300) "
         "INSERT INTO entry(entry_id, customer_id, project_id, entry_date, entry_desc, hours, entry_total, "
         "final_total, paid_flg, payment_rcvd_flg) SELECT i, 'C1', 1, '2026 03 02 00 00 00', 'Many', 0, 1, 1, 'N', 'N' FROM n");
  // The rows were inserted behind the record's back, so the project is saved once to bring its
  // stored balance up to date before the dump.
  Loaded(1)->Save();
  viewer->Show("C1", 1);
  ASSERT_EQ(viewer->entries->RowCount(), 1205);
  // Entry 1300 has the highest id of the selection.
  Sqlite("CREATE TRIGGER refuse BEFORE UPDATE OF project_id ON entry WHEN NEW.entry_id = 1300 "
         "BEGIN SELECT RAISE(ABORT, 'entry 1300 is locked'); END");
  const QString before = Sqlite(".dump");
  // Selects everything except entry 2 and moves it to project 2, used once with the trigger in
  // place and once without.
  const auto move = [&] {
    QPointer<MoveEntries> w = OpenMove(viewer.data());
    ASSERT_TRUE(w);
    for (int row = 0; row < viewer->entries->RowCount(); ++row)
      viewer->entries->SetSelected(row, viewer->entries->GetID(row).IntegerValue() != 2);
    Choose(w, 2);
    w->btnMove()->click();
    QApplication::processEvents();
    // A refused move leaves its window open. It is closed here so that the second attempt opens a
    // new one.
    if (w) w->close();
  };
  move();
  EXPECT_EQ(Sqlite(".dump"), before);
  ASSERT_EQ(Messages().size(), 1);
  EXPECT_TRUE(Messages()[0].contains("entry 1300 is locked"));
  Sqlite("DROP TRIGGER refuse");
  viewer->Show("C1", 1);
  move();
  // 1,204 entries moved and entry 5 was there already, which makes 1,205. Entry 6 has no project
  // and is left out of the count.
  EXPECT_EQ(Sqlite("SELECT group_concat(project_id || ':' || n, ' ') FROM "
                   "(SELECT project_id, count(*) n FROM entry WHERE customer_id = 'C1' AND project_id IS NOT NULL "
                   "GROUP BY project_id)"), "1:1 2:1205");
  EXPECT_EQ(Totals(1), "20.0|00:00");
  // 1,201 + 10 + 30 + 40 + 100 = 1,381.
  EXPECT_EQ(Totals(2).section('|', 0, 0), "1381.0") << "1,201 new ones, three of the first four and entry 5";
}

// The window answers while the entries are written; a quit closing it meanwhile leaves the
// move whole.
TEST_F(MoveEntriesTest, AWindowClosedWhileTheEntriesAreWrittenLeavesTheMoveWhole) {
  // Ids 100 to 3099 are 3,000 entries, to give the move enough to write for events to be handled
  // meanwhile.
  Sqlite("WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 3099) "
         "INSERT INTO entry(entry_id, customer_id, project_id, entry_date, entry_desc, hours, entry_total, "
         "final_total, paid_flg, payment_rcvd_flg) SELECT i, 'C1', 1, '2026 03 02 00 00 00', 'Many', 0, 1, 1, 'N', 'N' FROM n");
  viewer->Show("C1", 1);
  QPointer<MoveEntries> w = OpenMove(viewer.data());
  ASSERT_TRUE(w);
  for (int row = 0; row < viewer->entries->RowCount(); ++row) viewer->entries->SetSelected(row, true);
  Choose(w, 2);
  bool closedMeanwhile = false;
  // Queued before the click, so it fires as soon as events are handled. The window is its context
  // object: should the window be destroyed first, the call is dropped.
  QTimer::singleShot(0, w.data(), [&] {
    closedMeanwhile = true;
    w->close();
  });
  w->btnMove()->click();
  QApplication::processEvents();
  // processEvents() doesn't deliver deferred deletions, so they are sent by hand to let a closed
  // window really go before the checks.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(closedMeanwhile);
  EXPECT_TRUE(w.isNull() || !w->isVisible());
  EXPECT_EQ(Sqlite("SELECT count(*) FROM entry WHERE project_id = 1"), "0");
  // The 3,000 new entries, the first four and entry 5. A move cut short by the close would leave
  // some of them in project 1.
  EXPECT_EQ(Sqlite("SELECT count(*) FROM entry WHERE project_id = 2"), "3005");
  EXPECT_EQ(Totals(2).section('|', 0, 0), "3200.0") << "3,000 new ones, the first four and entry 5";
  EXPECT_TRUE(Messages().isEmpty());
}

// A move writes no customer: the viewer's list, loaded again as its refresh and activation load
// it, keeps its reading rather than reading every customer of the business again.
TEST_F(MoveEntriesTest, AMoveLeavesTheCustomerListsReadingAsItIs) {
  // Declared before the watch that refers to it, so it is destroyed after it. The watch in turn
  // comes before Show(), whose reading is the first one counted.
  std::atomic<int> wholeReadings{0};
  const testsupport::StatementWatch readings(testsupport::StatementWatch::At::Start,
                                             "FROM customer ORDER BY customer_name, customer_id",
                                             [&] { ++wholeReadings; });
  viewer->Show("C1", 1);
  ASSERT_EQ(wholeReadings, 1);
  const QString customers = Sqlite("SELECT * FROM customer");
  QPointer<MoveEntries> w = OpenMove(viewer.data());
  ASSERT_TRUE(w);
  SelectEntries({1, 4});
  Choose(w, 2);
  w->btnMove()->click();
  QApplication::processEvents();
  ASSERT_EQ(Entries(), "1:2 2:1 3:1 4:2 5:2 6:-");
  EXPECT_EQ(Sqlite("SELECT * FROM customer"), customers);
  viewer->customers->LoadCustomers();
  // The reload found the customers unchanged and didn't run the full query again, yet the list
  // still has its current customer and both rows.
  EXPECT_EQ(wholeReadings, 1);
  EXPECT_EQ(viewer->customers->CurrentCustomerID(), "C1");
  EXPECT_EQ(viewer->customers->RowCount(), 2);
  // Another program's write is still read whole.
  Sqlite("UPDATE customer SET customer_name = 'Acme Ltd' WHERE customer_id = 'C1'");
  viewer->customers->LoadCustomers();
  EXPECT_EQ(wholeReadings, 2);
}

TEST_F(MoveEntriesTest, NoChosenProjectMovesNothing) {
  viewer->Show("C1", 1);
  QPointer<MoveEntries> w = OpenMove(viewer.data());
  ASSERT_TRUE(w);
  const QString before = Sqlite(".dump");
  SelectEntries({1});
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  // The popup has the focus of the key, not the button, so this also covers Move being the default
  // button.
  QTest::keyClick(w->popProjects(), Qt::Key_Return);  // Return presses Move
  QApplication::processEvents();
  EXPECT_EQ(Messages(),
            QStringList{"You must choose a project to move the entries to, or push cancel to close this window"});
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(Sqlite(".dump"), before);
  QTest::keyClick(w->popProjects(), Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_TRUE(w.isNull() || !w->isVisible());
  EXPECT_EQ(Sqlite(".dump"), before);
}

TEST_F(MoveEntriesTest, AViewerClosedMeanwhileMovesNothing) {
  viewer->Show("C1", 1);
  QPointer<MoveEntries> w = OpenMove(viewer.data());
  ASSERT_TRUE(w);
  SelectEntries({1});
  Choose(w, 2);
  // Deleted rather than closed, so that the viewer and its lists are gone at once, while the move
  // window built on them is still open.
  delete viewer.data();
  // Taken after the deletion, so only the press of Move lies between the two dumps.
  const QString before = Sqlite(".dump");
  w->btnMove()->click();
  EXPECT_EQ(Sqlite(".dump"), before);
  EXPECT_EQ(Messages(), QStringList{"No available projects were found to move the selected entries to."});
}

// Screenshots kept in the build folder (under Xvfb) or the test's home.
class ProjectScreenshots : public MoveEntriesTest {};

TEST_F(ProjectScreenshots, NewEditAndMoveWindows) {
  // Without the variable the pictures go to the test's home, so the windows are still opened and
  // drawn on every run.
  const QString folder = qEnvironmentVariable("TABRIX_SCREENSHOT_DIR", home.Path());
  // Fills fields that AddProject leaves empty and adds an invoice, so that the edit window has
  // something to show.
  Sqlite("UPDATE project SET project_desc = 'New roof tiles and gutters', po_nbr = 'PO-77', hours_estimated = 12.5 "
         "WHERE project_id = 1;"
         "INSERT INTO invoice(invoice_id, customer_id, project_id, print_date, due_date, total_sub, total_final) "
         "VALUES (42, 'C1', 1, '2026 04 02 10 00 00', '2026 05 02 00 00 00', 30, 30)");
  QPointer<ProjectWindow> fresh = OpenProject("NEW", nullptr, "C1");
  ASSERT_TRUE(fresh);
  fresh->txtProjectName()->setText("Porch");
  QTest::qWait(50);
  EXPECT_TRUE(fresh->grab().save(folder + "/project-window-new.png"));
  fresh->close();

  QPointer<ProjectWindow> edit = EditProject(1);
  ASSERT_TRUE(edit);
  edit->lstResults()->SetListIndex(0);
  // No real pointer moves during the test, so the field is told directly that one has entered it.
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(edit->txtDescription(), &enter);
  QTest::qWait(50);
  EXPECT_TRUE(edit->grab().save(folder + "/project-window-edit.png"));
  edit->close();

  viewer->Show("C1", 1);
  QPointer<MoveEntries> move = OpenMove(viewer.data());
  ASSERT_TRUE(move);
  QTest::qWait(50);
  EXPECT_TRUE(move->grab().save(folder + "/move-entries.png"));
}

}  // namespace
