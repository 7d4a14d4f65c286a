/*
 * Tests the five setup windows for taxes, hourly rates, flat rates, products and sales
 * representatives against a real SQLite database. Each test puts rows in place, opens a window by
 * its command, works its fields and buttons, and compares the list, the messages and the tables.
 * Two points of time run through the tests: Create and Delete write at once, while a modified or
 * inactivated record stays in memory and is written when the window closes. The list is filled at
 * opening and does not follow later changes in the database, which several tests use by changing
 * tables behind an open window.
 */
#include "controls/IDHolderListBox.h"
#include "controls/MyCheckbox.h"
#include "controls/MyEditField.h"
#include "controls/MyRadioButton.h"
#include "db/Connection.h"
#include "tests/records/RecordsFixture.h"
#include "frame/WindowFactory.h"
#include "frame/WindowList.h"
#include "windows/setup/SetupWindows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QElapsedTimer>
#include <cstdio>

using namespace testsupport;

namespace {

// Opens windows by their command and finds them again in the window list by type, so the tests go
// through the same path as the menus' commands. CatalogueSetup is the common type of all five
// windows; the tests that loop over them use it.
class SetupWindows : public RecordsTest {
protected:
  void SetUp() override {
    RecordsTest::SetUp();
    // Each sequence starts at 100, so the first identifier issued is 101. The expected identifiers
    // in the tests below count from there.
    for (const char* name : {"tax", "hour_rate", "flat_rate", "product", "sales_rep"})
      Sqlite(QStringLiteral("INSERT OR REPLACE INTO sequence VALUES('%1', 100)").arg(name));
  }
  void TearDown() override {
    // Windows are closed before the base takes its part down, because closing one writes its
    // pending changes and still needs what the base has set up.
    CloseAll();
    RecordsTest::TearDown();
  }
  void CloseAll() {
    // The limit of 20 rounds ends the loop if the front window does not close; without it such a
    // window would hang the whole run.
    for (int guard = 0; WindowList::Front() && guard < 20; ++guard) WindowList::Front()->close();
    QApplication::processEvents();
  }

  // Runs the command and returns the first open window of type W, or null if there is none. When W
  // is CatalogueSetup any setup window matches, so a test that opens several in turn has to close
  // each before the next, or it would be given the earlier one.
  template <class W>
  W* Open(const char* command) {
    EXPECT_TRUE(WindowFactory::OpenNamed(QString::fromLatin1(command)));
    QApplication::processEvents();
    for (int i = 0; i < WindowList::WindowCount(); ++i)
      if (auto* w = dynamic_cast<W*>(WindowList::Window(i))) return w;
    return nullptr;
  }
  template <class W>
  int Count() const {
    // The comparison adds 1 for a window of type W and 0 for any other. Counting by CatalogueSetup
    // therefore tells whether any setup window is still open.
    int n = 0;
    for (int i = 0; i < WindowList::WindowCount(); ++i) n += dynamic_cast<W*>(WindowList::Window(i)) != nullptr;
    return n;
  }

  // Gives each row as its cells joined by bars, so two bars in a row mean an empty cell:
  // "Alpha|3||Y" has no mark in the Default column.
  static QStringList Rows(const IDHolderListBox* list) {
    QStringList rows;
    for (int r = 0; r < list->RowCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < list->ColumnCount(); ++c) cells << list->Cell(r, c);
      rows << cells.join('|');
    }
    return rows;
  }
  static void Type(MyEditField* field, const QString& text) { field->setText(text); }
  // A disabled button ignores click(), so a test that clicks one sees nothing happen, as a user
  // would.
  static void Click(QAbstractButton* button) { button->click(); }

  // Each tax stands for one case: a plain percentage that is the default, an inactive one, one
  // with both a negative percentage and a flat part and a lower-case flag, one with no rate at
  // all, and one with a flat rate only. They are not inserted in the order of their names, so the
  // list's sorting shows.
  void TaxFixture() {
    Sqlite(
        "INSERT INTO tax(tax_id,tax_name,tax_shipping_flg,active_flg,default_flg,tax_percentage,tax_flat_rate) VALUES"
        "(1,'State','Y','Y','Y',8.25,0),(2,'Old','N','N','N',5,0),(3,'County','N','y','N',-2,1.5),"
        "(4,'Zero','N','Y','N',0,0),(5,'Alpha','N','Y','N',0,3)");
  }
};

// The rectangle is x, y, width and height within the window's content. Lists and other controls
// without a text of their own have an empty caption, and "checked" is compared only for controls
// that can be checked.
struct ControlRow {
  const char* name;
  QRect rect;
  QString caption;
  bool checked;  // check boxes and radio buttons
};

// The expected layout of one window. The tab order names only the controls that take part in it,
// so labels are missing there though they stand among the controls.
struct WindowCase {
  const char* command;
  QString title;
  QSize size;
  std::vector<ControlRow> controls;  // in creation order
  QStringList tabOrder;
  QStringList headings;
};

