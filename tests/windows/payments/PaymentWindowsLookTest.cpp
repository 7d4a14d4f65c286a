// Sizes, control places and edge locks of the four windows, and their screenshots.
#include "records/Entry.h"
#include "tests/windows/payments/PaymentsFixture.h"
#include "frame/Openers.h"
#include "windows/payments/InvoiceLookup.h"
#include "windows/payments/PaymentRcvdWindow.h"
#include "windows/payments/ReceiveInvoices.h"
#include "windows/payments/RecurringLookup.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Gives each of the four windows something to show: a payment, a recurring entry and an invoice,
// all for one customer and project.
class PaymentWindowsLook : public PaymentsTest {
protected:
  void SetUp() override {
    PaymentsTest::SetUp();
    AddCustomer("AB100", "Blacksmith Supplies", "PROJECTS");
    project = AddProject("AB100", "Forge Rebuild");
    payment = AddEntry("AB100", project, -150.5, "Cheque 17", "2026 02 20 00 00 00");
    Sqlite(QString("UPDATE entry SET payment_rcvd_flg = 'Y' WHERE entry_id = %1").arg(payment));
    // This entry is both the one that recurs every 7 days and the one billed on invoice 15, which
    // is why the two amounts of 420 agree.
    const int work = AddEntry("AB100", project, 420, "Weekly bellows service");
    Sqlite(QString("INSERT INTO recurring(entry_id, start_date, next_entry_date, recur_every_n_days) "
                   "VALUES(%1, '2026 01 01 00 00 00', '2027 01 01 00 00 00', 7)")
               .arg(work));
    AddInvoice(15, "AB100", project, "2026 01 10 00 00 00", "2026 02 10 00 00 00", 420);
    Link(15, work);
  }

  // Customer and project are left empty because an edited payment takes them from its entry.
  PaymentRcvdWindow* OpenPayment() {
    auto entry = std::make_shared<Entry>();
    EXPECT_TRUE(entry->Load(payment));
    return static_cast<PaymentRcvdWindow*>(WindowFactory::OpenNamed(Openers::PaymentRcvdWindow, QString("EDIT"),
                                                                     entry, QString(), 0, Openers::Caller()));
  }
  // Opens a window the way its menu command does. value(0) gives null when no such window is open,
  // so callers check the result before using it.
  template <class W>
  W* Command(const char* name) {
    EXPECT_TRUE(WindowFactory::OpenNamed(QString(name)));
    Settle();
    return Open<W>().value(0);
  }
  // A failed ASSERT in here leaves this function but not the test, so the remaining screenshots
  // are still taken.
  static void Save(QWidget* window, const QString& name) {
    QTest::qWait(50);
    // The system's temporary folder is used when the variable is not set.
    const QString target = qEnvironmentVariable("TABRIX_SCREENSHOT_DIR", QDir::tempPath()) + "/" + name + ".png";
    ASSERT_TRUE(window->grab().save(target));
    EXPECT_GT(QFileInfo(target).size(), 0);
  }

  int project = 0;
  int payment = 0;
};

// The control is named by its object name, and the rectangle is relative to the control's parent,
// as geometry() reports it.
struct Place {
  const char* control;
  QRect rect;
};

void ExpectPlaces(MyWindow* window, const std::vector<Place>& places, QPoint shift = {}, QSize grow = {}) {
  for (const Place& p : places) {
    auto* control = window->findChild<QWidget*>(p.control);
    // A missing control ends the check of this window, since its geometry could not be read.
    ASSERT_TRUE(control) << p.control;
    EXPECT_EQ(control->geometry(), p.rect) << p.control << " shift " << shift.x() << "," << grow.width();
  }
}

