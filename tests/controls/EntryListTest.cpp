/*
 * Checks an entry list against a test database: the SQL text it builds, the rows and cell texts it
 * loads, its messages and its debug log. The fixture puts one list on a shown host window; a test
 * stores entries through records or plain SQL, sets column and sort preferences, calls a load and
 * reads the list back. Preferences are set before the load or heading setup that has to follow
 * them. Tests of the SQL alone call the builders through a probe once the headings are set up.
 * Some tests also run timers during a load, because a load lets the event loop turn before it
 * returns.
 */
#include "controls/EntryList.h"
#include "records/EntryCents.h"

#include "app/DateText.h"
#include "app/LocaleText.h"
#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "records/Customer.h"
#include "records/Entry.h"
#include "records/FlatRate.h"
#include "records/Invoice.h"
#include "records/Project.h"
#include "records/Recurring.h"
#include "tests/controls/RecordListsFixture.h"

#include <QDate>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>

namespace {

// The using-declarations stand in a struct and so are public, which lets a test call the query
// builders and the heading setup on their own, without a load.
struct EntryListProbe : EntryList {
  using EntryList::EntryList;
  using EntryList::GetDBColumnName;
  using EntryList::GetQuery;
  using EntryList::GetQueryByCustAndProj;
  using EntryList::GetQueryByInvoice;
  using EntryList::GetQueryByRecurring;
  using EntryList::SetupColumnHeadings;
};

class EntryListTest : public RecordListsTest {
protected:
  // The base fixture is set up first, since the customers and the host window used here come from
  // it. Both customers exist before any test adds entries, so a test can check that one customer's
  // entries stay out of the other's load.
  void SetUp() override {
    RecordListsTest::SetUp();
    AddCustomer("C1", "One", "PROJECTS");
    AddCustomer("C2", "Two");
    list = new EntryListProbe(host.get());
    list->setGeometry(10, 10, 650, 300);
    host.ShowAndFocus();
  }

  // Shows exactly these headings, in this order.
  void ShowColumns(const QStringList& headings) {
    // Column positions already stored are all moved to 99 first, which takes those columns out of
    // view. Without this step, default columns would show up among the requested ones and the
    // heading comparisons would fail.
    QStringList names;
    QStringList values;
    SharedLibrary::Pref->GetMultiple("entry column ", names, values);
    for (const QString& name : names) SetSetting(name, "99");
    for (int i = 0; i < headings.size(); ++i) {
      // Positions are written as two digits counted from one: the first heading gets "01" and the
      // seventeenth "17".
      SetSetting("entry column " + headings[i], QString("%1").arg(i + 1, 2, 10, QChar('0')));
    }
  }

  // Turns a stored entry into a recurring template by adding a recurring row with its id. The
  // dates agree with the interval: 1 January plus 7 days gives 8 January as the next entry. A
  // failed assertion here leaves this helper alone; the calling test carries on.
  static void MakeRecurring(int entryID) {
    Recurring recurring;
    recurring.EntryID = entryID;
    recurring.RecurEveryNDays = 7;
    recurring.StartDate = platform::Date(2009, 1, 1);
    recurring.NextEntryDate = platform::Date(2009, 1, 8);
    recurring.EndDate = Recurring::ForeverEndDate();
    ASSERT_TRUE(recurring.Create());
  }

