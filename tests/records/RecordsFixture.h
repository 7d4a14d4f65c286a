#pragma once
#include "app/GlobalVariables.h"
#include "app/SharedLibrary.h"
#include "db/ConnectionController.h"
#include "db/SequenceController.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

// A private home with a freshly created business database opened as the current business,
// its identifier issuer, and recorded message boxes.
class RecordsTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // Runs the sqlite3 command-line program on a database file: an observer outside this process.
  QString Sqlite(const QString& sql) const { return SqliteOn(file, sql); }
  static QString SqliteOn(const QString& database, const QString& sql);
  std::shared_ptr<ConnectionController> NewDatabase(const QString& name);
  // What debug mode wrote so far.
  QString DebugLog() const;

  testsupport::TempHome home;
  testsupport::ScopedMessages messages;
  QString file;
  std::shared_ptr<ConnectionController> ctrl;
};
