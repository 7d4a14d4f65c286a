// main() of the support window tests: the real application object (menu commands, failure
// handling), headless, with the mail windows registered as at start-up.
#include "mail/MailWindows.h"
#include "frame/App.h"

#include <gtest/gtest.h>

#include "tests/support/DisplaySkips.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  App app(argc, argv);
  RegisterMailWindows();
  ::testing::InitGoogleTest(&argc, argv);
  testsupport::FailSkipsForWantOfADisplay();
  return RUN_ALL_TESTS();
}
