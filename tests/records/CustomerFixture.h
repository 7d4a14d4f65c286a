#pragma once
#include "app/GlobalVariables.h"
#include "db/ConnectionController.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

// A private home with a freshly created business database opened as the current business,
// and recorded message boxes.
class CustomerTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // Runs the sqlite3 command-line program on the file: an observer outside this process.
  QString Sqlite(const QString& sql) const;
  // Makes every statement that changes a row of table fail, as a full disk would.
  void BreakTable(const QString& table, const QString& event = QStringLiteral("DELETE")) const;
  // The customer's rows, one line per table that has any: "table=count".
  QString RowsOf(const QString& customerNumber) const;

  testsupport::TempHome home;
  testsupport::ScopedMessages messages;
  QString file;
  std::shared_ptr<ConnectionController> ctrl;
};
