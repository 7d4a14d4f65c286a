// The record commands, menu items, toolbar icons and keys, with recording stand-ins for the
// windows they open; deletes observed in the database.
#include "tests/windows/viewer/ViewerFixture.h"

#include "controls/EntryList.h"
#include "controls/MyEditField.h"
#include "controls/ProjectList.h"
#include "controls/ToolbarIcon.h"
#include "records/Customer.h"
#include "records/Entry.h"
#include "records/Project.h"
#include "frame/MainMenu.h"

#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

using namespace viewertest;

namespace {

using EntryArgs = FakeOpener<QString, std::shared_ptr<Entry>, QString, int, Openers::Caller>;

// Each fake opener below takes the place of one real window for the life of the fixture and
// returns no window, so a command leaves only a tuple of its arguments in `calls`. SetUp writes
// the records before it opens the viewer, so that the viewer starts with them. Each test gets a
// new fixture and so starts with empty `calls` vectors.
class ViewerCommands : public ViewerTest {
protected:
  void SetUp() override {
    ViewerTest::SetUp();
    AddThreeCustomers();
    v = FreshViewer();
    // The tests use v without checking it, and a fatal failure here keeps their bodies from
    // running.
    ASSERT_TRUE(v);
    // This opener takes no arguments and is registered by name, so it only counts its calls. Its
    // lambda holds `this`, so TearDown has to replace it.
    WindowFactory::Register(QStringLiteral("menuReceiveInvoices"), [this] { ++receives; });
  }
  void TearDown() override {
    // An empty function replaces the counting lambda, which would otherwise stay registered with a
    // pointer to a destroyed fixture. Unlike the FakeOpener members, this does not bring an
    // earlier opener back.
    WindowFactory::Register(QStringLiteral("menuReceiveInvoices"), std::function<void()>());
    ViewerTest::TearDown();
  }
  // Works for projects of C1 only, because it selects that customer first to get its projects
  // listed. For an id that is not listed, RowOf gives -1 and the list is left without a selection.
  void ChooseProject(int id) {
    Choose("C1");
    v->lstProjects()->SetListIndex(RowOf(*v->lstProjects(), id));
    Settle();
  }
  // Uses a control as a user would. QPushButton::click() silently does nothing on a disabled
  // button, so the enabled state is asserted first; other widgets get a real mouse click near
  // their corner. A failed assertion leaves only this helper, and the calling test runs on with
  // the failure recorded.
  void Click(QWidget* w) {
    QTest::qWait(70);  // the poll enables the buttons
    if (auto* b = qobject_cast<QPushButton*>(w)) {
      ASSERT_TRUE(b->isEnabled()) << b->objectName().toStdString();
      b->click();
    } else {
      QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5));
    }
    Settle();
  }

  FakeOpener<QString, std::shared_ptr<Customer>, Openers::Caller> customers{Openers::CustomerWindow};
  FakeOpener<QString, std::shared_ptr<Project>, QString, Openers::Caller> projects{Openers::ProjectWindow};
  // A recorded call holds, in this order, the mode ("NEW" or "EDIT"), the entry, the customer
  // number, the project number and the viewer that asked. The payment window takes the same
  // arguments, so both share one type and whole tuples can be compared.
  EntryArgs entries{Openers::EntryWindow};
  EntryArgs payments{Openers::PaymentRcvdWindow};
  FakeOpener<Openers::Caller> mover{Openers::MoveEntries};
  FakeOpener<Openers::Caller> generator{Openers::GenerateInvoices};
  FakeOpener<Openers::Caller> reports{Openers::Report};
  FakeOpener<> preferences{Openers::NewPreferences};
  FakeOpener<> trash{Openers::Trash};
  int receives = 0;
};

