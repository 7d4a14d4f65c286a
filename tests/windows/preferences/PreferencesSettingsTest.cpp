/*
 * Checks the way of each setting from the store into a control of the Preferences window and back
 * again through Save. Tests seed the store with UpdatePreference before the window opens, since
 * the controls are filled at opening, then change controls and click Save or close some other way.
 * Results are read from the store in memory, or from the database with StoredPreference or Sqlite.
 * A QPointer to the window shows whether it closed, and messages->shown whether the user was told
 * anything. Refused input must leave the window open and the other settings unwritten.
 */
#include "tests/windows/preferences/PreferencesFixture.h"
#include "tests/support/Typing.h"

#include "app/FieldCipherText.h"
#include "app/NumberText.h"

#include <QApplication>
#include <QDir>
#include <QTest>

using namespace testsupport;

namespace {

// One row of a table that serves four steps: seed the key, compare the field, type into it, and
// compare the database. The pointer to member names the accessor, so it can be applied to
// whichever window is open.
struct TextSetting {
  MyEditField* (Preferences::*field)();
  const char* key;
  QString stored;  // seeded before the window opens
  QString typed;   // typed before Save
};

// The typed text differs from the stored text in each row, so a field that Save skipped would
// show. Some rows carry an extra rule: the fax is emptied and must be stored empty, " REG-2 " must
// keep its outer spaces, and the currency signs lie outside ASCII.
std::vector<TextSetting> TextSettings() {
  return {
      {&Preferences::txtBusiness, "business name", "Acme Widgets", "Acme Gadgets"},
      {&Preferences::txtPhone, "phone", "555-0100", "555-0199"},
      {&Preferences::txtFax, "fax", "555-0101", ""},
      {&Preferences::txtWebPage, "web page", "acme.example", "www.acme.example"},
      {&Preferences::txtEmail, "email", "office@acme.example", "billing@acme.example"},
      {&Preferences::txtLateFee, "late fee", "5", "7"},
      {&Preferences::txtDueDays, "due days", "14", "60"},
      {&Preferences::txtCurrency, "currency", "€", "£"},
      {&Preferences::txtVATNumber, "vat number", "GB123", "GB999 888"},
      {&Preferences::txtCompanyRegNum, "company reg num", "REG-1", " REG-2 "},
      {&Preferences::txtEmailServer, "email server", "mail.acme.example", "smtp.acme.example"},
      {&Preferences::txtEmailUsername, "email username", "office", "billing"},
  };
}

// std::function accepts a pointer to a member function and calls it on the window passed in, so a
// row needs no lambda.
struct FlagSetting {
  std::function<QCheckBox*(Preferences*)> box;
  const char* key;
};

std::vector<FlagSetting> FlagSettings() {
  return {
      {&Preferences::chkSelfCopyEmail, "bcc emailed invoices"},
      {&Preferences::chkEmailSecure, "email use secure"},
      {&Preferences::chkEmailAuth, "use email auth"},
      {&Preferences::chkEmailSavePassword, "save password"},
      {&Preferences::chkBackupBefore, "backup before"},
      {&Preferences::chkBackupAfter, "backup after"},
      {&Preferences::chkConfirmDeletes, "confirm deletes"},
      {&Preferences::chkEnforcePDFFonts, "enforce standard PDF fonts"},
  };
}

// Flags are kept in the database as these words, so a value read from there is compared as text.
QString Bool(bool value) { return value ? "TRUE" : "FALSE"; }

TEST_F(PreferencesTest, OpeningFillsEveryControlAndSaveWritesEachBackToTheStoreAndTheDatabase) {
  for (const TextSetting& s : TextSettings()) Pref().UpdatePreference(s.key, s.stored);
  Pref().UpdatePreference("address", "1 Main Street\nSpringfield");
  Pref().UpdatePreference("email port number", "2525");
  std::map<QString, bool> opened;
  // The flipped value is remembered per key because the defaults differ from box to box. Save
  // later gets the opposite of it, so each flag changes once between seeding and opening and once
  // more between opening and saving.
  for (const FlagSetting& f : FlagSettings()) {
    opened[f.key] = !Pref().GetPreferenceBoolean(f.key);  // every box the other way than the default
    Pref().UpdatePreference(f.key, opened[f.key]);
  }
  // The store holds the password enciphered while the field must show it in plain text, so the
  // seed goes through Encrypt.
  Pref().UpdatePreference("email password", SharedLibrary::Encrypt("s3cret"));
  const QString backup = home.Path() + "/backups/business.copy";
  // The folder has to exist for the link to be shown at opening, but the file business.copy does
  // not; it is never created here.
  ASSERT_TRUE(QDir().mkpath(home.Path() + "/backups"));
  Pref().UpdatePreference("additional backup", backup);

  QPointer<Preferences> w = OpenWindow();
  ASSERT_TRUE(w);
  // QPointer has no operator for pointers to members, hence the dereference first. The outer
  // parentheses are needed because a call binds tighter than .* does.
  for (const TextSetting& s : TextSettings()) EXPECT_EQ(((*w).*s.field)()->text(), s.stored) << s.key;
  EXPECT_EQ(w->txtAddress()->Text(), "1 Main Street\nSpringfield");
  EXPECT_EQ(w->txtPort()->text(), "2525");
  for (const FlagSetting& f : FlagSettings()) EXPECT_EQ(f.box(w.data())->isChecked(), opened[f.key]) << f.key;
  EXPECT_EQ(w->txtEmailPassword()->text(), "s3cret");
  EXPECT_EQ(w->canAdditionalBackup()->LinkValue, backup);
  EXPECT_EQ(w->canAdditionalBackup()->LinkName, "business.copy");
  EXPECT_EQ(w->txtInvoiceNumber()->text(), "0");

  for (const TextSetting& s : TextSettings()) ((*w).*s.field)()->setText(s.typed);
  w->txtAddress()->SetText("2 High Street");
  w->txtPort()->setText("587");
  for (const FlagSetting& f : FlagSettings()) f.box(w.data())->setChecked(!opened[f.key]);
  w->txtEmailPassword()->setText("n3w pass");
  w->canAdditionalBackup()->ClearLink();
  Click(w->btnSave());
  EXPECT_FALSE(w) << "Save closes the window";

  // The session is ended before the database is read, so the values below are those that outlast
  // it.
  LogOut();
  for (const TextSetting& s : TextSettings()) EXPECT_EQ(StoredPreference(s.key), s.typed) << s.key;
  EXPECT_EQ(StoredPreference("address"), "2 High Street");
  EXPECT_EQ(StoredPreference("email port number"), "587");
  for (const FlagSetting& f : FlagSettings()) EXPECT_EQ(StoredPreference(f.key), Bool(!opened[f.key])) << f.key;
  // "save password" was TRUE at opening, so the box is now off: no password is kept.
  EXPECT_EQ(StoredPreference("email password"), "");
  EXPECT_EQ(StoredPreference("additional backup"), "");
  // The test never writes this flag itself. Closing without Save leaves it true, as
  // EveryOtherWayOfClosingWritesNothing checks, so the change belongs to Save.
  EXPECT_EQ(StoredPreference("first time open"), "FALSE");
  EXPECT_EQ(Sqlite("select count(*) from sequence where sequence_name = 'invoice'"), "0")
      << "Save never writes the invoice counter";
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join("|").toStdString();
}

// The port is a whole number from 1 to 65535, stored as its number is written; anything else
// is refused with the field named and the typed text quoted, and nothing is saved.
TEST_F(PreferencesTest, ThePortIsAWholeNumberStoredAsWrittenOrRefused) {
  struct Case {
    QString typed;
    QString stored;  // empty: refused
  };
  // Outer spaces and leading zeros are dropped, so "0587" is stored as "587". "25.0" and "1e3" are
  // refused although their values are whole, since the form counts too. 65535 is the highest port
  // taken, while 0 and 70000 fall outside the range.
  const std::vector<Case> cases = {
      {"587", "587"}, {"0587", "587"}, {"587 ", "587"}, {" 587", "587"}, {"65535", "65535"},
      {"25.0", ""},   {"", ""},        {"abc", ""},     {"1e3", ""},     {"-5", ""},
      {"0", ""},      {"70000", ""},   {"2.5", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    // Both settings are seeded anew in each round, so a refused port is compared with a known 25
    // and not with what an earlier case saved.
    Pref().UpdatePreference("email port number", "25");
    Pref().UpdatePreference("business name", "Before");
    messages->shown.clear();
    QPointer<Preferences> w = OpenWindow();
    w->txtPort()->setText(c.typed);
    // A second, valid change goes along with the port. If the port is refused, this one must not
    // be saved either.
    w->txtBusiness()->setText("After");
    Click(w->btnSave());
    if (!c.stored.isEmpty()) {
      EXPECT_FALSE(w);
      EXPECT_EQ(Pref().GetPreferenceString("email port number"), c.stored);
      EXPECT_TRUE(messages->shown.empty());
      continue;
    }
    ASSERT_TRUE(w) << "the window stays with the text";
    EXPECT_EQ(w->txtPort()->text(), c.typed);
    EXPECT_EQ(Pref().GetPreferenceString("email port number"), "25");
    EXPECT_EQ(Pref().GetPreferenceString("business name"), "Before") << "nothing was saved";
    ASSERT_EQ(messages->Texts().size(), 1);
    // The quoted text is the typed one, untrimmed. Text that is empty after trimming, here just
    // the "" case, has its own wording because there is nothing to quote.
    EXPECT_TRUE(messages->Texts()[0].startsWith(c.typed.trimmed().isEmpty() ? QString("Port: no number was entered")
                                                                           : "Port: \"" + c.typed + "\" "))
        << messages->Texts()[0].toStdString();
    w->close();
  }
}

// The late fee takes a percentage with two decimals up to 99.99 in the user's locale, typed key
// by key; it is stored in the form the fee is read by, so the fee charged is the one typed.
// Anything else is refused with a message before any setting is written.
TEST_F(PreferencesTest, TheLateFeeTakesAPercentageWithTwoDecimals) {
  // A null pointer and an empty string mean different things in stored: null is a refusal, while
  // "" is a fee left blank, which is accepted and stored empty.
  struct Case {
    QLocale locale;
    const char* typed;
    const char* stored;  // nullptr: refused
  };
  const QLocale c = QLocale::c();
  const QLocale german(QLocale::German, QLocale::Germany);
  // The same characters can pass in one locale and fail in another: "1,5" is stored as "1.5" under
  // German but refused under C, and "1.5" is refused under German, where the point groups
  // thousands. "1.555" fails for its third decimal. A closing percent sign is dropped, so "2 %" is
  // stored as "2".
  const Case cases[] = {{c, "1.5", "1.5"},       {c, "99.99", "99.99"}, {c, "0", "0"},      {c, "12.25", "12.25"},
                        {c, "", ""},             {c, "1.", "1"},        {c, "2 %", "2"},    {c, "abc", nullptr},
                        {c, "1.555", nullptr},   {c, "-1", nullptr},    {c, "1,5", nullptr}, {c, "1e3", nullptr},
                        {german, "1,5", "1.5"},  {german, "1.5", nullptr},
                        // The locale's own digits and marks, and ASCII ones where its marks are not.
                        {QLocale("ar_EG"), "١٢٫٢٥", "12.25"}, {QLocale("ar_EG"), "12.25", "12.25"},
                        {QLocale("ar_EG"), "١٫٥٪", "1.5"},    {QLocale("fa_IR"), "۱۲٫۵۰", "12.5"},
                        {QLocale("bn_IN"), "১.৫", "1.5"},      {QLocale("ar_EG"), "١٫٥٥٥", nullptr}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.locale.name().toStdString() + " " + k.typed);
    // The locale is set before the window opens, so opening, typing and saving all run under it.
    // It is global to the process, which is why the C locale is put back after the last case.
    QLocale::setDefault(k.locale);
    messages->shown.clear();
    Pref().UpdatePreference("late fee", "0");
    Pref().UpdatePreference("phone", "old");
    QPointer<Preferences> w = OpenWindow();
    w->txtPhone()->setText("555-0100");
    w->txtLateFee()->clear();
    // Keys are sent one by one instead of calling setText, so anything that filters single key
    // presses would show up in the next check. Even text that Save will refuse has to stay in the
    // field.
    testsupport::TypeText(w->txtLateFee(), QString::fromUtf8(k.typed));
    EXPECT_EQ(w->txtLateFee()->text(), QString::fromUtf8(k.typed)) << "every character typed is kept";
    Click(w->btnSave());
    if (k.stored) {
      EXPECT_FALSE(w);
      EXPECT_EQ(Pref().GetPreferenceString("late fee"), k.stored);
      // Read while the session is still open, with no LogOut before it, so the value cannot have
      // come from the closing of the file.
      EXPECT_EQ(Sqlite("SELECT preference_value FROM preference WHERE preference_name = 'late fee'"), QString(k.stored))
          << "saved means in the business file, not only at its close";
      EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join("|").toStdString();
      // Opened again, the field shows the fee as the user writes it.
      if (*k.stored) {
        QPointer<Preferences> again = OpenWindow();
        EXPECT_EQ(again->txtLateFee()->text(), NumberText::Write(NumberText::ReadC(k.stored)));
        again->close();
      }
    } else {
      ASSERT_TRUE(w);
      // value(0) gives an empty string when there is no message, so a missing message fails the
      // check instead of reading past the end of the list.
      EXPECT_TRUE(messages->Texts().value(0).startsWith(QString("Late Fee: \"%1\" ").arg(QString::fromUtf8(k.typed))))
          << messages->Texts().value(0).toStdString();
      EXPECT_EQ(Pref().GetPreferenceString("late fee"), "0");
      EXPECT_EQ(Pref().GetPreferenceString("phone"), "old") << "nothing is written";
      // The test switches no tab itself. After the refusal the tab at index 1 must be the one in
      // front.
      EXPECT_EQ(w->tabPreferences()->currentIndex(), 1);
      w->close();
    }
  }
  QLocale::setDefault(QLocale::c());
}

TEST_F(PreferencesTest, ThePasswordIsKeptEncipheredOnlyWhenSavePasswordIsTicked) {
  struct Case {
    bool storedSave;    // "save password" at opening
    QString typed;      // the field's text before Save
    bool tickedOnSave;  // "Save Password" at Save
    QString opensWith;  // the field's text at opening
    QString kept;       // the plain text of the stored cipher text after Save
  };
  // With "save password" off at opening, the field starts empty although a cipher text is stored,
  // and saving then drops the old password: ticking the box without typing keeps "", not "old
  // pass". With it on, an untouched field keeps the old password, and unticking the box clears it
  // even when a new one was typed.
  const std::vector<Case> cases = {
      {true, "", true, "old pass", "old pass"},
      {true, "n3w pass", true, "old pass", "n3w pass"},
      {true, "n3w pass", false, "old pass", ""},
      {false, "", false, "", ""},
      {false, "", true, "", ""},
      {false, "n3w pass", true, "", "n3w pass"},
  };
  SharedLibrary::TestMode = true;
  for (const Case& c : cases) {
    Pref().UpdatePreference("save password", c.storedSave);
    Pref().UpdatePreference("use email auth", true);
    // Seeded in each round, also where saving is off. Otherwise those rows could not show that an
    // existing password is hidden at opening and removed by Save.
    Pref().UpdatePreference("email password", SharedLibrary::Encrypt("old pass"));
    QPointer<Preferences> w = OpenWindow();
    EXPECT_EQ(w->txtEmailPassword()->text(), c.opensWith);
    EXPECT_EQ(w->txtEmailPassword()->echoMode(), QLineEdit::Password);
    // An empty typed value means the field is left as it opened, not that it is cleared.
    if (!c.typed.isEmpty()) w->txtEmailPassword()->setText(c.typed);
    w->chkEmailSavePassword()->setChecked(c.tickedOnSave);
    Click(w->btnSave());
    LogOut();
    const QString row = StoredPreference("email password");
    EXPECT_EQ(SharedLibrary::Decrypt(row), c.kept);
    // This needs Encrypt to give the same text for the same input. The search of the log for the
    // enciphered password below relies on that too.
    EXPECT_EQ(row, SharedLibrary::Encrypt(c.kept));
    // Both passwords contain "pass", so this one check catches either of them stored in plain
    // text.
    EXPECT_FALSE(row.contains("pass"));
    EXPECT_EQ(StoredPreference("save password"), Bool(c.tickedOnSave));
  }
  const QString log = DebugLog();
  // These two lines show that the log was being written at all; without them the checks for absent
  // text would also pass on an empty log.
  EXPECT_TRUE(log.contains("OPENING: Preferences"));
  EXPECT_TRUE(log.contains("CLOSING: Preferences"));
  EXPECT_FALSE(log.contains("old pass"));
  EXPECT_FALSE(log.contains("n3w pass"));
  EXPECT_FALSE(log.contains(SharedLibrary::Encrypt("n3w pass"))) << "not even enciphered";
}

TEST_F(PreferencesTest, TheLogInControlsFollowUseSmtpAuthenticationAndAreSavedEvenWhenDisabled) {
  for (bool authAtOpening : {false, true}) {
    Pref().UpdatePreference("use email auth", authAtOpening);
    Pref().UpdatePreference("email username", "office");
    QPointer<Preferences> w = OpenWindow();
    const std::vector<QWidget*> bound = {w->txtEmailUsername(), w->txtEmailPassword(), w->chkEmailSavePassword(),
                                         w->lblEmailUsername(), w->lblEmailPassword()};
    for (QWidget* c : bound) EXPECT_EQ(c->isEnabled(), authAtOpening) << c->objectName().toStdString();
    w->tabPreferences()->setCurrentIndex(2);
    // A mouse click emits clicked() as well as toggled(), which setChecked would not, so the
    // window's handling runs whichever of the two it listens to.
    QTest::mouseClick(w->chkEmailAuth(), Qt::LeftButton, {}, QPoint(6, 9));
    for (QWidget* c : bound) EXPECT_EQ(c->isEnabled(), !authAtOpening) << c->objectName().toStdString();
    // Only the round that opens with authentication on ends with the controls disabled. They are
    // filled from code because a disabled widget takes no typing. The save box is ticked as well,
    // since the password is kept only with it.
    if (authAtOpening) {
      // Disabled now, yet written as they stand.
      w->txtEmailUsername()->setText("billing");
      w->chkEmailSavePassword()->setChecked(true);
      w->txtEmailPassword()->setText("pw");
    }
    Click(w->btnSave());
    EXPECT_EQ(Pref().GetPreferenceBoolean("use email auth"), !authAtOpening);
    if (authAtOpening) {
      EXPECT_EQ(Pref().GetPreferenceString("email username"), "billing");
      EXPECT_EQ(SharedLibrary::Decrypt(Pref().GetPreferenceString("email password")), "pw");
    }
  }
}

TEST_F(PreferencesTest, EveryOtherWayOfClosingWritesNothing) {
  ScopedKeyboard keyboard;
  // Each entry closes the window by a different route, and the name labels the failing one in the
  // checks. For the third, the scripted keyboard must report the command key as held during the
  // key press, and is released again so that it does not leak into later input.
  const std::vector<std::pair<const char*, std::function<void(Preferences*)>>> ways = {
      {"Cancel", [](Preferences* w) { Click(w->btnCancel()); }},
      {"Escape", [](Preferences* w) { QTest::keyClick(w->txtBusiness(), Qt::Key_Escape); }},
      {"Ctrl+.",
       [&keyboard](Preferences* w) {
         keyboard->command = true;
         QTest::keyClick(w->txtBusiness(), Qt::Key_Period, Qt::ControlModifier);
         keyboard->command = false;
       }},
  };
  for (const auto& [name, close] : ways) {
    // Nothing is seeded, so the checks below compare with the defaults. The rounds share one
    // store, so a route that did write would make the later rounds fail as well.
    QPointer<Preferences> w = OpenWindow();
    w->txtBusiness()->setText("Changed");
    w->txtPort()->setText("587");
    w->chkConfirmDeletes()->setChecked(false);
    w->lstEntryColumns()->SetCellCheck(5, 0, true);
    close(w);
    QApplication::processEvents();
    // processEvents does not carry out deleteLater when called outside a running event loop. The
    // deferred deletions are sent by hand, or the QPointer could still be set although the window
    // has closed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w) << name;
    EXPECT_EQ(Pref().GetPreferenceString("business name"), "Your Business Name") << name;
    EXPECT_EQ(Pref().GetPreferenceString("email port number"), "25") << name;
    EXPECT_TRUE(Pref().GetPreferenceBoolean("confirm deletes")) << name;
    EXPECT_TRUE(Pref().GetPreferenceBoolean("first time open")) << name;
    EXPECT_EQ(Pref().GetPreferenceString("entry column Discount Total"), "99") << name;
  }
}

TEST_F(PreferencesTest, ReturnPressesSaveExceptInTheAddress) {
  QPointer<Preferences> w = OpenWindow();
  w->txtAddress()->SetText("1 Main Street");
  w->txtAddress()->moveCursor(QTextCursor::End);
  // In the address, Return starts a new line and the window stays open. In the one-line phone
  // field further down, the same key presses Save, which then stores both address lines.
  QTest::keyClick(w->txtAddress(), Qt::Key_Return);
  QTest::keyClicks(w->txtAddress(), "Springfield");
  EXPECT_EQ(w->txtAddress()->Text(), "1 Main Street\nSpringfield");
  ASSERT_TRUE(w);
  QTest::keyClick(w->txtPhone(), Qt::Key_Return);
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(w);
  EXPECT_EQ(Pref().GetPreferenceString("address"), "1 Main Street\nSpringfield");
}

TEST_F(PreferencesTest, AnAdditionalBackupIsShownOnlyWhenItCouldBeWritten) {
  struct Case {
    QString stored;
    QString shown;
  };
  const QString folder = home.Path() + "/backups";
  ASSERT_TRUE(QDir().mkpath(folder));
  // What counts is whether the folder can be found, not the file: copy.db does not exist in the
  // first case and is still shown. A missing folder and a relative path both give an empty link.
  const std::vector<Case> cases = {
      {folder + "/copy.db", folder + "/copy.db"},
      {folder + "/missing/copy.db", ""},
      {"backups/copy.db", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    Pref().UpdatePreference("additional backup", c.stored);
    QPointer<Preferences> w = OpenWindow();
    EXPECT_EQ(w->canAdditionalBackup()->LinkValue, c.shown) << c.stored.toStdString();
    // Save is clicked without touching the link, so what the window shows is what gets stored, and
    // an unusable path is replaced by an empty one.
    Click(w->btnSave());
    EXPECT_EQ(Pref().GetPreferenceString("additional backup"), c.shown) << "a path that does not resolve is cleared";
  }
}

}  // namespace
