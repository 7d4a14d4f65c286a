/*
 * Exercises the list control through simulated keys, clicks and menu actions, and its model
 * directly. Most tests put a list in a Host window, show and focus it, act on it, and then compare
 * its selection, cell texts and the signals it raised. Where an editor has to open or move, the
 * test runs the event loop before looking for the focused widget. Type-ahead depends on time, so
 * those tests replace the clock and advance it by hand. The last two tests need no window: they
 * check that cell attributes and row numbers stay right when the model's rows are reordered.
 */
#include "controls/MyListbox.h"

#include "tests/controls/ControlsFixture.h"
#include "tests/support/TestSupport.h"
#include "frame/MainMenu.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeZone>
#include <gtest/gtest.h>

using controlstest::Host;

namespace {

// Each text becomes the first cell of its own row, and the other cells start empty. The host, as
// parent, deletes the list.
MyListbox* MakeList(Host& host, const QStringList& firstCells, int columns = 1) {
  auto* list = new MyListbox(host.get());
  list->setGeometry(10, 10, 400, 300);
  list->SetColumnCount(columns);
  for (const QString& text : firstCells) list->AddRow(text);
  return list;
}

// Any fixed moment would do, since only the time between two keys counts.
QDateTime Start() { return QDateTime(QDate(2024, 5, 1), QTime(9, 0), Qt::UTC); }

TEST(MyListbox, TypeAheadFollowsTheOneSecondRule) {
  struct Key {
    const char* text;
    int afterMs;  // since the previous key
  };
  // A key that matches nothing leaves the selection alone, so the selected row can stem from an
  // earlier key; -1 means that none ever matched.
  struct Case {
    const char* what;
    std::vector<Key> keys;
    int selected;
  };
  // At 999 ms "r" joins "b" to "br" and finds Brown, row 2; at 1000 ms it stands alone, matches no
  // row, and baker stays selected. "x" then "b" makes "xb", so baker is not found. "adamsx" is
  // longer than Adams, and row 0 stays selected from the keys before.
  const std::vector<Case> cases = {
      {"first match whatever the case", {{"b", 0}}, 1},
      {"a quick second key extends the prefix", {{"b", 0}, {"r", 999}}, 2},
      {"a pause of a second starts afresh", {{"b", 0}, {"r", 1000}}, 1},
      {"upper case matches lower case", {{"B", 0}, {"R", 10}}, 2},
      {"a non-matching key joins the prefix", {{"x", 0}, {"b", 100}}, -1},
      {"a row shorter than the prefix never matches", {{"a", 0}, {"d", 10}, {"a", 10}, {"m", 10}, {"s", 10}, {"x", 10}}, 0},
  };
  for (const Case& c : cases) {
    // A new list for each case, because the prefix typed so far lives on between keys.
    Host host;
    MyListbox* list = MakeList(host, {"Adams", "baker", "Brown"});
    host.ShowAndFocus(list);
    testsupport::ScopedClock clock(Start());
    for (const Key& key : c.keys) {
      clock->AdvanceMilliseconds(key.afterMs);
      QTest::keyClicks(list, key.text);
    }
    EXPECT_EQ(list->ListIndex(), c.selected) << c.what;
  }
}

TEST(MyListbox, KeyDownSeesEveryKeyAndCommandSkipsTypeAhead) {
  Host host;
  MyListbox* list = MakeList(host, {"Adams", "baker", "Brown"});
  QStringList seen;
  // Called before type-ahead; returning true consumes the key, and false lets the list go on with
  // it.
  list->KeyDown = [&](const QString& key) {
    seen << key;
    return key == "z";  // the window consumes z
  };
  host.ShowAndFocus(list);
  testsupport::ScopedClock clock(Start());
  testsupport::ScopedKeyboard keyboard;
  QTest::keyClick(list, Qt::Key_B);
  EXPECT_EQ(list->ListIndex(), 1);
  keyboard->command = true;
  clock->AdvanceMilliseconds(100);
  // Had this key joined the prefix, the next one would make "brr" and row 1 would stay selected.
  // With the prefix still "b", the next makes "br" and selects row 2.
  QTest::keyClick(list, Qt::Key_R, Qt::ControlModifier);  // prefix and time stay
  keyboard->command = false;
  clock->AdvanceMilliseconds(100);
  QTest::keyClick(list, Qt::Key_R);
  EXPECT_EQ(list->ListIndex(), 2) << "the command key press left the prefix at b";
  QTest::keyClick(list, Qt::Key_Z);
  EXPECT_EQ(seen, QStringList({"b", "r", "r", "z"}));
}

TEST(MyListbox, CopyPutsSelectedRowsOnTheClipboard) {
  struct Case {
    const char* what;
    std::vector<int> selected;
    QString expected;
  };
  // Tabs part the cells and a line feed parts the rows. An empty cell keeps its tab, hence the two
  // in a row after c0. The second case selects row 5 before row 2 to show that the copy follows
  // the list's order, not the order of selection.
  const std::vector<Case> cases = {
      {"one row, no line ending", {2}, "c0\t\tc2"},
      {"two rows top to bottom", {5, 2}, "c0\t\tc2\nf0\tf1\tf2"},
  };
  for (const Case& c : cases) {
    Host host;
    MyListbox* list = MakeList(host, {"a0", "b0", "c0", "d0", "e0", "f0"}, 3);
    list->SetCell(2, 2, "c2");  // the middle cell stays empty
    list->SetCell(5, 1, "f1");
    list->SetCell(5, 2, "f2");
    // The list has columns 0 to 2, so column 3 holds text that is not shown; it must not reach the
    // clipboard.
    list->SetCell(5, 3, "hidden key");
    list->SetCell(2, 3, "hidden key");
    for (int row : c.selected) list->SetSelected(row, true);
    host.ShowAndFocus(list);
    QApplication::clipboard()->clear();
    MainMenu::Instance().EditCopy()->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), c.expected) << c.what << " (menu)";
    // Cleared again so that the shortcut cannot pass on the text the menu left behind.
    QApplication::clipboard()->clear();
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), c.expected) << c.what << " (shortcut)";
  }
}