// Goes through customers, projects and entries in turn, using buttons, double clicks and a menu
// item, and checks which opener was called and with what. A new record comes with a null pointer,
// an edit with the record itself.
TEST_F(ViewerCommands, NewAndEditOpenTheEditorsWithTheirArguments) {
  Choose("C1");
  Click(v->btnNewCustomer());
  Click(v->btnEditCustomer());
  emit v->lstCustomers()->DoubleClick();
  ASSERT_EQ(customers.calls.size(), 3u);
  EXPECT_EQ(std::get<0>(customers.calls[0]), "NEW");
  EXPECT_FALSE(std::get<1>(customers.calls[0]));
  EXPECT_EQ(std::get<2>(customers.calls[0]).data(), v);
  EXPECT_EQ(std::get<0>(customers.calls[1]), "EDIT");
  // Comparing shared pointers compares addresses, so an equal copy of the customer would fail
  // here.
  EXPECT_EQ(std::get<1>(customers.calls[1]), v->lstCustomers()->CurrentCust) << "the list's own customer";
  EXPECT_EQ(std::get<0>(customers.calls[2]), "EDIT");

  ChooseProject(p1);
  Click(v->btnNewProject());
  Click(v->btnEditProject());
  // The menu item has to do the same as the New button: a third call with the mode "NEW", although
  // a project is selected.
  MainMenu::Instance().Dispatch("FileNewProject", 0);
  ASSERT_EQ(projects.calls.size(), 3u);
  EXPECT_EQ(std::get<0>(projects.calls[0]), "NEW");
  EXPECT_FALSE(std::get<1>(projects.calls[0]));
  EXPECT_EQ(std::get<2>(projects.calls[0]), "C1");
  EXPECT_EQ(std::get<0>(projects.calls[1]), "EDIT");
  EXPECT_EQ(std::get<1>(projects.calls[1]), v->lstProjects()->CurrentProj) << "the list's own project";
  EXPECT_EQ(std::get<0>(projects.calls[2]), "NEW");

  // Entries: new for the project; edit with an entry of its own; a payment goes to its window.
  const int paid = AddEntry("C1", p1, -5, "cheque", true);
  // The payment was written straight to the database while the viewer was open. Going to C2 and
  // then, through ChooseProject, back to C1 makes the lists load again, so that RowOf can find its
  // row.
  Choose("C2");
  ChooseProject(p1);
  Click(v->btnNewEntry());
  v->lstEntries()->SetListIndex(RowOf(*v->lstEntries(), e1));
  Click(v->btnEditEntry());
  v->lstEntries()->SetListIndex(RowOf(*v->lstEntries(), paid));
  emit v->lstEntries()->DoubleClick();
  Click(v->btnPaymentReceived());
  // The New button and the edit of e1 make two calls here. The double click on the payment and the
  // Payment Received button make the two calls of the other opener.
  ASSERT_EQ(entries.calls.size(), 2u);
  EXPECT_EQ(entries.calls[0], EntryArgs::Call("NEW", nullptr, "C1", p1, v));
  EXPECT_EQ(std::get<0>(entries.calls[1]), "EDIT");
  EXPECT_EQ(std::get<1>(entries.calls[1])->EntryID, e1);
  EXPECT_EQ(std::get<2>(entries.calls[1]), "C1");
  EXPECT_EQ(std::get<3>(entries.calls[1]), p1);
  ASSERT_EQ(payments.calls.size(), 2u);
  EXPECT_EQ(std::get<1>(payments.calls[0])->EntryID, paid) << "\"y\" marks a payment as \"Y\" does";
  EXPECT_EQ(payments.calls[1], EntryArgs::Call("NEW", nullptr, "C1", p1, v));
  // Without projects the project number is 0; two entries selected edit nothing.
  Choose("C2");
  // Baker has entries but no projects, so both buttons have to pass the project number 0.
  Click(v->btnNewEntry());
  Click(v->btnPaymentReceived());
  v->lstEntries()->SelectAll();
  // Both e5 and e6 are selected now, and an edit needs exactly one entry.
  emit v->lstEntries()->DoubleClick();
  EXPECT_EQ(entries.calls.back(), EntryArgs::Call("NEW", nullptr, "C2", 0, v));
  EXPECT_EQ(payments.calls.back(), EntryArgs::Call("NEW", nullptr, "C2", 0, v));
  // Two calls each from before and one more each for C2 make 3 + 3 = 6, so the double click on two
  // entries added none.
  EXPECT_EQ(entries.calls.size() + payments.calls.size(), 6u);
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join("|").toStdString();
}

