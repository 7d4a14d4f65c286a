/*
 * Sets the controls of an entry window and checks the totals it works out from hourly, flat-rate
 * and product choices, a discount, taxes and shipping. A tick turns the control values into the
 * total labels and, when a label's text changes, into the totals held by Ent, so a test sets its
 * inputs, calls Tick and only then reads totals. Typing a SKU or choosing a discount acts at once,
 * without a tick. Each test starts from the window SetUp opens over the catalogue rows, and tests
 * that need other rows or another locale replace it.
 */
#include "tests/windows/entry/EntryWindowFixture.h"

#include "records/Discount.h"

namespace {

class EntryWindowTotals : public EntryWindowTest {
protected:
  void SetUp() override {
    EntryWindowTest::SetUp();
    // The catalogue goes in before the window opens, because the window's lists are expected to
    // hold these rows from the start.
    Catalogue();
    w = OpenNew();
    ASSERT_NE(w, nullptr);
  }
  EntryWindow* w = nullptr;
};

// Choices by item index: hourly 1 Expert 62.5, 2 Standard 40; flat 1 Call-out 120.25,
// 2 Setup fee 75; products 1 (no SKU) 4, 2 BIG 1,250.00, 3 W-1 2.50; discounts 1 fixed 5,
// 2 ten percent. Tax rows: 0 County flat 2, 1 Credit -3 % + 1.5, 2 State 7.5 % + 2 with
// shipping, 3 Zero.
struct TotalsCase {
  const char* what;
  int hourly;
  QString hours, minutes;
  int flat;
  QString flatAmount;
  int product;
  QString quantity, shipping;
  int discount;
  std::vector<int> taxes;
  // discountTotal is zero or negative, so finalTotal is the plain sum entry + discountTotal + tax
  // + shippingTotal: 200 - 20 + 16.25 + 10 = 206.25.
  double entry, discountTotal, tax, shippingTotal, finalTotal;
  // The three parts add up to entry: one hour at 40 and two widgets at 2.50 give 40 + 0 + 5 = 45.
  double hourlyPart, flatPart, productPart;
};

TEST_F(EntryWindowTotals, TimerTickTotalsTheThreePartsWithDiscountTaxAndShipping) {
  // Percentage taxes work on the discounted amount, with shipping added only for a tax that covers
  // it. State takes 7.5 % of 200 - 20 + 10 = 190, which is 14.25, plus 2 = 16.25. County and
  // Credit on 100 leave the shipping out: 2 + (-3 + 1.5) = 0.5.
  const std::vector<TotalsCase> cases = {
      {"40 an hour for 1:30", 2, "1", "30", 0, "", 0, "", "", 0, {}, 60, 0, 0, 0, 60, 60, 0, 0},
      {"90 minutes count whole", 2, "0", "90", 0, "", 0, "", "", 0, {}, 60, 0, 0, 0, 60, 60, 0, 0},
      {"hours without a rate", 0, "5", "", 0, "", 0, "", "", 0, {}, 0, 0, 0, 0, 0, 0, 0, 0},
      {"manual flat rate", 0, "", "", 0, "25", 0, "", "", 0, {}, 25, 0, 0, 0, 25, 0, 25, 0},
      {"preset flat rate wins", 0, "", "", 2, "25", 0, "", "", 0, {}, 75, 0, 0, 0, 75, 0, 75, 0},
      {"empty quantity counts once", 0, "", "", 0, "", 3, "", "", 0, {}, 2.5, 0, 0, 0, 2.5, 0, 0, 2.5},
      {"3 at 2.50", 0, "", "", 0, "", 3, "3", "", 0, {}, 7.5, 0, 0, 0, 7.5, 0, 0, 7.5},
      {"quantity 0", 0, "", "", 0, "", 3, "0", "", 0, {}, 0, 0, 0, 0, 0, 0, 0, 0},
      {"2 at 1,250.00", 0, "", "", 0, "", 2, "2", "", 0, {}, 2500, 0, 0, 0, 2500, 0, 0, 2500},
      {"pages add up", 2, "1", "", 0, "", 3, "2", "", 0, {}, 45, 0, 0, 0, 45, 40, 0, 5},
      {"ten percent of 200", 0, "", "", 0, "200", 0, "", "", 2, {}, 200, -20, 0, 0, 180, 0, 200, 0},
      {"fixed 5 off", 0, "", "", 0, "200", 0, "", "", 1, {}, 200, -5, 0, 0, 195, 0, 200, 0},
      {"tax on the discounted amount and shipping", 0, "", "", 0, "200", 0, "", "10", 2, {2}, 200, -20, 16.25, 10,
       206.25, 0, 200, 0},
      {"shipping untaxed by other taxes", 0, "", "", 0, "100", 0, "", "10", 0, {0, 1}, 100, 0, 0.5, 10, 110.5, 0, 100,
       0},
  };
  const auto money = [](double v) { return SharedLibrary::FormatAsCurrency(v, "$"); };
  for (const TotalsCase& c : cases) {
    SCOPED_TRACE(c.what);
    // One window serves all the cases, so every input is set each time, also to 0 or empty; a
    // value left from the case before would add to this one's totals.
    w->popHourlyRate()->SetListIndex(c.hourly);
    w->txtHours()->setText(c.hours);
    w->txtMinutes()->setText(c.minutes);
    w->popFlatRate()->SetListIndex(c.flat);
    w->txtFlatRateAmt()->setText(c.flatAmount);
    w->popProductList()->SetListIndex(c.product);
    w->txtQuantity()->setText(c.quantity);
    w->txtShippingCharge()->setText(c.shipping);
    w->popDiscount()->SetListIndex(c.discount);
    // Rows missing from the case are unchecked as well, so no tax stays on from an earlier case.
    for (int row = 0; row < w->lstTaxes()->RowCount(); ++row)
      w->lstTaxes()->SetCellCheck(row, 0, std::find(c.taxes.begin(), c.taxes.end(), row) != c.taxes.end());
    Tick(w);
    EXPECT_EQ(w->lblTotalHourlyRate()->text(), money(c.hourlyPart));
    EXPECT_EQ(w->lblTotalFlatRate()->text(), money(c.flatPart));
    EXPECT_EQ(w->lblTotalProduct()->text(), money(c.productPart));
    EXPECT_EQ(w->lblTotalEntryAmount()->text(), money(c.entry));
    EXPECT_EQ(w->lblTotalDiscount()->text(), money(c.discountTotal));
    EXPECT_EQ(w->lblTotalTax()->text(), money(c.tax));
    EXPECT_EQ(w->lblTotalShipping()->text(), money(c.shippingTotal));
    EXPECT_EQ(w->lblTotalFinal()->text(), money(c.finalTotal));
    EXPECT_NEAR(w->Ent->EntryTotal, c.entry, 1e-9);
    EXPECT_NEAR(w->Ent->DiscountTotal, c.discountTotal, 1e-9);
    EXPECT_NEAR(w->Ent->TaxTotal, c.tax, 1e-9);
    EXPECT_NEAR(w->Ent->ShippingCharge, c.shippingTotal, 1e-9);
    EXPECT_NEAR(w->Ent->FinalTotal, c.finalTotal, 1e-9);
  }
}

// A catalogue price of more decimals than cents is shown and billed as stored, each part taken
// to the cent once: 12.5 ft of pipe at 0.3333 is 4.17, not 12.5 at 0.33. A price of more
// decimals than the list shows is billed as stored too: 300 at 0.333333 is 100.00, not 99.99.
TEST_F(EntryWindowTotals, PricesOfFourDecimalsBillToTheCent) {
  Sqlite("INSERT INTO product(product_id, sku, product_name, active_flg, quantity, unit_price) VALUES"
         "(6, 'PIPE', 'Pipe', 'Y', 0, 0.3333), (7, 'WIRE', 'Wire', 'Y', 0, 1.9999), (8, 'BOLT', 'Bolt', 'Y', 0, 0.333333)");
  Sqlite("INSERT INTO flat_rate(flat_rate_id, flat_rate_name, flat_rate_amt, active_flg) VALUES (3, 'Cut', 10.1234, 'Y')");
  // SetUp opened the window before these rows existed. It is closed and opened anew so that the
  // lists include them.
  w->close();
  QApplication::processEvents();
  w = OpenNew();
  ASSERT_NE(w, nullptr);
  struct Priced {
    // item is the list's text, SKU, name and price parted by tabs. The price shows two to four
    // decimals: 2.5 as 2.50, 0.333333 as 0.3333.
    const char *sku, *quantity, *item;
    double part;
  };
  const Priced cases[] = {{"PIPE", "12.5", "PIPE\tPipe\t0.3333", 4.17},
                          {"WIRE", "3", "WIRE\tWire\t1.9999", 6.00},
                          {"BOLT", "300", "BOLT\tBolt\t0.3333", 100.00},
                          {"W-1", "3", "W-1\tWidget\t2.50", 7.50}};
  for (const Priced& c : cases) {
    SCOPED_TRACE(c.sku);
    w->txtSKU()->setText(c.sku);
    w->txtQuantity()->setText(c.quantity);
    Tick(w);
    EXPECT_EQ(w->popProductList()->Text(), c.item);
    EXPECT_EQ(w->lblTotalProduct()->text(), SharedLibrary::FormatAsCurrency(c.part, "$"));
    EXPECT_NEAR(w->Ent->EntryTotal, c.part, 1e-9);
  }
  // The SKU must be cleared before the product is unset: an empty SKU selects the product without
  // one, which would add its 4.00 three times to the flat rate checked below.
  w->txtSKU()->clear();
  w->popProductList()->SetListIndex(0);
  // Finds the new rate by its name, so the test doesn't depend on where the list puts it.
  for (int i = 0; i < w->popFlatRate()->ListCount(); ++i)
    if (w->popFlatRate()->List(i).startsWith("Cut")) w->popFlatRate()->SetListIndex(i);
  Tick(w);
  EXPECT_EQ(w->popFlatRate()->Text(), "Cut\t:\t10.1234");
  EXPECT_NEAR(w->Ent->EntryTotal, 10.12, 1e-9);
}

// Choosing item 0 again has to undo both effects of a preset rate, the disabled fields and the
// grey labels.
TEST_F(EntryWindowTotals, PresetFlatRateGreysAndDisablesTheManualFields) {
  Tick(w);
  EXPECT_TRUE(w->txtFlatRate()->isEnabled());
  EXPECT_TRUE(w->txtFlatRateAmt()->isEnabled());
  EXPECT_EQ(w->lblFlatRateText()->palette().color(QPalette::WindowText), QColor(0, 0, 0));
  w->popFlatRate()->SetListIndex(1);
  Tick(w);
  EXPECT_FALSE(w->txtFlatRate()->isEnabled());
  EXPECT_FALSE(w->txtFlatRateAmt()->isEnabled());
  EXPECT_EQ(w->lblFlatRateText()->palette().color(QPalette::WindowText), QColor(127, 127, 127));
  EXPECT_EQ(w->lblFlatRateAmt()->palette().color(QPalette::WindowText), QColor(127, 127, 127));
  w->popFlatRate()->SetListIndex(0);
  Tick(w);
  EXPECT_TRUE(w->txtFlatRateAmt()->isEnabled());
  EXPECT_EQ(w->lblFlatRateAmt()->palette().color(QPalette::WindowText), QColor(0, 0, 0));
}

// The labels are the memory: a tick that sees nothing new leaves the entry's totals alone, and
// a change of the currency setting relabels everything at the next tick.
TEST_F(EntryWindowTotals, OnlyANoticedChangeRewritesTheEntry) {
  w->popHourlyRate()->SetListIndex(2);
  w->txtHours()->setText("2");
  Tick(w);
  EXPECT_NEAR(w->Ent->EntryTotal, 80, 1e-9);
  // 999 is a marker no calculation here would give; if it survives a tick, that tick did not write
  // the entry.
  w->Ent->EntryTotal = 999;
  Tick(w);
  EXPECT_EQ(w->Ent->EntryTotal, 999);
  // Too small to show in cents: still nothing noticed.
  w->txtHours()->setText("2.00001");
  Tick(w);
  EXPECT_EQ(w->Ent->EntryTotal, 999);

  // The new sign alters the label texts though no amount changed, and that is enough to replace
  // the 999 with the calculated total.
  SharedLibrary::Pref->UpdatePreference("currency", "€");
  Tick(w);
  EXPECT_EQ(w->lblTotalHourlyRate()->text(), "€80.00");
  EXPECT_TRUE(w->lblTotalFinal()->text().startsWith("€"));
  EXPECT_TRUE(w->lblTotalShipping()->text().startsWith("€"));
  EXPECT_EQ(w->Ent->EntryTotal, 80) << "80.0004 to the cent";
}

TEST_F(EntryWindowTotals, TypedSkuSelectsItsProduct) {
  struct Case {
    QString typed;
    QString selected;  // the item's text, "" for unchanged
  };
  // The cases run in order on one window. A SKU matches as a whole and in any case, so "big" finds
  // BIG, while "BI" matches nothing and leaves W-1 from the row before.
  const std::vector<Case> cases = {
      {"big", "BIG\tMachine\t1,250.00"},  {"W-1", "W-1\tWidget\t2.50"},  {"w-1", "W-1\tWidget\t2.50"},
      {"BI", "W-1\tWidget\t2.50"},        {"", "\tLoose part\t4.00"},     {"none", "None"},
      {"OLD", "None"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    w->txtSKU()->setText(c.typed);
    EXPECT_EQ(w->popProductList()->Text(), c.selected);
  }
  // The quantity is still empty and counts as one, so the total is the plain price.
  w->txtSKU()->setText("big");
  Tick(w);
  EXPECT_EQ(w->lblTotalProduct()->text(), "$1,250.00");
}

TEST_F(EntryWindowTotals, DiscountChoiceLoadsTheDiscount) {
  w->popDiscount()->SetListIndex(2);
  // Stops the test here on null, since the next line reads through the pointer.
  ASSERT_NE(w->Ent->DiscountPtr, nullptr);
  EXPECT_EQ(w->Ent->DiscountPtr->Percentage, 10);
  w->popDiscount()->SetListIndex(0);
  EXPECT_EQ(w->Ent->DiscountPtr, nullptr);
  // A discount named "None" in any case is no discount; one that vanished leaves none.
  w->popDiscount()->Add("NONE", 1);
  // The two added rows follow items 0 to 2, so they are items 3 and 4.
  w->popDiscount()->SetListIndex(3);
  EXPECT_EQ(w->Ent->DiscountPtr, nullptr);
  w->popDiscount()->Add("Gone", 77);
  w->popDiscount()->SetListIndex(4);
  EXPECT_EQ(w->Ent->DiscountPtr, nullptr);
  // Exactly one message: the "NONE" row was not looked up and reported as missing.
  EXPECT_EQ(messages->Texts(), QStringList({"Discount with ID 77 was not found"}));
}

// Grouped prices and typed amounts follow the locale's separators.
TEST_F(EntryWindowTotals, DecimalCommaLocale) {
  // The lists format their prices when a window opens, so SetUp's window goes and a new one is
  // made under the German locale.
  delete w;
  const QLocale previous;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  w = OpenNew();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->popHourlyRate()->List(1), "Expert\t:\t62,5");
  EXPECT_EQ(w->popProductList()->List(2), "BIG\tMachine\t1.250,00");
  w->popHourlyRate()->SetListIndex(1);
  w->txtHours()->setText("1");
  w->txtMinutes()->setText("30");
  w->popProductList()->SetListIndex(2);
  w->txtQuantity()->setText("1,5");
  w->lstTaxes()->SetCellCheck(2, 0, false);
  Tick(w);
  // 1.5 hours at 62.50 is 93.75 and 1.5 machines at 1,250.00 is 1,875.00, together 1,968.75. The
  // locale changes the separators, not the currency sign.
  EXPECT_EQ(w->lblTotalEntryAmount()->text(), "$1.968,75");
  EXPECT_NEAR(w->Ent->EntryTotal, 1968.75, 1e-9);
  // The default locale belongs to the whole process, so later tests would format in German without
  // this.
  QLocale::setDefault(previous);
}

}  // namespace

namespace {

// A message box runs an event loop; the timer must not tick inside the handler that shows it.
TEST_F(EntryWindowTotals, NoTickRunsWhileTheSaveShowsAMessage) {
  w->popHourlyRate()->SetListIndex(2);
  w->txtHours()->setText("2");
  // Text that is no date makes the save show its message.
  w->txtDate()->setText("no date");
  QString shownDuringTheBox;
  messages->whileShown = [&] {
    // Keeps events running long enough for a tick to show up in the label, if one could run.
    QTest::qWait(600);
    shownDuringTheBox = w->lblTotalHourlyRate()->text();
  };
  w->btnAction()->click();
  // The handler refers to locals of this test, so it must not stay behind.
  messages->whileShown = nullptr;
  EXPECT_EQ(shownDuringTheBox, "$0.00");
  Tick(w);
  // Ticks work again once the click has returned: 2 hours at 40.
  EXPECT_EQ(w->lblTotalHourlyRate()->text(), "$80.00");
}

}  // namespace
