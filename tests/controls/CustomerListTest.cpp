#include "controls/CustomerList.h"

#include "tests/controls/RecordListsFixture.h"
#include "tests/support/StatementWatch.h"

#include "db/Connection.h"
#include "records/Customer.h"
#include "platform/EventLoop.h"
#include "platform/HeapRetention.h"

#include <QFile>
#include <QScopeGuard>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QThreadPool>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <cstdlib>  // defines __GLIBC__ on glibc
#include <malloc.h>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

class CustomerListTest : public RecordListsTest {
protected:
  void SetUp() override {
    RecordListsTest::SetUp();
    for (const auto& [number, name] : std::vector<std::pair<QString, QString>>{
             {"C1", "Zeta"}, {"C2", "alpha"}, {"C5", "Same"}, {"C4", "Same"}, {"C3", "Mid"}}) {
      AddCustomer(number, name);
    }
    list = new CustomerList(host.get());
    list->setGeometry(10, 10, 200, 300);
    host.ShowAndFocus();
  }

  QStringList Names() const { return Column(*list, 0); }
  QStringList Numbers() const {
    QStringList numbers;
    for (int row = 0; row < list->RowCount(); ++row) numbers << list->GetCustomerID(row);
    return numbers;
  }
  QString SelectedNumber() const { return list->ListIndex() < 0 ? QString() : list->Cell(list->ListIndex(), 1); }
  void Select(const QString& number) { list->SetListIndex(int(Numbers().indexOf(number))); }

  CustomerList* list = nullptr;
};

TEST_F(CustomerListTest, FirstLoadListsByNameInByteOrderWithHiddenNumberAndMode) {
  AddCustomer("C6", "Mid", "PROJECTS");
  QSignalSpy changes(list, &MyListbox::Change);
  list->LoadCustomers();
  EXPECT_EQ(Headings(*list), QStringList({"Customers"}));
  EXPECT_TRUE(list->HasHeading());
  // Capitals before lower case; equal names by number.
  EXPECT_EQ(Names(), QStringList({"Mid", "Mid", "Same", "Same", "Zeta", "alpha"}));
  EXPECT_EQ(Numbers(), QStringList({"C3", "C6", "C4", "C5", "C1", "C2"}));
  EXPECT_EQ(Column(*list, 1), Numbers()) << "hidden cell 1";
  EXPECT_EQ(list->Cell(1, 2), "PROJECTS") << "hidden cell 2";
  EXPECT_EQ(list->ListIndex(), -1);
  EXPECT_EQ(changes.count(), 0);
  EXPECT_EQ(list->GetCustomerID(-1), "");
  EXPECT_EQ(list->GetCustomerID(6), "");
}