// Adams has one entry without a project, e4, which makes the automatic project appear in the list.
// Its commands must be refused with a message and must leave the records as they are.
TEST_F(ViewerCommands, TheUnassociatedEntriesCannotBeEditedDeletedOrAddedTo) {
  ChooseProject(UnassociatedProjectID);
  const QString cannotCreate =
      "Cannot create new entry\nThis project was created automatically can cannot be added to. It only exists to show "
      "unassociated entries.";
  struct Case {
    QWidget* control;
    QString message;
  };
  const std::vector<Case> cases = {
      {v->btnNewEntry(), cannotCreate},
      {v->btnPaymentReceived(), cannotCreate},
      {v->btnEditProject(),
       "Cannot edit this project\nThis project was created automatically since entries were found which were not "
       "associated with a project.\nYou may move these entries into a new or existing project by using the 'Move "
       "Entry...' option."},
      {v->btnDeleteProject(),
       "Cannot delete default project\nThis project was created automatically and cannot be deleted. To remove this "
       "project, move or delete the entries below"},
  };
  for (const Case& c : cases) {
    // Emptied for each case, so that the comparison below sees the message of this control alone.
    messages->shown.clear();
    // Click insists on an enabled button, so the refusal has to come from the command and not from
    // a greyed-out control.
    Click(c.control);
    // A message box shows its lines with an empty line between them.
    EXPECT_EQ(messages->Texts(), QStringList{QString(c.message).replace("\n", "\n\n")})
        << c.control->objectName().toStdString();
  }
  EXPECT_TRUE(entries.calls.empty() && payments.calls.empty() && projects.calls.empty());
  // The four are e1 to e4; neither a refused New nor the refused delete changed the number.
  EXPECT_EQ(Sqlite("select count(*) from entry where customer_id = 'C1'"), "4");
}

// With no row selected, the project and entry lists ignore a double click, while the customer list
// answers with a message. In neither case may an editor open.
TEST_F(ViewerCommands, DoubleClicksWithoutASelectionDoNothingButOnTheCustomers) {
  Choose("C1");
  // Row -1 clears the selection. The entry list below then has no project to show entries for, and
  // its double click is tried in the same state.
  v->lstProjects()->SetListIndex(-1);
  Settle();
  emit v->lstProjects()->DoubleClick();
  emit v->lstEntries()->DoubleClick();
  EXPECT_TRUE(projects.calls.empty() && entries.calls.empty());
  EXPECT_TRUE(messages->shown.empty());
  v->lstCustomers()->SetListIndex(-1);
  Settle();
  emit v->lstCustomers()->DoubleClick();
  EXPECT_TRUE(customers.calls.empty());
  EXPECT_EQ(messages->Texts(), QStringList{"Customer information was not loaded correctly.\n\nCustomer Edit cannot be "
                                           "displayed at this time."});
}

