/*
 * Checks what Invoice::CalculateNewInvoice makes of an entry list, a customer and a previous
 * balance, and that stored balances and recalculated invoices agree with it. A typical test builds
 * a list linked through NextPtr or reads one from the SQLite test database, moves it into the
 * calculation, then inspects the totals and the list the invoice now owns. Amounts are compared as
 * printed cents, because rounding each line before adding can differ from rounding a raw sum.
 * Settings, clock, messages and database are shared with the code under test, so each must be
 * prepared before the call that reads it.
 */
#include "app/Prefs.h"
#include "app/NumberText.h"
#include "app/SharedLibrary.h"
#include "db/Connection.h"
#include "records/Customer.h"
#include "records/Discount.h"
#include "records/EntrySupport.h"
#include "records/ImportRun.h"
#include "records/Project.h"
#include "records/Tax.h"
#include "tests/records/InvoiceFixture.h"

#include <tuple>

namespace {

// A fresh customer with just its key set and nothing read from the database. That is enough for
// these calculations, since the discount lookup and the invoice's CustomerID go by the key.
std::shared_ptr<Customer> C1() {
  auto customer = std::make_shared<Customer>();
  customer->CustomerID = QStringLiteral("C1");
  return customer;
}

}  // namespace

// The same final total can be reached two ways: by lines, 50 + 63 + 40 = 153, and by totals, 150 -
// 10 + 5 + 8 = 153.
TEST_F(InvoiceTest, WorkedExampleSumsEveryTotalAndPutsThePreviousBalanceFirst) {
  Sqlite("INSERT INTO tax (tax_id, tax_name) VALUES (1, 'VAT');"
         "INSERT INTO discount (discount_id, customer_id, discount_desc) VALUES (1, 'C1', 'Loyal')");
  auto entries = Entries({{1, 60}, {2, 40}});
  entries->DiscountTotal = -10;
  entries->ShippingCharge = 5;
  entries->TaxTotal = 8;
  entries->FinalTotal = 63;  // as the entry window stores it: the sum of its parts
  Invoice invoice;
  // The list is moved in, so the invoice owns the entries afterwards and entries must not be used
  // again. The false asks for no invoice number, and 50 is the previous balance.
  invoice.CalculateNewInvoice(std::move(entries), C1(), false, 50);

  // The current total covers the two entries, 60 + 40; the subtotal below adds the previous
  // balance of 50 to it.
  EXPECT_EQ(invoice.TotalCurrent, 100);
  EXPECT_EQ(invoice.TotalSub, 150);
  EXPECT_EQ(invoice.TotalDisc, -10);
  EXPECT_EQ(invoice.TotalShip, 5);
  EXPECT_EQ(invoice.TotalTax, 8);
  EXPECT_EQ(invoice.TotalFinal, 153);
  EXPECT_EQ(invoice.TotalPrevious, 50);
  // The previous balance line is in the list but is not counted as an entry.
  EXPECT_EQ(invoice.EntryCount, 2);
  EXPECT_EQ(Ids(invoice.EntryHeadPtr.get()), "Previous Balance 1 2");
  // The added line carries ID 0, which sets it apart from the stored entries 1 and 2.
  EXPECT_EQ(invoice.EntryHeadPtr->EntryID, 0);
  EXPECT_EQ(invoice.EntryHeadPtr->EntryTotal, 50);
  EXPECT_EQ(invoice.EntryHeadPtr->FinalTotal, 50);
  EXPECT_EQ(invoice.CustomerID, "C1");
  EXPECT_EQ(invoice.UploadedFlg, "N");
  EXPECT_EQ(invoice.InvoiceID, 0);
  // This has to be an ASSERT: the next two lines dereference both pointers, and a null one would
  // crash the run instead of failing the test.
  ASSERT_TRUE(invoice.TaxPtr && invoice.DiscountPtr);
  EXPECT_EQ(invoice.TaxPtr->TaxName, "VAT");
  EXPECT_EQ(invoice.DiscountPtr->Description, "Loyal");
  // Not consuming a number leaves the counter alone.
  EXPECT_EQ(Sqlite("SELECT COUNT(*) FROM sequence WHERE sequence_name = 'invoice'"), "0");
}