TEST_F(PaymentWindowsLook, FixedWindowsHaveTheirDesignedSizeAndPlaces) {
  struct Case {
    MyWindow* window;
    QString title;
    QSize size;
    std::vector<Place> places;
  };
  // The windows are opened while the table is built, in the order of the rows, so both are open
  // when the loop starts.
  const Case cases[] = {
      {OpenPayment(), "Edit Payment Received", {528, 226},
       {{"txtDate", {17, 26, 118, 22}}, {"txtDescription", {17, 129, 495, 45}}, {"btnAction", {413, 186, 99, 20}},
        {"lblCustomerName", {312, 10, 200, 16}}, {"lblHelp", {17, 182, 279, 29}}, {"btnDate", {141, 26, 22, 22}}}},
      {Command<ReceiveInvoices>("menuReceiveInvoices"), "Receive Invoices", {490, 401},
       {{"txtInvoiceNumber", {20, 31, 118, 22}}, {"lstInvoiceInfo", {150, 31, 320, 188}},
        {"Separator2", {20, 345, 450, 4}}, {"chkConfirmLateFees", {20, 354, 206, 20}}, {"btnClose", {371, 361, 99, 20}},
        {"btnDate", {116, 263, 22, 22}}}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(c.window);
    SCOPED_TRACE(c.title.toStdString());
    EXPECT_EQ(c.window->windowTitle(), c.title);
    EXPECT_EQ(c.window->Content()->size(), c.size);
    // Equal smallest and largest sizes are what keep the user from resizing the window.
    EXPECT_EQ(c.window->minimumSize(), c.window->maximumSize()) << "not resizable";
    ExpectPlaces(c.window, c.places);
  }
}

// A control locked to opposite edges grows, and one locked to the right or bottom edge moves. The
// invoice list goes from 660 x 181 to 760 x 241, while btnCancel keeps its size and moves from
// 581, 460 to 681, 520.
TEST_F(PaymentWindowsLook, LookupsGrowFromTheirDesignedSizeWithTheirLocks) {
  struct Case {
    MyWindow* window;
    QString title;
    std::vector<Place> before;
    std::vector<Place> after;  // the content 100 wider and 60 taller
  };
  const Case cases[] = {
      {Command<InvoiceLookup>("menuInvoiceLookup"), "Find Invoice",
       {{"lstEntries", {20, 226, 660, 181}}, {"toolClearSearch", {20, 194, 14, 14}}, {"btnCancel", {581, 460, 99, 20}},
        {"btnDelete", {151, 419, 115, 20}}, {"lblHelp", {20, 451, 535, 29}}, {"lstResults", {199, 23, 146, 188}}},
       {{"lstEntries", {20, 226, 760, 241}}, {"toolClearSearch", {120, 194, 14, 14}}, {"btnCancel", {681, 520, 99, 20}},
        {"btnDelete", {151, 479, 115, 20}}, {"lblHelp", {20, 511, 635, 29}}, {"lstResults", {199, 23, 146, 188}}}},
      {Command<RecurringLookup>("ToolsRecurringEntries"), "Recurring Lookup",
       {{"lstEntries", {20, 64, 660, 358}}, {"btnFilter", {547, 32, 133, 20}}, {"btnShowInViewer", {20, 428, 133, 20}},
        {"txtDescription", {230, 32, 305, 22}}},
       {{"lstEntries", {20, 64, 760, 418}}, {"btnFilter", {547, 32, 133, 20}}, {"btnShowInViewer", {20, 488, 133, 20}},
        {"txtDescription", {230, 32, 305, 22}}}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(c.window);
    SCOPED_TRACE(c.title.toStdString());
    EXPECT_EQ(c.window->windowTitle(), c.title);
    EXPECT_EQ(c.window->Content()->size(), QSize(700, 500));
    ExpectPlaces(c.window, c.before);
    // The growth is added to the window's own size, which may be larger than its content, so the
    // content gains the same 100 and 60.
    c.window->resize(c.window->width() + 100, c.window->height() + 60);
    // The controls are read after the pending resize events have been handled.
    QApplication::processEvents();
    ExpectPlaces(c.window, c.after);
    // Smaller than the window allows, so Qt stops at the minimum size, and the content goes from
    // 800 x 560 back to 700 x 500.
    c.window->resize(300, 300);
    QApplication::processEvents();
    EXPECT_EQ(c.window->Content()->size(), QSize(700, 500)) << "the design size is the smallest";
  }
}

TEST_F(PaymentWindowsLook, Screenshots) {
  RecordingViewer* viewer = OpenViewer();
  Q_UNUSED(viewer);
  // This local pointer hides the member of the same name, which holds the entry's identifier and
  // is still what OpenPayment reads.
  PaymentRcvdWindow* payment = OpenPayment();
  ASSERT_TRUE(payment);
  Save(payment, "payments-payment-received");

  // Set before the window opens and the invoice is looked up, so that the fee is in place for both
  // steps.
  SetSetting("late fee", "1.5");
  auto* receive = Command<ReceiveInvoices>("menuReceiveInvoices");
  ASSERT_TRUE(receive);
  receive->ui.txtInvoiceNumber->setText("15");
  receive->ui.btnFind->click();
  // Part of the 420 billed. The amount is typed but not recorded, so the invoice is unchanged for
  // the lookup that follows.
  receive->ui.txtAmount->setText("100");
  Save(receive, "payments-receive-invoices");

  auto* lookup = Command<InvoiceLookup>("menuInvoiceLookup");
  ASSERT_TRUE(lookup);
  lookup->ui.txtInvoiceNumber->setText("15");
  lookup->ui.btnFind->click();
  Save(lookup, "payments-invoice-lookup");

  auto* recurring = Command<RecurringLookup>("ToolsRecurringEntries");
  ASSERT_TRUE(recurring);
  // Row 0 is the recurring entry added in SetUp; selecting it puts the selected state in the
  // picture.
  recurring->ui.lstEntries->SetListIndex(0);
  Save(recurring, "payments-recurring-lookup");
  // A message here would mean that a window failed to open or to find its data, and that its
  // picture shows the wrong state.
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
}

}  // namespace
