/*
 * Drives the support window and the password prompt with simulated keys and clicks, and compares
 * what arrives at an SMTP server running as a separate process on 127.0.0.1. The fixture fills the
 * global preferences, version and database path. A test then opens a window by the menu command,
 * by a failing event or directly, and acts on its controls. What was sent is read back from the
 * server as JSON, while message boxes are captured in a list. Because the settings are global,
 * they must be in place before a window uses them, and teardown clears them after the windows have
 * gone.
 */
#include "app/FieldCipherText.h"
#include "app/GlobalVariables.h"
#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "app/VersionRecords.h"
#include "controls/MyEditField.h"
#include "controls/MyEditFieldMultiline.h"
#include "mail/EmailSupport.h"
#include "mail/GetEmailPassword.h"
#include "platform/Failures.h"
#include "platform/ModalRunner.h"
#include "tests/mail/MailTestSupport.h"
#include "tests/support/TestSupport.h"
#include "frame/App.h"
#include "frame/MainMenu.h"
#include "frame/MyWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSysInfo>
#include <QTcpServer>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

using namespace mailtest;

namespace {

// Fifty dashes, matched character for character: the tests compare mail bodies as exact text, so a
// change of length here breaks them.
const QString kRule(50, '-');

// Visibility is what counts as open: a window that was closed but not yet deleted may still be
// among the top-level widgets and must not be found.
std::vector<EmailSupport*> SupportWindows() {
  std::vector<EmailSupport*> found;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* support = qobject_cast<EmailSupport*>(w); support && support->isVisible()) found.push_back(support);
  return found;
}

// The members are built before SetUp runs, so the server already has its port when the preferences
// are written, and they are destroyed only after TearDown.
class SupportWindow : public ::testing::Test {
protected:
  void SetUp() override {
    SharedLibrary::Pref = std::make_shared<Prefs>();
    SharedLibrary::Pref->SetDefaultPreferences();
    Set("email", "billing@example.com");
    Set("email server", "127.0.0.1");
    Set("email port number", QString::number(server.Port()));
    VersionRecords::AppVersion = "9.8.7";
    GlobalVariables::BusinessDatabase = home.Path() + "/Business Database";
    QFile db(GlobalVariables::BusinessDatabase);
    db.open(QIODevice::WriteOnly);
    // The explicit length of 16 keeps the zero byte that ends the SQLite file signature; a plain C
    // string would stop before it. The file is 2016 bytes and only looks like a database, which is
    // enough where the attachment is compared byte for byte.
    db.write(QByteArray("SQLite format 3\0", 16) + QByteArray(2000, 'd'));
    db.close();
    // The window the support window is opened over; its closing must not end the run.
    viewer = new MyWindow();
    viewer->show();
  }
  void TearDown() override {
    // The helper returns a copied list, so closing windows inside the loop does not disturb the
    // iteration.
    for (EmailSupport* w : SupportWindows()) w->close();
    viewer->close();
    // Deferred deletions normally wait for an event loop, and none runs between tests. Delivering
    // them here lets windows that asked to be deleted go while the preferences still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    GlobalVariables::BusinessDatabase.clear();
    SharedLibrary::Pref.reset();
    SharedLibrary::TestMode = false;
  }
  void Set(const QString& name, const QString& value) { SharedLibrary::Pref->UpdatePreference(name, value); }

  // The window the command opened (top-level widgets come in no particular order).
  EmailSupport* OpenFromMenu() {
    // The windows open before the command are remembered and the first one not among them is
    // returned. This needs the menu action to show its window before trigger() returns; otherwise
    // the result is null, which the callers check.
    const auto before = SupportWindows();
    MainMenu::Instance().FindItem("menuSendToSupport")->trigger();
    for (EmailSupport* w : SupportWindows())
      if (std::find(before.begin(), before.end(), w) == before.end()) return w;
    return nullptr;
  }

  // The block expected in every composed body. The app version is the one set in SetUp, while
  // platform and architecture are asked of Qt, so the text also fits a run under another Qt
  // platform plugin.
  QString Information() const {
    return "INFORMATION:\n" + kRule + "\nProduct:      Tabrix\nApp Version:  9.8.7\nDB Version:   3.2\n" +
           "OS:           Linux - " + QGuiApplication::platformName() + "\nArchitecture: " +
           QSysInfo::buildCpuArchitecture() + "\n";
  }

