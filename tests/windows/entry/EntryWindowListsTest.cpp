/*
 * Opens the entry window on a prepared database and checks what its lists and pages show, for a
 * new entry as well as for stored ones. Each test puts its rows into the database first and then
 * opens the window, because an open window is expected to show what it found on opening; a later
 * change to the rows is checked through a second window. The tests also look at the entry object
 * behind the window, so that a tick or a choice on screen and the state the entry computes with
 * are held to the same answer.
 */
#include "tests/windows/entry/EntryWindowFixture.h"

#include "records/Discount.h"

namespace {

// Runs the base set-up first and then Catalogue(), so a test can name rates, products, taxes and
// discounts it does not insert itself.
class EntryWindowLists : public EntryWindowTest {
protected:
  void SetUp() override {
    EntryWindowTest::SetUp();
    Catalogue();
  }
  // Flattens the tax list to one "name|rate|tick" string per row, so that order, text and ticks
  // are compared at once: a ticked State tax gives "State|7.5% + 2|x". All three values go in
  // through a single arg() call, which keeps a percent sign in a rate from being read as a
  // placeholder.
  static QStringList TaxRows(const IDHolderListBox* list) {
    QStringList rows;
    for (int r = 0; r < list->RowCount(); ++r)
      rows << QString("%1|%2|%3").arg(list->Cell(r, 0), list->Cell(r, 1), list->CellCheck(r, 0) ? "x" : " ");
    return rows;
  }
};

TEST_F(EntryWindowLists, NewEntryOffersActiveRecordsAndItsDefaultTaxes) {
  EntryWindow* w = OpenNew();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Items(w->popHourlyRate()), QStringList({"None", "Expert\t:\t62.5", "Standard\t:\t40"}));
  EXPECT_EQ(Items(w->popFlatRate()), QStringList({"None", "Call-out\t:\t120.25", "Setup fee\t:\t75"}));
  // Products come in order of their SKU, so the one without a SKU is first and its line starts
  // with the tab. "W-1" and "w-1" differ in case alone and remain two products.
  EXPECT_EQ(Items(w->popProductList()), QStringList({"None", "\tLoose part\t4.00", "BIG\tMachine\t1,250.00",
                                                     "W-1\tWidget\t2.50", "w-1\tWidget twin\t9.00"}));
  EXPECT_EQ(Items(w->popSalesRep()), QStringList({"None", "Dana"}));
  // Every discount of the customer, active or not; none of another customer's.
  EXPECT_EQ(Items(w->popDiscount()), QStringList({"None", "Five off", "Ten percent"}));
  // The list is ordered by name, not by identifier: "Ten percent" stands at index 2, yet is
  // discount 1.
  EXPECT_EQ(w->popDiscount()->GetID(2), 1);
  for (MyPopupMenu* popup : std::initializer_list<MyPopupMenu*>{w->popHourlyRate(), w->popFlatRate(),
                                                                w->popProductList(), w->popSalesRep(), w->popDiscount()})
    EXPECT_EQ(popup->ListIndex(), 0) << popup->objectName().toStdString();
  EXPECT_EQ(w->Ent->DiscountPtr, nullptr) << "the default discount is not chosen";