// The controls must stay in the order in which the window lists them, since the layout test
// compares by position: adding a control in the middle of a window means adding its row at the
// same place here. The screenshot test uses the same table for its commands.
std::vector<WindowCase> WindowCases() {
  const QString hide = "Hide inactive items";
  return {
      {"SetupTaxes", "Tax Setup", {660, 382},
       {{"txtTaxName", {419, 33, 220, 22}, "", false}, {"lblLabels0", {419, 14, 220, 21}, "Tax Name", false},
        {"txtTaxRate", {419, 84, 84, 22}, "", false}, {"lblLabels1", {419, 65, 220, 21}, "Tax Rate", false},
        {"btnAction", {539, 340, 100, 20}, "Close", false}, {"btnCreate", {419, 210, 100, 20}, "Create", false},
        {"btnModify", {419, 242, 100, 20}, "Modify", false}, {"btnDelete", {419, 274, 100, 20}, "Delete", false},
        {"chkActive", {419, 170, 220, 20}, "Active", true}, {"chkHideInactive", {20, 340, 310, 20}, hide, true},
        {"lstTaxes", {20, 14, 380, 322}, "", false},
        {"chkApplyDefault", {419, 124, 234, 18}, "Apply by default to all new entries", false},
        {"rdoRateType0", {515, 76, 124, 14}, "Percentage", true},
        {"rdoRateType1", {515, 98, 124, 14}, "Flat Rate", false},
        {"chkTaxShippingCharge", {419, 147, 220, 20}, "Tax Shipping Charges", false}},
       {"txtTaxName", "txtTaxRate", "btnAction", "btnCreate", "btnModify", "btnDelete", "chkActive",
        "chkHideInactive", "lstTaxes", "chkApplyDefault", "rdoRateType0", "rdoRateType1", "chkTaxShippingCharge"},
       {"Name", "Rate", "Default", "Active"}},
      {"SetupHourRates", "Hourly Rate Setup", {590, 382},
       {{"txtHourlyRateName", {349, 33, 220, 22}, "", false},
        {"lblLabels0", {349, 14, 220, 21}, "Hourly Rate Name", false},
        {"txtHourlyRate", {349, 84, 84, 22}, "", false},
        {"lblLabels1", {349, 65, 220, 21}, "Hourly Rate Amount", false},
        {"btnAction", {469, 340, 100, 20}, "Close", false}, {"btnCreate", {349, 170, 100, 20}, "Create", false},
        {"btnModify", {349, 202, 100, 20}, "Modify", false}, {"btnDelete", {349, 234, 100, 20}, "Delete", false},
        {"chkActive", {349, 118, 220, 20}, "Active", true}, {"chkHideInactive", {20, 340, 310, 20}, hide, true},
        {"lstHourlyRates", {20, 14, 310, 322}, "", false}},
       {"txtHourlyRateName", "txtHourlyRate", "btnAction", "btnCreate", "btnModify", "btnDelete", "chkActive",
        "chkHideInactive", "lstHourlyRates"},
       {"Name", "Rate", "Active"}},
      {"SetupFlatRates", "Flat Rate Setup", {590, 382},
       {{"txtFlatRateName", {349, 33, 220, 22}, "", false}, {"lblLabels0", {349, 14, 220, 21}, "Flat Rate Name", false},
        {"txtFlatRate", {349, 84, 84, 22}, "", false}, {"lblLabels1", {349, 65, 220, 21}, "Flat Rate Amount", false},
        {"btnAction", {469, 340, 100, 20}, "Close", false}, {"btnCreate", {349, 170, 100, 20}, "Create", false},
        {"btnModify", {349, 202, 100, 20}, "Modify", false}, {"btnDelete", {349, 234, 100, 20}, "Delete", false},
        {"chkActive", {349, 118, 220, 20}, "Active", true}, {"chkHideInactive", {20, 340, 310, 20}, hide, true},
        {"lstFlatRates", {20, 14, 310, 322}, "", false}},
       {"txtFlatRateName", "txtFlatRate", "btnAction", "btnCreate", "btnModify", "btnDelete", "chkActive",
        "chkHideInactive", "lstFlatRates"},
       {"Name", "Rate", "Active"}},
      {"SetupProducts", "Product Setup", {660, 382},
       {{"txtProductName", {420, 33, 220, 22}, "", false}, {"txtSKU", {420, 84, 84, 22}, "", false},
        {"txtUnitPrice", {520, 84, 84, 22}, "", false}, {"lblLabels0", {420, 14, 220, 21}, "Product Name", false},
        {"lblLabels1", {420, 65, 84, 21}, "SKU", false}, {"btnAction", {540, 340, 100, 20}, "Close", false},
        {"btnCreate", {420, 170, 100, 20}, "Create", false}, {"btnModify", {420, 202, 100, 20}, "Modify", false},
        {"btnDelete", {420, 234, 100, 20}, "Delete", false}, {"chkActive", {420, 118, 220, 20}, "Active", true},
        {"chkHideInactive", {20, 340, 310, 20}, hide, true}, {"lstProducts", {20, 14, 380, 322}, "", false},
        {"lblLabels2", {520, 65, 84, 21}, "Unit Price", false}},
       {"txtProductName", "txtSKU", "txtUnitPrice", "btnAction", "btnCreate", "btnModify", "btnDelete", "chkActive",
        "chkHideInactive", "lstProducts"},
       {"Name", "SKU", "Amount", "Active"}},
      {"SetupSalesRepresentatives", "Sales Representative Setup", {590, 382},
       {{"txtSalesRepName", {350, 33, 220, 22}, "", false}, {"lblLabels0", {350, 14, 220, 21}, "Sales Rep Name", false},
        {"txtSalesRepRate", {350, 84, 84, 22}, "", false}, {"lblLabels1", {350, 65, 220, 21}, "Commission", false},
        {"btnAction", {470, 340, 100, 20}, "Close", false}, {"btnCreate", {350, 171, 100, 20}, "Create", false},
        {"btnModify", {350, 203, 100, 20}, "Modify", false}, {"btnDelete", {350, 235, 100, 20}, "Delete", false},
        {"chkActive", {350, 126, 220, 20}, "Active", true}, {"chkHideInactive", {20, 340, 310, 20}, hide, true},
        {"lstSalesReps", {20, 14, 310, 322}, "", false}, {"rdoRateType0", {445, 77, 124, 14}, "Percentage", true},
        {"rdoRateType1", {445, 99, 124, 14}, "Flat Rate", false}},
       {"txtSalesRepName", "txtSalesRepRate", "btnAction", "btnCreate", "btnModify", "btnDelete", "chkActive",
        "chkHideInactive", "lstSalesReps", "rdoRateType0", "rdoRateType1"},
       {"Name", "Rate", "Active"}},
  };
}

// Asks for the kinds of control in turn and returns the text of the first that fits, or an empty
// text for the rest, such as a list.
QString CaptionOf(QWidget* control) {
  if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
  if (auto* button = qobject_cast<QAbstractButton*>(control)) return button->text();
  if (auto* field = qobject_cast<QLineEdit*>(control)) return field->text();
  return {};
}

