#pragma once
// A business opened by the real application object in a private home, with scripted message
// boxes; the Preferences window opened through the window factory as the program opens it.
#include "app/GlobalVariables.h"
#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "tests/support/TestSupport.h"
#include "tests/windows/NoFirstRun.h"
#include "windows/preferences/Preferences.h"

#include <QPointer>
#include <gtest/gtest.h>

class PreferencesTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // A new window, shown and settled.
  Preferences* OpenWindow();
  static Prefs& Pref() { return *SharedLibrary::Pref; }
  // The sqlite3 command-line program on the business file: an observer outside this process.
  static QString Sqlite(const QString& sql);
  // The stored value of a setting, as the database holds it.
  static QString StoredPreference(const QString& name);
  // Logs out, which saves the store to the database, and back in.
  static void LogOut();
  static QString DebugLog();
  // Presses a button and lets deferred deletes run.
  static void Click(QWidget* button);

  testsupport::NoFirstRun noFirstRun;
  testsupport::TempHome home;
  testsupport::ScopedMessages messages;
};
