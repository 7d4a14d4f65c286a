// The choice of customers: the three filters over balances and projects, the moves between
// the two lists by every trigger, Clear, Reset and the billing method of the run.
#include "tests/windows/invoicing/GenerateInvoicesFixture.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QThreadPool>
#include <QTimer>
#include <cstdlib>  // defines __GLIBC__ on glibc
#include <malloc.h>

namespace {

using GenerateInvoicesCustomers = GenerateInvoicesTest;

TEST_F(GenerateInvoicesCustomers, FiltersListCustomersWithTheirPendingAmounts) {
  AddCustomer("Alpha", "C1", 100);                       // credit/debit: projects never count
  AddProject(1, "C1", 30, "INVOICED");
  AddCustomer("Beta", "P1", 100, "PROJECTS");            // fully covered by invoiced + cancelled
  AddProject(2, "P1", 60, "INVOICED");
  AddProject(3, "P1", 40, "CANCELLED");
  AddCustomer("Gamma", "P2", 150, "projects");           // 100 invoiced leaves 50
  AddProject(4, "P2", 100, "INVOICED");
  AddCustomer("Delta", "I1", 20, "CREDITDEBIT", "N");    // inactive
  AddCustomer("Epsilon", "Z1", 0);
  AddCustomer("Foxtrot", "N1", -5, "CREDITDEBIT", "Y", "EMAIL");
  AddCustomer("Golf", "O1", 1250, "PROJECTS");           // open and closed projects only
  AddProject(5, "O1", 1000, "OPEN");
  AddProject(6, "O1", 200, "CLOSED");

  struct Case {
    int filter;
    QStringList rows;
  };
  const std::vector<Case> cases = {
      {0,
       {"Alpha|PAPER|100.00|C1", "Delta|PAPER|20.00|I1", "Gamma|PAPER|50.00|P2", "Golf|PAPER|1,250.00|O1"}},
      {2,
       {"Alpha|PAPER|100.00|C1", "Beta|PAPER|0.00|P1", "Epsilon|PAPER|0.00|Z1", "Foxtrot|EMAIL|-5.00|N1",
        "Gamma|PAPER|50.00|P2", "Golf|PAPER|1,250.00|O1"}},
      {1, {}},  // no calling viewer
      {-1, {}}};
  for (const Case& c : cases) {
    prefs->UpdatePreference(QStringLiteral("gi customer filter"), c.filter);
    GenerateInvoices* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Rows(w->lstCustomersAvailable()), c.rows) << "filter " << c.filter;
    EXPECT_EQ(w->lstCustomersAvailable()->ListIndex(), c.rows.isEmpty() ? -1 : 0);
    EXPECT_EQ(w->btnMoveRight()->isEnabled(), !c.rows.isEmpty());
    EXPECT_TRUE(w->lstCustomersToPrint()->RowCount() == 0);
    w->close();
    QApplication::processEvents();
  }
  EXPECT_TRUE(messages->shown.empty());
}

TEST_F(GenerateInvoicesCustomers, CurrentSelectedCustomerIsTheViewersWhateverItsState) {
  AddCustomer("Ann", "A1", 10);
  AddCustomer("O'Neil", "O'N1", 7, "CREDITDEBIT", "N");
  auto* viewer = new ListViewer;
  viewer->show();
  prefs->UpdatePreference(QStringLiteral("gi customer filter"), 1);

  // No customer selected in the viewer: nothing listed.
  GenerateInvoices* w = Open(viewer);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->lstCustomersAvailable()->RowCount(), 0);

  viewer->list->SetListIndex(1);
  ASSERT_EQ(viewer->list->GetCustomerID(1), "O'N1");
  w->btnResetAvailable()->click();
  EXPECT_EQ(Rows(w->lstCustomersAvailable()), QStringList{"O'Neil|PAPER|7.00|O'N1"});
  EXPECT_TRUE(messages->shown.empty());

  // A viewer closed meanwhile counts as none.
  viewer->close();
  QApplication::processEvents();
  w->btnResetAvailable()->click();
  EXPECT_EQ(w->lstCustomersAvailable()->RowCount(), 0);
}