// A run of invoices reads the taxes and each customer's discounts once: every invoice of it
// gets the lists its own reads give, and a read that fails is made and reported again for
// each invoice.
TEST_F(InvoiceTest, ARunOfInvoicesGetsTheTaxesAndDiscountsOfTheirOwnReads) {
  Sqlite("INSERT INTO tax (tax_id, tax_name) VALUES (1, 'VAT'), (2, 'City');"
         "INSERT INTO discount (discount_id, customer_id, discount_desc) VALUES (1, 'C1', 'Loyal')");
  // Flattens both linked lists into one, taxes first, so that a difference in content or in order
  // shows up in a single comparison.
  const auto names = [](const Invoice& invoice) {
    QStringList listed;
    for (const Tax* t = invoice.TaxPtr.get(); t; t = t->NextPtr.get()) listed << t->TaxName;
    for (const Discount* d = invoice.DiscountPtr.get(); d; d = d->NextPtr.get()) listed << d->Description;
    return listed;
  };
  // The readable pass must come first, because the other one drops both tables and they stay
  // dropped.
  for (const bool readable : {true, false}) {
    SCOPED_TRACE(readable);
    if (!readable) Sqlite("DROP TABLE tax; DROP TABLE discount");
    QStringList lists[2], shown[2];
    // Way 0 passes no EntrySupport, so each invoice does its own reads; way 1 shares one
    // EntrySupport between both invoices. Way 0 gives the reference that way 1 must match.
    for (int way = 0; way < 2; ++way) {
      EntrySupport run(ctrl);
      // Messages pile up over the whole test, so the count taken here lets mid() pick out those of
      // this way alone.
      const int before = messages->Texts().size();
      for (int i = 0; i < 2; ++i) {
        Invoice invoice;
        invoice.CalculateNewInvoice(Entries({{1, 60}}), C1(), false, 0, way == 1 ? &run : nullptr);
        lists[way] << names(invoice).join(u',');
      }
      shown[way] = messages->Texts().mid(before);
    }
    EXPECT_EQ(lists[1], lists[0]);
    EXPECT_EQ(shown[1], shown[0]);
    // City comes before VAT although its tax_id is higher, so the expected order is not that of
    // the IDs. After a failed read the lists are empty, but the invoice is still calculated.
    EXPECT_EQ(lists[1], readable ? QStringList({"City,VAT,Loyal", "City,VAT,Loyal"}) : QStringList({"", ""}));
    // Two invoices times two failed reads gives 4; remembering a failure across the run would give
    // 2.
    EXPECT_EQ(shown[1].size(), readable ? 0 : 4) << "taxes and discounts, for each invoice";
  }
}

// The import's recalculation of every invoice stores, for each, what a calculation from the
// invoice's own entry reads stores; the entries have time logs, schedules and several taxes,
// and one of them is on two invoices.
TEST_F(InvoiceTest, RecalculatingEveryInvoiceStoresWhatEachInvoicesOwnReadsGive) {
  // Integer division puts entries 1-8 on invoice 1, 9-16 on 2, 17-24 on 3 and 25-30 on 4. Entry 4
  // is then added to invoice 3 as well, although it belongs to C1 and that invoice to C2. Final
  // totals are kept apart from their parts: entry 4 has 40 - 4 + 1 + 0.28 = 37.28 but stores 40.
  // Dates repeat every seven entries, so entries 1 and 8 of the first invoice tie on date.
  Sqlite("INSERT INTO customer (customer_id, customer_name, entry_mode) VALUES ('C2', 'Two', 'CREDITDEBIT');"
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30) "
         "INSERT INTO entry (entry_id, customer_id, entry_date, entry_total, discount_total, shipping_charge, "
         "tax_total, final_total) SELECT i, CASE WHEN i <= 16 THEN 'C1' ELSE 'C2' END, "
         "printf('2009 01 %02d 09 00 00', i % 7 + 1), i * 10, -i, i % 3, i * 0.07, i * 10 FROM n;"
         "INSERT INTO tax_relation (entry_id, tax_id) SELECT entry_id, 3 FROM entry;"
         "INSERT INTO tax_relation (entry_id, tax_id) SELECT entry_id, 1 FROM entry WHERE entry_id % 2 = 0;"
         "INSERT INTO entry_time_log (entry_id, start_date_time, end_date_time) "
         "SELECT entry_id, '2009 01 01 08 00 00', '' FROM entry WHERE entry_id % 3 = 0;"
         "INSERT INTO recurring (entry_id, recur_every_n_days) SELECT entry_id, 7 FROM entry WHERE entry_id % 5 = 0;"
         "INSERT INTO invoice (invoice_id, customer_id) VALUES (1, 'C1'), (2, 'C1'), (3, 'C2'), (4, 'C2');"
         "INSERT INTO entry_invoice (entry_id, invoice_id) SELECT entry_id, (entry_id - 1) / 8 + 1 FROM entry;"
         "INSERT INTO entry_invoice (entry_id, invoice_id) VALUES (4, 3)");
  // Selecting every column means that a difference in any stored field fails the comparison, and
  // the fixed order keeps the two snapshots aligned.
  const QString rows = QStringLiteral("SELECT * FROM invoice ORDER BY rowid");
  for (int id = 1; id <= 4; ++id) {
    const auto customer = std::make_shared<Customer>();
    ASSERT_TRUE(customer->Load(id <= 2 ? QStringLiteral("C1") : QStringLiteral("C2"), ctrl, false));
    Invoice invoice;
    invoice.CalculateNewInvoice(Entry().GetAllByInvoice(id, ctrl), customer, false, 0);
    // Without consuming a number the calculation leaves InvoiceID at 0, so the ID is set here to
    // make Save write to the existing row.
    invoice.InvoiceID = id;
    // The calculation fills in both dates from the clock and the settings. They are cleared so
    // that they do not enter the rows being compared.
    invoice.PrintDate.reset();
    invoice.DueDate.reset();
    ASSERT_TRUE(invoice.Save(ctrl));
  }
  const QString ownReads = Sqlite(rows);
  // Wipes some of the stored results after the snapshot. Otherwise a recalculation that wrote
  // nothing would still match it.
  Sqlite("UPDATE invoice SET total_final = 0, total_current = 0, total_tax = 0, entry_count = 0");
  Connection conn(QStringLiteral("Test"), ctrl);
  conn.Open();
  ImportRun::RunInvoiceCalculations(conn, ctrl);
  EXPECT_EQ(Sqlite(rows), ownReads);
  // Invoice 3 has its own eight entries plus the shared entry 4, and invoice 4 gets the remaining
  // six.
  EXPECT_EQ(Sqlite("SELECT group_concat(entry_count, ' ') FROM invoice"), "8 8 9 6");
  EXPECT_EQ(messages->Texts(), QStringList());
}