// A heading wider than its column keeps its start and ends in "…" inside the label's room,
// the sort arrow's taken off; a heading that fits is drawn as it is.
TEST(MyListbox, AHeadingWiderThanItsColumnEndsInAnEllipsis) {
  Host host;
  // Declared after the host, so it is destroyed first and leaves its parent; in the other order
  // the host would delete an object on the stack.
  MyListbox list(host.get());
  list.SetColumnCount(3);
  list.SetHeading(0, "Start Date");
  list.SetHeading(1, "Hours Estimated");
  list.SetHeading(2, "PO");
  list.setGeometry(0, 0, 300, 120);
  host.ShowAndFocus(&list);
  // Set after the window is shown, so the layout done on showing cannot replace these widths.
  list.setColumnWidth(0, 200);
  list.setColumnWidth(1, 48);
  list.setColumnWidth(2, 40);
  // The model's display text is the shortened one; Heading, read at the end, gives the full one.
  const auto shown = [&](int column) { return list.model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(); };
  EXPECT_EQ(shown(0), "Start Date");
  EXPECT_EQ(shown(2), "PO");
  for (const bool sorted : {false, true}) {
    SCOPED_TRACE(sorted ? "sorted by it" : "not sorted");
    list.horizontalHeader()->setSortIndicatorShown(sorted);
    list.horizontalHeader()->setSortIndicator(1, Qt::AscendingOrder);
    const QString text = shown(1);
    EXPECT_TRUE(text.endsWith(QChar(0x2026))) << text.toStdString();
    // With the arrow's room taken off the 48 pixels, perhaps no letter fits, so the ellipsis alone
    // is accepted too.
    EXPECT_TRUE(text.isEmpty() || text == QString(QChar(0x2026)) || text.startsWith(u'H')) << text.toStdString();
    EXPECT_LE(list.horizontalHeader()->fontMetrics().horizontalAdvance(text), 48);
  }
  EXPECT_EQ(list.Heading(1), "Hours Estimated") << "the heading itself is kept whole";
}

