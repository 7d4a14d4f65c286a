#include "controls/ElidingLabel.h"
#include "app/FieldCipherText.h"
#include "tests/windows/access/AccessFixture.h"
#include "windows/viewer/Viewer.h"
#include "windows/access/Login.h"
#include "windows/access/Users.h"
#include "frame/MainMenu.h"
#include "tests/windows/NameForms.h"

#include <QTest>

namespace {

class LoginWindow : public AccessTest {
protected:
  void SetUp() override {
    acme = MakeBusiness("Acme", "Acme");
    MakeAccount(acme, 1, "alice", SharedLibrary::Encrypt("Secret 1"));
    MakeAccount(acme, 2, "empty", "");
  }
  // Types into both fields and presses Return in the password field.
  void Attempt(Login* login, const QString& name, const QString& password) {
    login->txtUserName()->setText(name);
    login->txtPassword()->setText(password);
    QTest::keyClick(login->txtPassword(), Qt::Key_Return);
    QCoreApplication::processEvents();
  }
  static bool Enabled(const char* item) { return MainMenu::Instance().FindItem(item)->isEnabled(); }
  // The attempt just made let the person in (status empty; then logs out for the next one),
  // or was refused with the status.
  void Judge(Login* login, const QString& status) {
    if (status.isEmpty()) {
      EXPECT_NE(Front<Viewer>(), nullptr) << login->lblStatus()->text().toStdString();
      MainMenu::Instance().Dispatch("FileLogOut", 0);
      QCoreApplication::processEvents();
    } else {
      ASSERT_EQ(Front<Login>(), login);
      EXPECT_EQ(login->lblStatus()->text(), status);
    }
  }

