// main() of the layout check: the real application object on one screen, 1280x800 unless
// TABRIX_LAYOUT_SCREEN names another screen file, headless unless a window system is asked for
// (then its screen should be that size too).
#include "frame/App.h"
#include "mail/MailWindows.h"

#include <gtest/gtest.h>

#include "tests/support/DisplaySkips.h"

int main(int argc, char** argv) {
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (platform.isEmpty() || platform == "offscreen")
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") +
                                   qEnvironmentVariable("TABRIX_LAYOUT_SCREEN", TABRIX_LAYOUT_SCREEN).toLocal8Bit());
  App app(argc, argv);
  RegisterMailWindows();  // as the program does
  ::testing::InitGoogleTest(&argc, argv);
  testsupport::FailSkipsForWantOfADisplay();
  return RUN_ALL_TESTS();
}