// A negative balance is a credit and still gets its line: 100 - 25 = 75. A null entry list is
// valid input, and with a balance of 30 the result is a list holding that one line.
TEST_F(InvoiceTest, PreviousBalanceOfAnySignLeadsTheListAndOnlyZeroIsLeftOut) {
  struct Case {
    double previous;
    bool withEntries;
    double final;
    QString list;
  };
  for (const Case& c : {Case{-25, true, 75, "Previous Balance 1 2"}, Case{0, true, 100, "1 2"},
                        Case{0, false, 0, ""}, Case{30, false, 30, "Previous Balance"}}) {
    SCOPED_TRACE(c.previous);
    Invoice invoice;
    invoice.CalculateNewInvoice(c.withEntries ? Entries({{1, 60}, {2, 40}}) : nullptr, C1(), false, c.previous);
    EXPECT_EQ(invoice.TotalFinal, c.final);
    // No case has a discount, shipping or tax, so subtotal and final total must be equal.
    EXPECT_EQ(invoice.TotalSub, c.final);
    EXPECT_EQ(invoice.EntryCount, c.withEntries ? 2 : 0);
    EXPECT_EQ(invoice.TotalCurrent, c.withEntries ? 100 : 0);
    EXPECT_EQ(Ids(invoice.EntryHeadPtr.get()), c.list);
  }
}

// The discount, shipping, tax and previous balance are 1 each. Added one at a time to 1e16, each
// is rounded away; adding two of them together first would give 2, and 1e16 + 2 is a different
// double. The exact comparisons therefore pin down the order of the additions, and regrouping them
// for tidiness would break this test.
TEST_F(InvoiceTest, SumsRunInListOrderAndTheFinalTotalIsGroupedLeftToRight) {
  // 1e16 + 1 rounds back to 1e16, so every other order or grouping gives another result.
  static_assert(1e16 + 1 == 1e16 && 1e16 + 2 != 1e16);
  auto entries = Entries({{1, 1e16}, {2, 1}, {3, 1}});
  entries->DiscountTotal = 1;
  entries->NextPtr->ShippingCharge = 1;
  entries->NextPtr->NextPtr->TaxTotal = 1;
  Invoice invoice;
  invoice.CalculateNewInvoice(std::move(entries), C1(), false, 1);
  EXPECT_EQ(invoice.TotalCurrent, 1e16);
  EXPECT_EQ(invoice.TotalSub, 1e16);
  EXPECT_EQ(invoice.TotalFinal, 1e16);
}

