/*
 * Stores invoices, shows them in a two-column list of labels and values, and compares the rows.
 * The fixture adds one customer and the list; a test stores an invoice, calls ShowDetails with its
 * number and reads the cells. Calls append to the rows already there, so a test that wants one
 * invoice alone clears the list in between.
 */
#include "controls/InvoiceDetailList.h"

#include "app/LocaleText.h"
#include "records/Invoice.h"
#include "tests/controls/RecordListsFixture.h"

#include <QDate>
#include <QTest>

namespace {

class InvoiceDetailListTest : public RecordListsTest {
protected:
  void SetUp() override {
    RecordListsTest::SetUp();
    AddCustomer("C-7", "Acme Works");
    list = new InvoiceDetailList(host.get());
    list->setGeometry(10, 10, 350, 260);
    host.ShowAndFocus();
  }

  // A stored invoice of C-7 with these totals.
  void Store(int number, double previous, bool dated = true) {
    Invoice invoice;
    invoice.InvoiceID = number;
    invoice.CustomerID = "C-7";
    if (dated) {
      // With dated set to false both dates stay as a new invoice has them, which the test of blank
      // values relies on.
      invoice.PrintDate = platform::Date(2009, 1, 15, 10, 30);
      invoice.DueDate = platform::Date(2009, 2, 14);
    }
    invoice.TotalPrevious = previous;
    invoice.TotalSub = 1234.5;
    invoice.TotalDisc = -10;
    invoice.TotalTax = 98.76;
    // Keeps the total in line with its parts: 1234.50 - 10 + 98.76 = 1323.26, plus the previous
    // balance. With -25.50 that gives 1297.76.
    invoice.TotalFinal = 1323.26 + previous;
    ASSERT_TRUE(invoice.Create());
  }

  QStringList Rows() const {
    QStringList rows;
    for (int row = 0; row < list->RowCount(); ++row) rows << list->Cell(row, 0) + " " + list->Cell(row, 1);
    return rows;
  }

  InvoiceDetailList* list = nullptr;
};

// A previous balance of 0 leaves its row out, while a negative one still gets a row, placed
// between the dates and the subtotal.
TEST_F(InvoiceDetailListTest, ShowsTheInvoicesFactsAndAPreviousBalanceOnlyWhenThereIsOne) {
  SetSetting("currency", "€");
  Store(1001, 0);
  Store(1002, -25.5);
  const QString printed = SharedLibrary::ShortDateText(QDate(2009, 1, 15));
  const QString due = SharedLibrary::ShortDateText(QDate(2009, 2, 14));
  const QStringList head = {"Customer Name: Acme Works", "Customer Number: C-7"};
  const QStringList dates = {"Print Date: " + printed, "Due Date: " + due};
  const QStringList totals = {"Subtotal: €1,234.50", "Discount: €-10.00", "Taxes: €98.76"};

  const std::shared_ptr<Invoice> first = list->ShowDetails(1001);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->InvoiceID, 1001);
  EXPECT_EQ(Rows(), head + QStringList({"Invoice Number: 1001"}) + dates + totals +
                        QStringList({"Total Due: €1,323.26"}));

  list->DeleteAllRows();
  ASSERT_TRUE(list->ShowDetails(1002));
  EXPECT_EQ(Rows(), head + QStringList({"Invoice Number: 1002"}) + dates + QStringList({"Previous: €-25.50"}) + totals +
                        QStringList({"Total Due: €1,297.76"}));
  EXPECT_EQ(Headings(*list), QStringList({"Attribute", "Value"}));
  // Widths in the ratio 1.5 to 2 make these two products equal; the margin of 3 allows for whole
  // pixels.
  EXPECT_NEAR(list->columnWidth(1) * 1.5, list->columnWidth(0) * 2, 3) << "widths 1.5*,2*";
  EXPECT_TRUE(messages->shown.empty());
}

TEST_F(InvoiceDetailListTest, AMissingInvoiceIsReportedAndAddsNothing) {
  Store(1001, 0);
  ASSERT_TRUE(list->ShowDetails(1001));
  EXPECT_EQ(list->ShowDetails(999), nullptr);
  EXPECT_EQ(messages->Texts(), QStringList({"Invoice with number 999 was not found"}));
  // Nine rows are two for the customer, one for the number, two dates, three totals and the total
  // due.
  EXPECT_EQ(list->RowCount(), 9) << "the rows already there stay";
  ASSERT_TRUE(list->ShowDetails(1001));
  EXPECT_EQ(list->RowCount(), 18) << "a second call appends";
}

// A name of spaces counts as blank. The label rows remain, so the later rows keep their positions:
// 3 and 4 are still the dates.
TEST_F(InvoiceDetailListTest, BlankOrMissingValuesLeaveTheirLabelsAlone) {
  Sqlite("UPDATE customer SET customer_name = '   '");
  Store(1003, 0, false);
  ASSERT_TRUE(list->ShowDetails(1003));
  EXPECT_EQ(list->Cell(0, 0), "Customer Name:");
  EXPECT_EQ(list->Cell(0, 1), "");
  EXPECT_EQ(list->Cell(3, 0), "Print Date:");
  EXPECT_EQ(list->Cell(3, 1), "") << "no date stored";
  EXPECT_EQ(list->Cell(4, 1), "");
}

TEST_F(InvoiceDetailListTest, ClicksNeverSelectARow) {
  Store(1001, 0);
  ASSERT_TRUE(list->ShowDetails(1001));
  // Covers the first, middle and last of the nine rows, with single and double clicks.
  for (int row : {0, 4, 8}) {
    const QRect cell = list->visualRect(list->Model().index(row, 1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
  }
  EXPECT_EQ(list->SelCount(), 0);
  EXPECT_EQ(list->ListIndex(), -1);
}

}  // namespace
