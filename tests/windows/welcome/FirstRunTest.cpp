/*
 * Plays through the first run of a new business: agreement, welcome, Preferences, and what the
 * next viewer shows afterwards. The preference "first time open" ties the steps together: while it
 * is TRUE a new viewer opens both first-run windows, and skipping the welcome or saving the
 * preferences sets it to FALSE. SetUp registers a scripted Preferences window before the base
 * fixture opens the business, and TearDown puts the former registration back. Some tests call
 * TearDown and a set-up themselves to restart under other conditions.
 */
#include "tests/windows/welcome/WelcomeFixture.h"

#include "app/DataFolders.h"
#include "controls/MyEditFieldMultiline.h"
#include "frame/Openers.h"
#include "frame/WindowFactory.h"
#include "windows/welcome/EULAWindow.h"
#include "windows/welcome/FirstTimeWelcome.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QScrollBar>
#include <QTimer>

using namespace testsupport;

namespace {

// Stands in for the Preferences window: its Save turns "first time open" off, as the real one does.
class ScriptedPreferences : public MyWindow {
public:
  ScriptedPreferences() { setWindowTitle(QStringLiteral("Preferences")); }
  void Save() {
    SharedLibrary::Pref->UpdatePreference(QStringLiteral("first time open"), false);
    close();
  }
};

class FirstRun : public WelcomeWindows {
protected:
  void SetUp() override {
    // Order matters: the former entry is copied before Register replaces it, and the registration
    // is in place before the base opens the viewer, because the welcome enables Continue only when
    // a Preferences window is registered. Without an entry, saved becomes an empty std::any.
    const std::any* slot = WindowFactory::detail::Find(Key());
    saved = slot ? *slot : std::any();
    WindowFactory::Register<ScriptedPreferences>(Openers::NewPreferences);
    WelcomeWindows::SetUp();
  }
  // The windows close while the scripted class is still registered; an empty saved leaves the slot
  // empty again.
  void TearDown() override {
    WelcomeWindows::TearDown();
    WindowFactory::detail::Store(Key(), saved);
  }
  static QString Key() { return QString::fromLatin1(Openers::NewPreferences.name); }
  std::any saved;  // the registered Preferences window, if any
  void NewViewer() {
    App::Instance()->CreateNewViewer();
    Settle();
  }
  // The business folder once closed, named after the business, in the current home.
  static QString Closed() { return qEnvironmentVariable("XDG_DATA_HOME") + "/Tabrix/Businesses/Your Business Name"; }
};

TEST_F(FirstRun, TheChoiceOnTheWelcomeDecidesWhetherTheNextViewerGreetsAgain) {
  struct Case {
    const char* answer;
    const char* setting;  // "first time open" afterwards
  };
  // The word before the comma says how the welcome is answered, the one after it what becomes of
  // Preferences. Cancelling there leaves the greeting on, as Escape does on the welcome.
  const std::vector<Case> cases = {
      {"skip", "FALSE"},   {"continue, cancel", "TRUE"}, {"continue, save", "FALSE"},
      {"return, save", "FALSE"}, {"escape", "TRUE"},         {"ctrl+.", "TRUE"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // Every row starts a new business in its own home. TearDown must come before SetUp: it puts
    // the former registration back, so that SetUp saves that one again and not the scripted
    // window.
    TearDown();
    TempHome caseHome;
    SetUp();
    // The first viewer of a new business: the agreement in front, the welcome behind it.
    ASSERT_EQ(Open<EULAWindow>().size(), 1);
    ASSERT_EQ(Open<FirstTimeWelcome>().size(), 1);
    EXPECT_TRUE(Open<EULAWindow>()[0]->isModal());
    Click(Open<EULAWindow>()[0]->btnAccept());
    EXPECT_TRUE(Open<EULAWindow>().isEmpty());
    EXPECT_EQ(FirstTimeOpen(), "TRUE");

    FirstTimeWelcome* welcome = Open<FirstTimeWelcome>().value(0);
    ASSERT_TRUE(welcome);
    const QString answer = c.answer;
    if (answer == "skip") {
      Click(welcome->btnSkip());
    } else if (answer.startsWith("continue") || answer.startsWith("return")) {
      if (answer.startsWith("return")) {
        QTest::keyClick(welcome, Qt::Key_Return);
        Settle();
      } else {
        Click(welcome->btnContinue());
      }
      ASSERT_EQ(Open<ScriptedPreferences>().size(), 1);
      ScriptedPreferences* prefs = Open<ScriptedPreferences>()[0];
      if (answer.endsWith("save")) {
        prefs->Save();
      } else {
        prefs->close();
      }
      Settle();
    } else if (answer == "escape") {
      QTest::keyClick(welcome, Qt::Key_Escape);
    } else {
      ScopedKeyboard keys;
      keys->command = true;
      QTest::keyClick(welcome, Qt::Key_Period, Qt::ControlModifier);
    }
    Settle();
    EXPECT_TRUE(Open<FirstTimeWelcome>().isEmpty());
    EXPECT_TRUE(Open<ScriptedPreferences>().isEmpty());
    EXPECT_EQ(FirstTimeOpen(), c.setting);

    // The setting alone predicts the next viewer: after "skip" it is FALSE and neither window
    // opens, after "escape" it is TRUE and one of each does.
    const bool again = QString(c.setting) == "TRUE";
    NewViewer();
    EXPECT_EQ(Open<EULAWindow>().size(), again ? 1 : 0);
    EXPECT_EQ(Open<FirstTimeWelcome>().size(), again ? 1 : 0);

    // Quitting stores the setting in the business file.
    ASSERT_TRUE(App::Instance()->Quit());
    // Quit has closed the business, so the value is read from the closed folder with the sqlite3
    // tool; trimmed drops the line end of its output.
    EXPECT_EQ(RunTool("sqlite3", {Closed() + "/Business Database",
                                  "select preference_value from preference where preference_name = 'first time open'"})
                  .trimmed(),
              c.setting);
  }
}

TEST_F(FirstRun, ASecondViewerBringsTheSameWindowsForward) {
  FirstTimeWelcome* welcome = Open<FirstTimeWelcome>().value(0);
  EULAWindow* agreement = Open<EULAWindow>().value(0);
  ASSERT_TRUE(welcome && agreement);
  // Pointers are compared, not just counts, to prove that the windows are reused.
  NewViewer();
  EXPECT_EQ(Open<FirstTimeWelcome>(), QList<FirstTimeWelcome*>{welcome});
  EXPECT_EQ(Open<EULAWindow>(), QList<EULAWindow*>{agreement});
  // Once answered, the agreement comes again as a new window with the next viewer.
  Click(agreement->btnAccept());
  NewViewer();
  EXPECT_EQ(Open<FirstTimeWelcome>(), QList<FirstTimeWelcome*>{welcome});
  ASSERT_EQ(Open<EULAWindow>().size(), 1);
}

TEST_F(FirstRun, TheAgreementOpensBeforeTheWelcome) {
  // The fixture has already started without the variable, so the business is closed and opened
  // again with it set. It is unset right after SetUp so that later starts do not see it.
  TearDown();
  qputenv("TABRIX_DEBUG", "1");  // debug mode from the start
  SetUp();
  qunsetenv("TABRIX_DEBUG");
  ASSERT_TRUE(SharedLibrary::TestMode);
  Click(Open<EULAWindow>().value(0)->btnAccept());
  SharedLibrary::TestMode = false;
  const QString log = ReadTextFile(home.Desktop() + "/Tabrix Debug.txt");
  const qsizetype agreement = log.indexOf(": OPENING: License Agreement\n");
  const qsizetype welcome = log.indexOf(": OPENING: First Time Welcome\n");
  // indexOf gives -1 for an absent line, so this check keeps a missing agreement line from passing
  // the next comparison. The last comparison shows that the agreement was still open when the
  // welcome came up.
  EXPECT_GE(agreement, 0);
  EXPECT_GT(welcome, agreement);
  EXPECT_GT(log.indexOf(": CLOSING: License Agreement\n"), welcome);
}

TEST_F(FirstRun, ContinueOffersNothingWithoutAPreferencesWindow) {
  TearDown();
  // No Preferences window: an empty slot (the fixture puts the registered one back).
  WindowFactory::detail::Store(Key(), std::any());
  // The base SetUp is called directly, since FirstRun::SetUp would register the scripted window
  // again. saved still holds the entry from the first start for the final TearDown.
  WelcomeWindows::SetUp();
  FirstTimeWelcome* welcome = Open<FirstTimeWelcome>().value(0);
  ASSERT_TRUE(welcome);
  EXPECT_FALSE(welcome->btnContinue()->isEnabled());
  EXPECT_TRUE(welcome->btnSkip()->isEnabled());
}

TEST_F(FirstRun, TheAgreementOpensAtItsFirstLineAndAnyWayOfClosingItChangesNothing) {
  EULAWindow* agreement = Open<EULAWindow>().value(0);
  ASSERT_TRUE(agreement);
  MyEditFieldMultiline* text = agreement->txtEULA();
  EXPECT_TRUE(text->Text().startsWith("End User License Agreement and Disclaimer\n\n"));
  EXPECT_TRUE(text->isReadOnly());
  EXPECT_EQ(text->SelStart(), 0);
  EXPECT_EQ(text->SelLength(), 0);
  EXPECT_EQ(text->verticalScrollBar()->value(), 0);
  EXPECT_TRUE(agreement->btnAccept()->isDefault());

  struct Case {
    const char* way;
  };
  for (const Case c : std::vector<Case>{{"accept"}, {"close box"}, {"escape"}, {"ctrl+."}, {"return"}}) {
    SCOPED_TRACE(c.way);
    // In the first round the agreement is already open and stays the single one; later rounds get
    // a new window, because the round before closed theirs.
    WindowFactory::OpenNamed(Openers::Agreement);
    Settle();
    ASSERT_EQ(Open<EULAWindow>().size(), 1);
    EULAWindow* w = Open<EULAWindow>()[0];
    const QString way = c.way;
    if (way == "accept") {
      Click(w->btnAccept());
    } else if (way == "close box") {
      w->close();
    } else if (way == "escape") {
      QTest::keyClick(w->txtEULA(), Qt::Key_Escape);
    } else if (way == "ctrl+.") {
      ScopedKeyboard keys;
      keys->command = true;
      QTest::keyClick(w, Qt::Key_Period, Qt::ControlModifier);
    } else {
      // Return goes to the Decline button on purpose: it must close the agreement without
      // quitting, which the check on BusinessDatabase shows.
      QTest::keyClick(w->btnDecline(), Qt::Key_Return);
    }
    Settle();
    EXPECT_TRUE(Open<EULAWindow>().isEmpty());
    EXPECT_EQ(FirstTimeOpen(), "TRUE");
    EXPECT_FALSE(GlobalVariables::BusinessDatabase.isEmpty());  // the business is still open
  }
}

// The agreement is read, never edited: every editing key typed into it, with all of it
// selected, leaves it whole, and Return accepts.
TEST_F(FirstRun, TheAgreementIgnoresEditingKeys) {
  QApplication::clipboard()->setText("pasted");
  struct Key {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  };
  const Key keys[] = {{"backspace", Qt::Key_Backspace, {}}, {"delete", Qt::Key_Delete, {}},
                      {"a letter", Qt::Key_X, {}},          {"cut", Qt::Key_X, Qt::ControlModifier},
                      {"paste", Qt::Key_V, Qt::ControlModifier}, {"undo", Qt::Key_Z, Qt::ControlModifier},
                      {"enter", Qt::Key_Enter, {}},         {"tab", Qt::Key_Tab, {}},
                      {"return", Qt::Key_Return, {}}};
  for (const Key& k : keys) {
    SCOPED_TRACE(k.name);
    WindowFactory::OpenNamed(Openers::Agreement);
    Settle();
    ASSERT_EQ(Open<EULAWindow>().size(), 1);
    // A guarded pointer, because Return and Enter close the window and Settle may then delete it.
    QPointer<EULAWindow> w = Open<EULAWindow>()[0];
    const QString agreement = EULAWindow::AgreementText();
    w->txtEULA()->setFocus();
    // With everything selected, a single key that got through would replace or remove the whole
    // text. The clipboard was filled so that paste has something to insert.
    QTest::keyClick(w->txtEULA(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w->txtEULA(), k.key, k.modifiers);
    Settle();
    if (k.key == Qt::Key_Return || k.key == Qt::Key_Enter) {
      EXPECT_TRUE(Open<EULAWindow>().isEmpty()) << "Return accepts";
    } else {
      ASSERT_TRUE(w);
      EXPECT_EQ(w->txtEULA()->toPlainText(), agreement);
      w->close();
      Settle();
    }
  }
}

TEST_F(FirstRun, DeclineQuitsThroughTheNormalShutDown) {
  EULAWindow* agreement = Open<EULAWindow>().value(0);
  ASSERT_TRUE(agreement);
  // Queued, so that the click arrives while exec is running: a quit asked for earlier would not
  // end a loop started later.
  QTimer::singleShot(0, agreement->btnDecline(), [agreement] { agreement->btnDecline()->click(); });
  QTimer guard;  // stops a loop that the decline failed to end
  guard.setSingleShot(true);
  // The code 99 tells a timeout from the 0 of a normal quit.
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
  guard.start(5000);
  EXPECT_EQ(QApplication::exec(), 0);
  Settle();
  EXPECT_EQ(WindowList::WindowCount(), 0);
  EXPECT_TRUE(GlobalVariables::BusinessDatabase.isEmpty());
  EXPECT_TRUE(QFileInfo::exists(Closed() + "/Business Database.after"));
  // Declining does not count as an answer to the welcome, so the setting stays on.
  EXPECT_EQ(RunTool("sqlite3", {Closed() + "/Business Database",
                                "select preference_value from preference where preference_name = 'first time open'"})
                .trimmed(),
            "TRUE");
}

}  // namespace