// Amounts stored before they were kept to the cent: every line prints its cents as the totals
// count them, so the printed lines (read back from their text) add up to the printed total.
TEST_F(InvoiceTest, ThePrintedLinesAddUpToThePrintedTotal) {
  struct Line {
    double entry, tax;
  };
  // The expected total is text, so the check covers the rounding and the formatting together. In
  // the second case three lines of 37.05 make 111.15, while the raw sum of 111.135 could print as
  // 111.14 at most.
  struct Case {
    std::vector<Line> lines;
    double previous;
    const char* total;  // as printed
  };
  const Case cases[] = {
      {{{1009.375, 0}, {102.265625, 0}}, 0, "1,111.65"},  // 1,009.38 + 102.27; unrounded 1,111.640625
      {{{37.045, 0}, {37.045, 0}, {37.045, 0}}, 0, "111.15"},
      {{{100.004, 0}, {-0.005, 0}}, 12.345, "112.34"},   // 100.00 - 0.01 + previous 12.35
      {{{2.675, 0}}, 0, "2.68"},                         // the binary value lies below the half
      {{{1.004, 1.004}, {2.675, 0}}, 0, "4.68"},         // 1.00 + tax 1.00 prints 2.00, not 2.01
  };
  // Gives the amount a reader would see, by formatting it and parsing the text back. The C locale
  // matches the comma grouping and decimal point in the expected totals. The result is
  // dereferenced, so the formatted text has to be parseable.
  const auto printed = [](double amount) {
    return *NumberText::ReadAmount(SharedLibrary::FormatAsCurrency(amount, QString()), QString(), QLocale::c());
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.total);
    std::unique_ptr<Entry> head;
    // Walks the lines backwards because each new entry is put in front of the list; the finished
    // list then has the order of the case.
    for (auto line = c.lines.rbegin(); line != c.lines.rend(); ++line) {
      auto entry = std::make_unique<Entry>();
      entry->EntryTotal = line->entry;
      entry->TaxTotal = line->tax;
      entry->FinalTotal = line->entry + line->tax;
      entry->NextPtr = std::move(head);
      head = std::move(entry);
    }
    Invoice invoice;
    invoice.CalculateNewInvoice(std::move(head), C1(), false, c.previous);
    EXPECT_EQ(SharedLibrary::FormatAsCurrency(invoice.TotalFinal, QString()), c.total);
    double lines = 0;
    for (const Entry* e = invoice.EntryHeadPtr.get(); e; e = e->NextPtr.get()) lines += printed(e->FinalTotal);
    // Each printed amount is a whole number of cents, but sums of doubles carry tiny binary
    // errors. The tolerance absorbs those and is far below one cent.
    EXPECT_NEAR(lines, printed(invoice.TotalFinal), 1e-9);
    // The previous balance needs no term of its own here, as the subtotal already includes it.
    EXPECT_NEAR(printed(invoice.TotalSub) + printed(invoice.TotalDisc) + printed(invoice.TotalShip) +
                    printed(invoice.TotalTax),
                printed(invoice.TotalFinal), 1e-9);
  }
}

// Amounts stored not to the cent by another tool: the customer's balance, as the viewer and
// Accounts Receivable show it, is the sum of the cents the invoice lines print, not of the raw
// amounts (2.012 would show 2.01 where the lines print 2.00 and 0.00).
TEST_F(InvoiceTest, TheBalanceIsTheSumOfWhatTheLinesPrint) {
  // The raw final totals add up to 2.008 + 0.004 - 1.006 = 1.006, which would show 1.01, whereas
  // the rounded lines give .99. The third entry is flagged as paid and still counts, and its NULL
  // parts count as zero.
  Sqlite("INSERT INTO entry (entry_id, customer_id, project_id, entry_total, discount_total, tax_total, shipping_charge, "
         "final_total, payment_rcvd_flg) VALUES "
         "(1, 'C1', 0, 1.004, 0, 1.004, 0, 2.008, 'N'), (2, 'C1', 0, 0.004, 0, 0, 0, 0.004, 'N'), "
         "(3, 'C1', 0, -1.006, NULL, NULL, NULL, -1.006, 'Y')");
  ASSERT_TRUE(Entry().UpdateCustomerBalance("C1"));
  const double balance = Sqlite("SELECT current_balance FROM customer WHERE customer_id = 'C1'").toDouble();
  double lines = 0;
  // The same three rows as in the database, with 0 in place of NULL, to compare the balance
  // written by SQL with the rounding done on an Entry in memory.
  for (const auto& [entry, discount, tax, shipping, final] :
       std::vector<std::tuple<double, double, double, double, double>>{
           {1.004, 0, 1.004, 0, 2.008}, {0.004, 0, 0, 0, 0.004}, {-1.006, 0, 0, 0, -1.006}}) {
    Entry e;
    e.EntryTotal = entry;
    e.DiscountTotal = discount;
    e.TaxTotal = tax;
    e.ShippingCharge = shipping;
    e.FinalTotal = final;
    // Changes the entry in place, so it must run before FinalTotal is read: 1.004 + 1.004 becomes
    // 1.00 + 1.00, and the final total 2.00 instead of 2.01.
    e.TotalsToCents();
    lines += e.FinalTotal;
  }
  EXPECT_NEAR(balance, 0.99, 1e-9) << "2.00 + 0.00 - 1.01";
  EXPECT_NEAR(balance, lines, 1e-9);
  EXPECT_EQ(SharedLibrary::FormatAsCurrency(balance, QString()), ".99");
}

