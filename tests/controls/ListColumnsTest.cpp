#include "controls/ListColumnWidths.h"
#include "controls/MyListbox.h"

#include "tests/controls/ControlsFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QHeaderView>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using controlstest::Host;

namespace {

TEST(ListColumnWidths, TextToPixels) {
  struct Case {
    const char* text;
    int columns, available;
    std::vector<int> pixels;
  };
  const std::vector<Case> cases = {
      {"60%,40%", 2, 200, {120, 80}},
      {"1*,2*,60", 3, 300, {80, 160, 60}},
      {"0.5*,1.5*", 2, 200, {50, 150}},
      {"*", 3, 300, {100, 100, 100}},  // missing items share equally
      {"", 2, 101, {50, 51}},          // the last share takes the rounding
      {"100,50,30,20", 2, 400, {100, 50}},
      {"50,*", 2, 40, {50, 0}},        // pixels beyond the list leave no share
      {"25%, 2* ,x", 3, 200, {50, 100, 50}},  // an unreadable item counts as "*"
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ListColumnWidths::ToPixels(c.text, c.columns, c.available), c.pixels) << c.text;
  }
  // Read back as shares, a text keeps the proportions at another width.
  const QString stored = ListColumnWidths::FromPixels({120, 80});
  EXPECT_EQ(ListColumnWidths::ToPixels(stored, 2, 200), std::vector<int>({120, 80}));
  EXPECT_EQ(ListColumnWidths::ToPixels(stored, 2, 400), std::vector<int>({240, 160}));
}

MyListbox* MakeList(Host& host, int rows, int columns) {
  auto* list = new MyListbox(host.get());
  list->setGeometry(10, 10, 400, 200);
  list->SetColumnCount(columns);
  for (int row = 0; row < rows; ++row) list->AddRow("row " + QString::number(row));
  return list;
}

QPoint CellCentre(MyListbox* list, int row, int column) {
  return list->visualRect(list->Model().index(row, column)).center();
}

TEST(MyListbox, ColumnWidthsFollowTheListsWidth) {
  Host host;
  MyListbox* list = MakeList(host, 2, 3);
  host.ShowAndFocus(list);
  list->SetColumnWidths("1*,2*,60");
  const int available = list->viewport()->width();
  EXPECT_EQ(list->columnWidth(2), 60);
  EXPECT_EQ(list->columnWidth(0) + list->columnWidth(1), available - 60);
  list->resize(list->width() + 90, list->height());
  QApplication::processEvents();
  EXPECT_EQ(list->columnWidth(0) + list->columnWidth(1), available + 30);
  EXPECT_EQ(list->columnWidth(2), 60);
}

// Amounts in a list are never cut: their column widens, taking the room from the names'
// column, whose long names end in "…" inside their cells. Figures that fit change nothing.
TEST(MyListbox, FiguresWidenTheirColumnAndNamesGiveWay) {
  Host host;
  auto* list = new MyListbox(host.get());
  list->setGeometry(10, 10, 282, 200);
  list->SetColumnCount(3);
  list->SetColumnWidths("2*,1*,1*");
  host.ShowAndFocus(list);
  list->AddRow("Acme");
  list->SetCell(0, 2, "10.00");
  QApplication::processEvents();
  const int amountWidth = list->columnWidth(2);
  EXPECT_EQ(amountWidth, list->columnWidth(1)) << "figures that fit keep the shares";

  const QString name = "Northwestern Regional Hospital Facilities & Maintenance Dept.";
  for (const QString& amount : {QStringLiteral("1,236,121.44"), QStringLiteral("-9,999,999.99")}) {
    SCOPED_TRACE(amount.toStdString());
    const int row = list->AddRow(name);
    list->SetCell(row, 1, "EMAIL");
    list->SetCell(row, 2, amount);
    QApplication::processEvents();
    for (int column : {0, 1, 2}) {
      const QRect cell(list->columnViewportPosition(column), 0, list->columnWidth(column), 1);
      const QRect text = list->CellTextRect(row, column);
      EXPECT_GE(text.left(), cell.left()) << column;
      EXPECT_LE(text.right(), cell.right()) << column;
    }
    EXPECT_GT(list->columnWidth(2), amountWidth);
    EXPECT_EQ(list->columnWidth(0) + list->columnWidth(1) + list->columnWidth(2), list->viewport()->width());
  }
  // The name, too long for what is left, is shortened.
  EXPECT_LT(list->CellTextRect(1, 0).width(), list->fontMetrics().horizontalAdvance(list->Cell(1, 0)));
  // The whole name stays the cell's text; the list draws it shortened.
  EXPECT_EQ(list->Cell(1, 0), name);
  // A resize keeps the amounts whole.
  list->resize(240, 200);
  QApplication::processEvents();
  const QRect text = list->CellTextRect(2, 2);
  EXPECT_LE(text.right(), list->columnViewportPosition(2) + list->columnWidth(2) - 1);
}