  testsupport::TempHome home;
  testsupport::ScopedMessages messages;
  SmtpServer server;
  MyWindow* viewer = nullptr;
};

// The plain path: no failure text and no stack, so the body starts with the user's message and
// ends with a rule after the information block.
TEST_F(SupportWindow, FromTheMenuTheTypedTextGoesWithTheInformation) {
  EmailSupport* w = OpenFromMenu();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->lblErrorMessage()->text(), "Send message to support");
  w->txtUserMessage()->setFocus();
  QTest::keyClicks(w->txtUserMessage(), "It prints twice.");
  QTest::keyClick(w->txtUserMessage(), Qt::Key_Return);  // typed into the text, sends nothing
  QTest::keyClicks(w->txtUserMessage(), "Then stops.");
  // Shows that Return in the multiline field became a line break and did not reach the default
  // button, which does send when the focus is on the check box.
  ASSERT_EQ(server.Messages().size(), 0);
  ASSERT_TRUE(w->isVisible());
  QTest::mouseClick(w->btnSend(), Qt::LeftButton);

  EXPECT_FALSE(w->isVisible());
  const QJsonArray stored = server.Messages();
  ASSERT_EQ(stored.size(), 1);
  const QJsonObject m = stored[0].toObject();
  // The typed text is followed by an empty line: "Then stops." ends its own line with the first
  // line feed and the second makes the gap before INFORMATION.
  EXPECT_EQ(m["body"].toString(), "USER MESSAGE:\n" + kRule + "\nIt prints twice.\nThen stops.\n\n" + Information() +
                                      kRule + "\n\n");
  EXPECT_EQ(m["from"].toString(), "billing@example.com");
  EXPECT_EQ(m["to"].toArray(), QJsonArray{App::SupportAddress});
  EXPECT_EQ(HeaderOf(m, "Subject"), "SUPPORT ISSUE: Tabrix");
  EXPECT_EQ(HeaderOf(m, "X-Mailer"),
            VersionRecords::AppVersionStage(VersionRecords::BuildVersion()));
  EXPECT_TRUE(m["attachments"].toArray().isEmpty());
  EXPECT_TRUE(messages->shown.empty());
}

// The exception is thrown while Qt delivers an event, so the application object has to catch it
// and open the window; if it escaped from processEvents(), the test would fail there.
TEST_F(SupportWindow, AFailureInAnEventOpensItWithTheMessageAndTheStack) {
  // An object whose event handler fails, as a slot with a missing object would.
  struct Failing : QObject {
    bool event(QEvent* e) override {
      if (e->type() == QEvent::User) throw platform::NullObjectError();
      return QObject::event(e);
    }
  } failing;
  // The event must be on the heap, because postEvent() takes ownership and deletes it after
  // delivery.
  QCoreApplication::postEvent(&failing, new QEvent(QEvent::User));
  QCoreApplication::processEvents();
  ASSERT_EQ(SupportWindows().size(), 1u);
  EmailSupport* w = SupportWindows().front();
  const QString message = w->lblErrorMessage()->text();
  EXPECT_TRUE(message.startsWith("An unknown problem has occured\n")) << message.toStdString();
  EXPECT_TRUE(message.endsWith("Type: NilObjectException"));
  w->chkIncludeDB()->setChecked(true);
  QTest::mouseClick(w->btnSend(), Qt::LeftButton);

  const QJsonArray stored = server.Messages();
  ASSERT_EQ(stored.size(), 1);
  const QString body = stored[0]["body"].toString();
  // Only the beginning is compared, since the stack lines differ between builds. Nothing was
  // typed, so the rule is followed by three line feeds: the end of its own line, the end of the
  // empty text and the blank line.
  EXPECT_TRUE(body.startsWith(message + "\n\nUSER MESSAGE:\n" + kRule + "\n\n\n" + Information() +
                              "\nSTACK TRACE:\n" + kRule + "\n"))
      << body.toStdString();
  const QJsonArray attachments = stored[0]["attachments"].toArray();
  ASSERT_EQ(attachments.size(), 1);
  EXPECT_EQ(attachments[0]["filename"].toString(), "Business Database");
  QFile db(GlobalVariables::BusinessDatabase);
  ASSERT_TRUE(db.open(QIODevice::ReadOnly));
  EXPECT_EQ(QByteArray::fromBase64(attachments[0]["data"].toString().toLatin1()), db.readAll());
}