// A failed statement is reported with the engine's message and leaves the list empty.
TEST_F(GenerateInvoicesCustomers, AFailedQueryLeavesTheListEmptyWithTheEnginesMessage) {
  struct Case {
    const char* sql;
    QString message;
  };
  AddCustomer("Ann", "A1", 10);
  for (const Case& c : std::vector<Case>{{"DROP TABLE project", "Error checking for project balances"},
                                        {"DROP TABLE customer", "Error connecting to database to display Customers"}}) {
    Sqlite(c.sql);
    messages->shown.clear();
    GenerateInvoices* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->lstCustomersAvailable()->RowCount(), 0);
    ASSERT_EQ(Shown().size(), 1u) << c.sql;
    const QStringList lines = Shown().first().split(u'\n');
    EXPECT_EQ(lines.first(), c.message);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].contains("no such table")) << lines[1].toStdString();
    w->close();
    QApplication::processEvents();
  }
}

class CustomerMoves : public GenerateInvoicesTest {
protected:
  void SetUp() override {
    GenerateInvoicesTest::SetUp();
    AddCustomer("Ann", "A1", 10);
    AddCustomer("Bob", "B1", 20);
    AddCustomer("Cy", "C1", 30);
    prefs->UpdatePreference(QStringLiteral("gi customer filter"), 2);
    w = Open();
    ASSERT_NE(w, nullptr);
  }
  static void DoubleClickRow(MyListbox* list, int row) {
    const QRect cell = list->visualRect(list->Model().index(row, 0));
    // A double click: the first click, then the second, which the toolkit reports as double.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
  }
  GenerateInvoices* w = nullptr;
};

