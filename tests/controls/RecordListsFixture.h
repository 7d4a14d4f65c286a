#pragma once
// A business opened as the current one, with the default settings, written through the
// records; a shown host window for the lists; recorded messages and the debug log.
#include "db/ConnectionController.h"
#include "tests/controls/ControlsFixture.h"
#include "tests/support/TestSupport.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

class MyListbox;
class IDHolderListBox;

class RecordListsTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  void AddCustomer(const QString& number, const QString& name, const QString& mode = QStringLiteral("CREDITDEBIT"));
  // A project of the customer; answers its identifier.
  int AddProject(const QString& customer, const QString& name, const QString& description = QString(),
                 const QString& startDate = QStringLiteral("2009 03 01 00 00 00"));
  // An entry of the customer (project 0: none) with this final total; answers its identifier.
  int AddEntry(const QString& customer, int project, double total, const QString& description = QStringLiteral("work"),
               const QString& date = QStringLiteral("2009 03 31 10 00 00"));
  void SetSetting(const QString& name, const QString& value);
  void SetDefaultSettings();
  QString Setting(const QString& name) const;
  // The sqlite3 program on the business file: an observer and a writer outside this process.
  QString Sqlite(const QString& sql) const;
  QString DebugLog() const;

  static QStringList Column(const MyListbox& list, int column);
  static QStringList Headings(const MyListbox& list);
  static QStringList Ids(const IDHolderListBox& list);

  testsupport::TempHome home;
  testsupport::ScopedMessages messages;
  controlstest::Host host;
  std::shared_ptr<ConnectionController> ctrl;
};