TEST(MyListbox, EditMenuOffersCopyOnlyWithASelection) {
  Host host;
  MyListbox* list = MakeList(host, {});
  QLineEdit other(host.get());
  host.ShowAndFocus(list);
  QAction* copy = MainMenu::Instance().EditCopy();
  QAction* selectAll = MainMenu::Instance().EditSelectAll();
  // The actions are shared by the whole application, and their state is brought up to date when
  // the menu opens, so the menu is opened again before each check that depends on a change.
  controlstest::OpenEditMenu();
  EXPECT_FALSE(copy->isEnabled());
  EXPECT_TRUE(selectAll->isEnabled()) << "Select All is offered even for an empty list";
  list->AddRow("one");
  list->AddRow("two");
  selectAll->trigger();
  EXPECT_EQ(list->SelCount(), 2);
  controlstest::OpenEditMenu();
  EXPECT_TRUE(copy->isEnabled());
  // Without the focus the list neither acts nor enables.
  list->SelectNone();
  // With nothing selected, a focused list would disable Copy, as it did at the start. That Copy
  // stays enabled shows that the list leaves the action alone.
  other.setFocus();
  controlstest::OpenEditMenu();
  EXPECT_TRUE(copy->isEnabled()) << "left to the menu bar while the list is not focused";
  selectAll->trigger();
  EXPECT_EQ(list->SelCount(), 0);
}

TEST(MyListbox, TabMovesTheCellEditor) {
  struct Case {
    const char* what;
    int row, column;
    bool shift;
    // A negative toRow alone marks this; toColumn is then not read.
    int toRow, toColumn;  // -1: the editor stays where it was
  };
  // Tab runs through the two rows of three cells row by row: after (0, 2) comes (1, 0), and
  // Shift+Tab goes the same way back. At either end the editor stays put and does not wrap round.
  const std::vector<Case> cases = {
      {"next column", 0, 0, false, 0, 1},
      {"last column to the next row", 0, 2, false, 1, 0},
      {"last cell stays", 1, 2, false, -1, -1},
      {"back a column", 1, 1, true, 1, 0},
      {"first column to the row above", 1, 0, true, 0, 2},
      {"first cell stays", 0, 0, true, -1, -1},
  };
  for (const Case& c : cases) {
    Host host;
    MyListbox* list = MakeList(host, {"r0", "r1"}, 3);
    QStringList cellKeys;
    // Returns false so that no key is held back here; it only records what arrives.
    list->CellKeyDown = [&](int, int, const QString& key) {
      cellKeys << key;
      return false;
    };
    host.ShowAndFocus(list);
    list->EditCell(c.row, c.column);
    QApplication::processEvents();
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr) << c.what;
    // Qt reports Shift+Tab as a key of its own, Key_Backtab, so both the key and the modifier
    // change.
    QTest::keyClick(editor, c.shift ? Qt::Key_Backtab : Qt::Key_Tab, c.shift ? Qt::ShiftModifier : Qt::NoModifier);
    QApplication::processEvents();
    const QModelIndex current = list->currentIndex();
    const int expectRow = c.toRow < 0 ? c.row : c.toRow;
    const int expectColumn = c.toRow < 0 ? c.column : c.toColumn;
    EXPECT_EQ(current.row(), expectRow) << c.what;
    EXPECT_EQ(current.column(), expectColumn) << c.what;
    EXPECT_NE(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr) << c.what << ": an editor is open";
    // Sent to whatever has the focus now, as the editor found before the Tab may be gone.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    EXPECT_TRUE(cellKeys.isEmpty()) << c.what << ": Tab and Enter never reach the window";
  }
}

