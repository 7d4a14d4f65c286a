// What Preferences' Save saved survives any end of the program: a child process saves four
// settings and is killed as each commit of its Save is about to land, and once more a moment
// after the Save returned. Each time the business file is whole and holds either every setting
// as it was or every setting as saved, never a part; after the Save returned, every one saved.
#include "tests/windows/preferences/PreferencesFixture.h"

#include "db/ConnectionController.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTest>
#include <atomic>
#include <csignal>
#include <sqlite3.h>
#include <unistd.h>

namespace {

std::atomic<int> commitsSeen{0};
std::atomic<bool> countingCommits{false};
int killAtCommit = 0;

// Every connection opened from here on counts its commits and ends the process as the given
// one is about to land (the engine's commit hook runs before the commit is final).
void KillAtCommit(int commit) {
  killAtCommit = commit;
  using EntryPoint = int (*)(sqlite3*, char**, const sqlite3_api_routines*);
  const EntryPoint hook = [](sqlite3* db, char**, const sqlite3_api_routines*) {
    sqlite3_commit_hook(
        db,
        [](void*) -> int {
          if (!countingCommits) return 0;
          if (++commitsSeen == killAtCommit) {
            std::printf("KILLED %d\n", killAtCommit);
            std::fflush(stdout);
            ::kill(::getpid(), SIGKILL);
          }
          return 0;
        },
        nullptr);
    return SQLITE_OK;
  };
  sqlite3_auto_extension(reinterpret_cast<void (*)()>(hook));
}

struct Setting {
  const char* name;
  const char* before;
  const char* saved;
};
const Setting kSettings[] = {{"business name", "Old Books", "Settled Books Ltd"},
                             {"currency", "$", "€"},
                             {"late fee", "0", "1.5"},
                             {"phone", "555-0000", "555-0100"}};

// The child: the settings as they were stored, then typed into Preferences and saved, counting
// commits; killed at one of them, or a moment after the Save returned.
TEST_F(PreferencesTest, DISABLED_ChildSavesUntilKilled) {
  for (const Setting& s : kSettings) Pref().UpdatePreference(s.name, s.before);
  Pref().SavePreferences();
  KillAtCommit(qEnvironmentVariableIntValue("TABRIX_KILL_AT_COMMIT"));
  // The business's connections from here on carry the hook.
  GlobalVariables::ConnController->Close();
  GlobalVariables::ConnController = std::make_shared<ConnectionController>(GlobalVariables::BusinessDatabase);
  QPointer<Preferences> w = OpenWindow();
  ASSERT_TRUE(w);
  for (const auto& [field, text] : {std::pair{w->txtBusiness(), kSettings[0].saved}, std::pair{w->txtCurrency(), kSettings[1].saved},
                                    std::pair{w->txtLateFee(), kSettings[2].saved}, std::pair{w->txtPhone(), kSettings[3].saved}}) {
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    for (const QChar c : QString::fromUtf8(text)) {
      // A character no key of the test's keyboard has, as an input method hands it over.
      if (c.unicode() < 128) {
        QTest::keyClick(field, c.toLatin1());
      } else {
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
      }
    }
  }
  std::printf("DB %s\nHOME %s\n", qPrintable(GlobalVariables::BusinessDatabase), qPrintable(home.Path()));
  std::fflush(stdout);
  countingCommits = true;
  Click(w->btnSave());
  countingCommits = false;
  std::printf("DONE %d %s\n", commitsSeen.load(), qPrintable(messages->Texts().join(u'|')));
  std::fflush(stdout);
  // A moment after the Save: killed as kill -9 kills, nothing closed or written at an end.
  QTest::qWait(1000);
  ::kill(::getpid(), SIGKILL);
}

TEST_F(PreferencesTest, WhatSaveSavedSurvivesAKillAtEveryCommitAndAfter) {
  int saveCommits = -1;
  for (int k = 1; k < 50 && saveCommits < 0; ++k) {
    SCOPED_TRACE("killed at commit " + std::to_string(k));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TABRIX_KILL_AT_COMMIT", QString::number(k));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_also_run_disabled_tests", "--gtest_filter=PreferencesTest.DISABLED_ChildSavesUntilKilled"});
    ASSERT_TRUE(child.waitForStarted(10000));
    ASSERT_TRUE(child.waitForFinished(60000));
    QString database, childHome, ending;
    for (const QString& line : QString::fromUtf8(child.readAllStandardOutput()).split(u'\n')) {
      if (line.startsWith("DB ")) database = line.mid(3);
      if (line.startsWith("HOME ")) childHome = line.mid(5);
      if (line.startsWith("KILLED ") || line.startsWith("DONE ")) ending = line;
    }
    ASSERT_FALSE(database.isEmpty()) << child.readAllStandardError().toStdString();
    ASSERT_FALSE(ending.isEmpty()) << "the child ended before its Save: " << child.readAllStandardError().toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << "ended by the kill";
    // Opened as the next start opens it: a commit that did not land is rolled back.
    const auto stored = [&](const char* name) {
      return testsupport::RunTool("sqlite3", {database, QStringLiteral("SELECT preference_value FROM preference "
                                                                        "WHERE preference_name = '%1'").arg(name)})
          .trimmed();
    };
    EXPECT_EQ(testsupport::RunTool("sqlite3", {database, "PRAGMA integrity_check"}).trimmed(), "ok");
    int before = 0, saved = 0;
    for (const Setting& s : kSettings) {
      const QString value = stored(s.name);
      before += value == QString::fromUtf8(s.before);
      saved += value == QString::fromUtf8(s.saved);
    }
    if (ending.startsWith("DONE ")) {
      saveCommits = ending.section(u' ', 1, 1).toInt();
      EXPECT_EQ(ending.section(u' ', 2), QString()) << "the Save said nothing";
      EXPECT_EQ(saved, 4) << "every setting the Save saved, after a kill a moment later";
    } else {
      EXPECT_TRUE(before == 4 || saved == 4) << before << " as before and " << saved << " as saved: a Save cut in part";
    }
    QDir(childHome).removeRecursively();
  }
  EXPECT_GT(saveCommits, 0) << "the Save commits what it saves";
}

}  // namespace
