/*
 * Checks what message boxes show and log. A recorder takes the place of the real boxes and
 * supplies the button to press, while the log in a temporary home is read back to compare both
 * sides.
 */
#include "app/SharedLibrary.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace testsupport;

TEST(Messages, OneButtonBoxDoublesLineEnds) {
  TempHome home;
  ScopedMessages messages;
  SharedLibrary::TestMode = true;
  SharedLibrary::MyMsgBox("A\nB");
  // The flag is static, so it goes off before an assertion can leave the test early.
  SharedLibrary::TestMode = false;
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_FALSE(messages->shown[0].question);
  EXPECT_EQ(messages->shown[0].text, "A\n\nB");
  EXPECT_TRUE(ReadTextFile(home.Desktop() + "/Tabrix Debug.txt").endsWith(": A\nB\n"));
}

TEST(Messages, QuestionBoxSplitsTextAndLogsTheAnswer) {
  struct Case {
    QString text;
    bool okCancel;
    bool press;
    QString message, explanation, action, cancel, logged;
  };
  // The text splits at its first line break, which stays with the explanation. The flag picks OK
  // and Cancel or Yes and No, but a refusal is logged as Cancel even when the button says No.
  const std::vector<Case> cases = {
      {"Confirm\nDelete this customer?", true, true, "Confirm", "\nDelete this customer?", "OK", "Cancel",
       " OK Pressed"},
      {"Save changes?", false, false, "Save changes?", "", "Yes", "No", " Cancel Pressed"},
  };
  for (const Case& c : cases) {
    TempHome home;
    ScopedMessages messages;
    messages->answers.push_back(c.press);
    SharedLibrary::TestMode = true;
    EXPECT_EQ(SharedLibrary::MyMsgBox(c.text, c.okCancel), c.press);
    SharedLibrary::TestMode = false;
    ASSERT_EQ(messages->shown.size(), 1u);
    const auto& shown = messages->shown[0];
    EXPECT_TRUE(shown.question);
    EXPECT_EQ(shown.text, c.message);
    EXPECT_EQ(shown.explanation, c.explanation);
    EXPECT_EQ(shown.actionCaption, c.action);
    EXPECT_EQ(shown.cancelCaption, c.cancel);
    const QString log = ReadTextFile(home.Desktop() + "/Tabrix Debug.txt");
    EXPECT_TRUE(log.contains(": " + c.text + "\n"));
    EXPECT_TRUE(log.endsWith(": " + c.logged + "\n"));
  }
}
