#pragma once
// A temporary home with business folders made like the application makes them, the real
// application object, and scripted messages and random draws.
#include "tests/windows/NoFirstRun.h"
#include "app/DataFolders.h"
#include "app/GlobalVariables.h"
#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "db/ConnectionController.h"
#include "platform/RandomSource.h"
#include "tests/support/TestSupport.h"
#include "frame/App.h"
#include "frame/MyWindow.h"
#include "frame/WindowList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <deque>
#include <gtest/gtest.h>

// Draws the given whole numbers from [0, bound) in turn, then 0.
class ScriptedRandom : public platform::RandomSource {
public:
  std::deque<int> draws;
  int bound = 1;
  double Next() override {
    if (draws.empty()) return 0;
    const int next = draws.front();
    draws.pop_front();
    return (next + 0.5) / bound;  // the middle of the number's interval: no rounding doubt
  }
};

class AccessTest : public ::testing::Test {
protected:
  AccessTest() {
    random = std::make_shared<ScriptedRandom>();
    previousRandom = platform::RandomSource::Install(random);
    QDir().mkpath(Businesses());
  }
  ~AccessTest() override { platform::RandomSource::Install(previousRandom); }

  void TearDown() override {
    for (int guard = 0; WindowList::Front() && guard < 50; ++guard) {
      MyWindow* w = WindowList::Front();
      WindowList::Remove(w);
      w->close();
    }
    QCoreApplication::processEvents();
    App::Instance()->ClosingChecks();
    GlobalVariables::ReleaseAll();
    SharedLibrary::Pref.reset();
    SharedLibrary::TestMode = false;
  }

  QString Data() const { return home.Path() + "/data/Tabrix"; }
  QString Businesses() const { return Data() + "/Businesses"; }
  QString Folder(const QString& name) const { return Businesses() + "/" + name; }
  static QString Sqlite(const QString& file, const QString& sql) {
    return testsupport::RunTool("sqlite3", {file, sql}).trimmed();
  }

  // A business folder with a whole database; its name row holds businessName unless empty.
  QString MakeBusiness(const QString& folderName, const QString& businessName) {
    const QString folder = Folder(folderName);
    EXPECT_TRUE(QDir().mkpath(folder));
    const QString file = DataFolders::BusinessDatabase(folder);
    ConnectionController controller(file);
    EXPECT_TRUE(controller.CreateDatabase());
    controller.Close();
    if (!businessName.isEmpty()) {
      Sqlite(file, "INSERT INTO preference (preference_name, preference_value) VALUES ('business name', '" +
                       businessName + "')");
    }
    return folder;
  }
  // An account in a business's file, its password stored as the login expects it.
  void MakeAccount(const QString& folder, int id, const QString& name, const QString& storedPassword) {
    Sqlite(DataFolders::BusinessDatabase(folder), QString("INSERT INTO user (user_id, username, password, created_by) "
                                                          "VALUES (%1, '%2', '%3', '')")
                                                      .arg(id)
                                                      .arg(name, storedPassword));
  }

  bool Start() { return App::Instance()->Event_Open(); }
  template <class W>
  W* Front() {
    return qobject_cast<W*>(WindowList::Front());
  }

  testsupport::NoFirstRun noFirstRun;
  testsupport::TempHome home;
  testsupport::ScopedMessages messages;
  std::shared_ptr<ScriptedRandom> random;
  std::shared_ptr<platform::RandomSource> previousRandom;
};
