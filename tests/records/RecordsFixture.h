#pragma once
#include "app/GlobalVariables.h"
#include "app/SharedLibrary.h"
#include "db/ConnectionController.h"
#include "db/SequenceController.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <functional>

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
  // Stores one record at a time (oneByOne), notes its result, the rows the query rows gives and
  // the messages shown, runs clear, then stores the same as a list (asList): the same result,
  // rows and messages must follow. Answers the rows; the messages are left shown.
  QString ExpectListStoresAsOneByOne(const QString& rows, const QString& clear, const std::function<bool()>& oneByOne,
                                     const std::function<bool()>& asList);

  testsupport::TempHome home;
  testsupport::ScopedMessages messages;
  QString file;
  std::shared_ptr<ConnectionController> ctrl;
};

// Stores a list record by record with each one's Create, stopping at the first refused one.
template <class R>
bool CreateOneByOne(R* head, const std::shared_ptr<ConnectionController>& controller) {
  for (R* record = head; record; record = record->NextPtr.get()) {
    if (!record->Create(controller)) return false;
  }
  return true;
}
