/*
 * Checks how mail settings become credentials and a configured mail handler. Wherever the code
 * asks for a password, a scripted modal runner takes the place of the user and works the real
 * prompt window with keys and clicks. The outcome is then read from the returned credentials, the
 * preferences, the captured messages and the debug log. The runner and the preferences are global:
 * the fixture installs both before a test and puts the old runner back afterwards.
 */
#include "app/FieldCipherText.h"
#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "controls/MyEditField.h"
#include "mail/GetEmailPassword.h"
#include "mail/MailSettings.h"
#include "platform/ModalRunner.h"
#include "tests/mail/MailTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace mailtest;

namespace {

// Answers each showing of the prompt on the real window, one scripted answer per showing;
// an empty answer, or none left, closes the window through its close box.
class ScriptedPrompt : public platform::ModalRunner {
public:
  using Answer = std::function<void(GetEmailPassword&)>;
  // Used from the front, one for each prompt; the credentials test refills it for each case.
  std::deque<Answer> answers;
  int shown = 0;

  void RunModal(QWidget& window) override {
    ++shown;
    window.show();
    auto& prompt = dynamic_cast<GetEmailPassword&>(window);
    Answer answer;
    // The answer is taken out of the queue before it runs. With no answers left it stays an empty
    // function, which is treated the same as a scripted {}: the prompt is closed, so a test cannot
    // hang waiting for input.
    if (!answers.empty()) {
      answer = std::move(answers.front());
      answers.pop_front();
    }
    if (answer) {
      answer(prompt);
    } else {
      prompt.close();
    }
  }
};

// The strings are captured by value because the answer runs long after this call has returned. An
// empty name types nothing and leaves the field as the prompt filled it.
ScriptedPrompt::Answer Type(const QString& name, const QString& password) {
  return [=](GetEmailPassword& p) {
    QTest::keyClicks(p.txtUserName(), name);
    QTest::keyClicks(p.txtPassword(), password);
    QTest::mouseClick(p.btnOK(), Qt::LeftButton);
  };
}
// Types a password before cancelling, so that a prompt which stored its fields on Cancel would be
// noticed.
const ScriptedPrompt::Answer CancelButton = [](GetEmailPassword& p) {
  QTest::keyClicks(p.txtPassword(), "not kept");
  QTest::mouseClick(p.btnCancel(), Qt::LeftButton);
  EXPECT_FALSE(p.isVisible());
};
const ScriptedPrompt::Answer EscapeKey = [](GetEmailPassword& p) {
  QTest::keyClicks(p.txtUserName(), "not kept");
  QTest::keyClick(p.txtUserName(), Qt::Key_Escape);
  EXPECT_FALSE(p.isVisible());
};

class MailRule : public ::testing::Test {
protected:
  void SetUp() override {
    SharedLibrary::Pref = std::make_shared<Prefs>();
    SharedLibrary::Pref->SetDefaultPreferences();
    SharedLibrary::TestMode = true;
    // Install() hands back the runner that was active, and TearDown needs it to undo the
    // replacement.
    previous = platform::ModalRunner::Install(prompt);
  }
  void TearDown() override {
    platform::ModalRunner::Install(previous);
    SharedLibrary::Pref.reset();
    SharedLibrary::TestMode = false;
  }
  void Set(const QString& name, const QString& value) { SharedLibrary::Pref->UpdatePreference(name, value); }
  QString Get(const QString& name) { return SharedLibrary::Pref->GetPreferenceString(name); }

