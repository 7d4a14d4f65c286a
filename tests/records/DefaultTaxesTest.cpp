/*
 * Checks that the default tax list goes into the database it is given, not into the current one,
 * and what a repeated run does. Stored rows are compared through the sqlite3 program, and one is
 * also loaded as a record.
 */
#include "records/DefaultTaxes.h"
#include "records/Tax.h"
#include "tests/records/RecordsFixture.h"

namespace {

using DefaultTaxes = RecordsTest;

TEST_F(DefaultTaxes, WritesTheListIntoTheGivenDatabase) {
  auto other = NewDatabase("Other");
  CreateDefaultTaxes(other);
  const QString f = other->DatabaseFile();
  // Count, lowest and highest id together show numbers from 1 to 62 without a gap.
  EXPECT_EQ(SqliteOn(f, "select count(*), min(tax_id), max(tax_id) from tax"), "62|1|62");
  EXPECT_EQ(SqliteOn(f, "select count(*) from tax where active_flg = 'Y' and default_flg = 'N'"
                        " and tax_shipping_flg = 'N' and tax_flat_rate = 0"),
            "62");
  struct Spot {
    int id;
    const char* name;
    const char* percentage;
  } spots[] = {{1, "USA - Alabama", "4.0"},
               {7, "USA - Distict of Columbia", "5.75"},
               {12, "USA - Indiana", "7.0"},
               {23, "USA - Missouri", "4.225"},
               {45, "USA - Wyoming", "4.0"},
               {49, "CA - Labrador (HST)", "13.0"},
               {60, "CA - Quebec (PST)", "7.5"},
               {62, "CA - Saskatchewan (PST)", "5.0"}};
  for (const Spot& s : spots) {
    EXPECT_EQ(SqliteOn(f, QString("select tax_name || '|' || tax_percentage from tax where tax_id = %1").arg(s.id)),
              QString("%1|%2").arg(s.name, s.percentage));
  }
  // The stored value is the percentage the rate means, exactly.
  EXPECT_EQ(SqliteOn(f, "select count(*) from tax where tax_percentage in (4.225, 7, 5.6, 2.9)"), "11");
  // Nothing went to the open business, and no identifier was drawn.
  EXPECT_EQ(Sqlite("select count(*) from tax"), "0");
  // The ids come with the list, so the new database's tax sequence has no row yet.
  EXPECT_EQ(SqliteOn(f, "select count(*) from sequence where sequence_name = 'tax'"), "0");
  EXPECT_TRUE(messages->shown.empty());

  // Load is given only an id, so the current controller is switched to the new database before it.
  GlobalVariables::ConnController = other;
  Tax missouri;
  ASSERT_TRUE(missouri.Load(23));
  EXPECT_EQ(missouri.TaxPercentage, 4.225);
}

TEST_F(DefaultTaxes, ASecondRunReportsEveryRowAndAddsNothing) {
  CreateDefaultTaxes(ctrl);
  CreateDefaultTaxes(ctrl);
  EXPECT_EQ(Sqlite("select count(*) from tax"), "62");
  // One message per row: a refused row does not end the run, and the first 62 stay.
  ASSERT_EQ(messages->shown.size(), 62u);
  EXPECT_TRUE(messages->Texts().first().startsWith("Database Error: Could not create Tax record\n\n"));
}

}  // namespace
