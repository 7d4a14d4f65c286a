/*
 * Runs the same tests over five catalogue records, then a few tests on fields and database choices
 * that differ between them. Each typed test receives a case type, creates rows through the record,
 * and checks the stored result with a separate query through Sqlite, so that a fault in the
 * record's own reading cannot hide one in its writing. Messages collect in the fixture in the
 * order shown and are compared as a list, which makes the order of the calls in a failure test
 * part of what it expects.
 */
#include "tests/records/CatalogueCases.h"
#include "tests/records/RecordsFixture.h"

namespace {

template <class C>
class Catalogue : public RecordsTest {
protected:
  using Record = typename C::Record;

  // Creates a record through the setup windows' road: identifier from the counter, then Create.
  int Add(const QString& name, double amount, const QString& active) {
    // Returns the identifier so that callers can build their expected rows from it and need not
    // assume where the counter starts. The check is an EXPECT because a fatal ASSERT cannot be
    // used in a function that returns a value.
    Record r;
    const int id = r.GetNextSequence();
    C::Fill(r, id, name, amount);
    r.ActiveFlg = active;
    EXPECT_TRUE(r.Create()) << name.toStdString();
    return id;
  }

  // Checks the shown texts in order: an expected text ending in a line break is a database
  // error's first line, which the engine's message must follow.
  void ExpectTexts(const QStringList& expected) {
    // The sizes are compared first and fatally, since the loop indexes both lists. An extra
    // message therefore fails the test just as a missing one does, and the failure prints all
    // shown texts.
    const QStringList shown = messages->Texts();
    ASSERT_EQ(shown.size(), expected.size()) << shown.join(" | ").toStdString();
    for (int i = 0; i < expected.size(); ++i) {
      if (expected[i].endsWith("\n\n")) {
        // The longer size proves that something follows the empty line. "Database Error: Could not
        // save tax" with the empty line but no engine message would fail here.
        EXPECT_TRUE(shown[i].startsWith(expected[i]) && shown[i].size() > expected[i].size()) << shown[i].toStdString();
      } else {
        EXPECT_EQ(shown[i], expected[i]);
      }
    }
  }
};

using AllMembers = ::testing::Types<HourRateCase, FlatRateCase, ProductCase, SalesRepCase, TaxCase>;
// Instantiates each typed test once for each listed case. A new catalogue member joins all of the
// Catalogue tests by being added to AllMembers.
TYPED_TEST_SUITE(Catalogue, AllMembers);

TYPED_TEST(Catalogue, StoresListsSavesLoadsAndDeletes) {
  using C = TypeParam;
  using Record = typename C::Record;
  EXPECT_EQ(Record::GetAll(), nullptr);  // an empty table: no list, no message

  // The name holds a single and a double quote to show that both survive the way into the
  // database. The three names are added in an order that differs from the alphabetical one, so the
  // sorted list below cannot come from insertion order.
  const int zed = this->Add("Zed's \"best\"", 12.5, "Y");
  const int alpha = this->Add("Alpha", 99.75, "N");
  const int mid = this->Add("Mid", 0.5, "Y");
  EXPECT_EQ(alpha, zed + 1);
  EXPECT_EQ(this->Sqlite(C::observe), QString("%1|Zed's \"best\"|12.5|Y\n%2|Alpha|99.75|N\n%3|Mid|0.5|Y")
                                          .arg(zed)
                                          .arg(alpha)
                                          .arg(mid));

  // The list comes ordered by name, head first.
  std::unique_ptr<Record> list = Record::GetAll();
  // Follows the list through NextPtr while the list variable keeps owning the nodes. Alpha is
  // inactive and still expected, so GetAll must not filter on the active flag.
  QStringList names;
  for (Record* r = list.get(); r; r = r->NextPtr.get()) names << C::Name(*r);
  EXPECT_EQ(names, QStringList({"Alpha", "Mid", "Zed's \"best\""}));
  EXPECT_EQ(C::Id(*list), alpha);
  EXPECT_EQ(C::Amount(*list), 99.75);
  EXPECT_EQ(list->ActiveFlg, "N");

  // Save rewrites the row of the record's identifier, and only that row.
  Record* z = list->NextPtr->NextPtr.get();
  // The third node in name order is Zed's record, so its identifier stays the same and just its
  // name, amount and flag change.
  C::Fill(*z, zed, "O'Neil", 7.25);
  z->ActiveFlg = "N";
  EXPECT_TRUE(z->Save());
  EXPECT_EQ(this->Sqlite(C::observe), QString("%1|O'Neil|7.25|N\n%2|Alpha|99.75|N\n%3|Mid|0.5|Y")
                                          .arg(zed)
                                          .arg(alpha)
                                          .arg(mid));
  // A fresh object is loaded, so the values compared below come from the database and not from the
  // object that was saved.
  Record loaded;
  ASSERT_TRUE(C::Load(loaded, zed));
  EXPECT_EQ(C::Id(loaded), zed);
  EXPECT_EQ(C::Name(loaded), "O'Neil");
  EXPECT_EQ(C::Amount(loaded), 7.25);
  EXPECT_EQ(loaded.ActiveFlg, "N");

  // In use once something refers to it.
  EXPECT_FALSE(loaded.BeingUsed(zed));
  // The two-argument arg call fills the first two places in one step and the last call fills the
  // third. For HourRate with identifier 1 this gives: insert into entry (entry_id, hour_rate_id)
  // values (5, 1).
  this->Sqlite(QString("insert into %1 (entry_id, %2_id) values (5, %3)").arg(C::usedTable, C::table).arg(zed));
  EXPECT_TRUE(loaded.BeingUsed(zed));
  EXPECT_FALSE(loaded.BeingUsed(mid));

  EXPECT_TRUE(Record().Delete(mid));
  // Both places marked %1 receive the table name, giving hour_rate_id from hour_rate for the first
  // case. After mid is deleted, the two other identifiers remain.
  EXPECT_EQ(this->Sqlite(QString("select group_concat(%1_id) from %1").arg(C::table)),
            QString("%1,%2").arg(zed).arg(alpha));
  // No step above may have shown a message, including GetAll on the empty table and BeingUsed with
  // a negative answer.
  EXPECT_TRUE(this->messages->shown.empty()) << this->messages->Texts().join(" | ").toStdString();
}

TYPED_TEST(Catalogue, ShowsItsOwnTextForEachFailure) {
  using C = TypeParam;
  using Record = typename C::Record;
  const QStringList t = C::Texts();
  Record r;
  // The record exists in memory alone at this point, so the Save below finds no row with
  // identifier 7.
  C::Fill(r, 7, "Seven", 1);
  r.ActiveFlg = "Y";

  // Missing rows: Load and Save fail, Delete of nothing succeeds.
  EXPECT_FALSE(C::Load(r, 42));
  EXPECT_EQ(C::Id(r), 7);  // the object keeps its fields
  EXPECT_EQ(C::Name(r), "Seven");
  EXPECT_FALSE(r.Save());
  EXPECT_TRUE(r.Delete(42));
  // An identifier that is taken.
  EXPECT_TRUE(r.Create());
  // The first Create stored identifier 7, so the second collides with it and adds the create error
  // to the messages.
  EXPECT_FALSE(r.Create());
  // A reference check that cannot run answers "in use".
  this->Sqlite(QString("alter table %1 rename to gone").arg(C::usedTable));
  // Renaming the referring table makes the query itself fail. Answering true keeps a caller from
  // deleting a row whose use could not be ruled out.
  EXPECT_TRUE(r.BeingUsed(7));
  // The record's own table is unreadable.
  this->Sqlite(QString("drop table %1").arg(C::table));
  // Null also stands for an empty table, so the result alone does not tell a failure from no rows;
  // the message does.
  EXPECT_EQ(Record::GetAll(), nullptr);
  EXPECT_FALSE(r.Save());
  EXPECT_FALSE(r.Delete(7));
  EXPECT_FALSE(C::Load(r, 7));

  // The texts follow the calls above: Load and Save without a row, Delete of 42, the second
  // Create, the reference check, then GetAll, Save, Delete and Load without the table. That makes
  // nine messages for an hour rate and ten for a tax, whose Delete of 42 shows two.
  QStringList expected{t[kLoadMissing] + "42 was not found", t[kSaveMissing]};
  expected << C::DeleteMissing();
  expected << t[kCreateError] + "\n\n" << t[kUsedError] + "\n\n" << t[kGetAllError] + "\n\n"
           << t[kSaveError] + "\n\n" << C::deleteError + "\n\n" << t[kLoadError] + "\n\n";
  this->ExpectTexts(expected);
  // Load was the last call, so the last message must end with the engine's own words about the
  // dropped table.
  EXPECT_TRUE(this->messages->Texts()[expected.size() - 1].endsWith(QString("no such table: ") + C::table));
}

TYPED_TEST(Catalogue, SaveReportsAWriteTheDatabaseRefused) {
  using C = TypeParam;
  using Record = typename C::Record;
  const int id = this->Add("Kept", 3, "Y");
  // The trigger refuses the update while the row exists. This separates a failed write from an
  // update that matches no row, which has a different text.
  this->Sqlite(QString("create trigger no_change before update on %1 begin select raise(abort, 'row is locked'); end")
                   .arg(C::table));
  Record r;
  C::Fill(r, id, "Changed", 4);
  r.ActiveFlg = "Y";
  EXPECT_FALSE(r.Save());
  this->ExpectTexts({C::Texts()[kSaveError] + "\n\n"});
  EXPECT_TRUE(this->messages->Texts().value(0).endsWith("row is locked"));
  // The old name and amount are still stored. The amount reads 3.0 because the column returns a
  // real number, although the test passed 3.
  EXPECT_EQ(this->Sqlite(C::observe), QString("%1|Kept|3.0|Y").arg(id));
}

TYPED_TEST(Catalogue, TracesEachOperationUnderItsName) {
  using C = TypeParam;
  using Record = typename C::Record;
  // Tracing is switched on before the first operation so that Create is logged too. Results are
  // ignored here: the order from Create to Delete gives the later calls a row to work on, and the
  // log is what counts.
  SharedLibrary::TestMode = true;
  Record r;
  C::Fill(r, 1, "One", 1);
  r.Create();
  Record::GetAll();
  r.Save();
  C::Load(r, 1);
  r.BeingUsed(1);
  r.Delete(1);
  const QString log = this->DebugLog();
  const QString name = C::className;
  for (const char* op : {"Create", "GetAll", "Save", "Load", "BeingUsed", "Delete"}) {
    // LEAVING is followed by two spaces, which lines its names up with those after ENTERING; the
    // search text must keep both.
    EXPECT_TRUE(log.contains(QString("ENTERING %1.%2()").arg(name, op))) << op;
    EXPECT_TRUE(log.contains(QString("LEAVING  %1.%2()").arg(name, op))) << op;
  }
}

// A tax deletes its links too: TaxTest covers its failures.
template <class C>
class CatalogueDelete : public Catalogue<C> {};
using PlainDeleteMembers = ::testing::Types<HourRateCase, FlatRateCase, ProductCase, SalesRepCase>;
// A second suite with its own type list. Its fixture derives from Catalogue, so Add and
// ExpectTexts are available without running the Catalogue tests again.
TYPED_TEST_SUITE(CatalogueDelete, PlainDeleteMembers);

TYPED_TEST(CatalogueDelete, DeleteThatFailsIsReportedAndRolledBack) {
  using C = TypeParam;
  using Record = typename C::Record;
  const int id = this->Add("Stays", 1, "Y");
  this->Sqlite(QString("create trigger keep before delete on %1 begin select raise(abort, 'protected'); end")
                   .arg(C::table));
  EXPECT_FALSE(Record().Delete(id));
  this->ExpectTexts({C::deleteError + "\n\n"});
  // The refused delete must leave the row in its table, so the count stays at one.
  EXPECT_EQ(this->Sqlite(QString("select count(*) from %1").arg(C::table)), "1");
}

using MemberDetails = RecordsTest;

// The import writes rates, products and taxes into a business that is not the open one.
TEST_F(MemberDetails, CreateAndLoadUseTheControllerTheyAreGiven) {
  // The fixture's own database stays open beside this second one, so a record written to the wrong
  // database would show up in one of the two counts below.
  auto other = NewDatabase("Imported");
  const QString otherFile = other->DatabaseFile();
  HourRate hour;
  HourRateCase::Fill(hour, 3, "Import", 50);
  FlatRate flat;
  FlatRateCase::Fill(flat, 4, "Setup", 200);
  Product product;
  ProductCase::Fill(product, 5, "Cable", 2.5);
  Tax tax;
  TaxCase::Fill(tax, 6, "Tax Rate: 8%", 8);
  EXPECT_TRUE(hour.Create(other) && flat.Create(other) && product.Create(other) && tax.Create(other));
  // The counts are joined as text, one digit for each table, so a result such as 1101 shows which
  // table lacks its row. The sum over the open database needs no such detail, as anything but 0 is
  // wrong.
  EXPECT_EQ(SqliteOn(otherFile, "select (select count(*) from hour_rate) || (select count(*) from flat_rate) ||"
                                " (select count(*) from product) || (select count(*) from tax)"),
            "1111");
  EXPECT_EQ(Sqlite("select (select count(*) from hour_rate) + (select count(*) from flat_rate) +"
                   " (select count(*) from product) + (select count(*) from tax)"),
            "0");

  HourRate h;
  EXPECT_TRUE(h.Load(3, other));
  EXPECT_EQ(h.HourRateName, "Import");
  // Identifier 3 exists in the other database alone, so the same call with the open controller
  // must fail and leave the one message checked at the end.
  EXPECT_FALSE(h.Load(3, ctrl));
  Product p;
  EXPECT_TRUE(p.Load(5, other));
  EXPECT_EQ(p.ProductName, "Cable");
  EXPECT_EQ(messages->Texts(), QStringList({"Hour Rate with ID 3 was not found"}));
}

TEST_F(MemberDetails, ProductKeepsSkuAndTheQuantityItFound) {
  Product p;
  ProductCase::Fill(p, 1, "Widget", 4.5);
  p.SKU = "W-1'\"";
  p.ActiveFlg = "Y";
  ASSERT_TRUE(p.Create());
  // A newly created product is stored with quantity 0, and the SKU keeps both kinds of quotes.
  EXPECT_EQ(Sqlite("select sku || '|' || quantity from product"), "W-1'\"|0");
  // The quantity is changed behind the record's back. Load must pick up 17 and Save must write it
  // back while changing the SKU; a Save that reset the quantity would lose stock figures.
  Sqlite("update product set quantity = 17");
  Product loaded;
  ASSERT_TRUE(loaded.Load(1, ctrl));
  EXPECT_EQ(loaded.Quantity, 17);
  loaded.SKU = "W-2";
  ASSERT_TRUE(loaded.Save());
  EXPECT_EQ(Sqlite("select sku || '|' || quantity from product"), "W-2|17");
}

TEST_F(MemberDetails, SalesRepKeepsBothCommissionAmounts) {
  SalesRep rep;
  SalesRepCase::Fill(rep, 1, "Ann", 5);
  rep.CommissionFlat = 20;
  rep.ActiveFlg = "Y";
  ASSERT_TRUE(rep.Create());
  // Both amounts change before one Save, and the percentage goes to zero, so a zero must be
  // written like any other value and not skipped as unset.
  rep.CommissionFlat = 35.5;
  rep.CommissionPct = 0;
  ASSERT_TRUE(rep.Save());
  EXPECT_EQ(Sqlite("select commission_percent || '|' || commission_flat from sales_rep"), "0.0|35.5");
  std::unique_ptr<SalesRep> all = SalesRep::GetAll();
  ASSERT_TRUE(all);
  EXPECT_EQ(all->CommissionFlat, 35.5);
  EXPECT_EQ(all->CommissionPct, 0);
}

}  // namespace