TEST_F(SetupWindows, EachWindowHasItsControlsInPlaceAndInTabOrder) {
  for (const WindowCase& c : WindowCases()) {
    SCOPED_TRACE(c.command);
    // Opened through the common type, so the check at the end that no setup window is left also
    // protects the next pass from getting this window back.
    auto* window = Open<CatalogueSetup>(c.command);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Title(), c.title);
    EXPECT_EQ(window->Content()->size(), c.size);
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "fixed size";
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    const QList<QWidget*> controls = window->Controls();
    // This has to stop the test when the counts differ, because the loop below uses one index for
    // both lists.
    ASSERT_EQ(controls.size(), qsizetype(c.controls.size()));
    for (size_t i = 0; i < c.controls.size(); ++i) {
      const ControlRow& row = c.controls[i];
      QWidget* control = controls[qsizetype(i)];
      EXPECT_EQ(control->objectName(), row.name);
      // The position is mapped to the content, so a control nested in another widget is still
      // compared in the window's coordinates.
      EXPECT_EQ(QRect(control->mapTo(window->Content(), QPoint()), control->size()), row.rect) << row.name;
      EXPECT_EQ(CaptionOf(control), row.caption) << row.name;
      if (auto* box = qobject_cast<QAbstractButton*>(control); box && box->isCheckable()) {
        EXPECT_EQ(box->isChecked(), row.checked) << row.name;
      }
      // Labels and radio buttons use the smaller font of 10 pixels; everything else uses 12.
      const bool small = qobject_cast<QLabel*>(control) || qobject_cast<QRadioButton*>(control);
      EXPECT_EQ(control->font().pixelSize(), small ? 10 : 12) << row.name;
    }
    QStringList order;
    QWidget* first = window->findChild<QWidget*>(c.tabOrder.first());
    QWidget* w = first;
    // The focus chain is a ring, so the walk ends when it comes back to its first widget. The
    // limit of 40 names stops it if it does not come back there.
    do {
      if (w->focusPolicy() & Qt::TabFocus) order << w->objectName();
      w = w->nextInFocusChain();
    } while (w != first && order.size() < 40);
    // The chain may also hold widgets that are not in the table, such as the inner parts of a
    // control. They are dropped, so only the order among the listed controls counts.
    order.removeIf([&](const QString& name) { return !c.tabOrder.contains(name); });
    EXPECT_EQ(order, c.tabOrder);
    QStringList headings;
    for (int column = 0; column < window->List()->ColumnCount(); ++column) headings << window->List()->Heading(column);
    EXPECT_EQ(headings, c.headings);
    // With no row selected there is nothing to modify or delete, so both buttons start disabled.
    EXPECT_FALSE(window->ModifyButton()->isEnabled());
    EXPECT_FALSE(window->DeleteButton()->isEnabled());
    EXPECT_EQ(window->DefaultButton(), window->CloseButton());
    // Return presses "Close".
    QTest::keyClick(window->NameField(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(Count<CatalogueSetup>(), 0);
  }
}

TEST_F(SetupWindows, TheCommandShowsTheOpenWindowAndAfterClosingBuildsAFreshOne) {
  Sqlite("INSERT INTO hour_rate(hour_rate_id,hour_rate_name,active_flg,hour_rate_amount) VALUES(1,'Consulting','Y',90)");
  auto* first = Open<HourRates>("SetupHourRates");
  ASSERT_NE(first, nullptr);
  Type(first->NameField(), "typed");
  // The second rate is added behind the open window. The command must bring that window forward
  // with its one row and its typed text; only a window built after closing reads both rows.
  Sqlite("INSERT INTO hour_rate(hour_rate_id,hour_rate_name,active_flg,hour_rate_amount) VALUES(2,'Design','Y',70)");
  EXPECT_EQ(Open<HourRates>("SetupHourRates"), first);
  EXPECT_EQ(Count<HourRates>(), 1);
  EXPECT_EQ(first->NameField()->text(), "typed") << "shown unchanged";
  EXPECT_EQ(first->List()->RowCount(), 1) << "not loaded again";
  // Escape closes the window, and the events are run so that it is gone before the command is
  // given again.
  QTest::keyClick(first, Qt::Key_Escape);
  QApplication::processEvents();
  auto* second = Open<HourRates>("SetupHourRates");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->List()->RowCount(), 2);
  EXPECT_TRUE(second->NameField()->text().isEmpty());
}

TEST_F(SetupWindows, ListsActiveRecordsAndTogglesTheInactiveOnesFromMemory) {
  TaxFixture();
  auto* w = Open<Taxes>("SetupTaxes");
  ASSERT_NE(w, nullptr);
  // Old is hidden for its N, while County's lower-case y counts as active. County shows both of
  // its parts, "-2% + 1.5", Alpha shows its flat 3 without a sign, and Zero shows a bare 0.
  EXPECT_EQ(Rows(w->List()), QStringList({"Alpha|3||Y", "County|-2% + 1.5||y", "State|8.25%|X|Y", "Zero|0||Y"}));
  EXPECT_EQ(w->List()->SelCount(), 0);
  Sqlite("DELETE FROM tax");  // the toggle must not read the database
  Click(w->HideInactiveBox());
  EXPECT_EQ(Rows(w->List()),
            QStringList({"Alpha|3||Y", "County|-2% + 1.5||y", "Old|5%||N", "State|8.25%|X|Y", "Zero|0||Y"}));
  Click(w->HideInactiveBox());
  EXPECT_EQ(w->List()->RowCount(), 4);
  EXPECT_TRUE(messages->Texts().isEmpty()) << messages->Texts().join('\n').toStdString();
}

TEST_F(SetupWindows, SelectingFillsTheFieldsAndNoSelectionEmptiesOnlySome) {
  TaxFixture();
  auto* w = Open<Taxes>("SetupTaxes");
  ASSERT_NE(w, nullptr);
  struct Case {
    // The row is a place in the sorted list of active taxes: Alpha 0, County 1, State 2, Zero 3.
    int row;
    QString name, rate;
    bool percentage, isDefault, shipping, active;
  };
  // County has both a percentage and a flat part, and the percentage is the one shown. Zero has
  // neither, so it opens as a flat rate of 0.
  for (const Case& c : std::vector<Case>{{2, "State", "8.25", true, true, true, true},
                                         {1, "County", "-2", true, false, false, true},
                                         {3, "Zero", "0", false, false, false, true}}) {
    w->List()->SetListIndex(c.row);
    EXPECT_EQ(w->NameField()->text(), c.name);
    EXPECT_EQ(w->AmountField()->text(), c.rate) << c.name.toStdString();
    EXPECT_EQ(w->RateType(0)->Value(), c.percentage) << c.name.toStdString();
    EXPECT_EQ(w->RateType(1)->Value(), !c.percentage);
    EXPECT_EQ(w->ApplyDefaultBox()->Value(), c.isDefault);
    EXPECT_EQ(w->ShippingBox()->Value(), c.shipping);
    EXPECT_EQ(w->ActiveBox()->Value(), c.active);
  }
  EXPECT_TRUE(w->ModifyButton()->isEnabled());
  // State is selected again first because its percentage and its default mark are both on. After
  // Zero, where both are off, the two checks that these are kept would prove nothing.
  w->List()->SetListIndex(2);
  w->List()->SetListIndex(-1);
  EXPECT_TRUE(w->NameField()->text().isEmpty());
  EXPECT_TRUE(w->AmountField()->text().isEmpty());
  EXPECT_FALSE(w->ActiveBox()->Value());
  EXPECT_TRUE(w->RateType(0)->Value()) << "radios kept";
  EXPECT_TRUE(w->ApplyDefaultBox()->Value()) << "other boxes kept";
  EXPECT_FALSE(w->ModifyButton()->isEnabled());
}