  // Headings as the list shows them, once open.
  w->tabAdditonal()->setCurrentIndex(1);
  // Lets the events queued by the page change run, so the column widths read below are those of
  // the page as laid out.
  QApplication::processEvents();
  EXPECT_EQ(w->lstTaxes()->ColumnCount(), 2);
  EXPECT_EQ(w->lstTaxes()->Heading(0), "Name");
  EXPECT_EQ(w->lstTaxes()->Heading(1), "Rate");
  // The cast to double matters: with whole numbers the share of a part in its total would come out
  // as 0.
  const double nameShare = w->lstTaxes()->columnWidth(0) /
                           double(w->lstTaxes()->columnWidth(0) + w->lstTaxes()->columnWidth(1));
  EXPECT_NEAR(nameShare, 0.6, 0.01);
  // What each tax bills: its percentage, negative too, and a flat amount beside it; the inactive
  // default has no row.
  EXPECT_EQ(TaxRows(w->lstTaxes()),
            QStringList({"County|2| ", "Credit|-3% + 1.5| ", "State|7.5% + 2|x", "Zero|0| "}));
  // Row 2 is State, whose tax identifier is 1. As an active default it is applied to the new
  // entry, while the inactive tax 2 is not.
  EXPECT_EQ(w->lstTaxes()->GetID(2).IntegerValue(), 1);
  EXPECT_TRUE(w->Ent->TaxApplied(1));
  EXPECT_FALSE(w->Ent->TaxApplied(2));
  int listed = 0;
  // Walks the entry's own chain of taxes. It holds one more than the four rows on screen, since
  // the inactive tax without a row is still in it.
  for (const Tax* tax = w->Ent->TaxPtr.get(); tax; tax = tax->NextPtr.get()) ++listed;
  EXPECT_EQ(listed, 5) << "the entry computes over every tax";

  // Ticks follow the entry: twice ticked is applied once, unticked not at all.
  w->lstTaxes()->SetCellCheck(0, 0, true);
  w->lstTaxes()->SetCellCheck(0, 0, false);
  w->lstTaxes()->SetCellCheck(0, 0, true);
  // Row 0 is County, tax 3. It was ticked twice with an untick between; had the ticks piled up,
  // the single untick that follows would leave the tax applied.
  EXPECT_TRUE(w->Ent->TaxApplied(3));
  w->lstTaxes()->SetCellCheck(0, 0, false);
  EXPECT_FALSE(w->Ent->TaxApplied(3));
}

TEST_F(EntryWindowLists, EditedEntryShowsItsOwnChoices) {
  // Rate 3 active, flat rate 2, product 2, representative 2 (inactive), discount 2 (inactive),
  // taxes 2 (inactive, applied) and 3; default tax 1 not applied.
  Sqlite("INSERT INTO entry(entry_id, customer_id, project_id, entry_date, hour_rate_id, flat_rate_id, product_id, "
         "sales_rep_id, discount_id, hours, quantity, paid_flg, payment_rcvd_flg) VALUES "
         "(7, 'C1', 0, '2026 03 05 00 00 00', 3, 2, 2, 2, 2, 1, 1, 'N', 'N'),"
         "(8, 'C1', 0, '2026 03 05 00 00 00', 2, 0, 0, 0, 9, 1, 1, 'N', 'N')");
  // Only taxes 2 and 3 are linked to entry 7. Entry 8 gets no link, so its list must come up
  // without a tick.
  Sqlite("INSERT INTO tax_relation(entry_id, tax_id) VALUES (7, 2), (7, 3)");
  EntryWindow* w = OpenEdit(7);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->popHourlyRate()->Text(), "Expert\t:\t62.5");
  EXPECT_EQ(w->popFlatRate()->Text(), "Call-out\t:\t120.25");
  EXPECT_EQ(w->popProductList()->Text(), "BIG\tMachine\t1,250.00");
  EXPECT_EQ(w->popSalesRep()->Text(), "None") << "inactive representatives are never listed";
  EXPECT_EQ(w->popDiscount()->Text(), "Five off") << "inactive discounts are";
  ASSERT_NE(w->Ent->DiscountPtr, nullptr);
  // The entry holds the discount record itself, not just the text in the popup: discount 2 takes
  // off a fixed 5.
  EXPECT_EQ(w->Ent->DiscountPtr->FixedAmount, 5);
  // For a stored entry the linked taxes decide the ticks, not the defaults, so State is listed
  // unticked. The inactive "Retired" gets a row here because this entry uses it.
  EXPECT_EQ(TaxRows(w->lstTaxes()), QStringList({"County|2|x", "Credit|-3% + 1.5| ", "Retired|5%|x", "State|7.5% + 2| ",
                                                 "Zero|0| "}));
  // Unticking the inactive tax removes it; its row stays to be ticked again.
  w->lstTaxes()->SetCellCheck(2, 0, false);
  EXPECT_FALSE(w->Ent->TaxApplied(2));
  EXPECT_EQ(w->lstTaxes()->RowCount(), 5);
  delete w;

  // An inactive rate and a deleted discount show "None".
  w = OpenEdit(8);
  ASSERT_NE(w, nullptr);
  // Rate 2 exists but is inactive, and no discount 9 exists. Both fall back to index 0, "None".
  EXPECT_EQ(w->popHourlyRate()->ListIndex(), 0);
  EXPECT_EQ(w->popDiscount()->ListIndex(), 0);
  EXPECT_EQ(w->Ent->DiscountPtr, nullptr);
  // "Retired" has no row this time, as entry 8 does not use it.
  EXPECT_EQ(TaxRows(w->lstTaxes()), QStringList({"County|2| ", "Credit|-3% + 1.5| ", "State|7.5% + 2| ", "Zero|0| "}));
}