TEST(MyListbox, CellEditingRaisesCellEvents) {
  Host host;
  MyListbox* list = MakeList(host, {"r0"}, 2);
  QStringList events;
  QObject::connect(list, &MyListbox::CellGotFocus, [&](int r, int c) { events << QString("got %1,%2").arg(r).arg(c); });
  QObject::connect(list, &MyListbox::CellTextChange, [&](int r, int c) { events << QString("text %1,%2").arg(r).arg(c); });
  QObject::connect(list, &MyListbox::CellAction, [&](int r, int c) { events << QString("action %1,%2").arg(r).arg(c); });
  list->CellKeyDown = [&](int, int, const QString& key) { return key == "q"; };
  list->SetCell(0, 1, "old");
  host.ShowAndFocus(list);
  list->EditCell(0, 1);
  QApplication::processEvents();
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->selectedText(), "old") << "the editor's text is selected when it gets the focus";
  // The old text is selected, so "n" replaces it. "q" is consumed and changes nothing, which
  // leaves three text events, for n, e and w, before the one action that Return raises.
  QTest::keyClicks(editor, "nqew");
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(list->Cell(0, 1), "new") << "q was consumed by the window";
  EXPECT_TRUE(list->Changed);
  EXPECT_EQ(events, QStringList({"got 0,1", "text 0,1", "text 0,1", "text 0,1", "action 0,1"}));
}

TEST(MyListbox, ChangeIsRaisedOnceForEveryKindOfSelectionChange) {
  Host host;
  MyListbox* list = MakeList(host, {"a", "b", "c", "d"});
  int changes = 0;
  // No list index is ever -2, so a handler that did not run cannot be taken for one that saw -1.
  int prevDuringHandler = -2;
  QObject::connect(list, &MyListbox::Change, [&] {
    ++changes;
    prevDuringHandler = list->PrevListIndex;
  });
  host.ShowAndFocus(list);
  EXPECT_EQ(list->PrevListIndex, -1) << "set when the list opened";

  struct Step {
    const char* what;
    std::function<void()> act;
    int changes;
  };
  // The steps share one list, and each starts from the selection the step before it left; changing
  // their order changes the expected counts. SelectAll counts once, though several rows become
  // selected.
  const std::vector<Step> steps = {
      {"code selects a row", [&] { list->SetListIndex(2); }, 1},
      {"selecting the same row again", [&] { list->SetListIndex(2); }, 0},
      {"a click on another row", [&] {
         QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->Model().index(0, 0)).center());
       }, 1},
      {"SelectAll", [&] { list->SelectAll(); }, 1},
      {"SelectNone", [&] { list->SelectNone(); }, 1},
      {"SelectNone on nothing selected", [&] { list->SelectNone(); }, 0},
      {"emptying a list with a selection", [&] {
         list->SetListIndex(3);
         // Selecting row 3 is a change of its own, so the count starts again before the rows go.
         changes = 0;
         list->DeleteAllRows();
       }, 1},
  };
  for (const Step& step : steps) {
    changes = 0;
    step.act();
    QApplication::processEvents();
    EXPECT_EQ(changes, step.changes) << step.what;
  }
  // PrevListIndex moves on only after the handlers have run: during the last change it was still
  // 3, and afterwards it is -1 like the selection.
  EXPECT_EQ(prevDuringHandler, 3) << "the handler still sees the index from before the change";
  EXPECT_EQ(list->PrevListIndex, -1);
  EXPECT_TRUE(list->Changed);
}

TEST(MyListbox, BindingsFollowSelectionAndRows) {
  Host host;
  MyListbox* list = MakeList(host, {});
  QPushButton needsSelection(host.get()), needsRows(host.get()), boundLate(host.get());
  // This kind of binding follows the selection; the alternative kind below follows whether the
  // list has rows.
  list->AddEnablerBinding(&needsSelection);
  list->AddEnablerBinding(&needsSelection);  // bound twice: set twice, same outcome
  list->AddAltEnablerBinding(&needsRows);
  host.ShowAndFocus(list);
  EXPECT_FALSE(needsSelection.isEnabled()) << "applied when the list opened: no rows";
  EXPECT_FALSE(needsRows.isEnabled());

  list->AddRow("a");
  list->AddRow("b");
  EXPECT_FALSE(needsRows.isEnabled()) << "filling by code applies nothing by itself";
  list->AddEnablerBinding(&boundLate);
  // A change of selection applies both kinds, which is how the rows added above first reach
  // needsRows, and also the control bound after the list opened.
  list->SetListIndex(0);
  EXPECT_TRUE(needsSelection.isEnabled());
  EXPECT_TRUE(needsRows.isEnabled());
  EXPECT_TRUE(boundLate.isEnabled());
  list->SelectNone();
  EXPECT_FALSE(needsSelection.isEnabled()) << "rows but no selection";
  EXPECT_TRUE(needsRows.isEnabled());

  list->ClearEnablerBindings();
  // With its binding in place, needsSelection would be enabled by this selection.
  list->SetListIndex(1);
  EXPECT_FALSE(needsSelection.isEnabled()) << "cleared bindings leave the controls as they were";
}

