// main() of the application-frame tests: the real application object, headless.
#include "frame/App.h"

#include <gtest/gtest.h>

#include "tests/support/DisplaySkips.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  App app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  testsupport::FailSkipsForWantOfADisplay();
  return RUN_ALL_TESTS();
}