TEST_F(CustomerListTest, ARebuildFollowsTheTableAndSelectsTheSameCustomerAgain) {
  struct Case {
    const char* what;
    QString selected;  // number selected before; "" for none
    QString change;    // done by another program
    bool rebuilt;
    int differentLines;
    QString selectedAfter;
  };
  const std::vector<Case> cases = {
      {"renamed: found by number", "C3", "UPDATE customer SET customer_name = 'Zz' WHERE customer_id = 'C3'", true,
       4, "C3"},
      {"renumbered: found by name", "C3", "UPDATE customer SET customer_id = 'C9' WHERE customer_id = 'C3'", true, 1,
       "C9"},
      {"renumbered twin: the first of that name", "C5",
       "UPDATE customer SET customer_id = 'C0' WHERE customer_id = 'C5'", true, 2, "C0"},
      {"name case only", "C1", "UPDATE customer SET customer_name = 'ZETA' WHERE customer_id = 'C1'", true, 1, "C1"},
      {"number case only", "C1", "UPDATE customer SET customer_id = 'c1' WHERE customer_id = 'C1'", false, 0, "C1"},
      {"mode case only", "C1", "UPDATE customer SET entry_mode = 'creditdebit'", false, 0, "C1"},
      {"added elsewhere", "C1", "INSERT INTO customer (customer_id, customer_name) VALUES ('C7', 'Bee')", true, 0,
       "C1"},
      {"two rows changed", "C1", "UPDATE customer SET entry_mode = 'PROJECTS' WHERE customer_id IN ('C2', 'C4')",
       true, 2, "C1"},
      {"nothing selected", "", "UPDATE customer SET customer_name = 'Omega' WHERE customer_id = 'C1'", true, 3, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    list->LoadCustomers();
    Select(c.selected);
    ASSERT_EQ(SelectedNumber(), c.selected);
    const int logStart = int(DebugLog().size());
    QSignalSpy changes(list, &MyListbox::Change);
    Sqlite(c.change);

    list->LoadCustomers();
    const QString log = DebugLog().mid(logStart);
    EXPECT_EQ(log.contains("Cust List is different - reloading"), c.rebuilt);
    EXPECT_EQ(log.count("CustomerListDifferent TRUE"), c.differentLines);
    EXPECT_EQ(SelectedNumber().toUpper(), c.selectedAfter.toUpper());
    if (!c.rebuilt) {
      EXPECT_EQ(changes.count(), 0) << "rows and selection untouched";
    }
    if (c.rebuilt && !c.selected.isEmpty()) {
      EXPECT_GE(changes.count(), 1) << "the viewer hears of the selection";
    }
    EXPECT_EQ(Numbers(), Sqlite("SELECT customer_id FROM customer ORDER BY customer_name, customer_id").split('\n'));

    // Back to the five customers for the next case.
    Sqlite("DELETE FROM customer; INSERT INTO customer (customer_id, customer_name, entry_mode) VALUES "
           "('C1', 'Zeta', 'CREDITDEBIT'), ('C2', 'alpha', 'CREDITDEBIT'), ('C5', 'Same', 'CREDITDEBIT'), "
           "('C4', 'Same', 'CREDITDEBIT'), ('C3', 'Mid', 'CREDITDEBIT')");
  }
}

TEST_F(CustomerListTest, AnUnchangedTableRaisesNoChange) {
  list->LoadCustomers();
  list->SetListIndex(2);
  list->SetCellTag(2, 0, QString("kept"));  // a rebuilt row would not have it
  QSignalSpy changes(list, &MyListbox::Change);
  list->LoadCustomers();
  EXPECT_EQ(changes.count(), 0);
  EXPECT_EQ(list->ListIndex(), 2);
  EXPECT_EQ(list->CellTag(2, 0).StringValue(), "kept");
}

// The viewer reads its list each time it comes to the front: the window's timers keep firing
// while a read of an unchanged table runs. A transaction's pending changes are seen by the
// read all the same.
TEST_F(CustomerListTest, TheReadLetsTheWindowAnswerAndSeesPendingChanges) {
  list->LoadCustomers();
  Sqlite("UPDATE customer SET notes = 'seen'");  // a change committed: the list is read again
  int ticks = 0;
  QTimer::singleShot(0, [&] { ++ticks; });
  list->LoadCustomers();
  EXPECT_EQ(ticks, 1) << "the timer fired during the read";

  Connection conn(QStringLiteral("Test.Pending"));
  ASSERT_TRUE(conn.Open());
  ASSERT_TRUE(conn.Begin());
  conn.Execute("INSERT INTO customer (customer_id, customer_name, entry_mode) VALUES ('C9', 'Pending', 'CREDITDEBIT')");
  ASSERT_FALSE(conn.Error());
  list->LoadCustomers();
  EXPECT_TRUE(Numbers().contains("C9")) << Numbers().join(',').toStdString();
  conn.RollBack();
  conn.Close();
}

// Ends the long steps of controls/CustomerList.cpp.
// Reading and sorting the customers of a large business takes seconds: Ctrl+Q typed meanwhile
// asks the application to quit and ends the reading, whose list keeps what it held, rather than
// waiting for the reading to end.
TEST_F(CustomerListTest, CtrlQTypedWhileTheCustomersAreReadEndsTheReading) {
  list->LoadCustomers();
  const QStringList held = Numbers();
  Sqlite("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60000) "
         "INSERT INTO customer (customer_id, customer_name, entry_mode) SELECT 'N' || i, 'Name ' || (i * 7919 % 60000), "
         "'CREDITDEBIT' FROM n");
  int quits = 0;
  platform::SetQuitHandler([&] {
    ++quits;
    platform::RequestStop();
  });
  const auto restore = qScopeGuard([] {
    platform::SetQuitHandler({});
    platform::ClearStopRequest();
  });
  // Typed as the reading begins: the first turn of the event loop beside it takes the key.
  QTimer::singleShot(0, [&] { QTest::keyClick(list, Qt::Key_Q, Qt::ControlModifier); });
  list->LoadCustomers();
  EXPECT_EQ(quits, 1) << "the quit was not asked for";
  EXPECT_EQ(list->RowCount(), held.size()) << "the reading went on to its end";
  EXPECT_TRUE(Numbers() == held);
  platform::ClearStopRequest();
  list->LoadCustomers();
  EXPECT_EQ(list->RowCount(), 60005) << "read whole once no quit stands";
}

// The list is read again only when something was committed to the file since its last
// reading, here, by another program or by a file put in its place; an unchanged file is not
// read at all, so the event loop has no turn meanwhile.
TEST_F(CustomerListTest, OnlyAFileChangedSinceTheLastReadIsReadAgain) {
  const QString file = ctrl->DatabaseFile();
  struct Case {
    const char* what;
    std::function<void()> change;
    bool read;
    QStringList names;
  };
  const std::vector<Case> cases = {
      {"unchanged", [] {}, false, {"Mid", "Same", "Same", "Zeta", "alpha"}},
      {"a customer created here", [&] { AddCustomer("C7", "Beta"); }, true,
       {"Beta", "Mid", "Same", "Same", "Zeta", "alpha"}},
      {"renamed by another program",
       [&] { Sqlite("UPDATE customer SET customer_name = 'Omega' WHERE customer_id = 'C1'"); }, true,
       {"Beta", "Mid", "Omega", "Same", "Same", "alpha"}},
      {"still unchanged", [] {}, false, {"Beta", "Mid", "Omega", "Same", "Same", "alpha"}},
      {"a copy put in its place",
       [&] {
         ASSERT_TRUE(QFile::copy(file, file + ".new"));
         testsupport::RunTool("sqlite3", {file + ".new", "DELETE FROM customer WHERE customer_id = 'C2'"});
         ASSERT_EQ(std::rename(QFile::encodeName(file + ".new").constData(), QFile::encodeName(file).constData()), 0);
       },
       true, {"Beta", "Mid", "Omega", "Same", "Same"}},
  };
  list->LoadCustomers();
  for (const Case& c : cases) {
    c.change();
    int turns = 0;
    QTimer::singleShot(0, [&] { ++turns; });
    list->LoadCustomers();
    EXPECT_EQ(turns > 0, c.read) << c.what;
    EXPECT_EQ(Names(), c.names) << c.what;
    QCoreApplication::processEvents();
  }
}

// A customer this program saves, creates or deletes is read again alone and put at its place in
// the list, as a reading of the whole table would place it; the rest stay as read. A save of one
// customer of a million read every customer again. A commit by another program is read whole.
TEST_F(CustomerListTest, ACustomerWrittenHereIsReadAgainAloneAtItsPlace) {
  // How many times the engine ran the list's reading of the whole table.
  std::atomic<int> wholeReadings{0};
  const testsupport::StatementWatch readings(testsupport::StatementWatch::At::Start,
                                             "FROM customer ORDER BY customer_name, customer_id",
                                             [&] { ++wholeReadings; });
  const auto save = [](const QString& number, const QString& name, const QString& newNumber = {}) {
    Customer customer;
    ASSERT_TRUE(customer.Load(number, false));
    customer.OriginalCustID = number;  // as the customer window's save sets it
    customer.CustomerName = name;
    if (!newNumber.isEmpty()) customer.CustomerID = newNumber;
    ASSERT_TRUE(customer.Save(number));
  };
  struct Case {
    const char* what;
    std::function<void()> change;
    bool whole;    // the table read whole
    bool rebuilt;  // the rows made again
  };
  const std::vector<Case> cases = {
      {"saved as it was", [&] { save("C3", "Mid"); }, false, false},
      {"renamed to another place", [&] { save("C3", "Omega"); }, false, true},
      {"its twin saved as it was", [&] { save("C5", "Same"); }, false, false},
      {"renumbered", [&] { save("C5", "Same", "C0"); }, false, true},
      {"created", [&] { AddCustomer("C8", "Beta"); }, false, true},
      {"deleted", [&] { ASSERT_TRUE(Customer().Delete("C2")); }, false, true},
      {"two written", [&] { save("C1", "Aardvark"); AddCustomer("C9", "Zulu"); }, false, true},
      {"renamed by another program", [&] { Sqlite("UPDATE customer SET customer_name = 'Kappa' WHERE customer_id = 'C8'"); },
       true, true},
      {"then saved here again", [&] { save("C8", "Kappa"); }, false, false},
  };
  list->LoadCustomers();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Select("C4");
    list->SetCellTag(list->ListIndex(), 0, QString("kept"));  // a row made again would not have it
    c.change();
    const int before = wholeReadings;
    list->LoadCustomers();
    EXPECT_EQ(wholeReadings - before, c.whole ? 1 : 0);
    EXPECT_EQ(Numbers(), Sqlite("SELECT customer_id FROM customer ORDER BY customer_name, customer_id").split('\n'));
    EXPECT_EQ(Names(), Sqlite("SELECT customer_name FROM customer ORDER BY customer_name, customer_id").split('\n'));
    EXPECT_EQ(SelectedNumber(), "C4");
    EXPECT_EQ(list->CellTag(list->ListIndex(), 0).StringValue() != "kept", c.rebuilt);
  }
}