TEST(MyListbox, CopyRowAddsOrSelectsByKey) {
  struct Case {
    const char* what;
    QStringList targetKeys;
    QString key;
    int targetRows;
    int selected;
  };
  // The key is the cell at column 3, just past the shown columns, and is compared without regard
  // to case. A key the target lacks adds a row and selects nothing; a key it has adds no row and
  // selects the match, here row 2 when rows 0 and 2 both match.
  const std::vector<Case> cases = {
      {"new key is added", {"K1"}, "K2", 2, -1},
      {"same key in another case selects", {"k2", "K1"}, "K2", 2, 0},
      {"the last equal key wins", {"K2", "x", "k2"}, "K2", 3, 2},
      {"empty keys are equal", {""}, "", 1, 0},
  };
  for (const Case& c : cases) {
    Host host;
    MyListbox* source = MakeList(host, {"name"}, 3);
    source->SetCell(0, 1, "one");
    source->SetCell(0, 2, "two");
    source->SetCell(0, 3, c.key);
    source->SetCellBold(0, 0, true);
    MyListbox* target = MakeList(host, {}, 3);
    for (const QString& key : c.targetKeys) target->SetCell(target->AddRow("row"), 3, key);
    QPushButton bound(host.get());
    // Starts disabled so that only CopyRow can have enabled it: the target has rows, which is what
    // this binding looks at.
    bound.setEnabled(false);
    target->AddAltEnablerBinding(&bound);
    source->CopyRow(0, target);
    EXPECT_EQ(target->RowCount(), c.targetRows) << c.what;
    EXPECT_EQ(target->ListIndex(), c.selected) << c.what;
    EXPECT_TRUE(bound.isEnabled()) << c.what << ": the target's bindings are applied";
    if (c.selected < 0) {
      // No selection marks the case that added a row, and the new row is the last one.
      const int added = target->RowCount() - 1;
      EXPECT_EQ(QStringList({target->Cell(added, 0), target->Cell(added, 1), target->Cell(added, 2), target->Cell(added, 3)}),
                QStringList({"name", "one", "two", c.key}));
      EXPECT_FALSE(target->Model().CellAt(added, 0).Extras().bold) << "only the texts are copied";
    }
  }
  Host host;
  MakeList(host, {"a"})->CopyRow(0, nullptr);  // no target: nothing happens
}

}  // namespace