// A business whose amounts another tool stored not to the cent, with a final total kept apart
// from its parts and an entry from before the parts were kept: every figure the program shows
// (each invoice line, the invoice's totals, the previous balance of the next invoice, the
// customer's balance) is the sum of what the printed lines say.
TEST_F(InvoiceTest, EveryFigureOfABusinessOfUnevenAmountsIsTheSumOfThePrintedLines) {
  // Entries 1 to 4 fall in the first invoice's period, 5 and 6 in the second's. Entry 5 prints
  // 1,009.38 - 0.01 + 102.27 + 0.00 = 1,111.64, and entry 6 prints -1.01.
  Sqlite("INSERT INTO entry (entry_id, customer_id, entry_date, entry_total, discount_total, tax_total, "
         "shipping_charge, final_total, payment_rcvd_flg) VALUES "
         "(1, 'C1', '2009 01 02 10 00 00', 1.004, 0, 1.004, 0, 2.008, 'N'),"
         "(2, 'C1', '2009 01 03 10 00 00', 2.675, 0, 0, 0, 2.675, 'N'),"
         "(3, 'C1', '2009 01 04 10 00 00', 100, 0, 10, 0, 90, 'N'),"          // final kept apart
         "(4, 'C1', '2009 01 05 10 00 00', NULL, NULL, NULL, NULL, 12.345, 'N'),"  // parts never kept
         "(5, 'C1', '2009 01 10 10 00 00', 1009.375, -0.005, 102.265625, 0.004, 1111.639625, 'N'),"
         "(6, 'C1', '2009 01 11 10 00 00', -1.006, NULL, NULL, NULL, -1.006, 'Y')");
  const auto printed = [](double amount) {
    return *NumberText::ReadAmount(SharedLibrary::FormatAsCurrency(amount, QString()), QString(), QLocale::c());
  };
  // Each line adds up, the lines add up to the total due, and so do the subtotal and its parts.
  const auto expectWhole = [&](const Invoice& invoice) {
    double lines = 0;
    for (const Entry* e = invoice.EntryHeadPtr.get(); e; e = e->NextPtr.get()) {
      // For entry 3 this holds because the stored final total of 90 wins and the entry total is
      // adjusted to 80. For entry 4, which has no parts, the entry total has to take the whole
      // 12.35.
      EXPECT_NEAR(printed(e->EntryTotal) + printed(e->DiscountTotal) + printed(e->TaxTotal) +
                      printed(e->ShippingCharge),
                  printed(e->FinalTotal), 1e-9)
          << e->Description.toStdString() << " " << e->EntryID;
      lines += printed(e->FinalTotal);
    }
    EXPECT_NEAR(lines, printed(invoice.TotalFinal), 1e-9);
    EXPECT_NEAR(printed(invoice.TotalSub) + printed(invoice.TotalDisc) + printed(invoice.TotalShip) +
                    printed(invoice.TotalTax),
                printed(invoice.TotalFinal), 1e-9);
  };

  Invoice first;
  first.CalculateNewInvoice(Entry().GetAllByDate("C1", "2009 01 01 00 00 00", "2009 01 08 00 00 00"), C1(), false,
                            0);
  expectWhole(first);
  EXPECT_EQ(SharedLibrary::FormatAsCurrency(first.TotalFinal, QString()), "107.03")
      << "2.00 + 2.68 + 90.00 (its entry total 80.00 beside its tax 10.00) + 12.35";

  // The cut-off is the end of the first period and the start of the second, so the four earlier
  // entries arrive as the previous balance and are not listed again.
  const double previous = Entry().CalculateSumByPreviousDate("C1", "2009 01 08 00 00 00");
  EXPECT_NEAR(previous, first.TotalFinal, 1e-9) << "the next invoice's previous balance is what this one printed";

  Invoice second;
  second.CalculateNewInvoice(Entry().GetAllByDate("C1", "2009 01 08 00 00 00", "2009 01 31 00 00 00"), C1(), false,
                             previous);
  expectWhole(second);

  // The balance is summed from all six entries, without any invoice: 107.03 + 1,111.64 - 1.01 =
  // 1,217.66. The second invoice reaches the same figure through its previous balance.
  ASSERT_TRUE(Entry().UpdateCustomerBalance("C1"));
  EXPECT_NEAR(Sqlite("SELECT current_balance FROM customer WHERE customer_id = 'C1'").toDouble(),
              printed(second.TotalFinal), 1e-9)
      << "the balance the viewer and the reports show is the last invoice's total due";
}

