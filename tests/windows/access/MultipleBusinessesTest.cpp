/*
 * Drives the chooser window for several businesses against real folders and SQLite files. The
 * tests make business folders, open the window directly in a mode or through a whole start-up,
 * press its buttons, and then compare the rows, the messages and what lies on disk. Answers to
 * questions are queued in messages->answers before a click, and messages->shown gathers what was
 * displayed, so it is cleared before a step that is judged on its own. The window lists the
 * folders when it opens; folders made later by hand appear only after FillList.
 */
#include "tests/app/ReadOnlyFolder.h"
#include "tests/windows/access/AccessFixture.h"
#include "windows/viewer/Viewer.h"
#include "windows/access/MultipleBusinesses.h"
#include "frame/MainMenu.h"
#include "frame/WindowFactory.h"

#include "platform/FileLock.h"
#include "records/InvoiceRunJournal.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <functional>
#include <QFile>
#include <QTest>
#include <QTimer>

#include "platform/EventLoop.h"
#include <unistd.h>

namespace {

// The helpers take the window as a parameter because several tests open more than one chooser in
// turn. They address businesses by the name shown in the list, which can differ from the folder
// name.
class Chooser : public AccessTest {
protected:
  // The chooser as the application opens it, with the globals a start-up sets.
  MultipleBusinesses* OpenChooser(const QString& mode) {
    // Both globals must be set before the window is opened, because the rows are already filled
    // when Open returns and the tests read them at once.
    GlobalVariables::TabrixDataFolder = Data();
    GlobalVariables::BusinessesFolder = Businesses();
    return WindowFactory::Open<MultipleBusinesses>(mode);
  }
  // Returns the shown names in list order, so comparing the result checks the order and the number
  // of rows as well as the names.
  static QStringList Rows(MultipleBusinesses* w) {
    QStringList rows;
    for (int i = 0; i < w->lstBusinesses()->RowCount(); ++i) rows << w->lstBusinesses()->Cell(i, 0);
    return rows;
  }
  // Gives the captions of the buttons that can be used, in the fixed order of the loop. It asks
  // isHidden, which is about the button itself, so a button counts even if its window is not on
  // screen. In "SETUP" the action button is hidden and therefore missing from the result.
  static QStringList Enabled(MultipleBusinesses* w) {
    QStringList names;
    for (QPushButton* b : {w->btnNew(), w->btnDelete(), w->btnDuplicate(), w->btnChange(), w->btnAction(), w->btnCancel()}) {
      if (b->isEnabled() && !b->isHidden()) names << b->text();
    }
    return names;
  }
  // Returns void because ASSERT_TRUE needs that. A failed assertion leaves only this helper, and
  // the calling test runs on. The file is closed, and its bytes flushed, when the QFile goes out
  // of scope.
  static void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  // Runs through all rows without stopping, so among equal names the last one ends up selected. If
  // no row has the name, the selection stays as it was.
  static void Select(MultipleBusinesses* w, const QString& name) {
    for (int i = 0; i < w->lstBusinesses()->RowCount(); ++i) {
      if (w->lstBusinesses()->Cell(i, 0) == name) w->lstBusinesses()->SetListIndex(i);
    }
  }
};

// Rows follow the folder names, hence the letters A to E at their start. The second argument of
// MakeBusiness is the name stored in the database, and that is what the list shows.
TEST_F(Chooser, ListsEveryReadableVisibleFolderByTheNameInItsFirstDatabaseFile) {
  MakeBusiness("A Normal", "Acme");
  ASSERT_TRUE(QDir().mkpath(Folder("B No Files")));
  // Only ".after", without a name row: the name goes into that very file.
  const QString after = MakeBusiness("C After Only", "") + "/Business Database";
  // The variable keeps the path without the suffix, so the checks below add ".after" themselves.
  ASSERT_TRUE(QFile::rename(after, after + ".after"));
  // A garbage main file hides a sound ".before".
  MakeBusiness("D Garbage", "Sound Before");
  // The sound database steps aside to ".before" and 4096 bytes of "x" take its place. The row must
  // then read "UNKNOWN BUSINESS" and not "Sound Before": the first file found decides, even when
  // it cannot be read.
  QFile::rename(Folder("D Garbage") + "/Business Database", Folder("D Garbage") + "/Business Database.before");
  WriteFile(Folder("D Garbage") + "/Business Database", QByteArray(4096, 'x'));
  MakeBusiness(".Hidden", "Hidden");
  WriteFile(Folder("Plain File"), "not a folder");
  // Permission bits do not stop root, so under root the folder is listed as a fifth row and the
  // expectation has to grow with it.
  const bool superuser = ::geteuid() == 0;  // reads a mode-000 folder anyway
  MakeBusiness("E Unreadable", "Unreadable");
  // An empty permission set is mode 000. It is undone further down, before the folders are
  // removed, since an ordinary user could not clear out a folder closed like this.
  QFile::setPermissions(Folder("E Unreadable"), QFileDevice::Permissions());

  MultipleBusinesses* w = OpenChooser("SETUP");
  ASSERT_NE(w, nullptr);
  QStringList expected{"Acme", "UNKNOWN BUSINESS", "Your Business Name", "UNKNOWN BUSINESS"};
  if (superuser) expected << "Unreadable";
  EXPECT_EQ(Rows(w), expected);
  // Two rows read "UNKNOWN BUSINESS", so a name cannot lead back to a folder. The row index does:
  // row 2 is the third folder.
  EXPECT_EQ(w->RowFolder(2), Folder("C After Only"));
  // The default name has to be in the ".after" file itself, not just on the screen.
  EXPECT_EQ(Sqlite(after + ".after", "select preference_value from preference where preference_name = 'business name'"),
            "Your Business Name");
  EXPECT_EQ(w->lstBusinesses()->ListIndex(), 0);
  EXPECT_EQ(w->txtChange()->text(), "Acme");
  EXPECT_EQ(Enabled(w), (QStringList{"New", "Delete", "Duplicate", "Change", "Close"}));
  QFile::setPermissions(Folder("E Unreadable"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  w->close();

  // With no folder left there is no selection (index -1) and no text to change. Only New and Quit
  // remain usable, as the other buttons need a chosen row.
  QDir(Businesses()).removeRecursively();
  QDir().mkpath(Businesses());
  w = OpenChooser("OPEN");
  EXPECT_TRUE(Rows(w).isEmpty());
  EXPECT_EQ(w->lstBusinesses()->ListIndex(), -1);
  EXPECT_TRUE(w->txtChange()->text().isEmpty());
  EXPECT_EQ(Enabled(w), (QStringList{"New", "Quit"}));
}

// Listing a business without a name normally writes the default name into it. Here that write is
// refused, so the row is dropped with one message carrying SQLite's "readonly" wording, while the
// other business is still listed.
TEST_F(Chooser, ANamelessBusinessThatCannotTakeItsNameIsLeftOut) {
  MakeBusiness("Acme", "Acme");
  const QString nameless = MakeBusiness("Beta", "") + "/Business Database";
  {
    ReadOnlyFolder readOnly(nameless);
    MultipleBusinesses* w = OpenChooser("OPEN");
    EXPECT_EQ(Rows(w), QStringList{"Acme"});
    ASSERT_EQ(messages->Texts().size(), 1);
    EXPECT_TRUE(messages->Texts()[0].contains("readonly")) << messages->Texts()[0].toStdString();
  }
  // A count of 0 shows that the refused write left no row behind.
  EXPECT_EQ(Sqlite(nameless, "select count(*) from preference"), "0");
}

// Two businesses make the start-up ask instead of opening one. After Quit there is no window, no
// current folder and no ".before" file beside either database.
TEST_F(Chooser, QuitAtStartUpOpensNothing) {
  MakeBusiness("Acme", "Acme");
  MakeBusiness("Beta", "Beta");
  ASSERT_TRUE(Start());
  auto* w = Front<MultipleBusinesses>();
  ASSERT_NE(w, nullptr);
  QTest::mouseClick(w->btnCancel(), Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(WindowList::WindowCount(), 0);
  EXPECT_TRUE(GlobalVariables::BusinessFolder.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(Folder("Acme") + "/Business Database.before"));
  EXPECT_FALSE(QFileInfo::exists(Folder("Beta") + "/Business Database.before"));
}

// The mode is matched without regard to letter case, as "setup" shows, and an unknown mode such as
// "Other" behaves like "SWITCH". Where the action button is hidden, the cancel button sits lower,
// at 258 instead of 226.
TEST_F(Chooser, EachModeSetsItsButtonsAndEscapeLeavesTheWindowOpen) {
  MakeBusiness("Acme", "Acme");
  struct Case {
    QString mode, cancel, action;
    bool actionShown;
    int cancelTop;
  };
  for (const Case& c : std::vector<Case>{{"OPEN", "Quit", "Continue", true, 226},
                                         {"setup", "Close", "Nothing", false, 258},
                                         {"SWITCH", "Close", "Switch", true, 226},
                                         {"Other", "Close", "Switch", true, 226}}) {
    MultipleBusinesses* w = OpenChooser(c.mode);
    EXPECT_EQ(w->windowTitle(), "Multiple Businesses");
    EXPECT_EQ(w->Content()->size(), QSize(454, 304));
    EXPECT_EQ(w->btnCancel()->text(), c.cancel) << c.mode.toStdString();
    EXPECT_EQ(w->btnAction()->text(), c.action) << c.mode.toStdString();
    EXPECT_EQ(w->btnAction()->isVisible(), c.actionShown) << c.mode.toStdString();
    EXPECT_EQ(w->btnCancel()->geometry().top(), c.cancelTop) << c.mode.toStdString();
    // Escape and Control with a period are the usual ways to cancel a dialog, so both are tried,
    // one on the list and one on the window.
    QTest::keyClick(w->lstBusinesses(), Qt::Key_Escape);
    QTest::keyClick(w, Qt::Key_Period, Qt::ControlModifier);
    EXPECT_TRUE(w->isVisible());
    // In "SETUP" neither Return nor a double click opens anything over the open business.
    if (!c.actionShown) {
      QTest::keyClick(w->txtChange(), Qt::Key_Return);
      // The signal is emitted directly, so the check does not depend on where a row is drawn.
      emit w->lstBusinesses()->DoubleClick();
      EXPECT_TRUE(w->isVisible());
      EXPECT_TRUE(GlobalVariables::BusinessFolder.isEmpty());
    }
    // Each case opens its own window, so it is closed before the next mode is tried.
    w->close();
  }
}

// Follows one business through start-up, choice, opening, and switching away again. The order
// matters: the menu state is checked while nothing is open, and Switch Business is used only once
// the viewer is in front.
TEST_F(Chooser, StartUpWithTwoBusinessesAsksAndContinueOpensTheChosenOne) {
  MakeBusiness("Acme", "Acme");
  MakeBusiness("Beta", "Beta Ltd");
  ASSERT_TRUE(Start());
  auto* w = Front<MultipleBusinesses>();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(GlobalVariables::BusinessDatabase.isEmpty()) << "nothing opens before the choice";
  // No business is open: its commands are off, and chosen anyway they do nothing.
  MainMenu::Instance().EnableMenus();
  for (const char* item : {"FileQuit", "EditCopy", "EditSelectAll"}) {
    EXPECT_TRUE(MainMenu::Instance().FindItem(item)->isEnabled()) << item;
  }
  for (const char* item : {"FileNewViewerWindow", "SetupUsers", "SetupBusinesses", "FileSwitchBusiness", "FileLogOut"}) {
    EXPECT_FALSE(MainMenu::Instance().FindItem(item)->isEnabled()) << item;
    // Dispatch is called although the item is disabled, so the command itself has to refuse; a
    // greyed menu item alone would not pass. The window count and the empty messages below confirm
    // it.
    MainMenu::Instance().Dispatch(item, 0);
  }
  EXPECT_EQ(WindowList::WindowCount(), 1);
  EXPECT_TRUE(messages->shown.empty());
  // The row is found by its shown name, "Beta Ltd", but the folder opened is "Beta". The globals
  // checked below must hold the folder.
  Select(w, "Beta Ltd");
  QTest::mouseClick(w->btnAction(), Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(GlobalVariables::BusinessFolder, Folder("Beta"));
  EXPECT_EQ(GlobalVariables::BusinessDatabase, Folder("Beta") + "/Business Database");
  ASSERT_EQ(WindowList::WindowCount(), 1);
  EXPECT_NE(Front<Viewer>(), nullptr);

  // Switch Business: the business closes and the chooser asks again; its Close leaves nothing open.
  MainMenu::Instance().EnableMenus();
  // Triggering a disabled QAction does nothing, so EnableMenus has to run first to switch the item
  // on for the open business.
  MainMenu::Instance().FindItem("FileSwitchBusiness")->trigger();
  QCoreApplication::processEvents();
  w = Front<MultipleBusinesses>();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->btnAction()->text(), "Switch");
  EXPECT_TRUE(GlobalVariables::BusinessDatabase.isEmpty());
  // Closing renames twice: the folder "Beta" takes the business name "Beta Ltd", and the database
  // file gets the suffix ".after".
  EXPECT_TRUE(QFileInfo::exists(Folder("Beta Ltd") + "/Business Database.after")) << "closed and renamed";
  QTest::mouseClick(w->btnCancel(), Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(WindowList::WindowCount(), 0);
  EXPECT_TRUE(GlobalVariables::BusinessDatabase.isEmpty());
}

// One number is drawn for each click. The first draw, 4710, gives "New Business 4711"; the second
// gives the same name, which is taken, so that click ends in a message and not in another draw;
// the third, 11, gives "New Business 12".
TEST_F(Chooser, NewDrawsAFreeNameAndMakesAWholeDatabase) {
  MakeBusiness("Acme", "Acme");
  random->bound = 10000;  // the draw is 1 + a number below 10000
  random->draws = {4710, 4710, 11};
  MultipleBusinesses* w = OpenChooser("SETUP");
  QTest::mouseClick(w->btnNew(), Qt::LeftButton);
  QTest::mouseClick(w->btnNew(), Qt::LeftButton);
  EXPECT_EQ(messages->Texts(), QStringList{"Error making new business, please try again"});
  QTest::mouseClick(w->btnNew(), Qt::LeftButton);
  EXPECT_EQ(messages->Texts().size(), 1);
  for (const char* name : {"New Business 4711", "New Business 12"}) {
    const QString file = Folder(name) + "/Business Database";
    // The count of tables shows that the whole schema was made, not just the table holding the
    // name.
    EXPECT_EQ(Sqlite(file, "select count(*) from sqlite_master where type = 'table'"), "21") << name;
    EXPECT_EQ(Sqlite(file, "select preference_value from preference where preference_name = 'business name'"),
              "Your Business Name");
  }
  // Three clicks add two rows, since the failed one leaves nothing. Both new businesses carry the
  // same default name and differ only by folder.
  EXPECT_EQ(Rows(w), (QStringList{"Acme", "Your Business Name", "Your Business Name"}));
}

// Goes through the outcomes in turn: refused as the only business, refused as the current one,
// declined, moved, and failed to move. Each step builds on the folders left by the one before.
TEST_F(Chooser, DeleteMovesTheBusinessAsideOrSaysWhyNot) {
  MakeBusiness("Acme", "Acme");
  MultipleBusinesses* w = OpenChooser("OPEN");
  QTest::mouseClick(w->btnDelete(), Qt::LeftButton);
  EXPECT_EQ(messages->Texts(),
            QStringList{"You cannot delete the only business, make a new blank one first, then delete this one"});

  MakeBusiness("Beta", "Beta");
  w->FillList();
  // The added slash makes the two paths unequal as text, so the refusal shows that folders are
  // compared and not strings.
  GlobalVariables::BusinessFolder = Folder("Acme") + "/";  // another spelling of the same folder
  messages->shown.clear();
  QTest::mouseClick(w->btnDelete(), Qt::LeftButton);
  EXPECT_EQ(messages->Texts(), QStringList{"You cannot delete the current business, switch to another and then delete"});
  GlobalVariables::BusinessFolder = Folder("acme");  // names differ in case: another folder
  messages->shown.clear();
  // The question is answered with no. Reaching the question at all proves that "acme" was not
  // taken for the current business, and a single message proves that nothing follows a refusal.
  messages->answers = {false};
  QTest::mouseClick(w->btnDelete(), Qt::LeftButton);
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].text, "Are you sure you want to delete 'Acme'?");
  EXPECT_EQ(messages->shown[0].actionCaption, "OK");
  EXPECT_TRUE(QFileInfo(Folder("Acme")).isDir());

  // A name already taken in "Deleted Businesses" gets " 1".
  const QString deleted = Data() + "/Deleted Businesses";
  ASSERT_TRUE(QDir().mkpath(deleted + "/Acme"));
  messages->shown.clear();
  messages->answers = {true};
  QTest::mouseClick(w->btnDelete(), Qt::LeftButton);
  // Message 0 is the question, so the result is at index 1. QList's value() gives an empty string
  // if that message is missing, where an index operator would fail outright.
  EXPECT_EQ(messages->Texts().value(1), "Business was moved to:\n\n" + deleted +
                                            "/Acme 1\n\nTo remove permanently, delete the folder manually");
  EXPECT_TRUE(QFileInfo::exists(deleted + "/Acme 1/Business Database"));
  EXPECT_FALSE(QFileInfo::exists(Folder("Acme")));
  EXPECT_EQ(Rows(w), QStringList{"Beta"});

  // "Deleted Businesses" refuses the move: the business stays where it was.
  MakeBusiness("Gamma", "Gamma");
  // The third business keeps Beta from being the only one, which would be refused before any move.
  // After the refill the first row, Beta, is the one selected.
  w->FillList();
  {
    ReadOnlyFolder readOnly(deleted);
    messages->shown.clear();
    messages->answers = {true};
    QTest::mouseClick(w->btnDelete(), Qt::LeftButton);
  }
  EXPECT_EQ(messages->Texts().value(1), "Business could not be moved to:\n\n" + deleted + "/Beta");
  EXPECT_TRUE(QFileInfo::exists(Folder("Beta") + "/Business Database"));
}

// The folder name is cut to 20 characters before the suffix is added: "Acme Plumbing and Heating"
// becomes "Acme Plumbing and He", then " Copy", and " Copy 1" when that is taken.
TEST_F(Chooser, DuplicateCopiesEveryFileUnderTheShortenedFolderName) {
  const QString source = MakeBusiness("Acme Plumbing and Heating", "Acme");
  QFile::copy(source + "/Business Database", source + "/Business Database.before");
  ASSERT_TRUE(QDir().mkpath(source + "/Notes"));
  WriteFile(source + "/Notes/read me", "kept with the business");
  MultipleBusinesses* w = OpenChooser("SETUP");
  QTest::mouseClick(w->btnDuplicate(), Qt::LeftButton);
  QTest::mouseClick(w->btnDuplicate(), Qt::LeftButton);
  for (const QString copy : {"Acme Plumbing and He Copy", "Acme Plumbing and He Copy 1"}) {
    for (const QString file : {"Business Database", "Business Database.before", "Notes/read me"}) {
      // Compares byte by byte, including the ".before" file and a file in a subfolder, so a copy
      // of the main database alone would not do.
      testsupport::RunTool("cmp", {source + "/" + file, Folder(copy) + "/" + file});
    }
    EXPECT_EQ(Sqlite(Folder(copy) + "/Business Database", "PRAGMA integrity_check"), "ok");
  }
  // A duplicate keeps the business name, so all three rows look alike.
  EXPECT_EQ(Rows(w), (QStringList{"Acme", "Acme", "Acme"}));
  EXPECT_TRUE(messages->shown.empty());
}

// While a duplicate is copied beside the window, the chooser's buttons are refused: a click or a
// key let through meanwhile (queued as the copy runs) makes no second copy and deletes or opens
// nothing; once it is done they are back.
TEST_F(Chooser, DuplicateRefusesTheButtonsWhileItCopies) {
  MakeBusiness("Acme", "Acme");
  MultipleBusinesses* w = OpenChooser("SETUP");
  // Becomes null if the window is destroyed while its loop turns, so the timer's code can check
  // before touching it.
  QPointer<MultipleBusinesses> guard(w);
  QStringList enabledWhileCopying;
  // Runs once the copy has begun beside the window and the window's loop turns.
  QTimer during;
  QObject::connect(&during, &QTimer::timeout, [&] {
    // The copy runs beside the window, which yields meanwhile.
    if (!guard || !enabledWhileCopying.isEmpty() || !platform::WorkUnderway()) return;
    for (QPushButton* b : {guard->btnNew(), guard->btnDelete(), guard->btnDuplicate(), guard->btnChange(),
                           guard->btnAction(), guard->btnCancel()}) {
      if (b->isEnabled()) enabledWhileCopying << b->text();
    }
    // The marker tells "looked and found no button enabled" from "never looked". It also makes the
    // list non-empty, which stops later ticks from probing again.
    enabledWhileCopying << QStringLiteral("(seen)");
    // click() on a disabled button does nothing, so the first two calls rest on the disabled
    // state. The direct call of btnDuplicate_Action goes round the button, and there the method
    // itself must refuse.
    guard->btnDuplicate()->click();
    guard->btnDelete()->click();
    guard->btnDuplicate_Action();
  });
  // A zero timer fires on every turn of the event loop. It is started before the click because the
  // mouse click returns only once the copy is done.
  during.start(0);
  QTest::mouseClick(w->btnDuplicate(), Qt::LeftButton);
  during.stop();
  EXPECT_EQ(enabledWhileCopying, QStringList{"(seen)"}) << "the copy ran without a turn of the window's loop, or left buttons on";
  EXPECT_EQ(Rows(w), (QStringList{"Acme", "Acme"})) << "one copy, nothing deleted";
  EXPECT_TRUE(w->btnDuplicate()->isEnabled());
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join(" | ").toStdString();
}

TEST_F(Chooser, ChangeRenamesOnlyWhenTheTextIsANewName) {
  const QString acme = MakeBusiness("Acme", "Acme");
  // Reads the file anew at each call. The brackets make blanks at either end visible in the
  // comparison.
  auto name = [&] { return Sqlite(acme + "/Business Database", "select '[' || preference_value || ']' from preference "
                                                               "where preference_name = 'business name'"); };
  MultipleBusinesses* w = OpenChooser("SETUP");
  struct Case {
    QString typed;
    bool selected;
    QString stored;
  };
  // The cases share one database, so their order counts. Blank text, a name differing only in
  // case, and a change without a selected row all leave "Acme"; the last case differs by its
  // blanks, which are stored as typed.
  for (const Case& c : std::vector<Case>{{"   ", true, "[Acme]"},
                                         {"ACME", true, "[Acme]"},
                                         {"Beta", false, "[Acme]"},
                                         {"  Acme  ", true, "[  Acme  ]"}}) {
    if (!c.selected) w->lstBusinesses()->SelectNone();
    w->txtChange()->setText(c.typed);
    QTest::mouseClick(w->btnChange(), Qt::LeftButton);
    EXPECT_EQ(name(), c.stored) << c.typed.toStdString();
    // Puts the selection back, so the next case does not pass merely because no row is chosen.
    if (!c.selected) w->lstBusinesses()->SetListIndex(0);
  }
  EXPECT_EQ(Rows(w), QStringList{"  Acme  "});
  EXPECT_TRUE(messages->shown.empty());

  // A folder that vanished: nothing is written and the list is rebuilt.
  QDir(acme).removeRecursively();
  w->txtChange()->setText("Gone");
  QTest::mouseClick(w->btnChange(), Qt::LeftButton);
  EXPECT_EQ(messages->Texts(), QStringList{"Database File could not be accessed"});
  EXPECT_TRUE(Rows(w).isEmpty());
}

// The rename is made while the business is open and is read only after ClosingChecks, from the
// folder that closing renamed. A name written where the closing overwrites it would be lost here.
TEST_F(Chooser, RenamingTheOpenBusinessOutlivesItsClosing) {
  MakeBusiness("Acme", "Acme");
  ASSERT_TRUE(Start());
  MainMenu::Instance().EnableMenus();
  MainMenu::Instance().FindItem("SetupBusinesses")->trigger();
  auto* w = Front<MultipleBusinesses>();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->btnAction()->isVisible());
  w->txtChange()->setText("Acme Renamed");
  QTest::mouseClick(w->btnChange(), Qt::LeftButton);
  QTest::mouseClick(w->btnCancel(), Qt::LeftButton);
  EXPECT_FALSE(GlobalVariables::BusinessDatabase.isEmpty()) << "the business stays open";
  App::Instance()->ClosingChecks();
  EXPECT_EQ(Sqlite(Folder("Acme Renamed") + "/Business Database",
                   "select preference_value from preference where preference_name = 'business name'"),
            "Acme Renamed");
}

// Renamed in Preferences and not yet written back, the open business is listed by its new name,
// so a new business beside it is told apart, and renaming that one leaves the open one alone.
TEST_F(Chooser, TheOpenBusinessIsListedByItsCurrentNameAndRenamingActsOnTheRowChosen) {
  MakeBusiness("Acme", "Acme");
  ASSERT_TRUE(Start());
  SharedLibrary::Pref->UpdatePreference("business name", "Acme Trading");  // as Preferences' Save does
  MainMenu::Instance().EnableMenus();
  MainMenu::Instance().FindItem("SetupBusinesses")->trigger();
  auto* w = Front<MultipleBusinesses>();
  ASSERT_NE(w, nullptr);
  QTest::mouseClick(w->btnNew(), Qt::LeftButton);
  // The first row shows the name held by the open business, though its database file was made with
  // "Acme".
  EXPECT_EQ(Rows(w), (QStringList{"Acme Trading", "Your Business Name"}));
  Select(w, "Your Business Name");
  w->txtChange()->setText("Second Shop");
  QTest::mouseClick(w->btnChange(), Qt::LeftButton);
  EXPECT_EQ(Rows(w), (QStringList{"Acme Trading", "Second Shop"}));
  // The second row was renamed, so the open business must still answer with its own name.
  EXPECT_EQ(SharedLibrary::Pref->GetPreferenceString("business name"), "Acme Trading");
  QTest::mouseClick(w->btnCancel(), Qt::LeftButton);
  App::Instance()->ClosingChecks();
  QStringList names;
  // The folders are listed afresh, not named in advance, because closing may rename the open
  // business's folder and the new one has a drawn name. Sorting by folder name puts the Acme
  // folder first.
  for (const QString& folder : QDir(Businesses()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
    names << Sqlite(Folder(folder) + "/Business Database",
                    "select preference_value from preference where preference_name = 'business name'");
  }
  EXPECT_EQ(names, (QStringList{"Acme Trading", "Second Shop"}));
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join("|").toStdString();
}

// The folder is removed after the list was filled, so the row is stale when the button is pressed.
// Each button must notice, say so and rebuild the list.
TEST_F(Chooser, AVanishedFolderIsNeverOpened) {
  MakeBusiness("Beta", "Beta");
  MultipleBusinesses* w = OpenChooser("OPEN");
  for (QPushButton* button : {w->btnAction(), w->btnDuplicate(), w->btnDelete()}) {
    // Every pass removes this folder, so it has to be made again for the next button.
    MakeBusiness("Acme", "Acme");
    w->FillList();  // "Acme" first, selected
    QDir(Folder("Acme")).removeRecursively();
    messages->shown.clear();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(messages->Texts(), QStringList{"Database File could not be accessed"}) << button->text().toStdString();
    EXPECT_EQ(Rows(w), QStringList{"Beta"});
  }
  EXPECT_TRUE(GlobalVariables::BusinessFolder.isEmpty());
  EXPECT_TRUE(w->isVisible());
  // Only "Beta" on disk means that Duplicate did not leave an empty folder for a copy it could not
  // make.
  EXPECT_EQ(QDir(Businesses()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"Beta"});
}

// A business another copy has open (flock(1) holds its file's lock as a copy does): every
// button of the chooser leaves it as it is and says so in the words a start says, and the
// refused opening goes on to the chooser. Once let go, its duplicate carries the books but not
// the record of its run, which only the business itself settles.
TEST_F(Chooser, EveryButtonLeavesABusinessOpenElsewhereAsItIs) {
  const QString flock = QStandardPaths::findExecutable("flock");
  if (flock.isEmpty()) GTEST_SKIP() << "needs flock(1) to hold the business from another process";
  const QString acme = MakeBusiness("Acme", "Acme");
  MakeBusiness("Beta", "Beta");
  const QString database = acme + "/Business Database";
  // Adds the two tables that record a run, with one invoice and one matching row still waiting to
  // go.
  Sqlite(database,
         "CREATE TABLE tabrix_run_invoice (invoice_id INTEGER PRIMARY KEY, way TEXT NOT NULL, payment_entry_id INTEGER "
         "NOT NULL DEFAULT 0, project_id INTEGER NOT NULL DEFAULT 0, status_before TEXT NOT NULL DEFAULT '', "
         "customer_name TEXT NOT NULL DEFAULT '', state TEXT NOT NULL, reason TEXT NOT NULL DEFAULT '', identity TEXT "
         "NOT NULL DEFAULT '');"
         "CREATE TABLE tabrix_run_note (note_id INTEGER PRIMARY KEY, text TEXT NOT NULL);"
         "INSERT INTO customer(customer_id, customer_name, current_balance, active_flg) VALUES('A', 'Ann', 10, 'Y');"
         "INSERT INTO invoice(invoice_id, customer_id, total_final) VALUES(7, 'A', 10);"
         "INSERT INTO tabrix_run_invoice(invoice_id, way, customer_name, state) VALUES(7, 'EMAIL', 'Ann', 'TO GO');");
  // Gives "invoices,run rows" as one string: "1,1" for the original with its record, "1,0" for a
  // copy that has the invoice only.
  const auto books = [&](const QString& file) {
    return Sqlite(file, "SELECT (SELECT COUNT(*) FROM invoice) || ',' || (SELECT COUNT(*) FROM tabrix_run_invoice)");
  };
  // A nameless business open elsewhere too: the list names it without writing its name in.
  const QString nameless = MakeBusiness("Gamma", "") + "/Business Database";
  QProcess holder, namelessHolder;
  // With --no-fork the started process itself becomes sleep and keeps the lock. Its process id is
  // therefore the one named in the refusal, and killing it releases the lock. The hold ends by
  // itself after 30 seconds, so the checks must be through by then.
  holder.start(flock, {"--exclusive", "--no-fork", database, "sleep", "30"});
  namelessHolder.start(flock, {"--exclusive", "--no-fork", nameless, "sleep", "30"});
  ASSERT_TRUE(holder.waitForStarted() && namelessHolder.waitForStarted());
  for (const QString& held : {database, nameless}) {
    // A started process does not yet have its lock, so each file is probed up to 250 times, 20 ms
    // apart, about 5 seconds. A probe that gets the lock itself lets go before the pause, so that
    // flock can take it.
    for (int i = 0; i < 250; ++i) {  // until flock(1) has the lock
      platform::FileLock probe;
      if (probe.TryLockExisting(held) == platform::FileLock::Outcome::HeldElsewhere) break;
      probe.Unlock();
      QThread::msleep(20);
    }
  }
  // The words a refused start says: the business, its folder, and the copy that has it.
  const QStringList refusal = {InvoiceRunJournal::kOpenElsewhere, acme,
                               "It is open in process " + QString::number(holder.processId())};
  MultipleBusinesses* w = OpenChooser("SWITCH");
  EXPECT_EQ(Rows(w), (QStringList{"Acme", "Beta", "Your Business Name"}));
  EXPECT_EQ(Sqlite(nameless, "SELECT COUNT(*) FROM preference"), "0") << "nothing written into it";
  const std::vector<std::pair<const char*, std::function<void()>>> buttons = {
      {"Delete", [&] { QTest::mouseClick(w->btnDelete(), Qt::LeftButton); }},
      {"Change", [&] {
         w->txtChange()->setText("Renamed");
         QTest::mouseClick(w->btnChange(), Qt::LeftButton);
       }},
      {"Duplicate", [&] { QTest::mouseClick(w->btnDuplicate(), Qt::LeftButton); }},
  };
  for (const auto& [caption, press] : buttons) {
    SCOPED_TRACE(caption);
    Select(w, "Acme");
    messages->shown.clear();
    // Two yes answers are queued, so a button that does nothing cannot owe it to a declined
    // question.
    messages->answers = {true, true};
    press();
    // Exactly one message means that the refusal comes instead of a question, not after it.
    ASSERT_EQ(messages->Texts().size(), 1) << messages->Texts().join("|").toStdString();
    for (const QString& words : refusal) {
      EXPECT_TRUE(messages->Texts()[0].contains(words)) << messages->Texts()[0].toStdString();
    }
    EXPECT_EQ(Sqlite(database, "SELECT preference_value FROM preference WHERE preference_name = 'business name'"), "Acme");
    EXPECT_EQ(books(database), "1,1");
    // No new folder may appear and none may go, which covers Duplicate and Delete together.
    EXPECT_EQ(QDir(Businesses()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), (QStringList{"Acme", "Beta", "Gamma"}));
  }
  // Switch: refused, and "Choose Another Business" leaves this chooser to choose from.
  const QPointer<MultipleBusinesses> chooser = w;
  Select(w, "Acme");
  messages->shown.clear();
  messages->answers = {true};
  QTest::mouseClick(w->btnAction(), Qt::LeftButton);
  // Lets work queued by the refused opening run before the windows and globals are judged.
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  ASSERT_FALSE(messages->shown.empty());
  EXPECT_EQ(messages->shown[0].text, InvoiceRunJournal::kOpenElsewhere);
  EXPECT_EQ(messages->shown[0].actionCaption, "Choose Another Business");
  EXPECT_TRUE(GlobalVariables::BusinessDatabase.isEmpty());
  ASSERT_FALSE(chooser.isNull()) << "the chooser stays to go on from";
  EXPECT_EQ(WindowList::WindowCount(), 1);
  EXPECT_EQ(books(database), "1,1");

  holder.kill();
  // Waiting for the end matters: the lock is free only when its process has gone, and the next
  // click would otherwise be refused again.
  holder.waitForFinished();
  namelessHolder.kill();
  namelessHolder.waitForFinished();
  messages->shown.clear();
  Select(w, "Acme");
  QTest::mouseClick(w->btnDuplicate(), Qt::LeftButton);
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join("|").toStdString();
  EXPECT_EQ(books(Folder("Acme Copy") + "/Business Database"), "1,0") << "the books without the run's record";
  EXPECT_EQ(books(database), "1,1") << "the original keeps its record";
}

}  // namespace
