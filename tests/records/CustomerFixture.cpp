/*
 * Gives each test a newly created business database and makes it the application's current one.
 * Rows are then prepared and inspected through the sqlite3 program, separately from the connection
 * under test.
 */
#include "tests/records/CustomerFixture.h"

#include "app/SharedLibrary.h"
#include "db/SequenceController.h"

void CustomerTest::SetUp() {
  file = home.Path() + "/Business Database";
  {
    // This controller ends with the block, before the one the tests use is made.
    ConnectionController maker(file);
    ASSERT_TRUE(maker.CreateDatabase());
  }
  ctrl = std::make_shared<ConnectionController>(file);
  GlobalVariables::ConnController = ctrl;
  GlobalVariables::Sequences = std::make_shared<SequenceController>();
}

void CustomerTest::TearDown() {
  GlobalVariables::ReleaseAll();
  ctrl.reset();
}

QString CustomerTest::Sqlite(const QString& sql) const {
  return testsupport::RunTool("sqlite3", {file, sql}).trimmed();
}

void CustomerTest::BreakTable(const QString& table, const QString& event) const {
  // The trigger fires per row, so a statement that touches no row still succeeds.
  Sqlite(QStringLiteral("CREATE TRIGGER broken_%1_%2 BEFORE %2 ON %1 BEGIN SELECT RAISE(ABORT, 'disk is full'); END;")
             .arg(table, event));
}

QString CustomerTest::RowsOf(const QString& n) const {
  QStringList parts;
  for (const char* table : {"customer", "contact", "project", "cust_custom_field", "discount", "entry", "invoice"}) {
    // A table without matching rows still gives its term, such as "project=0".
    parts << QStringLiteral("select '%1=' || count(*) from %1 where customer_id = '%2'").arg(table, n);
  }
  return Sqlite(parts.join(" union all ") + ";").split('\n').join(' ');
}
