/*
 * Walks through the opening sequence with two businesses on disk and saves a picture of the
 * business chooser, the login and the user setup window. Each step opens the way to the next: a
 * click in the chooser brings up the login, and the right password is given before the menu
 * command asks for user setup.
 */
#include "app/FieldCipherText.h"
#include "tests/windows/access/AccessFixture.h"
#include "windows/access/Login.h"
#include "windows/access/MultipleBusinesses.h"
#include "windows/access/Users.h"
#include "frame/MainMenu.h"

#include <QTest>

namespace {

using AccessScreenshots = AccessTest;

// One picture of each window, as a person would first see it, kept in the build folder.
TEST_F(AccessScreenshots, EachWindow) {
  const QString folder = MakeBusiness("Acme Plumbing", "Acme Plumbing and Heating");
  MakeBusiness("Beta", "Beta Trading");
  MakeAccount(folder, 1, "alice", SharedLibrary::Encrypt("pw"));
  MakeAccount(folder, 2, "bob", SharedLibrary::Encrypt("pw"));
  const QString dir = qEnvironmentVariable("TABRIX_SCREENSHOT_DIR", QDir::tempPath());
  auto shoot = [&](QWidget* window, const QString& name) {
    ASSERT_NE(window, nullptr) << name.toStdString();
    QTest::qWait(100);
    EXPECT_TRUE(window->grab().save(dir + "/" + name + ".png")) << name.toStdString();
  };

  ASSERT_TRUE(Start());
  auto* chooser = Front<MultipleBusinesses>();
  shoot(chooser, "multiple-businesses");
  QTest::mouseClick(chooser->btnAction(), Qt::LeftButton);
  auto* login = Front<Login>();
  // The ASSERT in shoot leaves only the lambda, so login needs its own check before its fields are
  // used.
  ASSERT_NE(login, nullptr);
  login->txtUserName()->setText("alice");
  // A refused password comes first, so the picture shows the login after a failed try.
  login->txtPassword()->setText("wrong");
  QTest::mouseClick(login->btnAction(), Qt::LeftButton);
  QTest::qWait(200);  // the shake is over
  shoot(login, "login");
  login->txtPassword()->setText("pw");
  QTest::mouseClick(login->btnAction(), Qt::LeftButton);
  MainMenu::Instance().Dispatch("SetupUsers", 0);
  auto* users = Front<Users>();
  ASSERT_NE(users, nullptr);
  users->lstUsers()->SetListIndex(0);
  shoot(users, "user-setup");
}

}  // namespace