// Runs the delete of an entry, a project and a customer under each combination of setting, Alt key
// and answer. For example, {"TRUE", false, {false}, true, false} asks, is told no and must keep
// all three records, while holding Alt with the same setting deletes without a question.
TEST_F(ViewerCommands, DeletesAskUnlessAltIsHeldOrConfirmingIsOff) {
  struct Case {
    const char* confirm;
    bool alt;
    // The replies for the scripted message boxes; true confirms the delete. It is empty where no
    // question is expected.
    std::deque<bool> answers;
    bool asked;
    bool deleted;
  };
  const std::vector<Case> cases = {
      {"TRUE", false, {false}, true, false},
      {"TRUE", false, {true}, true, true},
      {"TRUE", true, {}, false, true},
      {"FALSE", false, {}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QString("%1 %2 %3").arg(c.confirm).arg(c.alt).arg(c.answers.size()).toStdString());
    // AddThreeCustomers clears only the customer table, so the entries and projects of the
    // previous case are removed here as well. The ids in p1 to e7 are assigned anew.
    Sqlite("delete from entry; delete from project; delete from customer");
    AddThreeCustomers();
    // The records changed behind the open viewer, and a new activation makes it show the current
    // ones.
    Reactivate(v);
    SetSetting("confirm deletes", c.confirm);
    // Stands for holding Alt while the button is clicked.
    keyboard->option = c.alt;
    messages->shown.clear();
    messages->answers = c.answers;
    // An entry of a customer without projects.
    Choose("C2");
    v->lstEntries()->SetListIndex(RowOf(*v->lstEntries(), e5));
    Click(v->btnDeleteEntry());
    // The messages were cleared at the start of the case and the entry is the first thing deleted,
    // so the count covers this one question.
    EXPECT_EQ(messages->shown.size(), c.asked ? 1u : 0u);
    if (c.asked) {
      EXPECT_EQ(messages->shown[0].text, "Confirm");
      EXPECT_EQ(messages->shown[0].explanation, "\nDelete this entry?");
    }
    EXPECT_EQ(Sqlite(QString("select count(*) from entry where entry_id = %1").arg(e5)), c.deleted ? "0" : "1");
    // RowOf gives a negative row for an id that is not listed, so this one comparison checks both
    // outcomes: gone from the list when deleted, still there when kept.
    EXPECT_EQ(RowOf(*v->lstEntries(), e5) < 0, c.deleted);
    // A project.
    messages->answers = c.answers;
    // The answers are filled again before this delete and the next, because each question uses up
    // one.
    ChooseProject(p2);
    Click(v->btnDeleteProject());
    EXPECT_EQ(Sqlite(QString("select count(*) from project where project_id = %1").arg(p2)), c.deleted ? "0" : "1");
    // A customer.
    messages->answers = c.answers;
    Choose("C3");
    Click(v->btnDeleteCustomer());
    EXPECT_EQ(Sqlite("select count(*) from customer where customer_id = 'C3'"), c.deleted ? "0" : "1");
  }
  keyboard->option = false;
}

