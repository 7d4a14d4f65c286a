/*
 * Checks which addresses count as web or mail links, that a file moved to the trash arrives there,
 * and where a window is placed on given screens. The trash test points XDG_DATA_HOME at a
 * temporary folder and the screen test installs a FixedScreenService. Both settings hold for the
 * whole process, so each test keeps the former one and sets it again at its end.
 */
#include "platform/FileLauncher.h"
#include "platform/ScreenService.h"
#include "platform/Trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(FileLauncher, OnlyWebAndMailAddressesAreHandedOn) {
  const std::vector<std::pair<const char*, bool>> cases = {
      {"https://www.example.com/billing", true}, {"http://example.com", true}, {" mailto:office@example.com ", true},
      {"HTTPS://EXAMPLE.COM", true},            {"file:///etc/passwd", false}, {"javascript:alert(1)", false},
      {"www.example.com", false},                {"http://", false},           {"mailto:", false},
      {"", false},                               {"/usr/bin/xterm", false},
  };
  for (const auto& [address, web] : cases) EXPECT_EQ(platform::IsWebAddress(address), web) << address;
  platform::DesktopFileLauncher launcher;
  EXPECT_FALSE(launcher.OpenURL("file:///etc/passwd"));
}

TEST(Trash, MovesAnItemAndReportsWhatItCannotMove) {
  QTemporaryDir home;
  const QByteArray savedData = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
  QDir().mkpath(home.path() + "/data");
  const QString item = home.path() + "/old invoice.pdf";
  QFile file(item);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  EXPECT_TRUE(platform::MoveToTrash(item));
  EXPECT_FALSE(QFileInfo::exists(item));
  EXPECT_TRUE(QFileInfo::exists(home.path() + "/data/Trash/files/old invoice.pdf"));
  EXPECT_FALSE(platform::MoveToTrash(item)) << "gone already";
  EXPECT_FALSE(platform::MoveToTrash(QString()));
  qputenv("XDG_DATA_HOME", savedData);
}

TEST(ScreenService, CentresAndChecksOnTheMainScreen) {
  struct Case {
    QList<QRect> screens;
    QSize frame;
    QPoint centred;
    bool fits;
  };
  // Centring halves the room left over: (1024 - 800) / 2 = 112 and (768 - 600) / 2 = 84. The main
  // screen's own origin is added, so the last case gives y = 25 + (775 - 480) / 2 = 172 in whole
  // numbers. The 1280 by 800 frame would go on the second screen, but only the first counts, and
  // that is 775 high.
  const std::vector<Case> cases = {
      {{QRect(0, 0, 1024, 768)}, {800, 600}, {112, 84}, true},
      {{QRect(0, 0, 800, 600)}, {1000, 700}, {-100, -50}, false},
      {{QRect(0, 25, 1280, 775), QRect(1280, 0, 1920, 1080)}, {1280, 800}, {}, false},
      {{QRect(0, 25, 1280, 775), QRect(1280, 0, 1920, 1080)}, {640, 480}, {320, 172}, true},
  };
  for (const Case& c : cases) {
    auto previous = platform::ScreenService::Install(std::make_shared<platform::FixedScreenService>(c.screens));
    const platform::ScreenService& screens = platform::ScreenService::Current();
    EXPECT_EQ(screens.MainScreen(), c.screens.first());
    if (c.fits) {
      EXPECT_EQ(screens.CentredTopLeft(c.frame), c.centred);
    }
    EXPECT_EQ(screens.Fits(c.frame), c.fits);
    platform::ScreenService::Install(previous);
  }
}

}  // namespace
