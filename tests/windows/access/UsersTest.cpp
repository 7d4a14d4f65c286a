/*
 * Drives the user setup window through its fields and buttons and compares three things: the list
 * on screen, the recorded message boxes and the rows that SQL reads from the business database. A
 * created account reaches the table at once, while a modification waits in the window until it
 * closes. Two tests go on to log out and log in again, to show that what was stored is also what
 * the login accepts.
 */
#include "app/FieldCipherText.h"
#include "tests/windows/access/AccessFixture.h"
#include "windows/viewer/Viewer.h"
#include "windows/access/Login.h"
#include "windows/access/Users.h"
#include "frame/MainMenu.h"
#include "tests/windows/NameForms.h"

#include <QTest>

namespace {

class UserSetup : public AccessTest {
protected:
  void SetUp() override {
    acme = MakeBusiness("Acme", "Acme");
    // The tests add their accounts only after this, so the program starts on a business that has
    // none and no login stands before the menu command.
    ASSERT_TRUE(Start());
  }
  // Goes through the menu command as a person would. When the window is already open the same
  // pointer comes back.
  Users* OpenUsers() {
    MainMenu::Instance().Dispatch("SetupUsers", 0);
    return Front<Users>();
  }
  // Reads the database file and not the window, so it shows only what has really been written.
  QString Db(const QString& sql) { return Sqlite(acme + "/Business Database", sql); }
  static QStringList Rows(Users* w) {
    QStringList rows;
    for (int i = 0; i < w->lstUsers()->RowCount(); ++i) rows << w->lstUsers()->Cell(i, 0);
    return rows;
  }
  static void Type(Users* w, const QString& name, const QString& password, const QString& again) {
    w->txtUserName()->setText(name);
    w->txtPassword()->setText(password);
    w->txtPasswordAgain()->setText(again);
  }
  static QStringList Fields(Users* w) {
    return {w->txtUserName()->text(), w->txtPassword()->text(), w->txtPasswordAgain()->text()};
  }
  void Select(Users* w, int row) { w->lstUsers()->SetListIndex(row); }

  QString acme;
};

TEST_F(UserSetup, CreateStoresTheTrimmedNameAndTheEncipheredPassword) {
  Users* w = OpenUsers();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), "User Setup");
  EXPECT_EQ(w->lstUsers()->Heading(0), "Username");
  EXPECT_TRUE(Rows(w).isEmpty());
  EXPECT_FALSE(w->btnModify()->isEnabled());
  EXPECT_FALSE(w->btnDelete()->isEnabled());

  struct Refusal {
    QString name, password, again, message;
  };
  // Blanks count as empty in the name as well as in the repeated password, and the two passwords
  // are compared with regard to case: "Pass1" and "pass1" do not match.
  for (const Refusal& r : std::vector<Refusal>{
           {"   ", "Pass1", "Pass1", "You must have all fields filled in before creating"},
           {"bob", "Pass1", "  ", "You must have all fields filled in before creating"},
           {"bob", "Pass1", "pass1", "The two passwords entered do not match, please try again"},
       }) {
    messages->shown.clear();
    Type(w, r.name, r.password, r.again);
    QTest::mouseClick(w->btnCreate(), Qt::LeftButton);
    EXPECT_EQ(messages->Texts(), QStringList{r.message}) << r.name.toStdString() << "/" << r.again.toStdString();
  }
  EXPECT_EQ(Db("select count(*) from user"), "0");

  messages->shown.clear();
  // The password is trimmed like the name: " Pass1 " matches "Pass1" and is stored as the cipher
  // of "Pass1". Comparing with a second Encrypt call works because the same text gives the same
  // cipher.
  Type(w, "  bob  ", " Pass1 ", "Pass1");
  QTest::mouseClick(w->btnCreate(), Qt::LeftButton);
  EXPECT_EQ(Db("select username || '|' || password from user"), "bob|" + SharedLibrary::Encrypt("Pass1"));
  EXPECT_EQ(Fields(w), (QStringList{"", "", ""}));
  EXPECT_EQ(w->lstUsers()->ListIndex(), -1);
  EXPECT_EQ(w->focusWidget(), w->txtUserName());

  // A created account is listed last, whatever the order of names.
  Type(w, "aaron", "Pass2", "Pass2");
  QTest::mouseClick(w->btnCreate(), Qt::LeftButton);
  EXPECT_EQ(Rows(w), (QStringList{"bob", "aaron"}));
  Type(w, "bob", "Other", "Other");
  QTest::mouseClick(w->btnCreate(), Qt::LeftButton);
  // The messages were cleared before "bob" was first created, so a single text here also shows
  // that both successful creations were silent.
  EXPECT_EQ(messages->Texts(), QStringList{"Username already exists, please use a unique name"});
  EXPECT_EQ(Rows(w), (QStringList{"bob", "aaron"}));
  // A refused creation leaves the typed text in the fields, where a successful one empties them.
  EXPECT_EQ(Fields(w), (QStringList{"bob", "Other", "Other"}));

  // The menu command brings the open window forward and reloads nothing.
  MakeAccount(acme, 99, "zed", "");
  // "zed" is in the table by now, so a reload would add a third row to the list.
  EXPECT_EQ(OpenUsers(), w);
  EXPECT_EQ(Rows(w), (QStringList{"bob", "aaron"}));
}