// A cell's attributes beyond its text and sort number are kept apart and made only when set:
// a copy of a cell holds its own, they move with their cell through a sort, and a cell never
// given any reads the defaults.
TEST(ListModelCells, AttributesStayWithTheirCellAndAreNeverShared) {
  ListModel model;
  model.SetColumnCount(2);
  model.AddRow("b");
  model.AddRow("a");
  model.SetCellBold(0, 1, true);
  model.SetCellTag(0, 1, QString("tag of b"));
  model.SetCellSortKey(0, 0, 7.5);
  model.SetCellSortKey(1, 0, QString("no number"));

  // A copy by value, taken while the cell is bold; the change on the next line must not show in
  // it.
  ListModel::Cell copy = model.CellAt(0, 1);
  model.SetCellBold(0, 1, false);
  EXPECT_TRUE(copy.Extras().bold) << "the copy holds its own attributes";
  EXPECT_EQ(copy.Extras().tag.StringValue(), "tag of b");

  // The comparison is given row numbers and reads the cells itself. "b" goes from row 0 to row 1
  // and must take its sort key and its tag along.
  model.SortRows([&](int a, int b) { return model.CellAt(a, 0).text < model.CellAt(b, 0).text; });
  EXPECT_EQ(model.CellAt(1, 0).text, "b");
  EXPECT_EQ(model.CellAt(1, 0).SortNumber(), std::optional<double>(7.5));
  EXPECT_EQ(model.CellAt(1, 1).Extras().tag.StringValue(), "tag of b");
  EXPECT_FALSE(model.CellAt(0, 0).SortNumber()) << "a text key is no number";
  // Read after the sort, this is the second cell of "a", which was given no attributes.
  const ListModel::Cell& plain = model.CellAt(0, 1);
  EXPECT_FALSE(plain.Extras().bold);
  EXPECT_EQ(plain.Extras().alignment, ListModel::AlignDefault);
  EXPECT_EQ(plain.Extras().type, ListModel::TypeColumnDefault);
  EXPECT_TRUE(plain.Extras().tag.IsNull());
}

// An order applied to the rows is how they are shown from then on: every later read, change,
// addition and removal names rows by their shown place, and a second order starts from the
// first.
TEST(ListModelCells, EveryChangeAfterASortNamesTheRowAsShown) {
  // Writes each row as text/id in shown order, so a text that moved without its id would show up.
  const auto texts = [](const ListModel& model) {
    QStringList shown;
    for (int row = 0; row < model.rowCount(); ++row) {
      shown << model.CellAt(row, 0).text + u'/' + model.RowId(row).StringValue();
    }
    return shown.join(u' ');
  };
  struct Case {
    const char* change;
    std::function<void(ListModel&)> apply;
    const char* after;
  };
  // A number counts shown places: RemoveRow(1) takes out b, though b was the fourth row added. The
  // reversed order gives d c b a; counted from the rows as added, it would give b d a c. A row
  // added comes last, and the place AddRow returns can be used for its id at once.
  const Case cases[] = {
      {"nothing", [](ListModel&) {}, "a/1 b/2 c/3 d/4"},
      {"a text set", [](ListModel& m) { m.SetCellText(1, 0, "B"); }, "a/1 B/2 c/3 d/4"},
      {"an id set", [](ListModel& m) { m.SetRowId(0, QString("9")); }, "a/9 b/2 c/3 d/4"},
      {"a row added", [](ListModel& m) { m.SetRowId(m.AddRow("e"), QString("5")); }, "a/1 b/2 c/3 d/4 e/5"},
      {"rows added at once", [](ListModel& m) { m.AddRows({{"f"}, {"g"}}); }, "a/1 b/2 c/3 d/4 f/ g/"},
      {"a row removed", [](ListModel& m) { m.RemoveRow(1); }, "a/1 c/3 d/4"},
      {"rows removed", [](ListModel& m) { m.RemoveRows(0, 2); }, "c/3 d/4"},
      {"a second order (reversed)", [](ListModel& m) { m.ApplyOrder({3, 2, 1, 0}); }, "d/4 c/3 b/2 a/1"},
      {"every row removed", [](ListModel& m) { m.RemoveAllRows(); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    ListModel model;
    for (const char* text : {"c", "a", "d", "b"}) model.AddRow(QString::fromLatin1(text));
    for (int row = 0; row < 4; ++row) model.SetRowId(row, QString::number(QStringList{"3", "1", "4", "2"}[row].toInt()));
    // Each entry names the present row to show at that place: row 1 (a), row 3 (b), row 0 (c),
    // then row 2 (d).
    model.ApplyOrder({1, 3, 0, 2});
    c.apply(model);
    EXPECT_EQ(texts(model), QString::fromLatin1(c.after));
    // A fresh set of rows is shown as given.
    model.ReplaceRows({});
    // If the former order outlived the replaced rows, x and y could come out in each other's
    // place.
    model.AddRow("x");
    model.AddRow("y");
    EXPECT_EQ(model.CellAt(0, 0).text, "x");
  }
}