// The first part deletes entries from a new project of four for each case, the second deletes
// projects and customers with confirming off. Deleting rows 1 and 2 shows the rule for entries:
// old row 3 moves up to row 1 and is selected. Deleting row 3 moves nothing up, so row 0 is
// selected.
TEST_F(ViewerCommands, DeletesReselectTheRowThatMovesUp) {
  // Entries: of four in a project, the selected ones go and the row that moves up into the
  // first selected place is selected; when none moves up, the first row. The reselection
  // outlasts the viewers' refresh that ends the command, and the balance is reloaded.
  struct Case {
    std::vector<int> rows;  // selected before the delete
    std::vector<int> kept;  // rows of the three that stay, in order
    QString selected;       // afterwards
    const char* question;
  };
  const std::vector<Case> cases = {
      {{1}, {0, 2, 3}, "1", "\nDelete this entry?"},
      {{1, 2}, {0, 3}, "1", "\nDelete these entries?"},
      {{3}, {0, 1, 2}, "0", "\nDelete this entry?"},
  };
  SetSetting("confirm deletes", "TRUE");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.rows));
    // The position of the case in the table, 0 to 2, gives each project its own name.
    const int project = AddProject("C1", QString("Three %1").arg(&c - cases.data()));
    const double amounts[] = {1, 2, 4, 8};
    for (double amount : amounts) AddEntry("C1", project, amount);
    // Leaving Adams and coming back loads the project that was just written.
    Choose("C2");
    Choose("C1");
    v->lstProjects()->SetListIndex(RowOf(*v->lstProjects(), project));
    Settle();
    // Remembers which id stood in which row, since the row numbers shift once entries are gone.
    // The sums below take row n to hold amounts[n], so the list has to show the entries in the
    // order they were added.
    const QList<int> before = Ids(*v->lstEntries());
    ASSERT_EQ(before.size(), 4);
    const double balance = v->lstCustomers()->CurrentCust->CurrentBalance;
    // Sets a single selection first, and SetSelected then adds the other rows to it. The assertion
    // below makes sure that no further row is selected, because it would be deleted too.
    v->lstEntries()->SetListIndex(c.rows.front());
    for (int row : c.rows) v->lstEntries()->SetSelected(row, true);
    QStringList chosen;
    for (int row : c.rows) chosen << QString::number(row);
    ASSERT_EQ(Selected(*v->lstEntries()), chosen.join(","));
    messages->shown.clear();
    messages->answers = {true};
    Click(v->btnDeleteEntry());

    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].explanation, c.question);
    QList<int> kept;
    double deleted = 0;
    // Splits the old rows into the ids that must remain and the amounts that must leave the
    // balance. With rows 1 and 2 deleted, 2 + 4 = 6 comes off and the entries of 1 and 8 stay.
    for (int row = 0; row < 4; ++row) {
      if (std::find(c.kept.begin(), c.kept.end(), row) != c.kept.end()) {
        kept << before[row];
      } else {
        deleted += amounts[row];
      }
    }
    EXPECT_EQ(Ids(*v->lstEntries()), kept);
    EXPECT_EQ(Sqlite(QString("select count(*) from entry where project_id = %1").arg(project)), QString::number(kept.size()));
    EXPECT_EQ(Selected(*v->lstEntries()), c.selected);
    EXPECT_DOUBLE_EQ(v->lstCustomers()->CurrentCust->CurrentBalance, balance - deleted);
  }
  // No question is asked from here on, so the remaining deletes need no scripted answers.
  SetSetting("confirm deletes", "FALSE");

  // Projects: the last row leaves no project selected.
  const int last = v->lstProjects()->RowCount() - 1;
  const int lastId = v->lstProjects()->GetID(last).IntegerValue();
  // The automatic project refuses to be deleted, so the check below would mean nothing if it were
  // the last row.
  ASSERT_NE(lastId, UnassociatedProjectID);
  v->lstProjects()->SetListIndex(last);
  Click(v->btnDeleteProject());
  EXPECT_EQ(v->lstProjects()->SelCount(), 0);
  // Customers: the middle one hands its row on; the last one the first row; the only one none.
  Choose("C2");
  // The list holds C1, C2 and C3. Deleting C2 moves C3 into its row; deleting C3, now last, falls
  // back to the first row, C1; deleting C1 leaves the list empty.
  Click(v->btnDeleteCustomer());
  EXPECT_EQ(v->lstCustomers()->GetCustomerID(v->lstCustomers()->ListIndex()), "C3");
  Click(v->btnDeleteCustomer());
  EXPECT_EQ(v->lstCustomers()->GetCustomerID(v->lstCustomers()->ListIndex()), "C1");
  Click(v->btnDeleteCustomer());
  EXPECT_EQ(v->lstCustomers()->RowCount(), 0);
  EXPECT_EQ(Sqlite("select count(*) from customer"), "0");
  // The one message is the question from the last entry case above, where the messages were last
  // cleared. A second one would mean that a delete asked although confirming is off.
  EXPECT_TRUE(messages->Texts().size() == 1) << messages->Texts().join("|").toStdString();
}

// Keeps a name-opened window's opener replaced by a counter for its lifetime.
class CountingOpener {
public:
  // The saved slot stays empty if nothing was registered under the name, and the destructor then
  // stores that empty value back. The registered lambda points to this object, which is why it can
  // be neither copied nor moved.
  explicit CountingOpener(const char* name) : name_(QString::fromLatin1(name)) {
    if (const std::any* slot = WindowFactory::detail::Find(name_)) saved_ = *slot;
    WindowFactory::Register(name_, [this] { ++count; });
  }
  ~CountingOpener() { WindowFactory::detail::Store(name_, saved_); }
  CountingOpener(const CountingOpener&) = delete;
  CountingOpener& operator=(const CountingOpener&) = delete;
  int count = 0;

private:
  QString name_;
  std::any saved_;
};