TEST_F(CustomerListTest, RemoveCustDropsTheRowAndItsNumber) {
  list->LoadCustomers();
  list->RemoveCust(2);
  EXPECT_EQ(Names(), QStringList({"Mid", "Same", "Zeta", "alpha"}));
  EXPECT_EQ(Numbers(), QStringList({"C3", "C4", "C1", "C2"}));
  EXPECT_TRUE(DebugLog().contains("Removing Customer at Row: 2\n"));
  list->RemoveCust(4);
  list->RemoveCust(-1);
  EXPECT_EQ(list->RowCount(), 4);
  EXPECT_FALSE(list->CustomerListDifferent()) << "rows and arrays still agree";
}

// A second viewer of the same committed file takes the first one's reading rather than reading
// the table again (at a million customers, seconds and 40 MB); a customer one of them removes
// leaves the other's list as it was until it reads again.
TEST_F(CustomerListTest, ASecondListTakesTheFirstsReadingAndARemovalChangesOneOnly) {
  list->LoadCustomers();
  auto* second = new CustomerList(host.get());
  int turns = 0;
  QTimer::singleShot(0, [&] { ++turns; });
  second->LoadCustomers();
  EXPECT_EQ(turns, 0) << "the table was read again";
  EXPECT_EQ(Column(*second, 0), Names());
  list->RemoveCust(1);
  EXPECT_EQ(Names(), QStringList({"Mid", "Same", "Zeta", "alpha"}));
  EXPECT_EQ(Column(*second, 0), QStringList({"Mid", "Same", "Same", "Zeta", "alpha"}));
  EXPECT_EQ(second->GetCustomerID(1), "C4");
  auto* third = new CustomerList(host.get());
  third->LoadCustomers();
  EXPECT_EQ(Column(*third, 0), QStringList({"Mid", "Same", "Same", "Zeta", "alpha"}))
      << "a list that removed a row no longer stands for the file";
  QCoreApplication::processEvents();
}