// Every trigger moves the selection (or everything) and leaves the source without a selection.
TEST_F(CustomerMoves, EveryTriggerMovesRowsBetweenTheLists) {
  struct Case {
    const char* name;
    bool right;
    std::function<void(GenerateInvoices*, MyListbox* source)> trigger;
    QStringList moved;  // in the target, in order
  };
  const std::vector<Case> cases = {
      {"move >", true, [](GenerateInvoices* w, MyListbox*) { w->btnMoveRight()->click(); }, {"Bob"}},
      {"move all >", true, [](GenerateInvoices* w, MyListbox*) { w->btnMoveAllRight()->click(); }, {"Ann", "Bob", "Cy"}},
      {"double-click left", true, [](GenerateInvoices*, MyListbox* s) { DoubleClickRow(s, 1); }, {"Bob"}},
      {"Right Arrow", true, [](GenerateInvoices*, MyListbox* s) { QTest::keyClick(s, Qt::Key_Right); }, {"Bob"}},
      {"< move", false, [](GenerateInvoices* w, MyListbox*) { w->btnMoveLeft()->click(); }, {"Bob"}},
      {"< move all", false, [](GenerateInvoices* w, MyListbox*) { w->btnMoveAllLeft()->click(); }, {"Ann", "Bob", "Cy"}},
      {"double-click right", false, [](GenerateInvoices*, MyListbox* s) { DoubleClickRow(s, 1); }, {"Bob"}},
      {"Left Arrow", false, [](GenerateInvoices*, MyListbox* s) { QTest::keyClick(s, Qt::Key_Left); }, {"Bob"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    w->ClearCustomersToPrint()->click();
    w->btnResetAvailable()->click();
    MyListbox* source = w->lstCustomersAvailable();
    MyListbox* target = w->lstCustomersToPrint();
    if (!c.right) {
      w->btnMoveAllRight()->click();
      std::swap(source, target);
    }
    ASSERT_EQ(Names(source), QStringList({"Ann", "Bob", "Cy"}));
    ASSERT_EQ(target->RowCount(), 0);
    source->setFocus();
    source->SetListIndex(1);
    c.trigger(w, source);
    QApplication::processEvents();

    EXPECT_EQ(Names(target), c.moved);
    QStringList left = {"Ann", "Bob", "Cy"};
    for (const QString& name : c.moved) left.removeAll(name);
    EXPECT_EQ(Names(source), left);
    EXPECT_EQ(source->SelCount(), 0);
    EXPECT_EQ(target->SelCount(), 0);
    EXPECT_FALSE(w->btnMoveRight()->isEnabled());
    EXPECT_FALSE(w->btnMoveLeft()->isEnabled());
    // Cells go whole, the hidden number included.
    ASSERT_FALSE(c.moved.isEmpty() || target->RowCount() == 0);
    EXPECT_EQ(Rows(target).first(), c.moved.first() == "Bob" ? "Bob|PAPER|20.00|B1" : "Ann|PAPER|10.00|A1");
  }
}

// A real double-click through the window system, on a row already selected or not, in either
// list, the hand moving a little before the second release: the row that slides under the pointer stays unselected and
// the move button disabled, so a further click on it cannot move a customer the user never chose.
TEST_F(CustomerMoves, ADoubleClickThroughTheWindowSystemLeavesNoSelection) {
  const QString xdotool = QStandardPaths::findExecutable("xdotool");
  if (QGuiApplication::platformName() != "xcb" || xdotool.isEmpty()) GTEST_SKIP() << "needs an X server and xdotool";
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  struct Case {
    bool right;
    int row;
    bool preselected;
    QString moved;
  };
  const std::vector<Case> cases = {
      {true, 0, true, "Ann"}, {true, 1, false, "Bob"}, {true, 1, true, "Bob"}, {false, 0, false, "Ann"}, {false, 1, true, "Bob"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(QString("%1 row %2%3").arg(c.right ? "left list" : "right list").arg(c.row).arg(c.preselected ? " selected" : "").toStdString());
    w->ClearCustomersToPrint()->click();
    w->btnResetAvailable()->click();
    MyListbox* source = w->lstCustomersAvailable();
    MyListbox* target = w->lstCustomersToPrint();
    if (!c.right) {
      w->btnMoveAllRight()->click();
      std::swap(source, target);
    }
    ASSERT_EQ(Names(source), QStringList({"Ann", "Bob", "Cy"}));
    source->SelectNone();
    if (c.preselected) source->SetListIndex(c.row);
    QApplication::processEvents();
    const QPoint at = source->viewport()->mapToGlobal(source->visualRect(source->Model().index(c.row, 0)).center());
    QProcess clicks;
    clicks.start(xdotool, {"mousemove", QString::number(at.x()), QString::number(at.y()), "sleep", "0.2", "click", "1", "sleep",
                           "0.08", "mousedown", "1", "sleep", "0.08", "mousemove_relative", "0", "3", "sleep", "0.08",
                           "mouseup", "1"});
    ASSERT_TRUE(clicks.waitForFinished(10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Names(target) == QStringList({c.moved}); }, 5000))
        << Names(target).join(",").toStdString();
    QTest::qWait(200);  // the release and anything it queues
    QStringList left = {"Ann", "Bob", "Cy"};
    left.removeAll(c.moved);
    EXPECT_EQ(Names(source), left);
    EXPECT_EQ(source->SelCount(), 0) << "the row that slid under the pointer";
    EXPECT_FALSE(w->btnMoveRight()->isEnabled());
    EXPECT_FALSE(w->btnMoveLeft()->isEnabled());
    const QString dir = qEnvironmentVariable("TABRIX_SCREENSHOT_DIR");
    if (!dir.isEmpty() && c.right && c.row == 0) {
      EXPECT_TRUE(w->grab().save(dir + QStringLiteral("/generate-invoices-after-double-click.png")));
    }
  }
}

TEST_F(CustomerMoves, ACustomerAlreadyInTheTargetIsSelectedThereNotAddedAgain) {
  AddCustomer("Cy again", "c1", 5);  // the same number in other letters
  w->btnResetAvailable()->click();
  ASSERT_EQ(Names(w->lstCustomersAvailable()), QStringList({"Ann", "Bob", "Cy", "Cy again"}));
  w->lstCustomersAvailable()->SetListIndex(2);
  w->btnMoveRight()->click();
  w->lstCustomersAvailable()->SetListIndex(0);
  w->btnMoveRight()->click();
  ASSERT_EQ(Names(w->lstCustomersToPrint()), QStringList({"Cy", "Ann"}));
  EXPECT_FALSE(w->btnMoveLeft()->isEnabled());

  // "Cy again" leaves the left list, and the right list's "Cy" becomes its current row.
  w->lstCustomersAvailable()->SetListIndex(1);
  w->btnMoveRight()->click();
  EXPECT_EQ(Names(w->lstCustomersToPrint()), QStringList({"Cy", "Ann"}));
  EXPECT_EQ(Names(w->lstCustomersAvailable()), QStringList({"Bob"}));
  EXPECT_EQ(w->lstCustomersToPrint()->ListIndex(), 0);
  EXPECT_TRUE(w->btnMoveLeft()->isEnabled());

  // A filter run after moves lists them again on the left; moving all again adds none twice.
  w->btnResetAvailable()->click();
  w->btnMoveAllRight()->click();
  EXPECT_EQ(Names(w->lstCustomersToPrint()), QStringList({"Cy", "Ann", "Bob"}));
  EXPECT_EQ(w->lstCustomersAvailable()->RowCount(), 0);
}

TEST_F(CustomerMoves, ClearAndResetRefillOnlyThroughTheFilter) {
  // Rows apart in the selection move together; the rest keep their order.
  w->lstCustomersAvailable()->SetListIndex(0);
  w->lstCustomersAvailable()->SetSelected(2, true);
  w->btnMoveRight()->click();
  EXPECT_EQ(Names(w->lstCustomersToPrint()), QStringList({"Ann", "Cy"}));
  EXPECT_EQ(Names(w->lstCustomersAvailable()), QStringList({"Bob"}));
  w->btnMoveAllRight()->click();
  w->ClearCustomersToPrint()->click();
  EXPECT_EQ(w->lstCustomersToPrint()->RowCount(), 0);
  EXPECT_EQ(w->lstCustomersAvailable()->RowCount(), 0);  // nothing goes back
  w->btnResetAvailable()->click();
  EXPECT_EQ(Names(w->lstCustomersAvailable()), QStringList({"Ann", "Bob", "Cy"}));
  EXPECT_EQ(w->popShowCustomers()->ListIndex(), 2);

  // Moved back rows stand at the end until the next filter run puts the list in name order.
  w->lstCustomersAvailable()->SetListIndex(0);
  w->btnMoveRight()->click();
  w->btnMoveAllLeft()->click();
  EXPECT_EQ(Names(w->lstCustomersAvailable()), QStringList({"Bob", "Cy", "Ann"}));
  w->btnResetAvailable()->click();
  EXPECT_EQ(Names(w->lstCustomersAvailable()), QStringList({"Ann", "Bob", "Cy"}));

  // With no filter chosen, Reset changes nothing.
  w->popShowCustomers()->SetListIndex(-1);
  EXPECT_EQ(w->lstCustomersAvailable()->RowCount(), 0);
  w->lstCustomersToPrint()->DeleteAllRows();
  w->btnResetAvailable()->click();
  EXPECT_EQ(w->popShowCustomers()->ListIndex(), -1);
  EXPECT_EQ(w->lstCustomersAvailable()->RowCount(), 0);
}

TEST_F(CustomerMoves, BillingChangesLastOnTheRightAndAreLostOnTheLeftByAFilterRun) {
  const auto chooseFromMenu = [](MyListbox* list, int row, const QString& item) {
    // The menu runs its own loop: a timer finds it once it shows and chooses the item.
    QStringList items;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&poll, &items, item] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      poll.stop();
      for (QAction* action : menu->actions()) items << action->text();
      for (QAction* action : menu->actions()) {
        if (action->text() == item) menu->setActiveAction(action);
      }
      QTest::keyClick(menu, Qt::Key_Return);
    });
    poll.start();
    // The window takes its activation late on a loaded machine, and the list's focus (which
    // names the list the menu acts on) only arrives with it.
    list->activateWindow();
    list->setFocus();
    EXPECT_TRUE(QTest::qWaitFor([list] { return list->hasFocus(); })) << "the list never took the focus";
    const QPoint at = list->visualRect(list->Model().index(row, 0)).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &event);
    QApplication::processEvents();
    EXPECT_EQ(items, QStringList({"Set billing method to PAPER", "Set billing method to EMAIL"}));
  };

  MyListbox* left = w->lstCustomersAvailable();
  MyListbox* right = w->lstCustomersToPrint();
  left->SetListIndex(0);
  left->SetSelected(2, true);
  chooseFromMenu(left, 0, "Set billing method to EMAIL");
  EXPECT_EQ(Rows(left), QStringList({"Ann|EMAIL|10.00|A1", "Bob|PAPER|20.00|B1", "Cy|EMAIL|30.00|C1"}));
  EXPECT_EQ(w->FocusListBox(), left);

  // The changed method moves with its row; a filter run reads the left list afresh.
  left->SetListIndex(2);
  w->btnMoveRight()->click();
  w->btnResetAvailable()->click();
  EXPECT_EQ(Rows(left).first(), "Ann|PAPER|10.00|A1");
  EXPECT_EQ(Rows(right), QStringList{"Cy|EMAIL|30.00|C1"});
  right->SetListIndex(0);
  chooseFromMenu(right, 0, "Set billing method to PAPER");
  EXPECT_EQ(Rows(right), QStringList{"Cy|PAPER|30.00|C1"});
  w->btnResetAvailable()->click();
  EXPECT_EQ(Rows(right), QStringList{"Cy|PAPER|30.00|C1"});

  // An item naming neither method, or no list focused yet, changes nothing.
  EXPECT_TRUE(w->ContextualMenuAction("Something else"));
  EXPECT_EQ(Rows(right), QStringList{"Cy|PAPER|30.00|C1"});
  // Nothing is written to the customer records.
  EXPECT_EQ(Sqlite("SELECT group_concat(preferred_billing) FROM customer"), "PAPER,PAPER,PAPER");
}