// Keys typed through the window system into the search field, which has the focus when the
// viewer opens: menu shortcuts reach their commands, even those the toolkit's line editing
// would take (Ctrl+U deletes the line under X11); typing and the field's own editing keys stay.
TEST_F(ViewerCommands, MenuShortcutsTypedInTheSearchFieldReachTheMenu) {
  const QString xdotool = QStandardPaths::findExecutable("xdotool");
  // The xdotool program sends its keys through the X server, so any other platform skips the test.
  if (QGuiApplication::platformName() != "xcb" || xdotool.isEmpty()) GTEST_SKIP() << "needs an X server and xdotool";
  struct Case {
    const char* keys;
    const char* item;
  };
  const std::vector<Case> cases = {{"ctrl+u", "SetupUsers"}, {"ctrl+shift+t", "SetupTaxes"}, {"ctrl+i", "menuInvoiceLookup"}};
  // The openers cannot be moved, so the vector holds pointers to them. They last until the end of
  // the test and then put the real windows back.
  std::vector<std::unique_ptr<CountingOpener>> openers;
  for (const Case& c : cases) openers.push_back(std::make_unique<CountingOpener>(c.item));
  // A viewer opened now, with the counters standing in for the windows.
  v = FreshViewer();
  ASSERT_TRUE(v);
  v->activateWindow();
  // The keys go to whichever window has the keyboard, so typing before the viewer is active would
  // send them elsewhere.
  ASSERT_TRUE(QTest::qWaitForWindowActive(v));
  ASSERT_TRUE(v->txtSearch()->hasFocus()) << "the viewer opens with the focus in its search field";
  // Gives false if xdotool fails or needs more than ten seconds. Success only means that the keys
  // were sent, so the callers wait for their effect with qWaitFor.
  const auto type = [&xdotool](const QStringList& keys) {
    QProcess process;
    process.start(xdotool, QStringList{"key", "--delay", "60"} + keys);
    return process.waitForFinished(10000) && process.exitCode() == 0;
  };
  // Shows that plain typing arrives in the field, and leaves text there that a line-editing
  // shortcut would visibly change.
  ASSERT_TRUE(type({"a", "b"}));
  ASSERT_TRUE(QTest::qWaitFor([this] { return v->txtSearch()->text() == "ab"; }, 5000)) << v->txtSearch()->text().toStdString();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].keys);
    ASSERT_TRUE(type({cases[i].keys}));
    // The counter must be exactly 1, so a shortcut that ran its command twice could fail here.
    EXPECT_TRUE(QTest::qWaitFor([&] { return openers[i]->count == 1; }, 5000)) << "the command did not run";
    EXPECT_TRUE(v->txtSearch()->hasFocus());
  }
  EXPECT_EQ(v->txtSearch()->text(), "ab") << "no key was taken by the field's line editing";
  ASSERT_TRUE(type({"ctrl+a"}));
  EXPECT_TRUE(QTest::qWaitFor([this] { return v->txtSearch()->selectedText() == "ab"; }, 5000)) << "Select All stays with the field";
}