TEST_F(CustomerListTest, CustomersDeletedElsewhereLeaveTheList) {
  list->LoadCustomers();
  list->SetListIndex(0);
  Sqlite("DELETE FROM customer");
  const int logStart = int(DebugLog().size());
  list->LoadCustomers();
  EXPECT_EQ(list->RowCount(), 0);
  EXPECT_EQ(list->ListIndex(), -1);
  EXPECT_EQ(list->GetCustomerID(0), "");
  EXPECT_TRUE(DebugLog().mid(logStart).contains(
      "NO RESULTS RETURNED FOR STATEMENT:\n    SELECT customer_name, customer_id, entry_mode, rowid FROM customer"));
}

TEST_F(CustomerListTest, AFailedReadKeepsTheListAndLogsWhy) {
  list->LoadCustomers();
  list->SetListIndex(2);
  const QStringList before = Numbers();
  Sqlite("ALTER TABLE customer RENAME TO customer_gone");
  const int logStart = int(DebugLog().size());
  QSignalSpy changes(list, &MyListbox::Change);
  list->LoadCustomers();
  const QString log = DebugLog().mid(logStart);
  EXPECT_TRUE(log.contains("no such table: customer")) << qPrintable(log);
  EXPECT_FALSE(log.contains("Cust List is different")) << "the arrays kept their rows";
  EXPECT_EQ(Numbers(), before);
  EXPECT_EQ(list->ListIndex(), 2);
  EXPECT_EQ(changes.count(), 0);
  EXPECT_TRUE(messages->shown.empty());
}