// A large business: its customers are read and moved in runs with the window answering
// between them; every one arrives once, in the order it was listed, with its cells.
TEST_F(GenerateInvoicesCustomers, TwentyThousandCustomersMoveWholeAndInOrder) {
  Sqlite("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
         "INSERT INTO customer(customer_id, customer_name, current_balance, entry_mode, active_flg, preferred_billing) "
         "SELECT 'K' || i, printf('Customer %05d', i), i / 4.0, CASE i % 3 WHEN 0 THEN 'PROJECTS' ELSE 'CREDITDEBIT' END, "
         "'Y', CASE i % 2 WHEN 0 THEN 'PAPER' ELSE 'EMAIL' END FROM n");
  Sqlite("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
         "INSERT INTO project(project_id, customer_id, project_name, current_balance, status) "
         "SELECT i, 'K' || (i * 3), 'P', 1, 'INVOICED' FROM n");
  prefs->UpdatePreference(QStringLiteral("gi customer filter"), 1);
  GenerateInvoices* w = Open();
  ASSERT_NE(w, nullptr);
  w->popShowCustomers()->SetListIndex(2);
  MyListbox* available = w->lstCustomersAvailable();
  MyListbox* toPrint = w->lstCustomersToPrint();
  ASSERT_EQ(available->RowCount(), 20000);
  // Customer 3 owes 0.75 less the 1.00 its invoiced project holds.
  EXPECT_EQ(Rows(available).value(2), "Customer 00003|EMAIL|-.25|K3");
  // The rows are made in parts side by side: each customer once, in name order, its own cells.
  QStringList expected;
  for (int i = 1; i <= 20000; ++i) {
    const double owed = i / 4.0 - (i % 3 == 0 && i <= 9000 ? 1.0 : 0.0);
    expected << QStringLiteral("Customer %1|%2|%3|K%4")
                    .arg(i, 5, 10, QChar(u'0'))
                    .arg(i % 2 == 0 ? "PAPER" : "EMAIL")
                    .arg(SharedLibrary::FormatAsCurrency(owed, QString()))
                    .arg(i);
  }
  const QStringList listed = Rows(available);
  EXPECT_EQ(listed, expected);
  w->btnMoveAllRight()->click();
  EXPECT_EQ(available->RowCount(), 0);
  EXPECT_EQ(Rows(toPrint), listed);
  w->btnMoveAllLeft()->click();
  EXPECT_EQ(toPrint->RowCount(), 0);
  EXPECT_EQ(Rows(available), listed);
}