// Among thousands of amounts of one length, the widest is found: one with wider digits, and
// one drawn bold, each kept whole wherever it is in the list.
TEST(MyListbox, TheWidestOfThousandsOfFiguresIsKeptWhole) {
  Host host;
  auto* list = new MyListbox(host.get());
  list->setGeometry(10, 10, 282, 200);
  list->SetColumnCount(2);
  list->SetColumnWidths("12*,1*");  // too narrow for any amount: the widest decides
  host.ShowAndFocus(list);
  std::vector<QStringList> rows;
  for (int i = 0; i < 3000; ++i) rows.push_back({QStringLiteral("Customer %1").arg(i), QStringLiteral("1,111,111,111.11")});
  rows[1234][1] = QStringLiteral("8,888,888,888.88");
  rows[2345][1] = QStringLiteral("5,555,555,555.55");
  list->AddRows(rows);
  list->SetCellBold(2345, 1, true);
  QApplication::processEvents();
  for (int row : {0, 1234, 2345}) {
    SCOPED_TRACE(row);
    list->scrollTo(list->model()->index(row, 1));
    const QRect text = list->CellTextRect(row, 1);
    EXPECT_GE(text.left(), list->columnViewportPosition(1));
    EXPECT_LE(text.right(), list->columnViewportPosition(1) + list->columnWidth(1) - 1);
    EXPECT_EQ(list->Cell(row, 1), rows[row][1]);
  }
}

// A list longer than a window may wait for is measured with the event loop running; an amount
// changed meanwhile (a refresh) is measured too, and still kept whole.
TEST(MyListbox, ALongListIsMeasuredWhileTheWindowAnswers) {
  Host host;
  auto* list = new MyListbox(host.get());
  list->setGeometry(10, 10, 282, 200);
  list->SetColumnCount(2);
  list->SetColumnWidths("12*,1*");  // too narrow for the amounts: the measuring widens it
  host.ShowAndFocus(list);
  const int n = MyListbox::kRowsMeasuredBesideTheEventLoop + 10;
  const QString amount = QStringLiteral("1,111,111.11");
  std::vector<QStringList> rows;
  rows.reserve(n);
  for (int i = 0; i < n; ++i) rows.push_back({QStringLiteral("Customer %1").arg(i), amount});
  list->AddRows(rows);
  const QString wide = QStringLiteral("-8,888,888,888.88");
  bool answeredBeforeTheWidths = false;
  // A timer due at once, behind the measuring the new rows asked for: it fires in one of the
  // measuring's turns, before the amounts' column has been widened for them.
  QTimer refresh;
  refresh.setSingleShot(true);
  QObject::connect(&refresh, &QTimer::timeout, list, [&] {
    answeredBeforeTheWidths = list->columnWidth(1) < list->fontMetrics().horizontalAdvance(amount);
    list->SetCell(n - 1, 1, wide);
  });
  refresh.start(0);
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_TRUE(answeredBeforeTheWidths) << "the event loop ran while the rows were measured";
  list->scrollTo(list->model()->index(n - 1, 1));
  const QRect text = list->CellTextRect(n - 1, 1);
  EXPECT_GE(text.left(), list->columnViewportPosition(1));
  EXPECT_LE(text.right(), list->columnViewportPosition(1) + list->columnWidth(1) - 1);
  EXPECT_EQ(list->Cell(n - 1, 1), wide);
}

// Emptying a long list gives back the room its row heading kept; rows added after have the
// list's row height and no heading, as before.
TEST(MyListbox, RowsAfterALongListKeepTheirHeight) {
  Host host;
  auto* list = new MyListbox(host.get());
  list->setGeometry(10, 10, 282, 200);
  list->SetColumnCount(1);
  list->SetDefaultRowHeight(23);
  host.ShowAndFocus(list);
  for (const bool replaced : {true, false}) {
    SCOPED_TRACE(replaced ? "rows replaced by none" : "every row deleted");
    std::vector<QStringList> rows(MyListbox::kRowsMeasuredBesideTheEventLoop, QStringList{QStringLiteral("row")});
    list->AddRows(rows);
    QApplication::processEvents();
    if (replaced) {
      list->ReplaceRows({});
    } else {
      list->DeleteAllRows();
    }
    list->AddRows({{QStringLiteral("Acme")}, {QStringLiteral("Beta")}});
    QApplication::processEvents();
    EXPECT_EQ(list->rowHeight(1), 23);
    EXPECT_EQ(list->visualRect(list->model()->index(1, 0)).top(), 23);
    EXPECT_TRUE(list->verticalHeader()->isHidden());
    list->DeleteAllRows();
  }
}