// Nine commands are sent, four by menu and five by icon, and the recorded calls add up to nine.
// Reports and invoice generation can each be reached both ways and so count two; the others count
// one.
TEST_F(ViewerCommands, MenuItemsAndIconsOpenTheirWindowsAndKeysClearTheSearch) {
  Choose("C1");
  v->lstProjects()->SetListIndex(RowOf(*v->lstProjects(), p1));
  v->lstEntries()->SetListIndex(0);
  Settle();
  for (const char* item : {"FilePrint", "menuGenerateInvoices", "ToolsMoveEntries", "FileNewEntry"}) {
    MainMenu::Instance().Dispatch(item, 0);
  }
  for (ToolbarIcon* icon : {v->toolReport(), v->toolInvoice(), v->toolPrefs(), v->toolReceive(), v->toolTrash()}) {
    // Emits the icon's signal directly, so neither the mouse nor the look of the icon plays a
    // part.
    emit icon->Action();
  }
  EXPECT_EQ(reports.calls.size(), 2u);
  EXPECT_EQ(std::get<0>(reports.calls[0]).data(), v);
  EXPECT_EQ(generator.calls.size(), 2u);
  EXPECT_EQ(mover.calls.size(), 1u);
  EXPECT_EQ(entries.calls.size(), 1u);
  EXPECT_EQ(preferences.calls.size(), 1u);
  EXPECT_EQ(trash.calls.size(), 1u);
  EXPECT_EQ(receives, 1);

  // Escape and Ctrl+"." empty the search field; the viewer stays open.
  for (bool ctrlPeriod : {false, true}) {
    v->txtSearch()->setText("Adams");
    Settle();
    // The results must be showing first, or finding them hidden after the key would prove nothing.
    ASSERT_FALSE(v->lstSearchResults()->isHidden());
    // Ctrl is given twice, in the scripted keyboard state and as the modifier of the key event, so
    // that both sources agree. The state is reset after the key, or later steps would run with
    // Ctrl held.
    keyboard->command = ctrlPeriod;
    if (ctrlPeriod) {
      QTest::keyClick(v->txtSearch(), Qt::Key_Period, Qt::ControlModifier);
    } else {
      QTest::keyClick(v->txtSearch(), Qt::Key_Escape);
    }
    keyboard->command = false;
    Settle();
    EXPECT_EQ(v->txtSearch()->text(), "");
    EXPECT_TRUE(v->lstSearchResults()->isHidden());
    EXPECT_TRUE(v->isVisible());
  }
  // Ctrl+W closes this viewer only.
  App::Instance()->CreateNewViewer();
  Settle();
  auto* second = qobject_cast<Viewer*>(WindowList::Front());
  ASSERT_NE(second, v);
  QPointer<Viewer> first(v);
  MainMenu::Instance().Dispatch("FileCloseWindow", 0);
  Settle();
  EXPECT_TRUE(first);
  EXPECT_EQ(WindowList::WindowCount(), 1);
}

}  // namespace

namespace {

TEST_F(ViewerCommands, TheHiddenDebugButtonSwitchesDebugModeOnAndLogsTheSettings) {
  // Debug mode is a static flag shared by all tests in the process, so it is switched off before
  // the click, to show that the button sets it, and again at the end.
  SharedLibrary::TestMode = false;
  // Gives the log a line with a known value to look for.
  SetSetting("business name", "Debugged Books");
  // QPushButton::click() also works on a button that is not visible, which a mouse could not
  // reach.
  v->btnDebug()->click();
  Settle();
  EXPECT_TRUE(SharedLibrary::TestMode);
  const QString log = testsupport::ReadTextFile(SharedLibrary::DebugLogPath());
  EXPECT_TRUE(log.contains("***** BEGIN PREFERENCES **********"));
  EXPECT_TRUE(log.contains("business name = Debugged Books"));
  SharedLibrary::TestMode = false;
}

}  // namespace

