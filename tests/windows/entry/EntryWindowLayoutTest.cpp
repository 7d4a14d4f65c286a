/*
 * Checks a newly built Entry window against tables of expected rectangles, texts and states, one
 * table for controls found by object name and one for the numbered labels. Small helpers find the
 * tab panel that holds a control, so that its page can be brought to the front before the control
 * is measured in content-area coordinates. The styling test also works on a bare window, while the
 * focus and typing test opens one through the window factory with its set-up done. The last test
 * stores pictures of the pages, and only when an environment variable names a folder for them.
 */
#include "tests/windows/entry/EntryWindowFixture.h"

#include "frame/ControlLayout.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QValidator>

namespace {

class EntryWindowLayout : public EntryWindowTest {};

// The rectangle is measured from the corner of the content area, not of the page, so controls on
// different pages can share one: popHourlyRate, popFlatRate and popProductList all sit at 39, 130.
// For controls that are neither labels nor buttons the text stays empty, to match what TextOf
// returns.
struct Placed {
  const char* name;
  QRect rect;
  QString text;  // labels, buttons and check boxes
  int page;      // -1 on the window; else the page of its panel
  bool enabled;
  bool visible;
};

// Every control that is not a member of the label array, as the window is built.
const std::vector<Placed>& NamedControls() {
  // Built once, on the first call, and then returned by reference. Texts such as "123456" or
  // "Project Name" are what the controls hold before any set-up replaces them, so the rows fit a
  // window from Built(), not one opened for a customer.
  static const std::vector<Placed> controls = {
      {"txtDate", {19, 26, 118, 22}, "", -1, true, true},
      {"btnEntryDate", {142, 26, 22, 22}, "", -1, true, true},
      {"lblCustomerName", {396, 9, 200, 16}, "Customer Name", -1, true, true},
      {"lblCustomerID", {396, 25, 200, 16}, "123456", -1, true, true},
      {"lblProjectLabel", {266, 39, 118, 16}, "Project Name:", -1, true, true},
      {"lblProjectName", {396, 40, 200, 16}, "Project Name", -1, true, true},
      {"tabAmountEntry", {19, 67, 295, 251}, "", -1, true, true},
      {"tabAdditonal", {327, 67, 291, 251}, "", -1, true, true},
      {"popHourlyRate", {39, 130, 253, 20}, "", 0, true, true},
      {"txtHours", {39, 177, 52, 22}, "", 0, true, true},
      {"txtMinutes", {103, 177, 52, 22}, "", 0, true, true},
      {"lblTotalHourlyRate", {200, 295, 105, 16}, "$0.00", 0, true, true},
      {"popFlatRate", {39, 130, 253, 20}, "", 1, true, true},
      {"lblFlatRateText", {39, 179, 157, 16}, "Flat Rate: (manual entry)", 1, true, true},
      {"txtFlatRate", {39, 196, 171, 22}, "", 1, true, true},
      {"lblTotalFlatRate", {200, 295, 105, 16}, "$0.00", 1, true, true},
      {"lblFlatRateAmt", {222, 179, 70, 16}, "Amount:", 1, true, true},
      {"txtFlatRateAmt", {222, 196, 70, 22}, "", 1, true, true},
      {"popProductList", {39, 130, 253, 20}, "", 2, true, true},
      {"txtSKU", {39, 190, 93, 22}, "", 2, true, true},
      {"Separator1", {39, 228, 253, 4}, "", 2, true, true},
      {"txtQuantity", {39, 261, 52, 22}, "", 2, true, true},
      {"txtShippingCharge", {103, 261, 93, 22}, "", 2, true, true},
      {"lblTotalProduct", {200, 295, 105, 16}, "$0.00", 2, true, true},
      {"lstTimeLog", {344, 110, 259, 165}, "", 0, true, true},
      {"btnRecordTime", {344, 281, 32, 22}, "+", 0, true, true},
      {"btnDeleteTime", {380, 281, 32, 22}, "-", 0, false, true},
      {"lblTotalTime", {505, 284, 100, 16}, "00:00", 0, true, true},
      {"btnLaunchTimer", {416, 281, 81, 22}, "Timer", 0, false, false},
      {"lstTaxes", {341, 110, 265, 193}, "", 1, true, true},
      {"popDiscount", {340, 133, 266, 20}, "", 2, true, true},
      {"popSalesRep", {340, 183, 266, 20}, "", 2, true, true},
      {"chkRecurring", {341, 115, 255, 20}, "Make recurring entry", 3, true, true},
      {"txtRecurStartDate", {341, 160, 100, 22}, "", 3, false, true},
      {"popRecurWeek", {341, 230, 156, 20}, "", 3, false, true},
      {"txtRecurMonth", {342, 278, 60, 22}, "", 3, false, true},
      {"txtRecurDays", {437, 278, 60, 22}, "", 3, false, true},
      {"btnRecurStartDate", {445, 160, 22, 22}, "", 3, false, true},
      {"txtRecurEndDate", {480, 160, 100, 22}, "", 3, false, true},
      {"chkForever", {480, 184, 76, 20}, "Forever", 3, false, true},
      {"btnRecurEndDate", {584, 160, 22, 22}, "", 3, false, true},
      {"txtDescription", {19, 342, 365, 111}, "", -1, true, true},
      {"lblTotalEntryAmount", {509, 342, 109, 19}, "$0.00", -1, true, true},
      {"lblTotalDiscount", {509, 362, 109, 19}, "$0.00", -1, true, true},
      {"lblTotalShipping", {509, 382, 109, 19}, "$0.00", -1, true, true},
      {"lblTotalTax", {509, 403, 109, 19}, "$0.00", -1, true, true},
      {"Separator2", {398, 423, 220, 3}, "", -1, true, true},
      {"lblTotalFinal", {509, 429, 109, 19}, "$0.00", -1, true, true},
      {"lblHelp", {19, 461, 295, 29}, "", -1, true, true},
      {"btnCancel", {412, 462, 99, 20}, "Cancel", -1, true, true},
      {"btnAction", {523, 462, 99, 20}, "Action", -1, true, true},
  };
  return controls;
}

// Holds no page number, unlike Placed: the test finds a label's page by searching the panel that
// contains it.
struct ArrayMember {
  int index;
  QRect rect;
  QString text;
};

const std::vector<ArrayMember>& LabelArray() {
  // The indexes run from 0 to 27 without 15, which makes 27 members. The layout test checks both
  // the gap and the count, so a label added to or taken from the window needs a change here and
  // there.
  static const std::vector<ArrayMember> members = {
      {0, {19, 10, 118, 16}, "Date"},
      {1, {266, 9, 118, 16}, "Customer Name:"},
      {2, {266, 24, 118, 16}, "Customer Number:"},
      {3, {144, 188, 148, 26}, "For quick numerical entry, must exist in Product List."},
      {4, {19, 323, 294, 16}, "Description"},
      {5, {341, 144, 118, 16}, "Start Date"},
      {6, {480, 144, 118, 16}, "End Date"},
      {7, {342, 211, 75, 16}, "Day of Week:"},
      {8, {39, 160, 253, 16}, "- or -"},
      {9, {391, 432, 106, 13}, "Final Total:"},
      {10, {340, 165, 118, 16}, "Sales Representative:"},
      {11, {39, 112, 118, 16}, "Hourly Rate:"},
      {12, {39, 160, 52, 16}, "Hours:"},
      {13, {39, 112, 253, 16}, "Flat Rates: (quick entry)"},
      {14, {103, 160, 52, 16}, "Minutes:"},
      {16, {39, 112, 118, 16}, "Product List:"},
      {17, {103, 244, 93, 16}, "Shipping Charge:"},
      {18, {39, 160, 253, 16}, "- or -"},
      {19, {39, 173, 93, 16}, "SKU:"},
      {20, {39, 244, 52, 16}, "Quantity:"},
      {21, {342, 262, 75, 16}, "Day of Month"},
      {22, {437, 262, 75, 16}, "Every X Days:"},
      {23, {391, 365, 106, 13}, "Discount:"},
      {24, {340, 115, 118, 16}, "Discount:"},
      {25, {391, 406, 106, 13}, "Tax:"},
      {26, {391, 345, 106, 13}, "Entry Total:"},
      {27, {391, 385, 106, 13}, "Shipping:"},
  };
  return members;
}

// Push buttons and check boxes both come through QAbstractButton. Anything else, a line edit for
// example, gives an empty string, so its contents are not compared by the layout test.
QString TextOf(const QWidget* w) {
  if (const auto* label = qobject_cast<const QLabel*>(w)) return label->text();
  if (const auto* button = qobject_cast<const QAbstractButton*>(w)) return button->text();
  return QString();
}

// Where the control shows in the content area, once its page is in front.
QRect Shown(EntryWindow* w, QWidget* control) {
  // mapTo needs the content widget to be an ancestor of the control. Only the corner is
  // translated; the size is taken as it is.
  return QRect(control->mapTo(w->Content(), QPoint(0, 0)), control->size());
}

QTabWidget* PanelOf(EntryWindow* w, QWidget* control) {
  // The two panels count as lying directly on the window, in line with page -1 in their rows.
  // Without this line a panel could be taken for its own content and -1 used as a page index.
  if (control == w->tabAmountEntry() || control == w->tabAdditonal()) return nullptr;
  return w->tabAmountEntry()->isAncestorOf(control) ? w->tabAmountEntry()
         : w->tabAdditonal()->isAncestorOf(control) ? w->tabAdditonal()
                                                    : nullptr;
}

// A window as the layout builds it, before any set-up.
std::unique_ptr<EntryWindow> Built() {
  // Calls the constructor directly instead of going through the window factory as OpenNew does.
  // The caller owns the window, which is destroyed when the test ends.
  return std::make_unique<EntryWindow>("NEW", nullptr, "C1", 0, nullptr);
}

TEST_F(EntryWindowLayout, EveryControlSitsWhereTheLayoutPutsIt) {
  auto w = Built();
  EXPECT_EQ(w->windowTitle(), "Entry Window");
  // Child widgets report themselves invisible until their window is shown, so this has to come
  // before the table is checked.
  w->show();
  QApplication::processEvents();
  EXPECT_EQ(w->Content()->size(), QSize(640, 500));
  EXPECT_EQ(w->minimumSize(), w->maximumSize()) << "not resizable";
  EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(w->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(w->windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_NE(w->menuBar(), nullptr);
  EXPECT_FALSE(w->menuBar()->actions().isEmpty());

  for (const Placed& c : NamedControls()) {
    SCOPED_TRACE(c.name);
    auto* control = w->findChild<QWidget*>(c.name);
    // Ends the test at a missing control, since everything below dereferences it. The trace above
    // names the row that failed.
    ASSERT_NE(control, nullptr);
    if (QTabWidget* panel = PanelOf(w.get(), control)) {
      // Makes sure the panel has a page with this index. For an index past the end widget()
      // returns null, indexOf() then gives -1, and the comparison fails.
      EXPECT_EQ(panel->indexOf(panel->widget(c.page)), c.page);
      EXPECT_TRUE(panel->widget(c.page)->isAncestorOf(control));
      // Controls on a page behind another one are invisible, so the page must be in front before
      // visibility is compared. btnLaunchTimer is expected to stay invisible even then.
      panel->setCurrentIndex(c.page);
      QApplication::processEvents();
    }
    EXPECT_EQ(Shown(w.get(), control), c.rect);
    EXPECT_EQ(TextOf(control), c.text);
    EXPECT_EQ(control->isEnabled(), c.enabled);
    EXPECT_EQ(control->isVisible(), c.visible);
  }
  for (const ArrayMember& m : LabelArray()) {
    SCOPED_TRACE(m.index);
    QLabel* label = w->lblLabels(m.index);
    ASSERT_NE(label, nullptr);
    if (QTabWidget* panel = PanelOf(w.get(), label)) {
      // Tries each page until the one holding the label is found and brings it forward, so that
      // the label is measured on the page in front.
      for (int page = 0; page < panel->count(); ++page)
        if (panel->widget(page)->isAncestorOf(label)) panel->setCurrentIndex(page);
      QApplication::processEvents();
    }
    EXPECT_EQ(Shown(w.get(), label), m.rect);
    EXPECT_EQ(label->text(), m.text);
  }
  EXPECT_EQ(w->lblLabels(15), nullptr);
  // Counts the labels by the start of their object names, so a label that the table does not know
  // of makes the test fail too.
  EXPECT_EQ(w->findChildren<QLabel*>(QRegularExpression("^lblLabels_")).size(), 27);

  // The accessors reach the same controls.
  EXPECT_EQ(w->txtHours(), w->findChild<QWidget*>("txtHours"));
  EXPECT_EQ(w->lstTaxes(), w->findChild<QWidget*>("lstTaxes"));
  // The timer repeats every 250 milliseconds and is already running in a window that has only been
  // built and shown.
  EXPECT_EQ(w->tmrEntry()->interval(), 250);
  EXPECT_TRUE(w->tmrEntry()->isActive());
  EXPECT_FALSE(w->tmrEntry()->isSingleShot());
}

TEST_F(EntryWindowLayout, TextStylesFollowTheTables) {
  auto w = Built();
  // One row per label checked. The pixel size and the text colour are read back from the label's
  // own font and palette, not from a picture.
  struct Style {
    QLabel* label;
    int pixels;
    bool bold;
    QColor colour;
  };
  const QColor darkRed(128, 0, 0), grey(63, 63, 63);
  const std::vector<Style> styles = {
      {w->lblTotalEntryAmount(), 16, true, grey},  {w->lblTotalFinal(), 16, true, darkRed},
      {w->lblTotalDiscount(), 14, false, grey},    {w->lblTotalShipping(), 14, false, grey},
      {w->lblTotalTax(), 14, false, grey},         {w->lblLabels(26), 12, true, grey},
      {w->lblLabels(23), 10, false, grey},         {w->lblTotalHourlyRate(), 12, false, darkRed},
      {w->lblTotalProduct(), 12, false, darkRed},  {w->lblTotalTime(), 10, false, darkRed},
      {w->lblCustomerName(), 10, true, Qt::black}, {w->lblLabels(8), 12, true, Qt::black},
  };
  w->show();
  for (const Style& s : styles) {
    SCOPED_TRACE(s.label->objectName().toStdString());
    EXPECT_EQ(s.label->font().pixelSize(), s.pixels);
    EXPECT_EQ(s.label->font().bold(), s.bold);
    EXPECT_EQ(s.label->palette().color(QPalette::WindowText), s.colour);
  }
  EXPECT_TRUE(w->lblHelp()->font().italic());
  EXPECT_TRUE(w->lblHelp()->wordWrap());
  EXPECT_TRUE(w->lblTotalFinal()->alignment() & Qt::AlignRight);
  EXPECT_TRUE(w->lblLabels(8)->alignment() & Qt::AlignHCenter);
  // "None" takes index 0, which puts Sunday at 1 and Saturday at 7. Inserting or reordering items
  // shifts the index of every day behind them.
  EXPECT_EQ(Items(w->popRecurWeek()), QStringList({"None", "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday",
                                                    "Friday", "Saturday"}));
  EXPECT_EQ(w->popRecurWeek()->ListIndex(), 0);
  // Reached by Tab, never by a click: a click leaves the keyboard in the field worked in.
  EXPECT_EQ(w->btnEntryDate()->focusPolicy(), Qt::TabFocus);
  EXPECT_EQ(w->btnRecordTime()->focusPolicy(), Qt::TabFocus);
}

// Tab walks the window's controls in their order; the description takes no tab characters.
TEST_F(EntryWindowLayout, FocusOrderAndFieldLimits) {
  EntryWindow* w = OpenNew();
  ASSERT_NE(w, nullptr);
  // Only controls on the pages in front are visible, so the expected order depends on this choice:
  // page 0 on the left brings in the hourly rate fields, page 1 on the right the tax list.
  w->tabAmountEntry()->setCurrentIndex(0);
  w->tabAdditonal()->setCurrentIndex(1);
  // A widget has the keyboard focus only while its window is the active one, and the focus check
  // further down relies on that.
  QApplication::setActiveWindow(w);
  QStringList order;
  QWidget* next = w->txtDate();
  // The focus chain is a ring, so the walk ends on returning to the date field. The limit of 200
  // steps stops it if the ring never leads back there.
  for (int i = 0; i < 200 && next; ++i) {
    // A panel takes the focus through its tab bar.
    const QString name = next->objectName().startsWith("qt_") && next->parentWidget()
                             ? next->parentWidget()->objectName()
                             : next->objectName();
    // The chain also contains hidden, disabled and click-only widgets, which Tab passes over, so
    // they are filtered out. A name is taken once, at its first appearance, even if several
    // widgets resolve to it.
    if (next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus) && w->isAncestorOf(next) &&
        !name.isEmpty() && !order.contains(name))
      order << name;
    next = next->nextInFocusChain();
    if (next == w->txtDate()) break;
  }
  EXPECT_EQ(order, QStringList({"txtDate", "btnEntryDate", "tabAmountEntry", "popHourlyRate", "txtHours", "txtMinutes",
                                "txtDescription", "tabAdditonal", "lstTaxes", "btnCancel", "btnAction"}));

  w->txtDescription()->setFocus();
  // The key must move the focus on and leave the text empty; both are checked, because a field
  // could do one without the other.
  QTest::keyClick(w->txtDescription(), Qt::Key_Tab);
  EXPECT_EQ(w->txtDescription()->Text(), "");
  EXPECT_FALSE(w->txtDescription()->hasFocus());
  EXPECT_EQ(w->txtDescription()->LimitText(), 8000);
  // Starts five characters below the limit and types ten: 7995 + 10 would be 8005, so the last
  // five are dropped and 8000 remain.
  w->txtDescription()->SetText(QString(7995, u'x'));
  QTest::keyClicks(w->txtDescription(), "abcdefghij");
  EXPECT_EQ(w->txtDescription()->Text().size(), 8000);

  // Two and three characters at most, kept as typed: what is no number is refused by the save,
  // never changed behind the user's back ("1,5" is not 15).
  w->txtRecurMonth()->setEnabled(true);
  // Both fields are disabled in a new window that is not recurring, and a disabled widget ignores
  // typed keys, so they are enabled by hand.
  w->txtRecurDays()->setEnabled(true);
  QTest::keyClicks(w->txtRecurMonth(), "1,5");
  QTest::keyClicks(w->txtRecurDays(), "9x8765");
  // The first field stops after two characters, so "1,5" leaves "1,". The second stops after
  // three, so "9x8765" leaves "9x8". Neither the comma nor the letter is filtered out.
  EXPECT_EQ(w->txtRecurMonth()->text(), "1,");
  EXPECT_EQ(w->txtRecurDays()->text(), "9x8");
}

// Pictures of every page of both panels under a real X server, kept in the build folder.
TEST_F(EntryWindowLayout, Screenshots) {
  const QString dir = qEnvironmentVariable("TABRIX_SCREENSHOT_DIR");
  if (dir.isEmpty()) GTEST_SKIP() << "taken under Xvfb only";
  Catalogue();
  // The identifiers refer to rows of the catalogue: hour rate 1 is "Standard" at 40 and product 2
  // is "Machine" at 1250. No flat rate is picked; the amount of 30 is entered by hand, so all
  // three amount pages have something to show.
  Sqlite("INSERT INTO entry(entry_id, customer_id, project_id, entry_date, entry_desc, hours, hour_rate_id, quantity, "
         "product_id, shipping_charge, flat_rate_id, flat_rate_manual_amt, paid_flg, payment_rcvd_flg) VALUES "
         "(7, 'C1', 0, '2026 03 05 00 00 00', 'Repairs on site', 2.5, 1, 2, 2, 15, 0, 30, 'N', 'N')");
  Sqlite("INSERT INTO tax_relation(entry_id, tax_id) VALUES (7, 1)");
  // The first log runs for an hour and a half; the second has an empty end time, so the list is
  // pictured with both a finished and an unfinished log.
  Sqlite("INSERT INTO entry_time_log(entry_time_log_id, entry_id, start_date_time, end_date_time) VALUES "
         "(1, 7, '2026 03 05 09 00 00', '2026 03 05 10 30 00'), (2, 7, '2026 03 05 13 00 00', '')");
  Sqlite("INSERT INTO recurring(entry_id, start_date, end_date, next_entry_date, recur_day_of_week, "
         "recur_day_of_month, recur_every_n_days) VALUES (7, '2026 03 01 00 00 00', '9999 12 30 00 00 00', "
         "'2026 04 01 00 00 00', 0, 1, 0)");
  EntryWindow* w = OpenEdit(7);
  ASSERT_NE(w, nullptr);
  w->popDiscount()->SetListIndex(1);
  for (int left = 0; left < 3; ++left) {
    // The left panel has three pages to go through and the right one four. The pairs are 0 with 0,
    // 1 with 1 and 2 with 3, which leaves page 2 on the right for the separate picture after the
    // loop.
    const int right = left == 2 ? 3 : left;
    w->tabAmountEntry()->setCurrentIndex(left);
    w->tabAdditonal()->setCurrentIndex(right);
    // Longer than the 250 millisecond interval of the window's timer, so it can fire on the new
    // page before the picture is taken.
    QTest::qWait(400);
    EXPECT_TRUE(w->grab().save(QStringLiteral("%1/entry-window-%2-%3.png").arg(dir).arg(left).arg(right)));
  }
  w->tabAdditonal()->setCurrentIndex(2);
  QTest::qWait(300);
  EXPECT_TRUE(w->grab().save(dir + "/entry-window-other.png"));
}

}  // namespace