// Days are added on the calendar and the time of day is kept. The last case lands on 29 February
// because 2008 is a leap year, and 0 days makes the due date equal the print date.
TEST_F(InvoiceTest, DueDateIsTheSettingsDaysAfterThePrintDateAcrossMonthAndYearEnds) {
  struct Case {
    QDateTime now;
    QString dueDays;
    platform::Date due;
  };
  for (const Case& c : {Case{QDateTime(QDate(2009, 1, 15), QTime(10, 30)), "30", {2009, 2, 14, 10, 30}},
                        Case{QDateTime(QDate(2009, 1, 15), QTime(10, 30)), "0", {2009, 1, 15, 10, 30}},
                        Case{QDateTime(QDate(2008, 12, 20), QTime(23, 59, 59)), "30", {2009, 1, 19, 23, 59, 59}},
                        Case{QDateTime(QDate(2008, 2, 15), QTime(8, 0)), "14", {2008, 2, 29, 8, 0}}}) {
    SCOPED_TRACE(c.now.toString().toStdString() + " +" + c.dueDays.toStdString());
    // Clock and setting are shared state that the calculation reads, so both are set before it
    // runs, anew for each case.
    clock->Set(c.now);
    SharedLibrary::Pref->Add("due days", c.dueDays);
    Invoice invoice;
    invoice.CalculateNewInvoice(nullptr, C1(), false, 0);
    EXPECT_EQ(invoice.PrintDate, platform::Date::FromQDateTime(c.now));
    EXPECT_EQ(invoice.DueDate, c.due);
  }
}

// The preview sits between two consuming calls to show that it neither takes a number nor leaves a
// gap. The sequence stores the last number handed out, hence 2 at the end and not 3.
TEST_F(InvoiceTest, ConsumingTakesTheNextInvoiceNumbers) {
  Invoice first, second, preview;
  first.CalculateNewInvoice(nullptr, C1(), true, 0);
  preview.CalculateNewInvoice(nullptr, C1(), false, 0);
  second.CalculateNewInvoice(nullptr, C1(), true, 0);
  EXPECT_EQ(first.InvoiceID, 1);
  EXPECT_EQ(preview.InvoiceID, 0);
  EXPECT_EQ(second.InvoiceID, 2);
  EXPECT_EQ(Sqlite("SELECT current_value FROM sequence WHERE sequence_name = 'invoice'"), "2");
}

TEST_F(InvoiceTest, ProjectFormSetsTheProjectOnlyWhenOneIsGiven) {
  auto project = std::make_shared<Project>();
  project->ProjectID = 7;
  Invoice withProject;
  withProject.CalculateNewInvoice(Entries({{1, 10}}), C1(), project, false, 0);
  EXPECT_EQ(withProject.ProjectID, 7);
  EXPECT_EQ(withProject.Proj, project);
  EXPECT_EQ(withProject.TotalFinal, 10);

  Invoice without;
  // A value set beforehand shows that a null project leaves ProjectID as it was and does not reset
  // it to 0.
  without.ProjectID = 3;
  // A nullptr does not convert implicitly to bool, so this call picks the overload that takes a
  // project.
  without.CalculateNewInvoice(Entries({{1, 10}}), C1(), nullptr, false, 0);
  EXPECT_EQ(without.ProjectID, 3);
  EXPECT_EQ(without.Proj, nullptr);
  EXPECT_EQ(without.TotalFinal, 10);
}