TEST_F(SetupWindows, AFailedLoadShowsItsMessageOnceAndLeavesTheListEmpty) {
  // The table is renamed before the window opens, so the load itself fails. The window must still
  // open, with one message and an empty list.
  Sqlite("ALTER TABLE product RENAME TO product_gone");
  auto* w = Open<Products>("SetupProducts");
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(messages->Texts().size(), 1);
  EXPECT_TRUE(messages->Texts()[0].startsWith("Database Error: Could not load")) << messages->Texts()[0].toStdString();
  EXPECT_EQ(w->List()->RowCount(), 0);
}

TEST_F(SetupWindows, CreateRefusesAMissingNameOrAmountAndStoresTheRest) {
  const QString refusal = "You must have a name and non-zero rate before creating a new record";
  struct Case {
    QString name, sku, amount;
    QString stored;  // product_name|sku|unit_price|quantity|active_flg, or empty when refused
    QString message;  // the refusal, when not the missing amount's
  };
  // The amounts mark the borders of what is accepted: four decimals pass and five are refused, a
  // currency sign and grouping commas are dropped, and a negative price is allowed while zero is
  // not. The stored name loses its outer blanks, but the SKU keeps them, as " P-1 " shows.
  const std::vector<Case> cases = {
      {"  ", "", "5", ""},
      {"Pen", "", "", ""},
      {"Pen", "", "0", ""},
      {"Pen", "", "0.00", ""},
      {"Pen", "", "abc", "", "Amount: \"abc\" is not an amount"},
      {"Pen", "", "12abc", "", "Amount: \"12abc\" is not an amount"},
      {"Pen", "", "0.33335", "", "Amount: \"0.33335\" has more than 4 decimals"},  // shown, stored, billed alike
      {"Pen", "", "1e5", "", "Amount: \"1e5\" is not an amount"},
      {"Pen", "", "100000000", "", "Amount: \"100000000\" is more than 99,999,999.99"},
      {"  Pen  ", " P-1 ", "-5", "Pen| P-1 |-5.0|0|Y"},
      {"Desk", "D", "1,250.00", "Desk|D|1250.0|0|Y"},
      {"Lamp", "L", "$1,234.56", "Lamp|L|1234.56|0|Y"},
      {"Pipe", "P-2", "0.3333", "Pipe|P-2|0.3333|0|Y"},  // sold by the foot
      {"Pen", "", "37.045", "Pen||37.045|0|Y"},
  };
  auto* w = Open<Products>("SetupProducts");
  ASSERT_NE(w, nullptr);
  // Goes up only for the cases that are stored. Each stored row is looked up by this number, so
  // the test also shows that a refused entry uses up no identifier.
  int id = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount.toStdString());
    messages->shown.clear();
    Type(w->NameField(), c.name);
    Type(w->SkuField(), c.sku);
    Type(w->AmountField(), c.amount);
    // The focus is put on the amount first. Without that the name might have had it all along, and
    // the check that it returns to the name would be empty.
    w->AmountField()->setFocus();
    Click(w->CreateButton());
    if (c.stored.isEmpty()) {
      if (c.message.isEmpty()) {
        EXPECT_EQ(messages->Texts(), QStringList{refusal});
      } else {
        ASSERT_EQ(messages->Texts().size(), 1);
        // Only the first line of the message is compared, which leaves any further lines free to
        // change.
        EXPECT_EQ(messages->Texts().front().section('\n', 0, 0), c.message);
      }
      EXPECT_EQ(w->NameField()->text(), c.name) << "fields kept";
      continue;
    }
    ++id;
    EXPECT_TRUE(messages->Texts().isEmpty()) << messages->Texts().join('\n').toStdString();
    EXPECT_EQ(Sqlite(QString("SELECT product_name,sku,unit_price,quantity,active_flg FROM product WHERE product_id=%1")
                         .arg(id)),
              c.stored);
    EXPECT_TRUE(w->NameField()->text().isEmpty());
    EXPECT_TRUE(w->SkuField()->text().isEmpty());
    EXPECT_TRUE(w->AmountField()->text().isEmpty());
    EXPECT_EQ(w->List()->SelCount(), 0);
    EXPECT_EQ(w->focusWidget(), w->NameField()) << "focus back to the name";
  }
  // The list shows -5 and 1250 where the database prints -5.0 and 1250.0, since the column holds
  // real numbers. Refused entries left no row behind.
  EXPECT_EQ(Rows(w->List()), QStringList({"Pen| P-1 |-5|Y", "Desk|D|1250|Y", "Lamp|L|1234.56|Y", "Pipe|P-2|0.3333|Y",
                                          "Pen||37.045|Y"}))
      << "appended last";
  // A created record heads the record list, so a rebuild lists it first.
  Click(w->HideInactiveBox());
  // The toggle builds the list anew from the records in memory, and the newest one, kept at the
  // head, now comes first instead of last.
  EXPECT_EQ(Rows(w->List()).first(), "Pen||37.045|Y");
}

// Typed one after the other as a user fills a catalogue: each record comes out active, and
// with inactive items hidden (the default) each stays listed.
TEST_F(SetupWindows, RecordsCreatedInARowAreAllActiveAndListed) {
  struct Case {
    const char* command;
    const char* table;
    const char* key;
  };
  for (const Case& c : std::vector<Case>{{"SetupTaxes", "tax", "tax_id"},
                                         {"SetupHourRates", "hour_rate", "hour_rate_id"},
                                         {"SetupFlatRates", "flat_rate", "flat_rate_id"},
                                         {"SetupProducts", "product", "product_id"},
                                         {"SetupSalesRepresentatives", "sales_rep", "sales_rep_id"}}) {
    SCOPED_TRACE(c.command);
    auto* w = Open<CatalogueSetup>(c.command);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->HideInactiveBox()->Value());
    for (const QString& name : {QStringLiteral("First"), QStringLiteral("Second")}) {
      // Checked before each entry, because clearing the fields after the first Create must not
      // leave the box off. The second record would then be made inactive without anyone asking for
      // it.
      EXPECT_TRUE(w->ActiveBox()->Value()) << "before creating " << name.toStdString();
      Type(w->NameField(), name);
      // A percentage (the rate kinds open on it) stays within what a percentage may be.
      const bool percentage = QString(c.table) == "tax" || QString(c.table) == "sales_rep";
      // A percentage has an upper limit, so the two windows that open on that kind get 12.5 while
      // the amounts can be large.
      Type(w->AmountField(), percentage ? "12.5" : "1234567.89");
      Click(w->CreateButton());
    }
    // The flags are joined in the order of the identifiers, so "YY" says that exactly two records
    // were stored and that both are active.
    EXPECT_EQ(Sqlite(QStringLiteral("SELECT group_concat(active_flg, '') FROM (SELECT active_flg FROM %1 ORDER BY %2)")
                         .arg(c.table, c.key)),
              "YY");
    QStringList names;
    for (int row = 0; row < w->List()->RowCount(); ++row) names << w->List()->Cell(row, 0);
    EXPECT_EQ(names, QStringList({"First", "Second"}));
    // The first click shows everything and the second filters again, so a record that was listed
    // only because it had just been added would drop out here.
    Click(w->HideInactiveBox());
    Click(w->HideInactiveBox());
    EXPECT_EQ(w->List()->RowCount(), 2) << "both pass the filter again";
    w->close();
    QApplication::processEvents();
  }
  EXPECT_TRUE(messages->Texts().isEmpty()) << messages->Texts().join('\n').toStdString();
}