// The business goes out while it is open: a write of this process pending beside the send, another
// program (the sqlite3 tool) must still find the database locked, and the attachment is the
// business as committed.
TEST_F(SupportWindow, SendingTheBusinessLeavesItsWritersLocksInPlace) {
  // The fixture's file has only the signature of a database, so SQLite needs a fresh one in its
  // place.
  ASSERT_TRUE(QFile::remove(GlobalVariables::BusinessDatabase));
  sqlite3* writer = nullptr;
  ASSERT_EQ(sqlite3_open(QFile::encodeName(GlobalVariables::BusinessDatabase).constData(), &writer), SQLITE_OK);
  // Closes the connection also when a failed ASSERT leaves the test early.
  const std::unique_ptr<sqlite3, int (*)(sqlite3*)> closer(writer, sqlite3_close);
  // CREATE TABLE runs before BEGIN and is therefore committed at once, while the INSERT stays
  // pending under the write lock. The committed state is thus an existing table with no rows,
  // which the count at the end relies on.
  ASSERT_EQ(sqlite3_exec(writer, "CREATE TABLE note (text); BEGIN IMMEDIATE; INSERT INTO note VALUES ('pending');",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  EmailSupport* w = OpenFromMenu();
  ASSERT_NE(w, nullptr);
  w->chkIncludeDB()->setChecked(true);
  QTest::mouseClick(w->btnSend(), Qt::LeftButton);

  QProcess other;
  // It has to be another process: POSIX file locks belong to a process and are dropped when that
  // process closes any descriptor of the file. A second connection in here would not notice the
  // loss, as SQLite also keeps its locks in memory.
  other.start("sqlite3", {GlobalVariables::BusinessDatabase, "BEGIN IMMEDIATE; SELECT 'written by another'; ROLLBACK;"});
  ASSERT_TRUE(other.waitForFinished(10000));
  const QString said = QString::fromUtf8(other.readAllStandardOutput() + other.readAllStandardError());
  // The SELECT is reached only if BEGIN IMMEDIATE got the lock, so its text in the output means
  // that the pending writer had lost it.
  EXPECT_FALSE(said.contains("written by another")) << "another program took the business's write lock";
  EXPECT_TRUE(said.contains("database is locked")) << said.toStdString();
  ASSERT_EQ(sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);

  const QJsonArray stored = server.Messages();
  ASSERT_EQ(stored.size(), 1);
  const QJsonArray attachments = stored[0]["attachments"].toArray();
  ASSERT_EQ(attachments.size(), 1);
  const QString sent = home.Path() + "/sent";
  QFile out(sent);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(QByteArray::fromBase64(attachments[0]["data"].toString().toLatin1()));
  out.close();
  // Zero proves two things: the attachment opens as a database that has the committed table, and
  // the pending row did not go out with it.
  EXPECT_EQ(testsupport::RunTool("sqlite3", {sent, "SELECT count(*) FROM note"}).trimmed(), "0");
}

// The stack passed in begins with a line feed, which gives the empty line between the rule and
// "frame one". One more line feed is added after the last frame.
TEST_F(SupportWindow, TheBodyForAFailureEndsWithTheStackAsGiven) {
  auto* w = new EmailSupport("Boom\nsecond line", "\nframe one\nframe two");
  w->show();
  EXPECT_EQ(w->ComposeBody(), "Boom\nsecond line\n\nUSER MESSAGE:\n" + kRule + "\n\n\n" + Information() +
                                  "\nSTACK TRACE:\n" + kRule + "\n\nframe one\nframe two\n");
}

TEST_F(SupportWindow, ARefusedSendIsReportedAndTheWindowCloses) {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost);
  // The port must be read before the probe closes, since a closed server reports 0. Listening
  // first and then closing yields a port on which nothing listens, so the connection is refused at
  // once.
  const QString port = QString::number(probe.serverPort());
  Set("email port number", port);
  probe.close();
  EmailSupport* w = OpenFromMenu();
  ASSERT_TRUE(w);
  QTest::mouseClick(w->btnSend(), Qt::LeftButton);
  // The number stays beside the reason in words.
  EXPECT_EQ(messages->Texts(), QStringList{"An email error has occured:100\n\nError: 100 - could not connect to "
                                           "127.0.0.1:" + port + ": connection refused\n\nPlease report this issue "
                                           "manually."});
  EXPECT_TRUE(SupportWindows().empty());
}

// Authentication is on and the database is ticked, so a send started by mistake would show as a
// message on the server, a stored user name or a message box.
TEST_F(SupportWindow, DontSendAndEscapeSendNothing) {
  Set("use email auth", "TRUE");
  for (const bool escape : {false, true}) {
    EmailSupport* w = OpenFromMenu();
    ASSERT_TRUE(w);
    w->chkIncludeDB()->setChecked(true);
    if (escape) {
      QTest::keyClick(w->chkIncludeDB(), Qt::Key_Escape);
    } else {
      QTest::mouseClick(w->btnCancel(), Qt::LeftButton);
    }
    EXPECT_FALSE(w->isVisible());
  }
  EXPECT_EQ(server.Messages().size(), 0);
  EXPECT_EQ(SharedLibrary::Pref->GetPreferenceString("email username"), "");
  EXPECT_TRUE(messages->shown.empty());
}

TEST_F(SupportWindow, WithoutAKnownDatabaseReturnSendsWithoutAttachment) {
  // With an empty path there is no file to attach, so the ticked box has no effect and the mail
  // still goes out.
  GlobalVariables::BusinessDatabase.clear();
  EmailSupport* w = OpenFromMenu();
  ASSERT_TRUE(w);
  w->chkIncludeDB()->setChecked(true);
  QTest::keyClick(w->chkIncludeDB(), Qt::Key_Return);  // the default button
  EXPECT_FALSE(w->isVisible());
  const QJsonArray stored = server.Messages();
  ASSERT_EQ(stored.size(), 1);
  EXPECT_TRUE(stored[0]["attachments"].toArray().isEmpty());
}

TEST_F(SupportWindow, EveryOpeningMakesANewWindow) {
  EmailSupport* first = OpenFromMenu();
  EmailSupport* second = OpenFromMenu();
  ASSERT_TRUE(first && second);
  // Both are still open, so the pointers can be compared: the command does not bring an earlier
  // window back.
  EXPECT_NE(first, second);
  EXPECT_EQ(SupportWindows().size(), 2u);
}

// Three cancelled prompts: the rule gives up for the support address and nothing is sent.
TEST_F(SupportWindow, AGivenUpPasswordSendsNothing) {
  struct Cancelling : platform::ModalRunner {
    int shown = 0;
    void RunModal(QWidget& window) override {
      ++shown;
      window.show();
      // The cast to a reference throws if any window other than the password prompt is run
      // modally, so a wrong window cannot be counted as a cancelled prompt.
      QTest::mouseClick(dynamic_cast<GetEmailPassword&>(window).btnCancel(), Qt::LeftButton);
    }
  };
  auto prompt = std::make_shared<Cancelling>();
  const auto previous = platform::ModalRunner::Install(prompt);
  Set("use email auth", "TRUE");
  EmailSupport* w = OpenFromMenu();
  ASSERT_TRUE(w);
  QTest::mouseClick(w->btnSend(), Qt::LeftButton);
  // The runner is global; it is put back before the checks so that a failing one does not leave
  // the cancelling runner to later tests.
  platform::ModalRunner::Install(previous);
  EXPECT_EQ(prompt->shown, 3);
  EXPECT_EQ(messages->Texts(), QStringList{"Password not entered in 3 attempts, could not sent email to " +
                                           App::SupportAddress + ", SUPPORT ISSUE: Tabrix"});
  EXPECT_EQ(server.Messages().size(), 0);
  EXPECT_TRUE(SupportWindows().empty());
}

TEST_F(SupportWindow, ControlsSitWhereTheLayoutPutsThem) {
  auto* support = new EmailSupport();
  support->show();
  auto* prompt = new GetEmailPassword();
  prompt->show();
  struct Place {
    const QWidget* control;
    QRect rect;
  };
  // Each rectangle is x, y, width, height within the control's parent. The numbers tie in with the
  // window sizes checked below: the send button ends at 383 + 99 = 482 and 264 + 20 = 284, which
  // leaves 20 pixels to the right and bottom of 502 x 304.
  const std::vector<Place> places = {
      {static_cast<QWidget*>(support->Canvas1()), {22, 14, 64, 64}},           {static_cast<QWidget*>(support->lblErrorMessage()), {98, 14, 384, 64}},
      {static_cast<QWidget*>(support->lblLabels(0)), {20, 91, 375, 20}},       {static_cast<QWidget*>(support->txtUserMessage()), {20, 114, 462, 106}},
      {static_cast<QWidget*>(support->chkIncludeDB()), {20, 224, 264, 20}},    {static_cast<QWidget*>(support->btnCancel()), {265, 264, 99, 20}},
      {static_cast<QWidget*>(support->btnSend()), {383, 264, 99, 20}},         {static_cast<QWidget*>(prompt->lblLabels(1)), {20, 14, 331, 23}},
      {static_cast<QWidget*>(prompt->lblServer()), {20, 41, 331, 35}},         {static_cast<QWidget*>(prompt->lblLabels(0)), {47, 87, 75, 24}},
      {static_cast<QWidget*>(prompt->txtUserName()), {136, 87, 170, 24}},      {static_cast<QWidget*>(prompt->lblLabels(3)), {47, 119, 75, 24}},
      {static_cast<QWidget*>(prompt->txtPassword()), {136, 119, 170, 24}},     {static_cast<QWidget*>(prompt->btnCancel()), {173, 162, 80, 20}},
      {static_cast<QWidget*>(prompt->btnOK()), {271, 162, 80, 20}},
  };
  for (const Place& p : places) EXPECT_EQ(p.control->geometry(), p.rect) << p.control->metaObject()->className();
  EXPECT_EQ(support->centralWidget()->size(), QSize(502, 304));
  EXPECT_EQ(prompt->centralWidget()->size(), QSize(371, 202));
  EXPECT_EQ(support->windowTitle(), "Email Support");
  EXPECT_EQ(prompt->windowTitle(), "Enter Password");
  EXPECT_FALSE(support->windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_TRUE(prompt->windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_EQ(prompt->lblLabels(1)->font().pixelSize(), 16);
  EXPECT_TRUE(prompt->lblLabels(1)->font().bold());
  // Keyboard focus order: the next control that Tab reaches.
  const auto tab = [](QWidget* from) {
    QWidget* next = from->nextInFocusChain();
    while (!(next->focusPolicy() & Qt::TabFocus) || next->focusProxy() || !next->isVisible())
      next = next->nextInFocusChain();
    return next;
  };
  EXPECT_EQ(tab(support->btnCancel()), support->chkIncludeDB());
  EXPECT_EQ(tab(support->chkIncludeDB()), support->txtUserMessage());
  EXPECT_EQ(tab(support->txtUserMessage()), support->btnSend());
  EXPECT_EQ(tab(prompt->txtUserName()), prompt->txtPassword());
  EXPECT_EQ(tab(prompt->txtPassword()), prompt->btnCancel());
  EXPECT_EQ(tab(prompt->btnCancel()), prompt->btnOK());
  // TearDown closes the support windows and the viewer only, so the prompt has to be closed here.
  prompt->close();
}

// Under Xvfb (see CMakeLists.txt): one picture of each window, for a person to look at.
TEST_F(SupportWindow, Screenshots) {
  const QString folder = qEnvironmentVariable("TABRIX_SCREENSHOT_DIR", QDir::tempPath());
  auto* support = new EmailSupport("An unknown problem has occured\nPlease report this issue to Orlam Support\n"
                                   "Type: NilObjectException",
                                   "\nframe one");
  support->show();
  support->txtUserMessage()->SetText("It happened when I saved the invoice.");
  // Set before the prompt is created, since it shows the server from the preferences.
  Set("email server", "smtp.example.com");
  Set("email username", "ann");
  auto* prompt = new GetEmailPassword();
  prompt->show();
  // Runs the event loop for a moment so that both windows are laid out and painted before they are
  // grabbed. The test checks only that the files can be written, not what they show.
  QTest::qWait(200);
  ASSERT_TRUE(support->grab().save(folder + "/email-support.png"));
  ASSERT_TRUE(prompt->grab().save(folder + "/enter-password.png"));
  prompt->close();
}

}  // namespace