// A person without a mouse adds, edits and deletes customers, projects and entries: every key
// typed through the window system (xdotool), where the keyboard is; the tips name the keys.
// Runs under Xvfb, skipped offscreen.
TEST_F(ViewerCommands, KeyboardAloneReachesEveryRecordCommand) {
  const QString xdotool = QStandardPaths::findExecutable("xdotool");
  if (QGuiApplication::platformName() != "xcb" || xdotool.isEmpty()) GTEST_SKIP() << "needs an X server and xdotool";
  v = FreshViewer();
  ASSERT_TRUE(v);
  v->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(v));
  SetSetting("confirm deletes", "TRUE");
  const auto type = [&xdotool](const QString& key) {
    QProcess process;
    process.start(xdotool, {"key", key});
    const bool typed = process.waitForFinished(10000) && process.exitCode() == 0;
    QTest::qWait(150);  // the poll enables the buttons for what is selected now
    return typed;
  };
  // Tab on until that list has the keyboard.
  const auto tabTo = [&](QWidget* list) {
    // Stops after 12 presses, so a list that Tab never reaches fails the assertion instead of
    // looping for ever.
    for (int presses = 0; presses < 12 && !list->hasFocus(); ++presses) type("Tab");
    return list->hasFocus();
  };
  // Gives an empty string when no customer is selected, which matches none of the expected
  // numbers.
  const auto customer = [&]() { return v->lstCustomers()->CurrentCust ? v->lstCustomers()->CurrentCust->CustomerID : QString(); };

  // The customers: Adams, Baker, Carter.
  ASSERT_TRUE(type("ctrl+alt+c"));
  ASSERT_EQ(customers.calls.size(), 1u);
  EXPECT_EQ(std::get<0>(customers.calls[0]), "NEW");
  ASSERT_TRUE(tabTo(v->lstCustomers()));
  // Ctrl+Home goes to the first row, Adams, so the two Down keys later end on Carter whatever was
  // selected before.
  type("ctrl+Home");
  ASSERT_EQ(customer(), "C1");
  type("Return");
  ASSERT_EQ(customers.calls.size(), 2u);
  EXPECT_EQ(std::get<0>(customers.calls[1]), "EDIT");
  type("Down");
  type("Down");
  ASSERT_EQ(customer(), "C3");
  // Confirming is on, so the Delete key asks one question and needs one answer.
  messages->answers = {true};
  type("Delete");
  EXPECT_EQ(Sqlite("select count(*) from customer where customer_id = 'C3'"), "0");

  // A project of Adams.
  type("ctrl+Home");
  ASSERT_EQ(customer(), "C1");
  ASSERT_TRUE(type("ctrl+alt+p"));
  ASSERT_EQ(projects.calls.size(), 1u);
  EXPECT_EQ(std::get<0>(projects.calls[0]), "NEW");
  ASSERT_TRUE(tabTo(v->lstProjects()));
  // Clears the selection, so that the Down key itself has to select a project. Either row will do,
  // since only the mode of the edit is checked.
  v->lstProjects()->SetListIndex(-1);
  type("Down");
  ASSERT_GE(v->lstProjects()->ListIndex(), 0);
  type("Return");
  ASSERT_EQ(projects.calls.size(), 2u);
  EXPECT_EQ(std::get<0>(projects.calls[1]), "EDIT");

  // The entries of Baker, a customer without projects.
  ASSERT_TRUE(tabTo(v->lstCustomers()));
  type("ctrl+Home");
  type("Down");
  ASSERT_EQ(customer(), "C2");
  ASSERT_TRUE(type("ctrl+alt+e"));
  ASSERT_EQ(entries.calls.size(), 1u);
  EXPECT_EQ(std::get<0>(entries.calls[0]), "NEW");
  ASSERT_TRUE(type("ctrl+alt+r"));
  EXPECT_EQ(payments.calls.size(), 1u);
  ASSERT_TRUE(tabTo(v->lstEntries()));
  type("ctrl+Home");
  // The order of Baker's two entries is not assumed: the id in the current row is read and the
  // same id is looked up after the delete.
  const int entry = v->lstEntries()->GetID(v->lstEntries()->ListIndex()).IntegerValue();
  ASSERT_TRUE(entry == e5 || entry == e6);
  type("Return");
  ASSERT_EQ(entries.calls.size(), 2u);
  EXPECT_EQ(std::get<0>(entries.calls[1]), "EDIT");
  messages->answers = {true};
  type("Delete");
  EXPECT_EQ(Sqlite(QString("select count(*) from entry where entry_id = %1").arg(entry)), "0");

  // Each button's tip names its key.
  for (QPushButton* button : {v->btnNewCustomer(), v->btnPaymentReceived(), v->btnNewProject(), v->btnNewEntry()}) {
    EXPECT_TRUE(button->toolTip().contains(" (Ctrl+Alt+")) << button->toolTip().toStdString();
  }
  for (QPushButton* button : {v->btnEditCustomer(), v->btnEditProject(), v->btnEditEntry()}) {
    EXPECT_TRUE(button->toolTip().endsWith("(Return in the list)")) << button->toolTip().toStdString();
  }
  for (QPushButton* button : {v->btnDeleteCustomer(), v->btnDeleteProject(), v->btnDeleteEntry()}) {
    EXPECT_TRUE(button->toolTip().endsWith("(Delete in the list)")) << button->toolTip().toStdString();
  }
}