TEST_F(SetupWindows, CreateStoresTheRateKindChosen) {
  struct Case {
    bool flat;
    QString amount;
    QString stored;  // percentage|flat
    QString cell;
  };
  auto* taxes = Open<Taxes>("SetupTaxes");
  auto* reps = Open<SalesReps>("SetupSalesRepresentatives");
  ASSERT_TRUE(taxes && reps);
  // One number serves both tables: the two sequences start at 100, and each case creates one tax
  // and one sales representative, so they move in step.
  int id = 100;
  for (const Case& c : std::vector<Case>{{false, "8.25", "8.25|0.0", "8.25%"},
                                         {true, "8.25", "0.0|8.25", "8.25"},
                                         {false, "-2", "-2.0|0.0", "-2%"}}) {
    ++id;
    for (CatalogueSetup* w : std::initializer_list<CatalogueSetup*>{taxes, reps}) {
      // The kind is chosen before Create, which decides the column the figure goes to. The other
      // column is stored as 0, so 8.25 becomes either "8.25|0.0" or "0.0|8.25".
      w->RateType(c.flat ? 1 : 0)->SetValue(true);
      Type(w->NameField(), "Rate");
      Type(w->AmountField(), c.amount);
      Click(w->CreateButton());
      EXPECT_EQ(w->List()->Cell(w->List()->RowCount() - 1, 1), c.cell);
      // Selected again, it shows what was made: a negative percentage stays one.
      w->List()->SetListIndex(w->List()->RowCount() - 1);
      EXPECT_EQ(w->AmountField()->text(), c.amount);
      EXPECT_TRUE(w->RateType(c.flat ? 1 : 0)->Value()) << c.amount.toStdString();
    }
    EXPECT_EQ(Sqlite(QString("SELECT tax_percentage,tax_flat_rate FROM tax WHERE tax_id=%1").arg(id)), c.stored);
    EXPECT_EQ(Sqlite(QString("SELECT commission_percent,commission_flat FROM sales_rep WHERE sales_rep_id=%1").arg(id)),
              c.stored);
  }
  EXPECT_TRUE(messages->Texts().isEmpty()) << messages->Texts().join('\n').toStdString();
}

TEST_F(SetupWindows, AFailedInsertKeepsTheFieldsAndTheNextCreateGetsAHigherId) {
  // The trigger makes the database refuse each insert into this table while reading still works,
  // so the window opens normally and only Create fails.
  Sqlite("CREATE TRIGGER refuse BEFORE INSERT ON flat_rate BEGIN SELECT RAISE(ABORT, 'refused'); END");
  auto* w = Open<FlatRates>("SetupFlatRates");
  ASSERT_NE(w, nullptr);
  Type(w->NameField(), "Setup fee");
  Type(w->AmountField(), "40");
  Click(w->CreateButton());
  ASSERT_EQ(messages->Texts().size(), 1);
  EXPECT_TRUE(messages->Texts()[0].startsWith("Database Error: Could not create Flat Rate record"));
  EXPECT_EQ(w->NameField()->text(), "Setup fee");
  EXPECT_EQ(w->List()->RowCount(), 0);
  Sqlite("DROP TRIGGER refuse");
  // The fields still hold the text, so a second click is enough. The refused attempt had already
  // taken 101 and does not give it back, hence 102 in the table.
  Click(w->CreateButton());
  EXPECT_EQ(Sqlite("SELECT flat_rate_id, flat_rate_name FROM flat_rate"), "102|Setup fee");
}

TEST_F(SetupWindows, CreateStopsWithoutAnIdentifierAndNeverWritesIntoAnotherRecordsRow) {
  // The row is given identifier 101 by hand while the sequence stands at 100, so the next
  // identifier issued is one that the list already holds.
  Sqlite("INSERT INTO product(product_id,sku,product_name,active_flg,quantity,unit_price) VALUES(101,'S','Pen','Y',0,2)");
  auto* w = Open<Products>("SetupProducts");
  ASSERT_NE(w, nullptr);
  // The listed 101 is gone from the database, so the next identifier, 101, is stored again.
  Sqlite("DELETE FROM product");
  w->NameField()->setText("Ink");
  w->AmountField()->setText("4");
  w->CreateButton()->click();
  ASSERT_EQ(messages->Texts().size(), 1);
  EXPECT_TRUE(messages->Texts()[0].startsWith("Could not add the row: Ink")) << messages->Texts()[0].toStdString();
  // The list refuses a second row with the same identifier and keeps Pen as it was, so the new
  // name does not end up in another record's row.
  EXPECT_EQ(Rows(w->List()), QStringList{"Pen|S|2|Y"});
  // No identifier can be issued: nothing is stored and no row with identifier 0 appears.
  Sqlite("ALTER TABLE sequence RENAME TO sequence_gone");
  messages->shown.clear();
  w->NameField()->setText("Ink");
  w->AmountField()->setText("4");
  w->CreateButton()->click();
  EXPECT_EQ(messages->Texts().size(), 1);
  EXPECT_EQ(w->List()->RowCount(), 1);
  EXPECT_EQ(w->NameField()->text(), "Ink");
  // The one row left in the table is the Ink stored by the first Create under 101. The second
  // attempt, which got no identifier, added nothing.
  EXPECT_EQ(Sqlite("SELECT group_concat(product_id) FROM product"), "101");
}