  testsupport::TempHome home;
  testsupport::ScopedMessages messages;
  std::shared_ptr<ScriptedPrompt> prompt = std::make_shared<ScriptedPrompt>();
  std::shared_ptr<platform::ModalRunner> previous;
};

// Runs each row of the table from fresh preferences. A row gives the settings, the password
// remembered for the session and the scripted answers; the checks then cover the result, the
// number of prompts, the log and what was stored.
TEST_F(MailRule, CredentialsByTheSettingsAndTheAnswers) {
  struct Case {
    const char* name;
    bool auth = true;
    bool save = false;
    QString stored;      // "email password" in clear (enciphered into the store)
    QString storedName;  // "email username"
    QString remembered;
    std::vector<ScriptedPrompt::Answer> answers;
    std::optional<MailSettings::Credentials> expected;
    // How many prompts must appear, counting the cancelled ones.
    int shown = 0;
    QString logLine;
    // Left empty when the remembered password must stay as it was passed in; the final comparison
    // then uses "remembered" instead.
    QString rememberedAfter;
  };
  using C = MailSettings::Credentials;
  // In "password without name, then both" the first OK has no user name, so it is not accepted and
  // a second prompt appears: shown is 2 and the result is ann with pw2. In "three cancels" the
  // button, Escape and the close box each use up one attempt, and after the third there is no
  // result.
  const std::vector<Case> cases = {
      {"auth off", false, true, "pw", "user", "", {}, C{"", ""}, 0, ""},
      {"saved password", true, true, "pw", "user", "", {}, C{"user", "pw"}, 0, "Using Saved Email Password"},
      {"saved but empty", true, true, "", "user", "", {}, C{"user", ""}, 0, "Using Saved Email Password"},
      {"remembered", true, false, "", "user", "mem", {}, C{"user", "mem"}, 0, "Using SessionSavePassword", "mem"},
      {"typed at once", true, false, "", "", "", {Type("ann", "pw1")}, C{"ann", "pw1"}, 1,
       "Using User Entered Password", "pw1"},
      {"password without name, then both", true, false, "", "", "",
       {Type("", "pw1"),
        [](GetEmailPassword& p) {
          EXPECT_EQ(p.txtPassword()->text(), "");  // a fresh window
          Type("ann", "pw2")(p);
        }},
       C{"ann", "pw2"}, 2, "Using User Entered Password", "pw2"},
      {"two cancels, then typed", true, false, "", "", "", {CancelButton, EscapeKey, Type("ann", "pw3")},
       C{"ann", "pw3"}, 3, "Using User Entered Password", "pw3"},
      {"three cancels", true, false, "", "", "", {CancelButton, EscapeKey, {}}, std::nullopt, 3,
       "Using User Entered Password"},
      {"stored name, focus in the password", true, false, "", "stored", "",
       {[](GetEmailPassword& p) {
          EXPECT_EQ(p.txtUserName()->text(), "stored");
          EXPECT_EQ(p.focusWidget(), p.txtPassword());
          QTest::keyClicks(p.focusWidget(), "pw4");
          QTest::keyClick(p.focusWidget(), Qt::Key_Return);
        }},
       C{"stored", "pw4"}, 1, "Using User Entered Password", "pw4"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SharedLibrary::Pref->SetDefaultPreferences();
    // Without this, a log line from an earlier case could satisfy the check for this one.
    QFile::remove(SharedLibrary::DebugLogPath());
    messages->shown.clear();
    Set("use email auth", k.auth ? "TRUE" : "FALSE");
    Set("save password", k.save ? "TRUE" : "FALSE");
    Set("email password", SharedLibrary::Encrypt(k.stored));
    Set("email username", k.storedName);
    Set("email server", "mail.example.com");
    prompt->shown = 0;
    prompt->answers.assign(k.answers.begin(), k.answers.end());
    QString remembered = k.remembered;

    const auto got = MailSettings::ObtainCredentials("customer@example.com", "Invoice 7", &remembered);

    EXPECT_EQ(prompt->shown, k.shown);
    // Must stop the test on a mismatch, because the lines below read both optionals on the
    // strength of this check.
    ASSERT_EQ(got.has_value(), k.expected.has_value());
    if (got) {
      EXPECT_EQ(got->userName, k.expected->userName);
      EXPECT_EQ(got->password, k.expected->password);
      EXPECT_TRUE(messages->shown.empty());
    } else {
      ASSERT_EQ(messages->Texts(),
                QStringList{"Password not entered in 3 attempts, could not sent email to customer@example.com, "
                            "Invoice 7"});
    }
    // With saving off, no password may be left in the preferences, even one that was just typed
    // and accepted.
    if (!k.save && k.auth) {
      EXPECT_EQ(Get("email password"), "");
    }
    // The user name is kept in the preferences after an accepted prompt, although the password is
    // not.
    if (k.shown > 0 && got) {
      EXPECT_EQ(Get("email username"), got->userName);
    }
    EXPECT_EQ(remembered, k.rememberedAfter.isEmpty() ? k.remembered : k.rememberedAfter);
    const QStringList log = DebugLines();
    if (!k.logLine.isEmpty()) {
      EXPECT_TRUE(log.contains(k.logLine)) << log.join("\n").toStdString();
    }
    // Looks for a password written as a value after a colon. The search is for a prefix, so ": pw"
    // also catches pw1 to pw4.
    for (const QString& secret : {QString("pw"), QString("mem"), QString("pw1"), QString("pw2")})
      EXPECT_FALSE(log.join("\n").contains(": " + secret)) << secret.toStdString();
  }
}

TEST_F(MailRule, ThePromptShowsTheServerAndStoresOnlyOnOK) {
  Set("email server", "smtp.example.com");
  Set("email username", "old");
  auto* p = new GetEmailPassword();
  p->show();
  EXPECT_EQ(p->lblServer()->text(),
            "Please enter your authentication information for the server: smtp.example.com");
  EXPECT_EQ(p->txtPassword()->echoMode(), QLineEdit::Password);
  QTest::keyClicks(p->txtPassword(), "typed");
  p->close();  // the close box
  EXPECT_EQ(Get("email username"), "old");
  EXPECT_EQ(Get("email password"), "");
  // Once closed, the prompt must no longer be handed out as the current instance; the next request
  // has to get a fresh window.
  EXPECT_EQ(GetEmailPassword::Instance() == p, false);
}

TEST_F(MailRule, TheHandlerUsesTheConfiguredPortForASecureConnection) {
  // The authority must be trusted before the connection is made, or the handshake would reject the
  // test certificate.
  TrustTestCA();
  SmtpServer server({"tls", TestCertificates().trustedCert, TestCertificates().trustedKey, ""});
  Set("email use secure", "TRUE");
  Set("email server", "localhost");
  Set("email port number", QString::number(server.Port()));
  auto handler = MailSettings::SetUpHandler({"", ""});
  auto message = std::make_shared<EmailMessage>();
  message->FromAddress = "billing@example.com";
  message->AddRecipient("customer@example.com");
  ASSERT_TRUE(handler->SendMail(message));
  ASSERT_EQ(server.Messages().size(), 1);
  EXPECT_TRUE(server.Messages()[0].toObject()["tls"].toBool());
  // The two leading spaces are part of the logged text: DebugLines() strips the time stamp and one
  // space after its colon, nothing more.
  EXPECT_TRUE(DebugLines().contains("  Port:     " + QString::number(server.Port())));
}

}  // namespace