TEST(MyListbox, CheckBoxCellsRaiseOneCellActionPerChange) {
  Host host;
  MyListbox* list = MakeList(host, 3, 2);
  list->SetColumnType(0, ListModel::TypeCheckbox);
  list->SetCellType(2, 0, ListModel::TypeNormal);  // a cell overriding its column
  QStringList actions;
  QObject::connect(list, &MyListbox::CellAction, [&](int r, int c) { actions << QString("%1,%2").arg(r).arg(c); });
  host.ShowAndFocus(list);

  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CellCentre(list, 1, 0));
  EXPECT_TRUE(list->CellCheck(1, 0));
  list->SetCellCheck(0, 0, true);
  list->SetCellCheck(0, 0, true);  // no change, no action
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CellCentre(list, 1, 0));
  EXPECT_FALSE(list->CellCheck(1, 0));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CellCentre(list, 2, 0));
  EXPECT_FALSE(list->CellCheck(2, 0));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CellCentre(list, 0, 1));  // a plain column
  EXPECT_EQ(actions, QStringList({"1,0", "0,0", "1,0"}));
}

TEST(MyListbox, EditableCellsOpenOnAClickInTheSelectedRowAndCommitBeforeAButton) {
  Host host;
  MyListbox* list = MakeList(host, 2, 2);
  list->SetColumnType(1, ListModel::TypeTextField);
  list->SetCell(0, 1, "old");
  auto* button = new QPushButton("Save", host.get());
  button->setGeometry(10, 220, 80, 24);
  QString seenBySave;
  QObject::connect(button, &QPushButton::clicked, [&] { seenBySave = list->Cell(0, 1); });
  host.ShowAndFocus(list);

  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CellCentre(list, 0, 1));
  EXPECT_FALSE(list->IsEditing()) << "the first click selects the row";
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CellCentre(list, 0, 1));
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->selectedText(), "old");
  QTest::keyClicks(editor, "new");
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(seenBySave, "new") << "the button's action sees the committed text";
  EXPECT_FALSE(list->IsEditing());

  // Return on the selected row opens its editable cell.
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_TRUE(list->IsEditing());
  list->CommitEdit();
  EXPECT_FALSE(list->IsEditing());
  EXPECT_EQ(list->Cell(0, 1), "new");
}

TEST(MyListbox, OptionsAndHooks) {
  Host host;
  MyListbox* list = MakeList(host, 3, 2);
  int focus = 0;
  QStringList menus;
  QObject::connect(list, &MyListbox::GotFocus, [&] { ++focus; });
  QObject::connect(list, &MyListbox::ContextMenu, [&](const QPoint& p) { menus << QString("%1,%2").arg(p.x()).arg(p.y()); });
  list->SetHasHeading(false);
  list->SetSingleSelection(true);
  host.ShowAndFocus(list);
  EXPECT_FALSE(list->HasHeading());
  EXPECT_GE(focus, 1);
  list->SetSelected(0, true);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ShiftModifier, CellCentre(list, 2, 0));
  EXPECT_EQ(list->SelCount(), 1);
  QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 6), list->viewport()->mapToGlobal(QPoint(5, 6)));
  QApplication::sendEvent(list->viewport(), &menu);
  EXPECT_EQ(menus, QStringList({"5,6"}));
}

// A load may let the event loop in after its first row, before the others and the sort arrow
// come: the list ends with the widths of a load in one step. A fit of the first row alone gives
// the sorted column's spare room to the narrow headings; the arrow needs it back.
TEST(MyListbox, ALoadsWidthsDoNotDependOnATurnOfTheEventLoopInsideIt) {
  const auto load = [](bool turnInside) {
    Host host;
    auto* list = new MyListbox(host.get());
    list->setGeometry(10, 10, 548, 164);
    const QStringList headings = {"Start Date", "Name", "Description", "Current Balance",
                                  "Status", "Due Date", "Hours Estimated", "PO Number"};
    list->SetColumnCount(int(headings.size()));
    for (int column = 0; column < int(headings.size()); ++column) list->SetHeading(column, headings[column]);
    host.ShowAndFocus(list);
    list->SetColumnWidths("80,140,2*,110,1*");
    const int loose = list->AddRow(QString());
    list->SetCell(loose, 1, "Unassociated Entries");
    list->SetCellItalic(loose, 1, true);
    if (turnInside) QApplication::processEvents();
    {
      ListModel::Fill fill(list->Model());
      for (const char* name : {"Renovation of the east wing & the outpatient clinic, phase 2", "Brochure"}) {
        const int row = list->AddRow("03/01/2009");
        list->SetCell(row, 1, name);
        list->SetCell(row, 3, "$99,999,999.99");
        list->SetCell(row, 4, "OPEN");
        list->SetCell(row, 6, "99,999,999.99");
        list->SetCell(row, 7, "PO-2009-000123456");
      }
    }
    list->horizontalHeader()->setSortIndicatorShown(true);
    list->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    QApplication::processEvents();
    const QHeaderView* heading = list->horizontalHeader();
    const int margin = heading->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, heading);
    const int arrow = heading->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, heading) + margin;
    EXPECT_GE(list->columnWidth(0), heading->fontMetrics().horizontalAdvance("Start Date") + 2 * margin + arrow)
        << (turnInside ? "with a turn inside the load" : "in one step");
    std::vector<int> widths;
    for (int column = 0; column < list->ColumnCount(); ++column) widths.push_back(list->columnWidth(column));
    return widths;
  };
  EXPECT_EQ(load(true), load(false));
}

}  // namespace