  EntryListProbe* list = nullptr;
};

// The Total column selects what the entry's invoice line prints, under the column's own name.
const QString kDefaultSelect =
    "SELECT   entry.entry_id,entry.flat_rate_id,recurring.entry_id,entry.entry_date,entry.entry_desc,"
    "entry.entry_total," + entry_cents::PrintedFinalTotal("entry") + " AS \"entry.final_total\"\n";
// The left join keeps entries that have no recurring row; their recurring.entry_id is then null.
// The condition "recurring.entry_id > 0" is not true for null, so it picks out the templates.
const QString kFrom = "FROM     entry LEFT JOIN recurring ON entry.entry_id = recurring.entry_id";

// The headings are set up before a builder is called, because the select list and joins follow the
// shown columns. Texts are compared whole, down to the run of spaces after WHERE, so a change in
// spacing fails here too.
TEST_F(EntryListTest, BuildersGiveTheirConditionWithTheCustomerNumberBound) {
  list->SetupColumnHeadings();
  struct Case {
    const char* what;
    std::function<QString()> build;
    QString expected;
  };
  // Project 12 is compared by number, the unassociated id becomes IS NULL, and 0 and -1 both drop
  // the project condition and give the customer's entries of all projects. The customer number
  // stays a question mark to be bound later, while project and invoice numbers are written into
  // the text. A blank condition becomes "1 = 1" so that the WHERE clause stays valid.
  const std::vector<Case> cases = {
      {"project 12", [&] { return list->GetQueryByCustAndProj(12); },
       kDefaultSelect + kFrom + "\nWHERE     entry.customer_id = ? AND entry.project_id = '12'\n"},
      {"unassociated", [&] { return list->GetQueryByCustAndProj(UnassociatedProjectID); },
       kDefaultSelect + kFrom + "\nWHERE     entry.customer_id = ? AND entry.project_id IS NULL\n"},
      {"project 0", [&] { return list->GetQueryByCustAndProj(0); },
       kDefaultSelect + kFrom + "\nWHERE     entry.customer_id = ?\n"},
      {"project -1", [&] { return list->GetQueryByCustAndProj(-1); },
       kDefaultSelect + kFrom + "\nWHERE     entry.customer_id = ?\n"},
      {"invoice 42", [&] { return list->GetQueryByInvoice(42); },
       kDefaultSelect + kFrom +
           "  LEFT JOIN entry_invoice ON entry.entry_id = entry_invoice.entry_id\n"
           "WHERE     entry.customer_id = ? AND entry_invoice.invoice_id = 42\n"},
      {"recurring", [&] { return list->GetQueryByRecurring(); },
       kDefaultSelect + kFrom + "\nWHERE    recurring.entry_id > 0\n"},
      {"no condition", [&] { return list->GetQuery("", "  "); }, kDefaultSelect + kFrom + "\nWHERE    1 = 1\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.build(), c.expected) << c.what;
}

// Two columns of one catalogue table must share a single join, since SQL rejects a table joined
// twice under the same name once its columns are referred to. The order of the joins follows the
// first shown column of each table.
TEST_F(EntryListTest, CatalogueTablesAreJoinedOnceInTheOrderOfTheirFirstColumn) {
  const QStringList all = {"Date", "Description", "Entry Total", "Total", "Discount Total", "Tax Total",
                           "Flat Rate Description", "Flat Rate Amount", "Hourly Rate Name", "Hourly Rate Amount",
                           "Hours", "Product Name", "SKU", "Quantity", "Shipping Charge", "Discount Name",
                           "Sales Representative"};
  // Moves one sales_rep column and one hour_rate column to the front. Hourly Rate Name stays
  // further back, so the case also shows that a second column of a table already joined adds
  // nothing.
  QStringList reordered = all;
  reordered.move(reordered.indexOf("Sales Representative"), 0);
  reordered.move(reordered.indexOf("Hourly Rate Amount"), 1);
  // One arg call replaces all the %1 markers: for flat_rate the result is " LEFT JOIN flat_rate ON
  // entry.flat_rate_id = flat_rate.flat_rate_id".
  const auto join = [](const QString& t) { return QString(" LEFT JOIN %1 ON entry.%1_id = %1.%1_id").arg(t); };
  struct Case {
    QStringList columns;
    QString from;
  };
  const std::vector<Case> cases = {
      {all, kFrom + join("flat_rate") + join("hour_rate") + join("product") + join("discount") + join("sales_rep")},
      {reordered,
       kFrom + join("sales_rep") + join("hour_rate") + join("flat_rate") + join("product") + join("discount")},
      {{"Flat Rate Amount", "Hourly Rate Amount"}, kFrom + join("flat_rate") + join("hour_rate")},
      {{"Hourly Rate Name", "Flat Rate Description"}, kFrom + join("hour_rate") + join("flat_rate")},
  };
  // One entry is enough for the cases below: the left joins must keep it whichever catalogue
  // tables the columns bring in.
  AddEntry("C1", 0, 10);
  for (const Case& c : cases) {
    ShowColumns(c.columns);
    list->SetupColumnHeadings();
    // The statement has SELECT, FROM and WHERE on separate lines, so index 1 is the FROM line with
    // its joins. A missing line would read as an empty string and fail the comparison instead of
    // crashing.
    const QStringList lines = list->GetQueryByCustAndProj(0).split('\n');
    EXPECT_EQ(lines.value(1), c.from) << c.columns.join(",").toStdString();
    list->LoadEntriesByCustAndProject("C1", 0);
    EXPECT_EQ(Headings(*list), c.columns);
    EXPECT_EQ(list->RowCount(), 1) << "the statement runs";
  }
  EXPECT_TRUE(messages->shown.empty());
}

// Each kind of load is judged by the ids it leaves in the list. The same list is used for all
// cases, so rows left over from the previous load would show up as a failure.
TEST_F(EntryListTest, LoadsSelectTheEntriesOfTheirCondition) {
  const int project = AddProject("C1", "Roof");
  const int inProject = AddEntry("C1", project, 10);
  const int loose = AddEntry("C1", 0, 20);
  const int other = AddEntry("C2", 0, 30);
  MakeRecurring(inProject);
  MakeRecurring(other);
  Invoice invoice;
  invoice.InvoiceID = 42;
  invoice.CustomerID = "C1";
  // The invoice's entry carries an id and nothing else: creating the invoice links the entry
  // already stored under that id.
  invoice.EntryHeadPtr = std::make_unique<Entry>();
  invoice.EntryHeadPtr->EntryID = loose;
  ASSERT_TRUE(invoice.Create());

  const auto id = [](int n) { return QString::number(n); };
  struct Case {
    const char* what;
    std::function<void()> load;
    QStringList ids;
  };
  // The invoice condition also includes the customer, so invoice 42 of C1 gives nothing for C2.
  // The recurring load has no customer condition and returns templates of both. The quoted number
  // is bound as a value, so it is looked up as a customer literally named that and matches no row.
  const std::vector<Case> cases = {
      {"customer", [&] { list->LoadEntriesByCustAndProject("C1", 0); }, {id(inProject), id(loose)}},
      {"customer, -1", [&] { list->LoadEntriesByCustAndProject("C1", -1); }, {id(inProject), id(loose)}},
      {"unassociated", [&] { list->LoadEntriesByCustAndProject("C1", UnassociatedProjectID); }, {id(loose)}},
      {"project", [&] { list->LoadEntriesByCustAndProject("C1", project); }, {id(inProject)}},
      {"invoice", [&] { list->LoadEntriesByInvoice("C1", 42); }, {id(loose)}},
      {"invoice of another customer", [&] { list->LoadEntriesByInvoice("C2", 42); }, {}},
      {"recurring", [&] { list->LoadEntriesByRecurring(); }, {id(inProject), id(other)}},
      {"quoted number", [&] { list->LoadEntriesByCustAndProject("x' OR '1' = '1", 0); }, {}},
  };
  for (const Case& c : cases) {
    c.load();
    QStringList ids = Ids(*list);
    // Row order is not under test here. The sort is by text, and the expected lists are in order
    // of creation; the two agree as long as the ids have the same number of digits.
    ids.sort();
    EXPECT_EQ(ids, c.ids) << c.what;
  }
  EXPECT_TRUE(messages->shown.empty());
}

// Four entries of one customer cover an own rate, a catalogue rate, a catalogue rate whose row is
// deleted, and an entry without a date. The letters a to d in their descriptions fix the row order
// once the list is sorted by description.
TEST_F(EntryListTest, CellsShowDatesMoneyAndTheFlatRateOfTheirKind) {
  ShowColumns({"Date", "Description", "Flat Rate Description", "Flat Rate Amount", "Shipping Charge", "Hours"});
  const auto addRate = [](const QString& name) {
    FlatRate rate;
    rate.FlatRateID = rate.GetNextSequence();
    rate.FlatRateName = name;
    rate.FlatRateAmt = 40;
    EXPECT_TRUE(rate.Create());
    return rate.FlatRateID;
  };
  const int callOut = addRate("Call-out");
  const int removed = addRate("Removed");
  // Manual description and amount are filled in even for entries with a catalogue rate. That way a
  // cell that took the manual values by mistake would show "Own rate" or $12.50.
  const auto addFlatRate = [&](const QString& description, int flatRateID, const QString& date) {
    Entry entry;
    entry.EntryID = entry.GetNextSequence();
    entry.Cust = std::make_shared<Customer>();
    entry.Cust->CustomerID = "C2";
    entry.Description = description;
    entry.EntryDate = SharedLibrary::TextToDate(date);
    entry.FlatRateID = flatRateID;
    entry.FlatRateManualDesc = "Own rate";
    entry.FlatRateManualAmt = 12.5;
    entry.Hours = 1.5;
    entry.ShippingCharge = 1234.5;
    EXPECT_TRUE(entry.Create());
    return entry.EntryID;
  };
  addFlatRate("a manual", 0, "2009 03 02 10 00 00");
  addFlatRate("b catalogue", callOut, "2009 03 01 10 00 00");
  const int gone = addFlatRate("c gone", removed, "2009 03 03 10 00 00");
  const int undated = addFlatRate("d undated", 0, "");
  // Chained arg calls fill the lowest-numbered marker left, not the first one in the text. So gone
  // goes to %1, undated to %2 and removed to %3, although %3 stands first; reordering the calls
  // would change the wrong rows.
  Sqlite(QString("DELETE FROM flat_rate WHERE flat_rate_id = %3; UPDATE entry SET shipping_charge = '' WHERE entry_id = %1; "
                 "UPDATE entry SET shipping_charge = 'n/a', entry_date = '' WHERE entry_id = %2")
             .arg(gone)
             .arg(undated)
             .arg(removed));
  SetSetting("entry sort order", "entry.entry_desc ASC");
  list->LoadEntriesByCustAndProject("C2", 0);

  ASSERT_EQ(list->RowCount(), 4);
  const auto date = [](int day) { return SharedLibrary::ShortDateText(QDate(2009, 3, day)); };
  EXPECT_EQ(Column(*list, 0), QStringList({date(2), date(1), date(3), ""}));
  // A flat rate id of 0 means the entry's own rate is shown. The third entry still has a non-zero
  // id, so with its catalogue row deleted it shows a blank name and $0.00 instead of falling back
  // to its manual values.
  EXPECT_EQ(Column(*list, 2), QStringList({"Own rate", "Call-out", "", "Own rate"}))
      << "a catalogue rate's name is gone with its row";
  EXPECT_EQ(Column(*list, 3), QStringList({"$12.50", "$40.00", "$0.00", "$12.50"}));
  // The last two rows hold an empty text and "n/a" as shipping charge; both show as $0.00.
  EXPECT_EQ(Column(*list, 4), QStringList({"$1,234.50", "$1,234.50", "$0.00", "$0.00"}));
  EXPECT_EQ(Column(*list, 5), QStringList({"1.5", "1.5", "1.5", "1.5"}));
}

TEST_F(EntryListTest, RecurringTemplatesAreBoldInEveryCell) {
  const int plain = AddEntry("C1", 0, 10, "plain");
  const int templ = AddEntry("C1", 0, 20, "template");
  MakeRecurring(templ);
  list->LoadEntriesByCustAndProject("C1", 0);
  ASSERT_EQ(list->RowCount(), 2);
  for (int row = 0; row < 2; ++row) {
    // The row is recognised by its id, so the test does not depend on the sort order. The
    // comparison runs both ways: the template's cells must be bold and the plain entry's must not.
    const bool bold = list->GetID(row).IntegerValue() == templ;
    for (int column = 0; column < list->ColumnCount(); ++column) {
      EXPECT_EQ(list->Model().CellAt(row, column).Extras().bold, bold) << row << "," << column;
    }
  }
  EXPECT_NE(plain, templ);
}

// The join with entry_invoice returns one row per link, here three for two entries. The list
// refuses an id it already holds, reports it once and goes on, so the duplicate costs neither the
// other rows nor their cells.
TEST_F(EntryListTest, AnEntryLinkedTwiceToAnInvoiceGivesOneRowAndTheListsMessage) {
  const int twice = AddEntry("C1", 0, 10);
  const int once = AddEntry("C1", 0, 20);
  Invoice invoice;
  invoice.InvoiceID = 7;
  invoice.CustomerID = "C1";
  invoice.EntryHeadPtr = std::make_unique<Entry>();
  invoice.EntryHeadPtr->EntryID = twice;
  invoice.EntryHeadPtr->NextPtr = std::make_unique<Entry>();
  invoice.EntryHeadPtr->NextPtr->EntryID = once;
  ASSERT_TRUE(invoice.Create());
  // Adds the second link straight to the table, after the invoice has already stored its own link
  // for the same entry.
  Sqlite(QString("INSERT INTO entry_invoice (entry_id, invoice_id) VALUES (%1, 7)").arg(twice));
  list->LoadEntriesByInvoice("C1", 7);
  EXPECT_EQ(list->RowCount(), 2);
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_TRUE(messages->shown[0].text.startsWith("Could not add the row: "));
  EXPECT_TRUE(messages->shown[0].text.endsWith("The record is already in this list"));
  for (int row = 0; row < 2; ++row) EXPECT_FALSE(list->Cell(row, 3).isEmpty()) << "the kept rows keep their cells";
}

// The Total column shows what the entry's invoice line prints: each part to the cent, or a
// final total another tool kept apart from its parts, or the final of an entry from before the
// parts were kept.
TEST_F(EntryListTest, TheTotalColumnShowsWhatTheInvoiceLinePrints) {
  // Entry 501 rounds 1.004 and 1.004 to 1.00 each and shows $2.00, where its stored 2.008 would
  // round to $2.01. Entry 502 likewise gives 97.50 plus 0.00, not 97.51. Entry 503's parts add up
  // to 110 but its stored final is 90, so the stored value wins. Entry 504 has no parts, which
  // leaves its final of 12.5.
  Sqlite("INSERT INTO entry (entry_id, customer_id, project_id, entry_date, entry_desc, entry_total, discount_total, "
         "tax_total, shipping_charge, final_total) VALUES "
         "(501, 'C3', 0, '2009 01 01 10 00 00', 'a', 1.004, 0, 1.004, 0, 2.008),"
         "(502, 'C3', 0, '2009 01 02 10 00 00', 'b', 97.504, 0, 0, 0.004, 97.508),"
         "(503, 'C3', 0, '2009 01 03 10 00 00', 'c', 100, 0, 10, 0, 90),"
         "(504, 'C3', 0, '2009 01 04 10 00 00', 'd', NULL, NULL, NULL, NULL, 12.5)");
  SetSetting("entry sort order", "entry.entry_date ASC");
  list->LoadEntriesByCustAndProject("C3", 0);
  EXPECT_EQ(Column(*list, 3), QStringList({"$2.00", "$97.50", "$90.00", "$12.50"}));
}

// The amounts are chosen so that sorting the shown texts would give another order: "$1,000.00"
// would come before "$200.00" and "$30.50".
TEST_F(EntryListTest, MoneyColumnsSortByAmount) {
  for (double total : {200.0, 1000.0, -5.0, 30.5}) AddEntry("C1", 0, total);
  SetSetting("entry sort order", "entry.final_total ASC");
  list->LoadEntriesByCustAndProject("C1", 0);
  EXPECT_EQ(Column(*list, 3), QStringList({"$-5.00", "$30.50", "$200.00", "$1,000.00"}));
  EXPECT_EQ(list->Model().ColumnAlignment(3), ListModel::AlignRight);
}

TEST_F(EntryListTest, DatesSortByDayAsTheirShownShortDatesReadBack) {
  // Days whose texts sort otherwise, two on one day at different hours, and no date at all.
  const QStringList stored = {"2009 03 02 10 00 00", "2010 01 15 09 00 00", "2008 12 31 09 00 00", "",
                              "2009 11 05 09 00 00", "2009 03 02 08 00 00", "2009 03 15 09 00 00"};
  std::vector<std::pair<QString, qint64>> loaded;  // id and the day its shown text reads back as
  for (const QString& date : stored) {
    const int id = AddEntry("C1", 0, 10);
    Sqlite(QString("UPDATE entry SET entry_date = '%1' WHERE entry_id = %2").arg(date).arg(id));
    // The expected key is the day read back from the shown short date. The time of day is lost on
    // the way, so the two entries of 2 March 2009 get equal keys.
    loaded.emplace_back(QString::number(id), SharedLibrary::ParseDate(RecordColumnList::ShortDate(date)).TotalSeconds());
  }
  for (const char* direction : {"ASC", "DESC"}) {
    SCOPED_TRACE(direction);
    std::vector<std::pair<QString, qint64>> expected = loaded;
    const bool ascending = QString(direction) == "ASC";
    // A stable sort keeps entries with equal days in the order they were added, in both
    // directions. Descending therefore swaps the comparison; reversing the ascending result would
    // also turn the tied entries round.
    std::stable_sort(expected.begin(), expected.end(),
                     [&](const auto& a, const auto& b) { return ascending ? a.second < b.second : b.second < a.second; });
    QStringList ids;
    for (const auto& row : expected) ids << row.first;
    SetSetting("entry sort order", QString("entry.entry_date ") + direction);
    list->LoadEntriesByCustAndProject("C1", 0);
    EXPECT_EQ(Ids(*list), ids);
  }
}

// The first two texts share the day part "2009 02 28" but must show different days, so a day may
// not be reused on the strength of its leading characters alone.
TEST_F(EntryListTest, EveryStoredDateShowsTheDayItReadsAsWhateverDaysCameBefore) {
  // The first row's day is known to the list before the others, whose fields roll over into
  // the next day or are not in the usual form.
  const QStringList stored = {"2009 02 28 09 00 00", "2009 02 28 24 00 00", "2009 02 29 09 00 00",
                              "2009 02 28 23 59 60", "2009 2 28 09 00 00",  "2009 02 28 09 00",
                              "0000 02 28 09 00 00", "2009 02 28 09 00 00x"};
  QStringList expected;
  // The descriptions run from a to h, so sorting by description returns the rows in the order of
  // the stored texts. The date is written by SQL to get the odd forms into the table unchanged.
  for (int i = 0; i < stored.size(); ++i) {
    const int id = AddEntry("C1", 0, 10, QString(QChar(u'a' + i)));
    Sqlite(QString("UPDATE entry SET entry_date = '%1' WHERE entry_id = %2").arg(stored[i]).arg(id));
    expected << RecordColumnList::ShortDate(stored[i]);
  }
  // Anchors the expected values to a known day: hour 24 of 28 February 2009 is 1 March. Without it
  // the test would compare the list with the conversion function alone.
  EXPECT_EQ(expected[1], SharedLibrary::ShortDateText(QDate(2009, 3, 1)));
  SetSetting("entry sort order", "entry.entry_desc ASC");
  list->LoadEntriesByCustAndProject("C1", 0);
  EXPECT_EQ(Column(*list, 0), expected);
}

// An unknown heading keeps its place as a column with empty cells, so the columns after it must
// still get their own values and not slide over by one.
TEST_F(EntryListTest, AHeadingOutsideTheTableIsReportedAndTheOtherColumnsLoad) {
  SharedLibrary::Pref->Add("entry column Colour", "02");
  AddEntry("C1", 0, 10, "painted");
  list->LoadEntriesByCustAndProject("C1", 0);
  EXPECT_EQ(Headings(*list), QStringList({"Date", "Colour", "Description", "Entry Total", "Total"}));
  ASSERT_EQ(list->RowCount(), 1);
  EXPECT_EQ(list->Cell(0, 1), "");
  EXPECT_EQ(list->Cell(0, 2), "painted");
  EXPECT_EQ(list->Cell(0, 4), "$10.00");
  ASSERT_FALSE(messages->shown.empty());
  // The message may come more than once, so the loop checks the text and leaves the number open.
  for (const QString& text : messages->Texts()) EXPECT_EQ(text, "Unknown Entry Heading Name 'Colour'");
  // Headings are looked up without regard to case. Flat Rate Amount needs two database columns,
  // the manual amount and the catalogue amount, because the entry decides which one its cell
  // shows.
  EXPECT_EQ(list->GetDBColumnName("total"), "entry.final_total");
  EXPECT_EQ(list->GetDBColumnName("FLAT RATE AMOUNT"), "entry.flat_rate_manual_amt,flat_rate.flat_rate_amt");
}

TEST_F(EntryListTest, DebugLinesFollowTheBuilderQueryAndLoad) {
  AddEntry("C1", 0, 10);
  list->LoadEntriesByCustAndProject("C1", 0);
  const QString log = DebugLog();
  QStringList order;
  for (const char* line : {"ENTERING EntryList.GetQueryByCustAndProj()", "LEAVING  EntryList.GetQueryByCustAndProj()",
                           "ENTERING EntryList.GetQuery()", "LEAVING  EntryList.GetQuery()",
                           "ENTERING EntryList.LoadEntries()", ": SELECT   entry.entry_id",
                           "LEAVING  EntryList.LoadEntries()"}) {
    // Keeps the position of the line's first occurrence, or -1 if it is missing. The brackets in
    // "GetQuery()" stop it from matching the longer builder name.
    order << QString::number(log.indexOf(QLatin1String(line)));
  }
  // The last position has no check of its own, but it must be greater than the one before it,
  // which is at least 0, so a missing last line fails as well.
  for (int i = 0; i + 1 < order.size(); ++i) {
    EXPECT_GE(order[i].toInt(), 0) << i;
    EXPECT_LT(order[i].toInt(), order[i + 1].toInt()) << i;
  }
}

TEST_F(EntryListTest, ALoadNeverRunsInsideItselfAndStopsWhenItsListIsDeleted) {
  for (int i = 0; i < 30; ++i) AddEntry("C1", 0, i);
  int timerRuns = 0;
  // Timers run during the load's yields; the load lets 10 ms pass between yields.
  QTimer::singleShot(0, list, [&] {
    list->LoadEntriesByCustAndProject("C1", 0);
    ++timerRuns;
  });
  // Sleeping blocks the thread without running events, so the timer is still waiting when the load
  // starts. The 20 ms are longer than the load's 10 ms between yields, so a yield comes due early
  // and the nested call happens inside the load.
  QTest::qSleep(20);
  list->LoadEntriesByCustAndProject("C1", 0);
  // The nested call ran but returned without starting a load: the log has a single entering line
  // and the 30 rows are there once.
  EXPECT_EQ(timerRuns, 1);
  EXPECT_EQ(DebugLog().count("ENTERING EntryList.LoadEntries()"), 1);
  EXPECT_EQ(list->RowCount(), 30);

  // The guarded pointer turns null when the list is deleted. The fixture's own pointer does not,
  // so nothing after the second load may use it.
  QPointer<EntryList> alive(list);
  QTimer::singleShot(0, [&] { delete list; });
  QTest::qSleep(20);
  list->LoadEntriesByCustAndProject("C1", 0);
  EXPECT_TRUE(alive.isNull());
  // The log still holds the first load, which accounts for the one leaving line. The second load
  // must return without reaching its own, since that would mean it went on working on a deleted
  // list.
  EXPECT_EQ(DebugLog().count("LEAVING  EntryList.LoadEntries()"), 1) << "the deleted list's load stopped";
}

TEST_F(EntryListTest, ADraggedRowCarriesItsIdentifierAsText) {
  const int id = AddEntry("C1", 0, 10);
  list->LoadEntriesByCustAndProject("C1", 0);
  QMimeData item;
  EXPECT_TRUE(list->Event_DragRow(item, 0));
  EXPECT_EQ(item.data("text"), QByteArray::number(id));
  // The row's data comes from the drag handler called above, while the view's built-in dragging
  // stays switched off.
  EXPECT_FALSE(list->dragEnabled());
}

}  // namespace

namespace {

// Thousands of entries are read beside the event loop and go into the list in runs: the
// window's timers run while it fills, and every entry arrives once, in the list's order.
TEST_F(EntryListTest, ALongListFillsInRunsWithTheWindowAnswering) {
  // Enough rows that filling them takes many times the event loop's shortest turn, however fast
  // the machine.
  constexpr int kEntries = 40000;
  // Writes the entries in one statement with ids 10001 to 50000. Amount and id rise together, so
  // sorting by amount must give the ids in order. Month and day stay within 1 to 12 and 1 to 28,
  // which makes the dates valid. The arg call covers the first piece only, leaving the printf
  // formats in the second to SQLite.
  Sqlite(QString("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ").arg(kEntries) +
         "INSERT INTO entry (entry_id, customer_id, project_id, entry_date, entry_desc, entry_total, final_total, "
         "quantity) SELECT 10000 + i, 'C2', 0, printf('2009 %02d %02d 10 00 00', 1 + i % 12, 1 + i % 28), "
         "'work ' || i, i, i, 1 FROM n");
  SetSetting("entry sort order", "entry.final_total ASC");
  int partly = 0;  // turns that saw the list part filled
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    if (list->RowCount() > 0 && list->RowCount() < kEntries) ++partly;
  });
  // An interval of 0 makes the timer fire whenever the event loop turns, so a load that yields
  // between runs is seen with a partly filled list. A load that filled the list in one go would
  // leave the count at 0.
  tick.start(0);
  list->LoadEntriesByCustAndProject("C2", 0);
  tick.stop();
  EXPECT_GT(partly, 0) << "the window answered while the list filled";
  ASSERT_EQ(list->RowCount(), kEntries);
  QStringList ids = Ids(*list);
  QStringList expected;
  for (int i = 1; i <= kEntries; ++i) expected << QString::number(10000 + i);
  EXPECT_EQ(ids, expected) << "each once, by amount";
  EXPECT_TRUE(messages->shown.empty());
}

}  // namespace