TEST_F(SetupWindows, DeleteRemovesUnusedRecordsAtOnceAndOffersInactiveForUsedOnes) {
  Sqlite("INSERT INTO hour_rate(hour_rate_id,hour_rate_name,active_flg,hour_rate_amount) VALUES(1,'A','Y',10),(2,'B','Y',20),(3,'C','Y',30),(4,'D','Y',40)");
  // Only rate 4, D, is used by an entry, so it is the one that brings up the question. The others
  // go without one.
  Sqlite("INSERT INTO entry(entry_id, hour_rate_id) VALUES(1, 4)");
  auto* w = Open<HourRates>("SetupHourRates");
  ASSERT_NE(w, nullptr);
  struct Case {
    int row;
    std::optional<bool> answer;  // the question's answer, when one is asked
    QStringList rows;
    int selected;
    QString stored;  // ids and flags in the database
  };
  // The rows name places in the list as the case before left it. After B is deleted, C stands at 1
  // and D at 2; after C is deleted, D moves up to 1 and is selected there. D stays listed as N
  // although inactive items are hidden, because the list is not filtered again at that moment.
  const std::vector<Case> cases = {
      {1, {}, {"A|10|Y", "C|30|Y", "D|40|Y"}, 1, "1Y,3Y,4Y"},           // the middle: the next row selected
      {2, false, {"A|10|Y", "C|30|Y", "D|40|Y"}, 2, "1Y,3Y,4Y"},        // in use, Cancel
      {2, true, {"A|10|Y", "C|30|Y", "D|40|N"}, 2, "1Y,3Y,4Y"},         // in use, OK: saved at close
      {1, {}, {"A|10|Y", "D|40|N"}, 1, "1Y,4Y"},                        // next to last: the new last row
      {1, false, {"A|10|Y", "D|40|N"}, 1, "1Y,4Y"},                     // inactive but still in use
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    messages->shown.clear();
    // The answer is queued before the click, as the question is put and answered while the click
    // is being handled.
    if (c.answer) messages->answers.push_back(*c.answer);
    w->List()->SetListIndex(c.row);
    Click(w->DeleteButton());
    EXPECT_EQ(messages->shown.size(), c.answer ? 1u : 0u);
    EXPECT_EQ(Rows(w->List()), c.rows);
    EXPECT_EQ(w->List()->ListIndex(), c.selected);
    // D is still stored as Y after the question was answered with OK, since the mark is only in
    // memory until the window closes.
    EXPECT_EQ(Sqlite("SELECT group_concat(hour_rate_id || active_flg, ',') FROM hour_rate"), c.stored);
  }
  w->List()->SetListIndex(0);
  Click(w->DeleteButton());
  // With the entry gone D is no longer in use, so this delete needs no answer and removes the last
  // row.
  Sqlite("DELETE FROM entry");
  w->List()->SetListIndex(0);
  Click(w->DeleteButton());
  EXPECT_EQ(w->List()->RowCount(), 0);
  EXPECT_EQ(w->List()->SelCount(), 0) << "the only row gone: none selected";
  w->close();
  // D was marked inactive earlier and that change had not been written. Closing must not bring the
  // deleted record back by saving it.
  EXPECT_EQ(Sqlite("SELECT count(*) FROM hour_rate"), "0");
}

TEST_F(SetupWindows, DeleteMarkedInactiveIsWrittenAtCloseAndAFailedCheckDoesNothing) {
  Sqlite("INSERT INTO product(product_id,sku,product_name,active_flg,quantity,unit_price) VALUES(1,'S','Pen','Y',0,2)");
  Sqlite("INSERT INTO entry(entry_id, product_id) VALUES(1, 1)");
  auto* w = Open<Products>("SetupProducts");
  ASSERT_NE(w, nullptr);
  messages->answers.push_back(true);
  w->List()->SetListIndex(0);
  Click(w->DeleteButton());
  EXPECT_EQ(Sqlite("SELECT active_flg FROM product"), "Y");
  // Without this table the check for use cannot be made. The window must then do nothing at all:
  // it neither deletes the product nor offers to make it inactive, and the one message shown is
  // not a question.
  Sqlite("ALTER TABLE entry RENAME TO entry_gone");
  messages->shown.clear();
  Click(w->DeleteButton());
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_FALSE(messages->shown[0].question);
  EXPECT_TRUE(messages->shown[0].text.startsWith("Database Error: Could not check if this product is being used"));
  EXPECT_EQ(w->List()->RowCount(), 1);
  w->close();
  // The mark made before the failed check is still written at closing, so the failure did not lose
  // the earlier change.
  EXPECT_EQ(Sqlite("SELECT product_id, active_flg FROM product"), "1|N");
}

TEST_F(SetupWindows, DeletingARowGoneFromTheDatabaseRemovesItToo) {
  Sqlite("INSERT INTO sales_rep(sales_rep_id,sales_rep_name,active_flg,commission_percent,commission_flat) "
         "VALUES(1,'Ann','Y',5,0),(2,'Bob','Y',0,20)");
  auto* w = Open<SalesReps>("SetupSalesRepresentatives");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Rows(w->List()), QStringList({"Ann|5%|Y", "Bob|20|Y"}));
  // Ann is removed behind the open window. Deleting her there gives a message, yet her row goes as
  // well, because a row without a record would be of no use; Bob moves up to 0 and is selected.
  Sqlite("DELETE FROM sales_rep WHERE sales_rep_id=1");
  w->List()->SetListIndex(0);
  w->DeleteButton()->click();
  ASSERT_EQ(messages->Texts().size(), 1);
  EXPECT_TRUE(messages->Texts()[0].startsWith("sales_rep not found in database."));
  EXPECT_EQ(Rows(w->List()), QStringList{"Bob|20|Y"});
  EXPECT_EQ(w->List()->ListIndex(), 0);
}

