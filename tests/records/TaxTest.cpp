/*
 * Deletes, saves and lists taxes in a test database, then reads the tables back with plain SQL to
 * see what was stored. SetUp gives each test the same two taxes and three links, so the tests can
 * name rows by number. Rows shows both tables as one text, which makes a half-done delete visible,
 * while the recorded messages show what the user was told.
 */
#include "records/Tax.h"
#include "tests/records/RecordsFixture.h"

namespace {

class TaxRecord : public RecordsTest {
protected:
  // A tax carried by entries 1 and 2, and another tax carried by entry 1.
  void SetUp() override {
    RecordsTest::SetUp();
    Sqlite("insert into tax values (1, 'VAT', 'Y', 'Y', 19, 0.5, 'Y', null);"
           "insert into tax values (2, 'City', 'N', 'Y', 1, 0, 'N', null);"
           "insert into tax_relation (entry_id, tax_id) values (1, 1), (2, 1), (1, 2);");
  }
  // Gives the tax numbers, then the entry:tax pairs; SetUp's rows read "1,2 / 1:1,2:1,1:2". SQLite
  // joins anything with null to null, so both tables need a row for the text to say anything.
  QString Rows() const { return Sqlite("select (select group_concat(tax_id) from tax) || ' / ' ||"
                                       " (select group_concat(entry_id || ':' || tax_id) from tax_relation)"); }
};

TEST_F(TaxRecord, DeleteRemovesTheTaxWithItsLinks) {
  Tax t;
  EXPECT_TRUE(t.BeingUsed(1));
  EXPECT_TRUE(t.Delete(1));
  EXPECT_EQ(Rows(), "2 / 1:2");
  EXPECT_FALSE(t.BeingUsed(1));
  // The object holds the row it loaded before deleting it.
  EXPECT_EQ(t.TaxID, 1);
  EXPECT_EQ(t.TaxName, "VAT");
  EXPECT_EQ(t.TaxPercentage, 19);
  EXPECT_EQ(t.TaxFlatRate, 0.5);
  EXPECT_EQ(t.DefaultFlg, "Y");
  EXPECT_EQ(t.TaxShippingFlg, "Y");
  EXPECT_TRUE(messages->shown.empty());
}

TEST_F(TaxRecord, DeleteIsAllOrNothing) {
  struct Case {
    const char* refusing;  // the table whose delete fails
    QString message;
  } cases[] = {
      {"tax_relation", "An Error has occured\n\nCould not delete the tax\n\nlinks are kept"},
      {"tax", "An Error has occured\n\nCould not delete the tax"},
  };
  // Whichever delete is refused, the other table must also be unchanged, and the next round relies
  // on finding the same rows.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refusing);
    messages->shown.clear();
    Sqlite(QString("create trigger refuse before delete on %1 begin select raise(abort, 'links are kept'); end")
               .arg(c.refusing));
    EXPECT_FALSE(Tax().Delete(1));
    EXPECT_EQ(messages->Texts(), QStringList{c.message});
    EXPECT_EQ(Rows(), "1,2 / 1:1,2:1,1:2");
    Sqlite("drop trigger refuse");
  }
}

TEST_F(TaxRecord, DeleteOfAMissingTaxRunsNothing) {
  Sqlite("insert into tax_relation (entry_id, tax_id) values (3, 9)");  // a stray link stays
  // The result is true even though two messages are shown, so it does not tell a caller that the
  // tax was missing.
  EXPECT_TRUE(Tax().Delete(9));
  EXPECT_EQ(messages->Texts(), QStringList({"Tax with ID 9 was not found",
                                            "Tax not found in database.\n\nIt may have been changed in another Window."}));
  EXPECT_EQ(Sqlite("select count(*) from tax_relation where tax_id = 9"), "1");
}

TEST_F(TaxRecord, FlagsAndAmountsRoundTrip) {
  Tax t;
  ASSERT_TRUE(t.Load(2));
  t.TaxShippingFlg = "Y";
  t.DefaultFlg = "Y";
  t.ActiveFlg = "N";
  t.TaxFlatRate = 2.5;
  t.TaxName = "City \"B\"";
  ASSERT_TRUE(t.Save());
  // Default, active and shipping were set to Y, N, Y, so swapped default and active columns would
  // show here.
  EXPECT_EQ(Sqlite("select * from tax where tax_id = 2"), "2|City \"B\"|Y|N|1.0|2.5|Y|");
  // Rows written before the shipping flag existed hold null there: it reads as the empty text.
  Sqlite("update tax set tax_shipping_flg = null where tax_id = 1");
  std::unique_ptr<Tax> all = Tax::GetAll();
  ASSERT_TRUE(all && all->NextPtr);
  EXPECT_EQ(all->TaxName, "City \"B\"");
  EXPECT_EQ(all->NextPtr->TaxShippingFlg, "");
  EXPECT_EQ(all->NextPtr->TaxName, "VAT");
}

}  // namespace
