/*
 * Creates, loads, saves, validates and deletes user accounts in a test database, comparing the
 * stored rows and the shown messages with what is expected. Passwords take two forms: Create
 * stores the text it is given, so Add enciphers first, while Save takes plain text and enciphers
 * it itself. Validate compares a typed password with the cipher text the object holds. Several
 * tests depend on this difference, and on the same password giving the same cipher text each time.
 */
#include "app/FieldCipherText.h"
#include "records/User.h"
#include "tests/records/RecordsFixture.h"

namespace {

class UserRecord : public RecordsTest {
protected:
  // An account as the setup window creates one: the password enciphered before Create.
  bool Add(int id, const QString& name, const QString& password) {
    User u;
    u.UserID = id;
    u.UserName = name;
    // Create writes Password unchanged, so a plain text passed here would end up readable in the
    // table.
    u.Password = SharedLibrary::Encrypt(password);
    return u.Create();
  }
};

const QString kDuplicate = "Username already exists, please use a unique name";

TEST_F(UserRecord, StoresListsLoadsAndDeletes) {
  EXPECT_EQ(User::GetAll(), nullptr);
  ASSERT_TRUE(Add(1, "zoe", "s3cret"));
  ASSERT_TRUE(Add(2, "O'Hara", "pw"));
  EXPECT_EQ(Sqlite("select user_id || '|' || username || '|' || password from user order by 1"),
            "1|zoe|" + SharedLibrary::Encrypt("s3cret") + "\n2|O'Hara|" + SharedLibrary::Encrypt("pw"));
  EXPECT_NE(Sqlite("select password from user where user_id = 1"), "s3cret");

  std::unique_ptr<User> all = User::GetAll();
  ASSERT_TRUE(all && all->NextPtr);
  EXPECT_EQ(all->UserName, "O'Hara");
  EXPECT_EQ(all->NextPtr->UserName, "zoe");
  EXPECT_EQ(all->NextPtr->NextPtr, nullptr);

  User u;
  // The apostrophe in the name has to survive both the insert above and this query.
  ASSERT_TRUE(u.Load("O'Hara"));
  EXPECT_EQ(u.UserID, 2);
  EXPECT_TRUE(u.Validate("pw"));
  // Only the exact name loads, silently otherwise.
  for (const char* name : {"o'hara", "O'Hara ", "", "zoe'--"}) EXPECT_FALSE(User().Load(name)) << name;

  EXPECT_TRUE(User().Delete(1));
  EXPECT_EQ(Sqlite("select group_concat(username) from user"), "O'Hara");
  EXPECT_FALSE(User().Delete(1));
  EXPECT_EQ(messages->Texts(),
            QStringList({"User not found in database.\n\nIt may have been changed in another Window."}));
}

TEST_F(UserRecord, TypedNamesNeverChangeTheQuery) {
  ASSERT_TRUE(Add(1, "admin", "right"));
  // Pasted between quotes in a statement, the quote after x would end the name and the UNION would
  // supply a row with number 1 and name "a". The untouched number 0 and empty name below show that
  // no such row was read.
  const QString injected = "x' UNION SELECT 1,'a','','','' --";
  User u;
  EXPECT_FALSE(u.Load(injected));
  EXPECT_EQ(u.UserID, 0);
  EXPECT_EQ(u.UserName, "");
  EXPECT_FALSE(User().Load("admin' --"));
  EXPECT_FALSE(User().Load("' OR '1'='1"));
  // Such a name is merely a name: stored and found as typed.
  ASSERT_TRUE(Add(2, injected, "p"));
  ASSERT_TRUE(u.Load(injected));
  EXPECT_EQ(u.UserID, 2);
  EXPECT_EQ(Sqlite("select count(*) from user"), "2");
  EXPECT_TRUE(messages->shown.empty());
}

TEST_F(UserRecord, NamesAreUniqueWithLetterCaseCounting) {
  ASSERT_TRUE(Add(1, "Ann", "a"));
  ASSERT_TRUE(Add(2, "Bob", "b"));
  EXPECT_FALSE(Add(3, "Ann", "x"));
  EXPECT_TRUE(Add(4, "ann", "x"));  // another name

  // Save may keep its own name but not take another account's.
  User bob;
  ASSERT_TRUE(bob.Load("Bob"));
  bob.Password = "new";
  EXPECT_TRUE(bob.Save());
  bob.UserName = "Ann";
  EXPECT_FALSE(bob.Save());
  // The inner select fixes the order by number, because group_concat promises none by itself. Bob
  // still has his old name, so the refused Save wrote nothing.
  EXPECT_EQ(Sqlite("select group_concat(username, ',') from (select username from user order by user_id)"),
            "Ann,Bob,ann");
  EXPECT_EQ(messages->Texts(), QStringList({kDuplicate, kDuplicate}));
}

TEST_F(UserRecord, CreateChecksTheDatabaseItWrites) {
  auto other = NewDatabase("Imported");
  ASSERT_TRUE(Add(1, "Ann", "a"));
  // Number 1 and the name Ann are both taken in the open business, so this Create succeeds only if
  // its duplicate check looks into the database passed to it. The second try, under number 2,
  // meets the Ann just written there.
  User imported;
  imported.UserID = 1;
  imported.UserName = "Ann";
  imported.CreatedBy = "Admin";
  EXPECT_TRUE(imported.Create(other));  // the open business's account does not count
  imported.UserID = 2;
  EXPECT_FALSE(imported.Create(other));
  EXPECT_EQ(SqliteOn(other->DatabaseFile(), "select user_id || '|' || username || '|' || password || '|' || created_by"
                                            " from user"),
            "1|Ann||Admin");
  EXPECT_EQ(messages->Texts(), QStringList({kDuplicate}));
}

TEST_F(UserRecord, SaveEnciphersThePlainPasswordAsCreateStoresIt) {
  ASSERT_TRUE(Add(1, "Ann", "Tr0ub4dor&3"));
  const QString created = Sqlite("select password from user");
  User ann;
  ASSERT_TRUE(ann.Load("Ann"));
  ann.Password = "Tr0ub4dor&3";  // the setup window edits in plain text
  ann.UserName = "Anne";
  ASSERT_TRUE(ann.Save());
  // Equal cipher texts show that Save enciphered once: plain text, or a text enciphered twice,
  // would not match what Add stored.
  EXPECT_EQ(Sqlite("select username || '|' || password from user"), "Anne|" + created);

  ann.UserID = 9;  // an account another window deleted meanwhile
  // The name must be free, or the duplicate check would refuse first and the missing row would
  // never be noticed.
  ann.UserName = "Gone";
  EXPECT_FALSE(ann.Save());
  EXPECT_EQ(messages->Texts(), QStringList({"User not found in database."}));
}

TEST_F(UserRecord, ValidateComparesCipherTexts) {
  User u;
  u.Password = SharedLibrary::Encrypt("Secret");
  struct Case {
    QString typed;
    bool valid;
  } cases[] = {{"Secret", true}, {"secret", false}, {"SECRET", false}, {"Secret ", false}, {"", false}};
  for (const Case& c : cases) EXPECT_EQ(u.Validate(c.typed), c.valid) << c.typed.toStdString();

  // The empty password is held as it is, never enciphered by the caller, and it must match empty
  // typing and nothing else.
  User imported;  // an account the import made has no password
  EXPECT_TRUE(imported.Validate(""));
  EXPECT_FALSE(imported.Validate("x"));
}

TEST_F(UserRecord, DebugModeLogsNoPassword) {
  SharedLibrary::TestMode = true;
  ASSERT_TRUE(Add(1, "Ann", "plain-secret"));
  User ann;
  ASSERT_TRUE(ann.Load("Ann"));
  ann.Password = "plain-secret";
  ASSERT_TRUE(ann.Save());
  EXPECT_FALSE(User().Load("Bob"));  // an empty result writes its statement to the log
  const QString log = DebugLog();
  EXPECT_TRUE(log.contains("ENTERING User.Save()"));
  EXPECT_TRUE(log.contains("NO RESULTS RETURNED FOR STATEMENT:"));
  EXPECT_FALSE(log.contains("plain-secret"));
  // The cipher text counts as a leak too, so neither form may appear, whether from Create, Save or
  // the logged statement.
  EXPECT_FALSE(log.contains(SharedLibrary::Encrypt("plain-secret")));
}

TEST_F(UserRecord, DatabaseErrorsAreReported) {
  Sqlite("drop table user");
  User u;
  u.UserName = "Ann";
  EXPECT_EQ(User::GetAll(), nullptr);
  EXPECT_FALSE(u.Load("Ann"));
  EXPECT_FALSE(u.Create());  // the duplicate check fails, then the insert
  EXPECT_FALSE(u.Save());
  EXPECT_FALSE(u.Delete(1));
  // Five calls give seven messages, because Create and Save each report their failed duplicate
  // check and then go on to a write that fails as well.
  const QStringList firstLines = {"Database Error: Could not load Users",  "Database Error: Could not load User",
                                  "Database Error: Could not check users for duplicates",
                                  "Database Error: Could not create user", "Database Error: Could not check users for duplicates",
                                  "Database Error: Could not save user",   "Database Error: Could not delete user"};
  const QStringList shown = messages->Texts();
  // An assertion, since the loop below indexes firstLines by the position in shown.
  ASSERT_EQ(shown.size(), firstLines.size()) << shown.join(" | ").toStdString();
  for (int i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], firstLines[i] + "\n\nno such table: user");
}

}  // namespace