// A rate of the percentage kind is read as a number, a flat rate as money to the cent; what
// either refuses names the field, quotes the text and stores nothing.
TEST_F(SetupWindows, ARateIsReadByTheRulesOfItsKind) {
  TaxFixture();
  auto* w = Open<Taxes>("SetupTaxes");
  ASSERT_NE(w, nullptr);
  struct Case {
    QString rate;
    bool flat;
    QString stored;   // tax_percentage|tax_flat_rate, or empty when refused
    QString message;  // the refusal's first line
  };
  // The same text can pass for one kind and fail for the other: "$7" is refused as a percentage
  // and stored as a flat 7. The limit of 1,000 is tried with 1001, and "1,5" is refused where a
  // comma does not group thousands.
  const std::vector<Case> cases = {
      {"7.125", false, "7.125|0.0", ""},
      {"7.125", true, "0.0|7.125", ""},
      {"7.12345", true, "", "Rate: \"7.12345\" has more than 4 decimals"},
      {"$7", false, "", "Rate: \"$7\" is not a number"},
      {"$7", true, "0.0|7.0", ""},
      {"1e3", false, "", "Rate: \"1e3\" is not a number"},
      {"1001", false, "", "Rate: \"1001\" is more than 1,000"},
      {"1,5", false, "", "Rate: \"1,5\" is not a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.rate + (c.flat ? " flat" : " percentage")).toStdString());
    messages->shown.clear();
    // Removes the record of the case before, so that the queries below see one row at most and a
    // refusal can be told by a count of 0.
    Sqlite("DELETE FROM tax WHERE tax_name = 'New'");
    Type(w->NameField(), "New");
    Type(w->AmountField(), c.rate);
    // The kind is set for every case, as the choice stays from one entry to the next.
    w->RateType(c.flat ? 1 : 0)->SetValue(true);
    Click(w->CreateButton());
    if (c.stored.isEmpty()) {
      ASSERT_EQ(messages->Texts().size(), 1);
      EXPECT_EQ(messages->Texts().front().section('\n', 0, 0), c.message);
      EXPECT_EQ(w->AmountField()->text(), c.rate) << "the text is kept";
      EXPECT_EQ(Sqlite("SELECT count(*) FROM tax WHERE tax_name = 'New'"), "0");
    } else {
      EXPECT_TRUE(messages->Texts().isEmpty()) << messages->Texts().join('\n').toStdString();
      EXPECT_EQ(Sqlite("SELECT tax_percentage, tax_flat_rate FROM tax WHERE tax_name = 'New'"), c.stored);
    }
  }
}

TEST_F(SetupWindows, ModifyChangesTheRecordInPlaceAndWritesAtClose) {
  TaxFixture();
  auto* w = Open<Taxes>("SetupTaxes");
  ASSERT_NE(w, nullptr);
  struct Case {
    QString name, rate;
    bool flat, isDefault, shipping, active;
    QString row;     // the row's cells
    QString stored;  // name|percentage|flat|default|shipping|active after closing
  };
  // Both cases change the same record, first to a percentage and then to a flat rate, and each
  // must clear the other column. The second also turns off each flag that the first turned on.
  // "6.50" is listed as 6.5%, and the outer blanks of the name are removed.
  const std::vector<Case> cases = {
      {" Alpha 2 ", "6.50", false, true, true, true, "Alpha 2|6.5%|X|Y", "Alpha 2|6.5|0.0|Y|Y|Y"},
      {"Alpha 3", "6.5", true, false, false, false, "Alpha 3|6.5||N", "Alpha 3|0.0|6.5|N|N|N"},
  };
  for (const Case& c : cases) {
    // Row 0 is the same record in both passes: neither the new name nor the inactive flag moves it
    // until the list is built again.
    w->List()->SetListIndex(0);  // Alpha
    Type(w->NameField(), c.name);
    Type(w->AmountField(), c.rate);
    w->RateType(c.flat ? 1 : 0)->SetValue(true);
    w->ApplyDefaultBox()->SetValue(c.isDefault);
    w->ShippingBox()->SetValue(c.shipping);
    w->ActiveBox()->SetValue(c.active);
    Click(w->ModifyButton());
    EXPECT_EQ(Rows(w->List()).first(), c.row);
    EXPECT_EQ(Sqlite("SELECT tax_name FROM tax WHERE tax_id=5"), "Alpha") << "nothing written before close";
  }
  messages->shown.clear();
  w->List()->SetListIndex(0);
  // A refused change must leave the record as the second case made it. The stored values checked
  // after closing are therefore those of that case, not a rate of 0.
  Type(w->AmountField(), "0");
  Click(w->ModifyButton());
  EXPECT_EQ(messages->Texts(), QStringList{"You must have a name and non-zero rate before modifying a record"});
  w->close();
  EXPECT_EQ(Sqlite("SELECT tax_name,tax_percentage,tax_flat_rate,default_flg,tax_shipping_flg,active_flg FROM tax "
                   "WHERE tax_id=5"),
            cases.back().stored);
  // State is the one default left. Marking Alpha as a default and taking the mark away again did
  // not touch State's own.
  EXPECT_EQ(Sqlite("SELECT count(*) FROM tax WHERE default_flg='Y'"), "1") << "other defaults untouched";
}

TEST_F(SetupWindows, ModifyOfARecordInUseReplacesItOnlyWhenTheReplacementIsStored) {
  Sqlite("INSERT INTO flat_rate(flat_rate_id,flat_rate_name,active_flg,flat_rate_amt) VALUES(1,'Old','Y',10),(2,'Gone','N',5)");
  // Both rates are in use. Changing an active one means making a replacement and retiring the old
  // record, so that existing entries keep their rate; the inactive one can be changed where it is.
  Sqlite("INSERT INTO entry(entry_id, flat_rate_id) VALUES(1, 1),(2, 2)");
  auto* w = Open<FlatRates>("SetupFlatRates");
  ASSERT_NE(w, nullptr);
  // Refused replacement: the old record stays active.
  Sqlite("CREATE TRIGGER refuse BEFORE INSERT ON flat_rate BEGIN SELECT RAISE(ABORT, 'refused'); END");
  messages->answers.push_back(true);
  w->List()->SetListIndex(0);
  Type(w->AmountField(), "12");
  Click(w->ModifyButton());
  // The insert of the replacement was refused, so the old record must not be retired: that would
  // leave no active rate at all.
  EXPECT_EQ(Rows(w->List()), QStringList({"Old|10|Y"}));
  Sqlite("DROP TRIGGER refuse");
  // Accepted: the new record at once, the old one inactive at close.
  messages->answers.push_back(true);
  // The name and the new amount are still in the fields, so the same click is simply repeated. The
  // list then shows the old record as inactive and the new one after it.
  Click(w->ModifyButton());
  EXPECT_EQ(Rows(w->List()), QStringList({"Old|10|N", "Old|12|Y"}));
  // The replacement has 102 because the refused attempt had used 101. Record 1 is still Y here and
  // turns to N only at closing.
  EXPECT_EQ(Sqlite("SELECT group_concat(flat_rate_id||active_flg||flat_rate_amt, ',') FROM flat_rate"),
            "1Y10.0,2N5.0,102Y12.0");
  // An inactive record in use is changed without a question.
  Click(w->HideInactiveBox());
  // The toggle has built the list anew with the inactive records in it, so the row is looked up
  // instead of assumed.
  const int gone = Rows(w->List()).indexOf("Gone|5|N");
  ASSERT_GE(gone, 0);
  w->List()->SetListIndex(gone);
  Type(w->AmountField(), "6");
  messages->shown.clear();
  Click(w->ModifyButton());
  EXPECT_TRUE(messages->shown.empty());
  w->close();
  // Record 2 keeps its identifier and its flag and has the new amount, so it was changed in place
  // and not replaced.
  EXPECT_EQ(Sqlite("SELECT group_concat(flat_rate_id||active_flg||flat_rate_amt, ',') FROM flat_rate"),
            "1N10.0,2N6.0,102Y12.0");
}

TEST_F(SetupWindows, ASaveThatFailsAtCloseIsReportedAndTheOthersAreStillSaved) {
  TaxFixture();
  auto* w = Open<Taxes>("SetupTaxes");
  ASSERT_NE(w, nullptr);
  // Both changes wait in memory. Alpha's record is then removed, which makes its save fail at
  // closing while County's can still succeed.
  for (int row : {0, 1}) {  // Alpha, County
    w->List()->SetListIndex(row);
    Type(w->AmountField(), "7");
    Click(w->ModifyButton());
  }
  Sqlite("DELETE FROM tax WHERE tax_id=5");  // Alpha, gone elsewhere
  messages->shown.clear();
  w->close();
  QStringList texts = messages->Texts();
  // One failed save gives two messages, the reason and then the name of the record that was not
  // saved. County adds none.
  ASSERT_EQ(texts.size(), 2);
  EXPECT_TRUE(texts[0].startsWith("Tax not found in database."));
  EXPECT_EQ(texts[1], "Count not save changes to: Alpha");
  // County had a percentage of -2 and a flat part of 1.5. Selecting it chose the percentage kind,
  // so the change wrote 7 there and set the flat part to 0.
  EXPECT_EQ(Sqlite("SELECT tax_percentage, tax_flat_rate FROM tax WHERE tax_id=3"), "7.0|0.0")
      << "County's -2 % bills: it is a percentage";
}

TEST_F(SetupWindows, EveryWayOfClosingSavesTheChanges) {
  Sqlite("INSERT INTO sales_rep(sales_rep_id,sales_rep_name,active_flg,commission_percent,commission_flat) VALUES(1,'Ann','Y',5,0)");
  const std::vector<std::pair<const char*, std::function<void(QWidget*)>>> ways = {
      {"Close", [](QWidget* w) { Click(static_cast<CatalogueSetup*>(w)->CloseButton()); }},
      {"close box", [](QWidget* w) { w->close(); }},
      {"Escape", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }},
      {"Ctrl+.", [](QWidget* w) {
         // The command key counts as held only while this object lives, which is until the end of
         // the lambda, so the later checks do not see it.
         ScopedKeyboard keyboard;
         keyboard->command = true;
         QTest::keyClick(w, Qt::Key_Period, Qt::ControlModifier);
       }},
  };
  // Raised before each use, so the four ways store 11, 12, 13 and 14. A way that closed without
  // saving would leave the figure of the one before and fail the comparison.
  int pct = 10;
  for (const auto& [way, close] : ways) {
    SCOPED_TRACE(way);
    auto* w = Open<SalesReps>("SetupSalesRepresentatives");
    ASSERT_NE(w, nullptr);
    w->List()->SetListIndex(0);
    Type(w->AmountField(), QString::number(++pct));
    Click(w->ModifyButton());
    close(w);
    QApplication::processEvents();
    EXPECT_EQ(Count<SalesReps>(), 0);
    EXPECT_EQ(Sqlite("SELECT commission_percent FROM sales_rep"), QString::number(pct) + ".0");
  }
}

