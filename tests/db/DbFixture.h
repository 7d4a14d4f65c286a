#pragma once
#include "app/GlobalVariables.h"
#include "app/SharedLibrary.h"
#include "db/Connection.h"
#include "db/ConnectionController.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

// A private home with a freshly created business database and recorded message boxes.
class DbTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // Runs the sqlite3 command-line program on the file: an observer outside this process.
  QString Sqlite(const QString& sql) const;
  std::shared_ptr<ConnectionController> NewDatabase(const QString& name);

  testsupport::TempHome home;
  testsupport::ScopedMessages messages;
  QString file;
  std::shared_ptr<ConnectionController> ctrl;
};
