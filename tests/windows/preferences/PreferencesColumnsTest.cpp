/*
 * Checks the two column lists of the Preferences window in both directions: stored codes become
 * ordered, ticked rows when the window opens, and Save turns the rows back into codes. A setting's
 * name is a prefix plus the heading, and its value is a two-digit place among the shown columns,
 * or 99 for a hidden one. The tests write the settings first, then open the window, act on a list
 * through its buttons, the mouse or its signals, and compare the rows or the settings read back.
 * Store must therefore run before the window opens.
 */
#include "tests/windows/preferences/PreferencesFixture.h"

#include <QApplication>
#include <QTest>

namespace {

// Counted from 0, so this is the fourth tab.
constexpr int kColumnsTab = 3;

// The rows of a list as "heading" or "[x] heading".
QStringList Rows(MyListbox* list) {
  QStringList rows;
  // The + binds tighter than <<, so tick mark and heading are joined first and go in as one string
  // per row.
  for (int r = 0; r < list->RowCount(); ++r) rows << (list->CellCheck(r, 0) ? "[x] " : "") + list->Cell(r, 0);
  return rows;
}

class PreferencesColumns : public PreferencesTest {
protected:
  // Replaces every setting of the prefix by the given (heading, code) pairs, in store order.
  void Store(const QString& prefix, const std::vector<std::pair<QString, QString>>& columns) {
    // The names are collected before the first Delete, so the store does not change while it is
    // being searched. Without the deletes the default columns would stand in the list beside the
    // seeded ones.
    QStringList names;
    QStringList values;
    Pref().GetMultiple(prefix, names, values);
    for (const QString& name : names) Pref().Delete(name);
    for (const auto& [heading, code] : columns) Pref().Add(prefix + heading, code);
  }
  Preferences* OpenOnColumns() {
    Preferences* w = OpenWindow();
    // The list has to be on the visible page before a test can use row rectangles or mouse clicks
    // on it; the event round lets the page change take effect.
    w->tabPreferences()->setCurrentIndex(kColumnsTab);
    QApplication::processEvents();
    return w;
  }
};

TEST_F(PreferencesColumns, TheDefaultListsShowTheShownColumnsInOrderThenTheHiddenOnesByName) {
  Preferences* w = OpenWindow();
  // Letter case plays no part among the hidden rows: "Shipping Charge" comes before "SKU" because
  // h precedes k, while a case-sensitive order would put the capital K first.
  EXPECT_EQ(Rows(w->lstEntryColumns()),
            QStringList({"[x] Date", "[x] Description", "[x] Entry Total", "[x] Total", "Discount Name",
                         "Discount Total", "Flat Rate Amount", "Flat Rate Description", "Hourly Rate Amount",
                         "Hourly Rate Name", "Hours", "Product Name", "Quantity", "Sales Representative",
                         "Shipping Charge", "SKU", "Tax Total"}));
  EXPECT_EQ(Rows(w->lstProjectColumns()),
            QStringList({"[x] Start Date", "[x] Name", "[x] Description", "[x] Current Balance", "[x] Status",
                         "Due Date", "End Date", "Hours Current", "Hours Estimated", "PO Number"}));
  for (MyListbox* list : {w->lstEntryColumns(), w->lstProjectColumns()}) {
    EXPECT_EQ(list->ColumnCount(), 1);
    EXPECT_FALSE(list->HasHeading());
    EXPECT_EQ(list->rowHeight(0), 18);
  }
}

TEST_F(PreferencesColumns, SaveNumbersTheTickedRowsInListOrderAndHidesTheRest) {
  struct Case {
    std::vector<std::pair<QString, QString>> stored;
    std::vector<int> toggled;  // rows whose tick the user flips before Save
    QStringList rows;          // as the list shows them at opening
    QStringList codes;         // the stored codes after Save, in the order of stored
  };
  // Save counts the ticked rows afresh and drops the old values. In the second case 03 and 07 put
  // A before B, ticking row 2 adds C, and the result is 01, 02, 03 without the gap. In the last
  // case the order is that of text, not of numbers: "02", "100", "5", so Even gets 01, Long 02 and
  // Odd 03.
  const std::vector<Case> cases = {
      {{{"A", "01"}, {"B", "99"}, {"C", "02"}}, {}, {"[x] A", "[x] C", "B"}, {"01", "99", "02"}},
      {{{"A", "03"}, {"B", "07"}, {"C", "99"}}, {2}, {"[x] A", "[x] B", "C"}, {"01", "02", "03"}},
      {{{"A", "01"}, {"B", "02"}}, {0, 1}, {"[x] A", "[x] B"}, {"99", "99"}},
      // Equal codes: by name, letter case ignored.
      {{{"c", "99"}, {"B", "99"}, {"a", "99"}}, {}, {"a", "B", "c"}, {"99", "99", "99"}},
      // A malformed code still sorts as a pair and its heading keeps its key.
      {{{"Odd", "5"}, {"Even", "02"}, {"Long", "100"}}, {}, {"[x] Even", "[x] Long", "[x] Odd"}, {"03", "01", "02"}},
  };
  for (const Case& c : cases) {
    Store("entry column ", c.stored);
    QPointer<Preferences> w = OpenOnColumns();
    EXPECT_EQ(Rows(w->lstEntryColumns()), c.rows);
    for (int row : c.toggled) w->lstEntryColumns()->SetCellCheck(row, 0, !w->lstEntryColumns()->CellCheck(row, 0));
    // Click also runs deferred deletes, so the window may be gone afterwards; what follows reads
    // the store and leaves w alone.
    Click(w->btnSave());
    QStringList codes;
    for (const auto& [heading, code] : c.stored) codes << Pref().GetPreferenceString("entry column " + heading);
    EXPECT_EQ(codes, c.codes);
  }
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join("|").toStdString();
}

TEST_F(PreferencesColumns, UpAndDownMoveTheSelectedHeadingWithItsTick) {
  Store("project column ", {{"A", "01"}, {"B", "99"}, {"C", "02"}, {"D", "99"}});
  Preferences* w = OpenOnColumns();
  MyListbox* list = w->lstProjectColumns();
  QPushButton* up = w->btnProjectUp();
  QPushButton* down = w->btnProjectDown();
  ASSERT_EQ(Rows(list), QStringList({"[x] A", "[x] C", "B", "D"}));
  EXPECT_FALSE(up->isEnabled());
  EXPECT_FALSE(down->isEnabled());
  // QAbstractButton::click does nothing on a disabled button, so these two calls must leave the
  // rows as they were.
  up->click();  // no selection: nothing
  down->click();
  EXPECT_EQ(Rows(list), QStringList({"[x] A", "[x] C", "B", "D"}));

  list->SetListIndex(1);
  EXPECT_TRUE(up->isEnabled());
  EXPECT_TRUE(down->isEnabled());
  QTest::mouseClick(down, Qt::LeftButton);
  EXPECT_EQ(Rows(list), QStringList({"[x] A", "B", "[x] C", "D"}));
  // The selection has followed C to row 2. Had it stayed on row 1, this click would move B instead
  // and the order below would differ.
  QTest::mouseClick(down, Qt::LeftButton);
  QTest::mouseClick(down, Qt::LeftButton);  // at the end: nothing
  EXPECT_EQ(Rows(list), QStringList({"[x] A", "B", "D", "[x] C"}));
  EXPECT_EQ(list->ListIndex(), 3);
  // From row 3, three clicks bring C to row 0; the fourth finds no row above and must change
  // nothing.
  for (int i = 0; i < 4; ++i) QTest::mouseClick(up, Qt::LeftButton);
  EXPECT_EQ(Rows(list), QStringList({"[x] C", "[x] A", "B", "D"}));
  EXPECT_EQ(list->ListIndex(), 0);
  EXPECT_FALSE(w->btnEntryUp()->isEnabled()) << "the other list's buttons follow their own list";

  list->SelectNone();
  EXPECT_FALSE(up->isEnabled());
  // The codes follow the order left by the moves: C is now the first ticked row and gets 01, A
  // drops from 01 to 02, and the unticked B keeps 99.
  Click(w->btnSave());
  EXPECT_EQ(Pref().GetPreferenceString("project column C"), "01");
  EXPECT_EQ(Pref().GetPreferenceString("project column A"), "02");
  EXPECT_EQ(Pref().GetPreferenceString("project column B"), "99");
}

TEST_F(PreferencesColumns, ADoubleClickFlipsTheSelectedRowOnly) {
  Store("entry column ", {{"A", "01"}, {"B", "99"}});
  Preferences* w = OpenOnColumns();
  MyListbox* list = w->lstEntryColumns();
  // Emitting the signal runs the window's handler without any mouse position, so the selection
  // alone decides which row flips.
  emit list->DoubleClick();  // nothing selected
  EXPECT_EQ(Rows(list), QStringList({"[x] A", "B"}));
  list->SetListIndex(1);
  emit list->DoubleClick();
  EXPECT_EQ(Rows(list), QStringList({"[x] A", "[x] B"}));
  // With the mouse: a click on a heading selects its row, a double click flips it once, and
  // a click on the box flips it without more.
  const QRect a = list->visualRect(list->model()->index(0, 0));
  // visualRect answers in viewport coordinates, so the clicks go to the viewport and not to the
  // list itself.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, a.center());
  EXPECT_EQ(list->ListIndex(), 0);
  EXPECT_EQ(Rows(list), QStringList({"[x] A", "[x] B"}));
  // Row 0 goes in ticked and must come out unticked; a double click handled as two flips would
  // leave it ticked.
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, a.center());
  EXPECT_EQ(Rows(list), QStringList({"A", "[x] B"}));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(a.left() + 8, a.center().y()));
  EXPECT_EQ(Rows(list), QStringList({"[x] A", "[x] B"}));
}

TEST_F(PreferencesColumns, APrefixWithoutSettingsGivesAnEmptyListWithItsButtonsDisabled) {
  // With no pairs given, Store merely deletes, which leaves nothing under the prefix.
  Store("project column ", {});
  Preferences* w = OpenOnColumns();
  EXPECT_EQ(w->lstProjectColumns()->RowCount(), 0);
  EXPECT_FALSE(w->btnProjectUp()->isEnabled());
  EXPECT_FALSE(w->btnProjectDown()->isEnabled());
  Click(w->btnSave());
  EXPECT_TRUE(messages->shown.empty());
}

}  // namespace