TEST_F(SetupWindows, Screenshots) {
  const QString dir = qEnvironmentVariable("TABRIX_SCREENSHOT_DIR");
  if (dir.isEmpty()) GTEST_SKIP() << "taken under Xvfb only";
  TaxFixture();
  for (const WindowCase& c : WindowCases()) {
    auto* w = Open<CatalogueSetup>(c.command);
    ASSERT_NE(w, nullptr);
    // Gives the window time to be drawn before its picture is taken.
    QTest::qWait(200);
    EXPECT_TRUE(w->grab().save(dir + "/setup-" + c.command + ".png"));
    w->close();
    QApplication::processEvents();
  }
}

}  // namespace

namespace {

// A large catalogue lists every product and finds one in use among 200,000 entries; the
// timings are printed for the record (the waits are measured by the benches).
TEST_F(SetupWindows, LargeCatalogueOpensAndTogglesWhole) {
  // Makes 10,000 products in one statement. Even numbers are active and odd ones are not, so 5,000
  // are listed at first and all 10,000 after the toggle.
  Sqlite("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
         "INSERT INTO product(product_id,sku,product_name,active_flg,quantity,unit_price) "
         "SELECT i, 'S' || i, printf('Product %05d', i), CASE i % 2 WHEN 0 THEN 'Y' ELSE 'N' END, 0, i / 4.0 FROM n");
  // The remainder spreads the 200,000 entries evenly, 20 to a product. Product 4242 is used by
  // entries 4241, 14241 and so on, so the check below must find it in use.
  Sqlite("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200000) "
         "INSERT INTO entry(entry_id, product_id) SELECT i, i % 10000 + 1 FROM n");
  QElapsedTimer timer;
  timer.start();
  {
    // The block ends the connection before the time is taken, so the first figure covers the whole
    // bare read and the connection is gone when the window opens.
    Connection conn(QStringLiteral("bare select"));
    conn.Query(QStringLiteral("SELECT * FROM product ORDER BY product_name"));
    ASSERT_FALSE(conn.Error());
  }
  // restart() returns the time since the last start and begins again at 0, so each figure covers
  // only the step before it. The row count checks in between fall into the step that follows.
  const qint64 bare = timer.restart();
  auto* w = Open<Products>("SetupProducts");
  ASSERT_NE(w, nullptr);
  const qint64 open = timer.restart();
  EXPECT_EQ(w->List()->RowCount(), 5000);
  w->HideInactiveBox()->click();
  const qint64 toggle = timer.restart();
  EXPECT_EQ(w->List()->RowCount(), 10000);
  // A check that fails gives no value and is taken as not in use, so the test fails then instead
  // of passing by accident.
  const bool used = Product().UsedCheck(4242).value_or(false);
  const qint64 usedCheck = timer.restart();
  EXPECT_TRUE(used);
  std::printf("bare select %lld ms, open %lld ms, toggle %lld ms, in-use check %lld ms\n", bare, open, toggle,
              usedCheck);
}

}  // namespace