TEST_F(EntryWindowLists, StoredTimeLogsAndScheduleFillTheirPages) {
  Sqlite("INSERT INTO entry(entry_id, customer_id, project_id, entry_date, hours, quantity, paid_flg, "
         "payment_rcvd_flg) VALUES (7, 'C1', 0, '2026 03 05 00 00 00', 1, 1, 'N', 'N')");
  // Log 12 has an empty end, which is how a log still running is stored.
  Sqlite("INSERT INTO entry_time_log(entry_time_log_id, entry_id, start_date_time, end_date_time) VALUES "
         "(11, 7, '2026 03 05 09 00 00', '2026 03 05 10 30 00'), (12, 7, '2026 03 06 13 00 00', '')");
  Sqlite("INSERT INTO recurring(entry_id, start_date, end_date, next_entry_date, recur_day_of_week, "
         "recur_day_of_month, recur_every_n_days) VALUES (7, '2026 03 01 00 00 00', '2026 12 31 00 00 00', "
         "'2026 03 08 00 00 00', 1, 0, 14)");
  EntryWindow* w = OpenEdit(7);
  ASSERT_NE(w, nullptr);
  IDHolderListBox* logs = w->lstTimeLog();
  ASSERT_EQ(logs->RowCount(), 2);
  // The expected texts come from the same SharedLibrary formatters, so the test does not depend on
  // one fixed date or time format.
  EXPECT_EQ(logs->Cell(0, 0), SharedLibrary::ShortDateText(QDate(2026, 3, 5)));
  EXPECT_EQ(logs->Cell(0, 1), SharedLibrary::ShortTimeText(QTime(9, 0)));
  EXPECT_EQ(logs->Cell(0, 2), SharedLibrary::ShortTimeText(QTime(10, 30)));
  EXPECT_EQ(logs->Cell(1, 2), "") << "a running log has no end";
  EXPECT_EQ(logs->GetID(1).IntegerValue(), 12);

  EXPECT_TRUE(w->chkRecurring()->isChecked());
  EXPECT_EQ(w->txtRecurStartDate()->text(), SharedLibrary::ShortDateText(QDate(2026, 3, 1)));
  EXPECT_FALSE(w->chkForever()->isChecked());
  EXPECT_EQ(w->txtRecurEndDate()->text(), SharedLibrary::ShortDateText(QDate(2026, 12, 31)));
  // Day of week 1 in the table is Sunday.
  EXPECT_EQ(w->popRecurWeek()->Text(), "Sunday");
  EXPECT_EQ(w->txtRecurMonth()->text(), "") << "day of month 0 is no rule";
  EXPECT_EQ(w->txtRecurDays()->text(), "14");
  delete w;

  // Any end in the year 9999 means "Forever".
  Sqlite("UPDATE recurring SET end_date = '9999 01 02 00 00 00'");
  // The schedule is changed in the table, so a new window is needed to show it. With "Forever"
  // ticked the end date stays empty instead of showing the year 9999.
  w = OpenEdit(7);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->chkForever()->isChecked());
  EXPECT_EQ(w->txtRecurEndDate()->text(), "");
}

}  // namespace
