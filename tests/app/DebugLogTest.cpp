/*
 * Checks the debug log and the start-up check that switches it on. One static flag decides whether
 * the write, enter, leave and message-box calls reach a text file on the desktop, and the start-up
 * check sets that flag from its argument, a held key or an item beside the program. The fixture
 * replaces home folder, clock, message boxes and keyboard, so each log line can be compared
 * exactly.
 */
#include "app/DebugMode.h"
#include "app/GlobalVariables.h"
#include "app/SharedLibrary.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

class DebugLog : public ::testing::Test {
protected:
  // The flag and the locale are static and outlive a test, so both are set here whatever ran
  // before.
  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    SharedLibrary::TestMode = false;
  }
  void TearDown() override {
    SharedLibrary::TestMode = false;
    // The start-up check may have left a running timer in the globals; it must not reach the next
    // test.
    GlobalVariables::ReleaseAll();
    QLocale::setDefault(QLocale::c());
  }
  QString LogText() const { return ReadTextFile(home.Desktop() + "/Tabrix Debug.txt"); }

  TempHome home;
  ScopedClock clock{QDateTime(QDate(2026, 12, 14), QTime(9, 5, 3))};
  ScopedMessages messages;
  ScopedKeyboard keyboard;
};

TEST_F(DebugLog, WritesNothingWhenOff) {
  SharedLibrary::WriteDebug("hello");
  SharedLibrary::MethodEnter("Tax.Save");
  SharedLibrary::MyMsgBox("shown but not logged");
  EXPECT_FALSE(QFileInfo::exists(home.Desktop() + "/Tabrix Debug.txt"));
}

TEST_F(DebugLog, LineFormatAppendAndPrivateFile) {
  SharedLibrary::TestMode = true;
  SharedLibrary::WriteDebug("hello");
  // An empty text still writes a stamped line.
  SharedLibrary::WriteDebug("");
  SharedLibrary::MethodEnter("Tax.Save");
  SharedLibrary::MethodLeave("Tax.Save");
  EXPECT_EQ(LogText(),
            "12/14/2026 9:05:03 AM: hello\n"
            "12/14/2026 9:05:03 AM: \n"
            "12/14/2026 9:05:03 AM: ENTERING Tax.Save()\n"
            "12/14/2026 9:05:03 AM: LEAVING  Tax.Save()\n");
  const QFile::Permissions perms = QFileInfo(home.Desktop() + "/Tabrix Debug.txt").permissions();
  // Other users must not read or write the log, so both pairs of bits have to be clear.
  EXPECT_EQ(perms & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
            QFile::Permissions());
}

TEST_F(DebugLog, UnwritableLogNeverEndsTheApplication) {
  SharedLibrary::TestMode = true;
  // A folder in the log's place: every write fails and is swallowed.
  ASSERT_TRUE(QDir().mkpath(home.Desktop() + "/Tabrix Debug.txt"));
  SharedLibrary::WriteDebug("lost");
  SharedLibrary::MyMsgBox("still shown");
  // The box logs its text as well, and a failed write must not keep it from being shown.
  EXPECT_EQ(messages->Texts(), QStringList{"still shown"});
}

TEST_F(DebugLog, DesktopMissingFallsBackToHome) {
  QDir(home.Desktop()).removeRecursively();
  SharedLibrary::TestMode = true;
  SharedLibrary::WriteDebug("x");
  EXPECT_TRUE(QFileInfo::exists(QDir::homePath() + "/Tabrix Debug.txt"));
}

// The last field is the folder in which an item named debug is looked for; empty, it rules that
// way out.
const DebugMode::RunInfo kInfo{"Linux offscreen", "1.0.0", QString()};

TEST_F(DebugLog, DebugModeOffWritesNothingAndStartsNoTimer) {
  DebugMode::CheckForTestMode(false, kInfo);
  EXPECT_FALSE(SharedLibrary::TestMode);
  EXPECT_FALSE(GlobalVariables::tmrConnectionCheck);
  EXPECT_TRUE(messages->shown.empty());
  EXPECT_EQ(LogText(), QString());
}

TEST_F(DebugLog, AltHeldAnnouncesModeThenWritesHeader) {
  keyboard->option = true;
  DebugMode::CheckForTestMode(false, kInfo);
  ASSERT_TRUE(SharedLibrary::TestMode);
  const QString announcement =
      "You have started in Debug Mode.\n"
      "A file called 'Tabrix Debug.txt' will be created on the desktop\n"
      "After the problem occurs, please submit the file to Orlam Software support\n"
      "(Quit and relaunch normally to exit this mode)";
  ASSERT_EQ(messages->shown.size(), 1u);
  // The box doubles the line ends; the log keeps them single.
  EXPECT_EQ(messages->shown[0].text, QString(announcement).replace("\n", "\n\n"));
  const QString p = "12/14/2026 9:05:03 AM: ";
  // Four kinds of entry follow each other: the box's own text, an empty line, a header that begins
  // with a line break and so leaves its stamp alone on a line, and the run details.
  EXPECT_EQ(LogText(), p + announcement + "\n" + p + "\n" + p + "\n--------- Debug Mode run on 12/14/2026 at 9:05 AM---------\n" +
                           p + "  Platform: Linux offscreen\n" + p + "  Version: 1.0.0\n");
  ASSERT_TRUE(GlobalVariables::tmrConnectionCheck);
  // The interval is in milliseconds, so the check repeats every 10 seconds.
  EXPECT_EQ(GlobalVariables::tmrConnectionCheck->interval(), 10000);
  EXPECT_TRUE(GlobalVariables::tmrConnectionCheck->isActive());
  EXPECT_FALSE(GlobalVariables::tmrConnectionCheck->isSingleShot());
}

TEST_F(DebugLog, DebugItemBesideTheProgramSwitchesOnSilently) {
  QDir app(home.Path());
  // A folder counts as the item; it need not be a file.
  ASSERT_TRUE(app.mkpath("bin/debug"));
  DebugMode::CheckForTestMode(false, {"Linux offscreen", "1.0.0", home.Path() + "/bin"});
  EXPECT_TRUE(SharedLibrary::TestMode);
  EXPECT_TRUE(messages->shown.empty());
  EXPECT_TRUE(LogText().contains("  Platform: Linux offscreen\n"));
  // A later call without flag, key or item switches it off again.
  QDir(home.Path() + "/bin").removeRecursively();
  DebugMode::CheckForTestMode(false, kInfo);
  EXPECT_FALSE(SharedLibrary::TestMode);
}

}  // namespace
