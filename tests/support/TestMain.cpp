// main() of every test executable: an application object first, so timers, events and
// (for GUI tests) widgets work headless.
#include <gtest/gtest.h>

#include "tests/support/DisplaySkips.h"

#ifdef TABRIX_TEST_GUI
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv) {
  // Headless unless a platform is named (the tests run under Xvfb name "xcb").
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  TestApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  testsupport::FailSkipsForWantOfADisplay();
  return RUN_ALL_TESTS();
}