// Type-ahead finds the first customer whose name begins with the keys typed, letter case
// aside, as a look over the names themselves does: the list keeps only each name's first
// letters, folded, and reads from the table the names they leave open (a longer text, a letter
// outside the basic plane).
TEST_F(CustomerListTest, TypeAheadFindsTheFirstNameBeginningWithTheKeysTyped) {
  const QStringList names = {u"\u00c4rger"_s, u"\u00e4rmel"_s, u"\u03a3\u03af\u03c3\u03c5\u03c6\u03bf\u03c2"_s,
                             u"\u03c3\u03bf\u03c6\u03af\u03b1"_s, u"\u00dfauer"_s, u"Stra\u00dfe"_s,
                             u"\U00010400bc"_s, u"\U00010428bd"_s, "Northwestern Regional Hospital 1",
                             "Northwestern Regional Hospital 2", "northwestern regional clinic", "Al", "AL",
                             "al-Amin"};
  for (qsizetype i = 0; i < names.size(); ++i) AddCustomer(QString("T%1").arg(i), names[i]);
  list->LoadCustomers();
  const QStringList shown = Names();
  ASSERT_EQ(shown.size(), 19);
  testsupport::ScopedClock clock(QDateTime(QDate(2024, 5, 1), QTime(9, 0), Qt::UTC));
  int found = 0;
  for (const QString& typed :
       {u"\u00e4"_s, u"\u00e4R"_s, u"\u00c4RM"_s, u"\u03c3"_s, u"\u03a3\u039f"_s, u"\u03c3\u03af\u03c3"_s,
        u"\u00df"_s, u"\u1e9eA"_s, u"\U00010428"_s, u"\U00010400BD"_s, u"northwestern regional h"_s,
        u"NORTHWESTERN REGIONAL C"_s, u"northwestern regional x"_s, u"al"_s, u"al-"_s, u"alx"_s, u"m"_s,
        u"same"_s, u"q"_s}) {
    clock->AdvanceMilliseconds(1000);
    // Each key looks for the text typed so far: a key that matches nothing leaves the row
    // the keys before it found.
    int expected = list->ListIndex();
    bool matched = false;
    QString sofar;
    for (const char32_t c : typed.toUcs4()) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUcs4(&c, 1));
      QCoreApplication::sendEvent(list, &press);
      sofar += QString::fromUcs4(&c, 1);
      matched = false;
      for (int row = 0; row < shown.size() && !matched; ++row) {
        matched = shown[row].left(sofar.size()).compare(sofar, Qt::CaseInsensitive) == 0;
        if (matched) expected = row;
      }
    }
    found += matched;
    EXPECT_EQ(list->ListIndex(), expected) << typed.toStdString();
  }
  EXPECT_EQ(found, 16) << "every typed text but three begins a name";
}

#ifdef __GLIBC__
// A list of a million customers held a text of every cell (half a gigabyte). It keeps of each
// customer its row in the table, its number, its mode and keys of its name, and reads the
// names it shows: 40,000 names of 300 letters (24 MB as texts) leave a few MB held. The reading
// sorted them in the reader's heap, whose freed top stayed resident until given back.
TEST_F(CustomerListTest, AListOfLongNamesHoldsItsRowsNotTheirNames) {
  platform::KeepFreedHeap();  // as the application sets it at its start
  // The application's reader takes the heap its predecessor's thread left; here the threads
  // started before hold every heap the limit allows, so the reader is given room for its own.
  mallopt(M_ARENA_MAX, 64);
  Sqlite("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40000) "
         "INSERT INTO customer (customer_id, customer_name, entry_mode) "
         "SELECT 'T' || i, hex(zeroblob(150)) || ' ' || i, 'CREDITDEBIT' FROM n");
  QThreadPool::globalInstance()->waitForDone();
  const auto inUse = [] {
    const struct mallinfo2 heap = mallinfo2();
    return double(heap.uordblks + heap.hblkhd) / 1048576;
  };
  const double before = inUse();
  list->LoadCustomers();
  ASSERT_EQ(list->RowCount(), 40005);
  QCoreApplication::processEvents();  // the rows on screen drawn, their names read
  EXPECT_EQ(list->Cell(0, 0), QString(300, '0') + " 1");
  EXPECT_EQ(list->Cell(40004, 0), "alpha") << "a row far from the screen is read as asked for";
  EXPECT_EQ(list->GetCustomerID(39999), "T9999");
  QThreadPool::globalInstance()->waitForDone();
  EXPECT_LE(inUse() - before, 6.0) << "the list holds its rows, not their names";
  EXPECT_LE(controlstest::ThreadHeapsResidentMB(), 4.0);

  // Every name begins alike: the last one typed whole is found among names read from the table,
  // most of them beside the window.
  testsupport::ScopedClock clock(QDateTime(QDate(2024, 5, 1), QTime(9, 0), Qt::UTC));
  for (const QChar c : QString(300, '0') + " 9999") {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(list, &press);
  }
  EXPECT_EQ(list->ListIndex(), 39999);
}
#endif

}  // namespace