// Large moves into a list that holds customers already: a selection of 20,000 and then all
// 40,000 again, the rows appended part by part. Each customer new to the right list is added
// once, after the ones it held and in the left list's order, with its own cells (the two lists
// keep their billing methods in different orders); one already there, its number in other
// letters, is not added and ends as the current row.
TEST_F(GenerateInvoicesCustomers, LargeMovesIntoAFullListAddEachCustomerOnce) {
  Sqlite("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40000) "
         "INSERT INTO customer(customer_id, customer_name, current_balance, entry_mode, active_flg, preferred_billing) "
         "SELECT 'K' || i, printf('Customer %05d', i), i / 4.0, 'CREDITDEBIT', 'Y', "
         "CASE i % 2 WHEN 0 THEN 'PAPER' ELSE 'EMAIL' END FROM n");
  prefs->UpdatePreference(QStringLiteral("gi customer filter"), 2);
  GenerateInvoices* w = Open();
  ASSERT_NE(w, nullptr);
  MyListbox* available = w->lstCustomersAvailable();
  MyListbox* toPrint = w->lstCustomersToPrint();
  ASSERT_EQ(available->RowCount(), 40000);
  const auto row = [](int i) {
    return QStringLiteral("Customer %1|%2|%3|K%4")
        .arg(i, 5, 10, QChar(u'0'))
        .arg(i % 2 == 0 ? "PAPER" : "EMAIL")
        .arg(SharedLibrary::FormatAsCurrency(i / 4.0, QString()))
        .arg(i);
  };
  // Customers 10,002 to 30,001: the right list's first method is PAPER, the left's EMAIL.
  available->SelectNone();
  available->selectionModel()->select(QItemSelection(available->Model().index(10001, 0), available->Model().index(30000, 0)),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
  w->btnMoveRight()->click();
  QStringList expected;
  for (int i = 10002; i <= 30001; ++i) expected << row(i);
  ASSERT_EQ(Rows(toPrint), expected);
  ASSERT_EQ(available->RowCount(), 20000);

  // Listed again, with customer 15,000's number in other letters listed last.
  AddCustomer("Customer 99999", "k15000", 1);
  w->btnResetAvailable()->click();
  ASSERT_EQ(available->RowCount(), 40001);
  w->btnMoveAllRight()->click();
  for (int i = 1; i <= 40000; ++i) {
    if (i < 10002 || i > 30001) expected << row(i);
  }
  EXPECT_EQ(Rows(toPrint), expected);
  EXPECT_EQ(toPrint->ListIndex(), 15000 - 10002) << "customer 15,000's row, met last";
  EXPECT_EQ(available->RowCount(), 0);

  w->btnMoveAllLeft()->click();
  EXPECT_EQ(Rows(available), expected);
  EXPECT_EQ(toPrint->RowCount(), 0);
}

#ifdef __GLIBC__
// Half a million customers to bill took 300-450 MB as four texts a row. The lists keep of each
// customer its row in the table, its number, its billing method and amount, and read the names
// they show: 40,000 names of 300 letters (24 MB as texts) leave a few MB held, moved or not;
// a billing change and type-ahead work on the rows as kept.
TEST_F(GenerateInvoicesCustomers, ListsOfLongNamesHoldTheirRowsNotTheirTexts) {
  Sqlite("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40000) "
         "INSERT INTO customer(customer_id, customer_name, current_balance, entry_mode, active_flg, preferred_billing) "
         "SELECT 'K' || i, printf('%s %05d', hex(zeroblob(150)), i), i, 'CREDITDEBIT', 'Y', 'PAPER' FROM n");
  prefs->UpdatePreference(QStringLiteral("gi customer filter"), -1);
  GenerateInvoices* w = Open();
  ASSERT_NE(w, nullptr);
  MyListbox* available = w->lstCustomersAvailable();
  MyListbox* toPrint = w->lstCustomersToPrint();
  QThreadPool::globalInstance()->waitForDone();
  const auto inUse = [] {
    const struct mallinfo2 heap = mallinfo2();
    return double(heap.uordblks + heap.hblkhd) / 1048576;
  };
  const double before = inUse();
  w->popShowCustomers()->SetListIndex(2);
  ASSERT_EQ(available->RowCount(), 40000);
  QApplication::processEvents();
  const QString zeros(300, '0');
  const auto row = [](const MyListbox* list, int r) {
    return QStringList{list->Cell(r, 0), list->Cell(r, 1), list->Cell(r, 2), list->Cell(r, 3)}.join(u'|');
  };
  EXPECT_EQ(row(available, 39999), zeros + " 40000|PAPER|40,000.00|K40000");
  QThreadPool::globalInstance()->waitForDone();
  EXPECT_LE(inUse() - before, 8.0) << "the available list holds its rows, not their texts";

  available->SetListIndex(30000);
  available->activateWindow();
  available->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([available] { return available->hasFocus(); })) << "the list never took the focus";
  EXPECT_TRUE(w->ContextualMenuAction(QStringLiteral("Set billing method to EMAIL")));
  w->btnMoveAllRight()->click();
  ASSERT_EQ(toPrint->RowCount(), 40000);
  EXPECT_EQ(available->RowCount(), 0);
  EXPECT_EQ(row(toPrint, 30000), zeros + " 30001|EMAIL|30,001.00|K30001");
  EXPECT_EQ(row(toPrint, 30001), zeros + " 30002|PAPER|30,002.00|K30002");
  QThreadPool::globalInstance()->waitForDone();
  EXPECT_LE(inUse() - before, 8.0) << "the rows moved as they are kept";

  // Every name begins alike: one far down is found among names read from the table.
  testsupport::ScopedClock clock(QDateTime(QDate(2024, 5, 1), QTime(9, 0), Qt::UTC));
  toPrint->setFocus();
  QTest::keyClicks(toPrint, zeros + " 3");
  EXPECT_EQ(toPrint->ListIndex(), 29999);
  QTest::keyClicks(toPrint, "9999");
  EXPECT_EQ(toPrint->ListIndex(), 39998);
}
#endif

}  // namespace