TEST_F(UserSetup, AModificationIsWrittenOnceAtClosingAndTheLoginAcceptsIt) {
  MakeAccount(acme, 1, "alice", SharedLibrary::Encrypt("Secret 1"));
  MakeAccount(acme, 2, "carol", SharedLibrary::Encrypt("Carol's"));
  Users* w = OpenUsers();
  ASSERT_EQ(Rows(w), (QStringList{"alice", "carol"}));
  Select(w, 0);
  // Selecting a row deciphers the stored password and puts it in both fields, so a change of name
  // alone can be made without typing the password again.
  EXPECT_EQ(Fields(w), (QStringList{"alice", "Secret 1", "Secret 1"}));
  EXPECT_TRUE(w->btnModify()->isEnabled());
  Type(w, " alice2 ", "New Pass", "New Pass");
  QTest::mouseClick(w->btnModify(), Qt::LeftButton);
  EXPECT_EQ(Rows(w), (QStringList{"alice2", "carol"}));
  EXPECT_EQ(Db("select username from user where user_id = 1"), "alice") << "nothing written before closing";

  // Another account may not take that name.
  Select(w, 1);
  Type(w, "alice2", "x", "x");
  QTest::mouseClick(w->btnModify(), Qt::LeftButton);
  // The name "alice2" exists only in the window at this point, since the table still says "alice".
  // The check for duplicates must therefore look at the pending names and not just at the stored
  // ones.
  EXPECT_EQ(messages->Texts(), QStringList{"Username already exists, please use a unique name"});
  EXPECT_EQ(Rows(w), (QStringList{"alice2", "carol"}));

  Select(w, 0);
  EXPECT_EQ(Fields(w), (QStringList{"alice2", "New Pass", "New Pass"}));
  // Return in a field presses Close, which saves.
  QTest::keyClick(w->txtUserName(), Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_EQ(Front<Users>(), nullptr);
  // Closing writes the accepted change only. Carol's refused one left nothing behind, so her row
  // keeps its name and password.
  EXPECT_EQ(Db("select username || '|' || password from user order by user_id"),
            "alice2|" + SharedLibrary::Encrypt("New Pass") + "\ncarol|" + SharedLibrary::Encrypt("Carol's"));

  MainMenu::Instance().Dispatch("FileLogOut", 0);
  auto* login = Front<Login>();
  ASSERT_NE(login, nullptr);
  login->txtUserName()->setText("alice2");
  login->txtPassword()->setText("New Pass");
  QTest::mouseClick(login->btnAction(), Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_NE(Front<Viewer>(), nullptr);
}

// However the keyboard composed the letters, a name and a password are stored composed (NFC),
// a name is one name in either form, and the login reads what is typed the same way.
TEST_F(UserSetup, NamesAndPasswordsAreStoredComposed) {
  using nameforms::Composed;
  using nameforms::Decomposed;
  const QString zoe = QString::fromUtf8("Zoë"), naive = QString::fromUtf8("naïve");
  Users* w = OpenUsers();
  ASSERT_NE(w, nullptr);
  Type(w, Decomposed(zoe), Decomposed(naive), naive);
  QTest::mouseClick(w->btnCreate(), Qt::LeftButton);
  EXPECT_EQ(messages->Texts(), QStringList{});
  // Hex compares the stored bytes, because both forms look alike as text: composed, "Zoë" is
  // 5A6FC3AB, and decomposed it would be 5A6F65CC88. SQLite writes hex in capitals and Qt in small
  // letters, hence toUpper.
  EXPECT_EQ(Db("select hex(username) || '|' || password from user"),
            QString(Composed(zoe).toUtf8().toHex().toUpper()) + "|" + SharedLibrary::Encrypt(Composed(naive)));
  Type(w, zoe, "other", "other");
  QTest::mouseClick(w->btnCreate(), Qt::LeftButton);
  EXPECT_EQ(messages->Texts(), QStringList{"Username already exists, please use a unique name"});
  EXPECT_EQ(Db("select count(*) from user"), "1");
  w->close();
  QCoreApplication::processEvents();

  MainMenu::Instance().Dispatch("FileLogOut", 0);
  auto* login = Front<Login>();
  ASSERT_NE(login, nullptr);
  nameforms::TypeLetters(login->txtUserName(), Decomposed(zoe));
  nameforms::TypeLetters(login->txtPassword(), Decomposed(naive));
  QTest::mouseClick(login->btnAction(), Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_NE(Front<Viewer>(), nullptr) << login->lblStatus()->text().toStdString();
}

TEST_F(UserSetup, DeleteSelectsTheNextRowAndDropsAPendingModification) {
  for (int id = 1; id <= 4; ++id) MakeAccount(acme, id, QString("user%1").arg(id), SharedLibrary::Encrypt("pw"));
  Users* w = OpenUsers();
  Select(w, 1);
  // Leaves a pending change on user2, the account that the first step deletes.
  Type(w, "renamed", "pw2", "pw2");
  QTest::mouseClick(w->btnModify(), Qt::LeftButton);
  struct Step {
    int select;
    QStringList rows;
    int selectedAfter;
  };
  // The selection keeps its index and so lands on the following row: deleting row 1 (user2) leaves
  // row 1 selected, now user3. Deleting the last row, user4 at 2, moves it back to 1, and an empty
  // list has -1.
  for (const Step& s : std::vector<Step>{{1, {"user1", "user3", "user4"}, 1},
                                         {2, {"user1", "user3"}, 1},
                                         {0, {"user3"}, 0},
                                         {0, {}, -1}}) {
    Select(w, s.select);
    QTest::mouseClick(w->btnDelete(), Qt::LeftButton);
    EXPECT_EQ(Rows(w), s.rows);
    EXPECT_EQ(w->lstUsers()->ListIndex(), s.selectedAfter);
  }
  EXPECT_EQ(Fields(w), (QStringList{"", "", ""}));
  EXPECT_FALSE(w->btnModify()->isEnabled());
  EXPECT_FALSE(w->btnDelete()->isEnabled());
  w->close();
  // Closing is when pending changes are written, so a leftover rename of the deleted user2 could
  // show up here as a message.
  EXPECT_TRUE(messages->shown.empty());
  EXPECT_EQ(Db("select count(*) from user"), "0");
  // With the last account gone the business no longer asks for a password.
  EXPECT_FALSE(App::Instance()->CheckForPassword());
}

TEST_F(UserSetup, AnImportedAccountWithoutPasswordMustGetOneToBeModified) {
  MakeAccount(acme, 1, "imported", "");
  Users* w = OpenUsers();
  Select(w, 0);
  EXPECT_EQ(Fields(w), (QStringList{"imported", "", ""}));
  // Modify applies the same rule and the same text as Create, so even an unchanged account is
  // refused while its password is empty.
  QTest::mouseClick(w->btnModify(), Qt::LeftButton);
  EXPECT_EQ(messages->Texts(), QStringList{"You must have all fields filled in before creating"});
}

TEST_F(UserSetup, ARefusedSaveIsReportedAndTheOthersAreStillSaved) {
  MakeAccount(acme, 1, "bad", SharedLibrary::Encrypt("a"));
  MakeAccount(acme, 2, "good", SharedLibrary::Encrypt("b"));
  // Makes the database itself refuse one row. The condition looks at the old name, so renaming
  // "bad" to "bad2" still fires it, and ABORT undoes just that one statement.
  Db("CREATE TRIGGER refuse BEFORE UPDATE ON user WHEN old.username = 'bad' BEGIN SELECT RAISE(ABORT, 'refused'); END");
  Users* w = OpenUsers();
  for (int row : {0, 1}) {
    Select(w, row);
    Type(w, w->lstUsers()->Cell(row, 0) + "2", "new", "new");
    QTest::mouseClick(w->btnModify(), Qt::LeftButton);
  }
  // Both changes are only pending until this click, which closes the window and saves them one
  // after the other.
  QTest::mouseClick(w->btnAction(), Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(Front<Users>(), nullptr);
  const QStringList texts = messages->Texts();
  // One failed row gives two messages: the database error first, then the window's own, which
  // names the account by its new name "bad2".
  ASSERT_EQ(texts.size(), 2);
  EXPECT_TRUE(texts[0].startsWith("Database Error: Could not save user")) << texts[0].toStdString();
  EXPECT_TRUE(texts[0].contains("refused"));
  EXPECT_EQ(texts[1], "Count not save changes to: bad2");
  // Each account is saved on its own: the failure of the first neither stops nor undoes the
  // second.
  EXPECT_EQ(Db("select username || '|' || password from user order by user_id"),
            "bad|" + SharedLibrary::Encrypt("a") + "\ngood2|" + SharedLibrary::Encrypt("new"));
}

}  // namespace
