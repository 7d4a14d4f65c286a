// main() of the splitter tests: headless unless a platform is asked for (the screenshot runs
// under a real X server).
#include <QApplication>
#include <gtest/gtest.h>

#include "tests/support/DisplaySkips.h"

#include "platform/ScreenService.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // The bars are tried in windows larger than the headless screen, which would bring them onto it.
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
    platform::ScreenService::Install(std::make_shared<platform::FixedScreenService>(QList<QRect>{QRect(0, 0, 2560, 1600)}));
  }
  ::testing::InitGoogleTest(&argc, argv);
  testsupport::FailSkipsForWantOfADisplay();
  return RUN_ALL_TESTS();
}