  QString acme;
};

TEST_F(LoginWindow, OnlyTheExactNameAndPasswordOpenTheBusiness) {
  ASSERT_TRUE(Start());
  SharedLibrary::TestMode = true;  // the opening decides debug mode; the attempts are logged
  auto* login = Front<Login>();
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(login->Content()->size(), QSize(453, 287));
  EXPECT_EQ(login->lblBusinessName()->text(), "Acme");
  {
    // A business name longer than its place starts at its start and ends in "…" inside it.
    auto* name = qobject_cast<ElidingLabel*>(login->lblBusinessName());
    ASSERT_NE(name, nullptr);
    const QString longName = "Harbour Plumbing and Heating Services Limited of the Northern Coast and Islands";
    name->setText(longName);
    const QString shown = name->ShownText();
    EXPECT_TRUE(shown.startsWith("Harbour Plumbing")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_LE(QFontMetrics(name->ShownFont()).horizontalAdvance(shown), name->contentsRect().width());
    name->setText("Acme");
  }
  EXPECT_TRUE(login->lblLongVersion()->text().startsWith("Tabrix "));
  EXPECT_TRUE(login->lblStatus()->isHidden());
  EXPECT_EQ(login->txtPassword()->echoMode(), QLineEdit::Password);
  EXPECT_EQ(login->focusWidget(), login->txtUserName());

  struct Case {
    QString name, password, status;
  };
  const std::vector<Case> failures = {
      {"", "Secret 1", "Enter Username"},
      {"   ", "", "Enter Username"},
      {"bob", "Secret 1", "User not found"},
      {"Alice", "Secret 1", "User not found"},
      {"alice", "secret 1", "Incorrect password"},
      {"alice", "", "Incorrect password"},
      {"' OR '1'='1", "' OR '1'='1", "User not found"},
      {"alice' --", "", "User not found"},
  };
  int tries = 0;
  for (const Case& c : failures) {
    Attempt(login, c.name, c.password);
    ASSERT_EQ(Front<Login>(), login) << c.name.toStdString();
    EXPECT_EQ(login->lblStatus()->text(), c.status) << c.name.toStdString() << "/" << c.password.toStdString();
    EXPECT_FALSE(login->lblStatus()->isHidden());
    EXPECT_EQ(login->Tries, ++tries);
    EXPECT_EQ(login->txtUserName()->text(), c.name) << "the typed texts stay";
  }
  EXPECT_TRUE(messages->shown.empty());

  Attempt(login, "alice", "Secret 1");
  ASSERT_EQ(WindowList::WindowCount(), 1);
  EXPECT_NE(Front<Viewer>(), nullptr);
  // The typed password reaches no log.
  EXPECT_FALSE(testsupport::ReadTextFile(SharedLibrary::DebugLogPath()).contains("Secret 1"));

  // Log Out brings a new login; an account without a password enters with an empty field.
  MainMenu::Instance().Dispatch("FileLogOut", 0);
  QCoreApplication::processEvents();
  EXPECT_TRUE(testsupport::ReadTextFile(SharedLibrary::DebugLogPath()).contains("Calling Super.Constructor(false)"));
  login = Front<Login>();
  ASSERT_NE(login, nullptr);
  EXPECT_TRUE(login->txtUserName()->text().isEmpty());
  EXPECT_TRUE(login->txtPassword()->text().isEmpty());
  EXPECT_TRUE(login->lblStatus()->isHidden());
  EXPECT_EQ(login->Tries, 0);
  Attempt(login, "empty", "");
  EXPECT_NE(Front<Viewer>(), nullptr);
}

// User Setup stores names and passwords without the blanks typed around them; accounts from
// elsewhere may keep theirs. Typed as they were set up, or as stored, both let the person in;
// nothing else does.
TEST_F(LoginWindow, WhoWasLetInOnceIsLetInAgain) {
  MakeAccount(acme, 3, "Anna", SharedLibrary::Encrypt("pw 1"));        // typed "Anna " / " pw 1 " in User Setup
  MakeAccount(acme, 4, " Bo ", SharedLibrary::Encrypt(" pw 2 "));      // kept as it came
  ASSERT_TRUE(Start());
  struct Case {
    QString name, password, status;  // status empty: let in
  };
  const Case cases[] = {
      {"Anna ", " pw 1 ", ""},
      {"Anna", "pw 1", ""},
      {" alice", " Secret 1 ", ""},
      {" Bo ", " pw 2 ", ""},
      {" Bo ", "pw 2", "Incorrect password"},
      {"Bo", " pw 2 ", "User not found"},
      {"Anna ", "pw  1", "Incorrect password"},
      {"An na", "pw 1", "User not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(("'" + c.name + "' / '" + c.password + "'").toStdString());
    auto* login = Front<Login>();
    ASSERT_NE(login, nullptr);
    Attempt(login, c.name, c.password);
    Judge(login, c.status);
  }
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join(" / ").toStdString();
}

// Names and passwords typed with their letters composed or decomposed (a Mac paste, some
// input methods) let their owner in, whichever form the account was stored in; letter case and
// the letters themselves still count.
TEST_F(LoginWindow, NamesAndPasswordsLetInHoweverTheirLettersAreComposed) {
  using nameforms::Composed;
  using nameforms::Decomposed;
  const QString jose = QString::fromUtf8("José"), emile = QString::fromUtf8("Émile");
  const QString pass = QString::fromUtf8("päss"), gruesse = QString::fromUtf8("Grüße");
  MakeAccount(acme, 3, Decomposed(jose), SharedLibrary::Encrypt(Decomposed(pass)));  // stored from a Mac paste
  MakeAccount(acme, 4, emile, SharedLibrary::Encrypt(gruesse));
  ASSERT_TRUE(Start());
  struct Case {
    QString name, password, status;  // status empty: let in
  };
  std::vector<Case> cases;
  for (const auto& [name, password] : {std::pair{jose, pass}, std::pair{emile, gruesse}}) {
    for (const QString& typedName : {Composed(name), Decomposed(name)}) {
      for (const QString& typedPassword : {Composed(password), Decomposed(password)}) {
        cases.push_back({typedName, typedPassword, ""});
      }
    }
  }
  cases.push_back({jose.toUpper(), pass, "User not found"});
  cases.push_back({"Jose", pass, "User not found"});
  cases.push_back({jose, "pass", "Incorrect password"});
  cases.push_back({emile, "Grüsse", "Incorrect password"});
  for (const Case& c : cases) {
    SCOPED_TRACE((c.name + " (" + QString::number(c.name.size()) + ") / " + c.password + " (" +
                  QString::number(c.password.size()) + ")")
                     .toStdString());
    auto* login = Front<Login>();
    ASSERT_NE(login, nullptr);
    login->txtUserName()->clear();
    login->txtPassword()->clear();
    nameforms::TypeLetters(login->txtUserName(), c.name);
    nameforms::TypeLetters(login->txtPassword(), c.password);
    ASSERT_EQ(login->txtUserName()->text(), c.name);
    QTest::mouseClick(login->btnAction(), Qt::LeftButton);
    QCoreApplication::processEvents();
    Judge(login, c.status);
  }
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join(" / ").toStdString();
}

TEST_F(LoginWindow, WhileTheLoginWaitsNothingReachesTheBusiness) {
  ASSERT_TRUE(Start());
  auto* login = Front<Login>();
  ASSERT_NE(login, nullptr);
  MainMenu::Instance().EnableMenus();
  for (const char* item : {"FileQuit", "EditUndo", "EditCut", "EditCopy", "EditPaste", "EditSelectAll"}) {
    EXPECT_TRUE(Enabled(item)) << item;
  }
  for (const char* item : {"FileNewViewerWindow", "FileCloseWindow", "FileLogOut", "FileSwitchBusiness", "SetupUsers",
                           "SetupBusinesses", "WindowsMinimizeWindow", "menuSendToSupport"}) {
    EXPECT_FALSE(Enabled(item)) << item;
  }
  // Chosen anyway (a shortcut, another window in front): nothing happens.
  for (const char* item : {"FileNewViewerWindow", "SetupUsers", "SetupBusinesses", "FileSwitchBusiness"}) {
    MainMenu::Instance().Dispatch(item, 0);
  }
  App::Instance()->Event_Activate();
  QTest::keyClick(login, Qt::Key_Escape);
  QTest::keyClick(login, Qt::Key_Period, Qt::ControlModifier);
  QCoreApplication::processEvents();
  ASSERT_EQ(WindowList::WindowCount(), 1);
  EXPECT_EQ(Front<Login>(), login);
  EXPECT_TRUE(messages->shown.empty());

  // Closing the login window ends the run: the business is closed normally.
  login->close();
  QCoreApplication::processEvents();
  EXPECT_TRUE(GlobalVariables::BusinessDatabase.isEmpty());
  EXPECT_TRUE(QFileInfo::exists(acme + "/Business Database.after"));
  EXPECT_EQ(WindowList::WindowCount(), 0);
}

TEST_F(LoginWindow, QuitClosesTheBusiness) {
  ASSERT_TRUE(Start());
  auto* login = Front<Login>();
  ASSERT_NE(login, nullptr);
  QTest::mouseClick(login->btnQuit(), Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(WindowList::WindowCount(), 0);
  EXPECT_TRUE(GlobalVariables::BusinessDatabase.isEmpty());
  EXPECT_TRUE(QFileInfo::exists(acme + "/Business Database.after"));
}

TEST_F(LoginWindow, AFailureShakesTheWindowAroundItsFirstPlace) {
  ASSERT_TRUE(Start());
  auto* login = Front<Login>();
  ASSERT_NE(login, nullptr);
  const int o = login->OrigLeft;
  ASSERT_EQ(login->x(), o);
  // The panel is redrawn once, half a second after the window was built.
  EXPECT_TRUE(login->tmrRefresh().isActive());
  EXPECT_EQ(login->tmrRefresh().interval(), 500);
  login->tmrRefresh_Action();
  EXPECT_FALSE(login->tmrRefresh().isActive());
  auto ticks = [&](int n) {
    QList<int> lefts;
    for (int i = 0; i < n; ++i) {
      login->tmrShake_Action();
      lefts << login->x() - o;
    }
    return lefts;
  };
  login->ShakeHeadNo();
  EXPECT_TRUE(login->tmrShake().isActive());
  EXPECT_EQ(login->tmrShake().interval(), 20);
  EXPECT_EQ(ticks(6), (QList<int>{-12, 12, -12, 12, -12, 0}));
  EXPECT_FALSE(login->tmrShake().isActive());
  EXPECT_EQ(login->CallCount, 7);

  // A failure during a shake counts six ticks again and still ends at the first place.
  login->ShakeHeadNo();
  EXPECT_EQ(ticks(3), (QList<int>{-12, 12, -12}));
  login->ShakeHeadNo();
  EXPECT_EQ(ticks(6), (QList<int>{12, -12, 12, -12, 12, 0}));

  // Off the three places a tick leaves the window where it is.
  login->move(o + 5, login->y());
  login->ShakeHeadNo();
  EXPECT_EQ(ticks(6), (QList<int>{5, 5, 5, 5, 5, 0}));
}

}  // namespace
