/*
 * Covers how a project is created, saved and loaded, and how its stored balance, status and hours
 * follow its entries and time logs. Create writes the fields as given, while Save derives balance,
 * status and hours anew, and storing or moving an entry updates the project's row without a Save
 * of the project. The expected values are therefore mostly read from the database through Stored
 * or Sqlite, and the object is checked separately where the two may differ.
 */
#include "app/DateText.h"
#include "records/EntryMove.h"
#include "records/EntryTimeLog.h"
#include "tests/records/ProjectEntryFixture.h"

namespace {


class ProjectSave : public ProjectEntryTest {
protected:
  QString Stored(const Project& p) const {
    return Sqlite(QStringLiteral("SELECT current_balance, status, hours_current FROM project WHERE project_id = %1")
                      .arg(p.ProjectID));
  }
};

TEST_F(ProjectSave, CreateStoresTheNewRowAsItStands) {
  auto project = NewProject("C1");
  // quote() tells an empty text ('') from NULL, which would both print as nothing. OPEN with a
  // zero balance shows that Create does not apply the rule by which Save closes such a project.
  EXPECT_EQ(Sqlite(QStringLiteral("SELECT last_child_id_selected, curr_invoice_id, current_balance, "
                                  "quote(hours_current), quote(end_date), quote(due_date), status, start_date "
                                  "FROM project WHERE project_id = %1")
                       .arg(project->ProjectID)),
            "-1|0|0.0|''|NULL|NULL|OPEN|2009 03 01 00 00 00");
}

TEST_F(ProjectSave, StatusFollowsTheBalance) {
  auto project = NewProject("C1");
  // Without entries: balance 0, closed.
  ASSERT_TRUE(project->Save());
  EXPECT_EQ(Stored(*project), "0.0|CLOSED|00:00");

  NewEntry("C1", project, 0.001);
  NewEntry("C1", project, 0.003);
  EXPECT_EQ(Stored(*project), "0.0|CLOSED|00:00") << "0.004 counts as a zero balance";

  // The unrounded sum counts: 0.001 + 0.003 - 12.504 = -12.5. The balance is no longer zero, so
  // the stored status returns to OPEN, although only an entry was saved.
  NewEntry("C1", project, -12.504);
  EXPECT_EQ(Stored(*project), "-12.5|OPEN|00:00");

  // The flag decides the stored status for this save only; the Status field is left alone, so
  // clearing the flag later brings the field back into effect.
  project->SetToInvoiced = true;
  ASSERT_TRUE(project->Save());
  EXPECT_EQ(Stored(*project), "-12.5|INVOICED|00:00");
  EXPECT_EQ(project->Status, "OPEN") << "the object keeps the status its caller set";

  project->SetToInvoiced = false;
  // A cancelled project keeps that status even with a balance other than zero.
  project->Status = QStringLiteral("CANCELLED");
  ASSERT_TRUE(project->Save());
  EXPECT_EQ(Stored(*project), "-12.5|CANCELLED|00:00");

  project->Status = QStringLiteral("OPEN");
  ASSERT_TRUE(project->Save());
  EXPECT_EQ(Stored(*project), "-12.5|OPEN|00:00");
  EXPECT_NEAR(project->CurrentBalance, -12.5, 1e-9);
}

// Balances are sums of amounts in cents, which doubles add a hair off: each path that stores
// one (an entry's save, a project's save, a move of entries) stores it on the cent.
TEST_F(ProjectSave, EveryBalanceIsStoredOnTheCent) {
  auto from = NewProject("C1");
  auto to = NewProject("C1");
  QList<int> moved;
  // Five entries of 174621.19 and five of 0.10 make 873106.45. The first seven hold four large and
  // three small ones, 698485.06, which leaves 174621.39 behind after the move.
  for (int i = 0; i < 10; ++i) moved << NewEntry("C1", from, i % 2 ? 0.1 : 174621.19)->EntryID;
  // Each balance is the double nearest its amount in cents, not a sum a hair off it.
  const auto onTheCent = [&](const QString& table, const QString& key, const char* amount) {
    // SQLite compares the stored double itself and answers 1 when it is equal. Comparing printed
    // text could hide a tiny difference through rounding.
    return Sqlite(QStringLiteral("SELECT current_balance = %1 FROM %2 WHERE %3").arg(amount, table, key));
  };
  EXPECT_EQ(onTheCent("project", QStringLiteral("project_id = %1").arg(from->ProjectID), "873106.45"), "1");
  EXPECT_EQ(onTheCent("customer", "customer_id = 'C1'", "873106.45"), "1");
  ASSERT_TRUE(EntryMove::MoveEntries(moved.mid(0, 7), from->ProjectID, to->ProjectID));
  EXPECT_EQ(onTheCent("project", QStringLiteral("project_id = %1").arg(to->ProjectID), "698485.06"), "1");
  EXPECT_EQ(onTheCent("project", QStringLiteral("project_id = %1").arg(from->ProjectID), "174621.39"), "1");
}

TEST_F(ProjectSave, HoursAreTheTimeLogsRoundedToTheMinute) {
  auto project = NewProject("C1");
  auto entry = NewEntry("C1", project, 10);
  // Both arguments are seconds, the start counted from 9:00 and the length from the start; a
  // negative length leaves the end date empty.
  const auto log = [&](int start, int seconds) {
    EntryTimeLog t;
    t.EntryTimeLogID = t.GetNextSequence();
    t.EntryID = entry->EntryID;
    t.StartDateTime = platform::Date(2009, 3, 2, 9, 0, start);
    t.EndDateTime = platform::Date(2009, 3, 2, 9, 0, start + seconds);
    if (seconds < 0) t.EndDateTime = platform::Date();  // its timer still runs
    ASSERT_TRUE(t.Create());
  };
  // 2700 + 2730 seconds are 90.5 minutes, which rounds up to 01:31; cutting off would give 01:30.
  // The running log adds nothing.
  log(0, 2700);
  log(3000, 2730);
  log(9000, -1);
  ASSERT_TRUE(project->Save());
  EXPECT_EQ(project->HoursCurrent, "01:31");
  EXPECT_EQ(Stored(*project), "10.0|OPEN|01:31");
}

TEST_F(ProjectSave, DatesAreCheckedAndAClearedDateIsStored) {
  auto project = NewProject("C1");
  project->EndDate = platform::Date(2009, 4, 1);
  project->DueDate = platform::Date(2009, 5, 1);
  ASSERT_TRUE(project->Save());

  // One second before the start of 1 March is already too early. The due date is wrong as well,
  // yet a single message appears, and the stored end date stays that of the last good save.
  project->EndDate = platform::Date(2009, 2, 28, 23, 59, 59);
  project->DueDate = platform::Date(2009, 2, 1);
  EXPECT_FALSE(project->Save());
  EXPECT_EQ(messages->Texts(), QStringList{"Starting date should not be after ending date"});
  EXPECT_EQ(Sqlite(QStringLiteral("SELECT end_date FROM project")), "2009 04 01 00 00 00");

  project->EndDate = project->StartDate;  // equal to the second passes
  project->DueDate.reset();
  ASSERT_TRUE(project->Save());
  EXPECT_EQ(Sqlite(QStringLiteral("SELECT end_date, quote(due_date) FROM project")), "2009 03 01 00 00 00|NULL");
  Project loaded;
  ASSERT_TRUE(loaded.Load(project->ProjectID));
  EXPECT_FALSE(loaded.DueDate.has_value());
}

TEST_F(ProjectSave, MissingRowAndDuplicateIdentifierAreReported) {
  Project ghost;
  ghost.ProjectID = 99;
  // Save updates an existing row and does not insert a missing one.
  EXPECT_FALSE(ghost.Save());
  auto project = NewProject("C1");
  Project twin;
  twin.ProjectID = project->ProjectID;
  EXPECT_FALSE(twin.Create());
  // An identifier left at its default is refused by Create just like a duplicate one.
  Project unnumbered;
  EXPECT_FALSE(unnumbered.Create());
  ASSERT_EQ(messages->shown.size(), 3u);
  EXPECT_EQ(messages->shown[0].text, "Project not found in database.\n\nIt may have been changed by another Window.");
  EXPECT_TRUE(messages->shown[1].text.startsWith("Database Error: Could not create Project\n"));
  EXPECT_TRUE(messages->shown[2].text.startsWith("Database Error: Could not create Project\n"));
  EXPECT_EQ(Sqlite("SELECT COUNT(*) FROM project"), "1");
}

TEST_F(ProjectSave, LoadRecomputesAndAnswersTheUnassociatedProject) {
  auto project = NewProject("C1");
  NewEntry("C1", project, 40);
  // Plants a stale balance behind the program's back: Load must answer 40 from the entry, not 999,
  // and read the NULL hours as 0.
  Sqlite("UPDATE project SET current_balance = 999, hours_estimated = NULL");
  Project loaded;
  ASSERT_TRUE(loaded.Load(project->ProjectID));
  EXPECT_DOUBLE_EQ(loaded.CurrentBalance, 40);
  EXPECT_EQ(loaded.HoursEstimated, 0);
  ASSERT_TRUE(loaded.Cust);
  EXPECT_EQ(loaded.Cust->CustomerName, "One");

  // This identifier loads without a stored row or a customer, whereas another unknown one such as
  // -5 fails with a message.
  Project unassociated;
  EXPECT_TRUE(unassociated.Load(UnassociatedProjectID));
  EXPECT_EQ(unassociated.ProjectID, UnassociatedProjectID);
  EXPECT_EQ(unassociated.LastChildIDSelected, -1);
  EXPECT_FALSE(unassociated.Cust);

  Project missing;
  EXPECT_FALSE(missing.Load(-5));
  EXPECT_EQ(messages->Texts().last(), "Project was not found to load (-5)");
}

}  // namespace
