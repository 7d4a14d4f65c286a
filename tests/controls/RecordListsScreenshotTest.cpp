// The four record lists side by side in one window, as a reviewer sees them. With
// TABRIX_SCREENSHOT_DIR set, the picture is saved there as record-lists.png.
#include "controls/CustomerList.h"
#include "controls/EntryList.h"
#include "controls/InvoiceDetailList.h"
#include "controls/ProjectList.h"

#include "records/Entry.h"
#include "records/Invoice.h"
#include "records/Recurring.h"
#include "tests/controls/RecordListsFixture.h"

#include <QLabel>

namespace {

class RecordListsScreenshot : public RecordListsTest {};

TEST_F(RecordListsScreenshot, FourListsInOneWindow) {
  AddCustomer("C-7", "Acme Works", "PROJECTS");
  AddCustomer("C-3", "Baker & Sons");
  AddCustomer("C-9", "alpine studio");
  // Kept so that the "Tiles" entry can be put under this project; the other three entries belong
  // to no project.
  const int roof = AddProject("C-7", "Roof", "New tiles on the north side", "2009 03 05 00 00 00");
  AddProject("C-7", "Garden", "Fence and gate", "2008 11 20 00 00 00");
  AddEntry("C-7", roof, 1250, "Tiles", "2009 03 06 09 00 00");
  const int template_ = AddEntry("C-7", 0, 80, "Monthly check", "2009 03 01 09 00 00");
  const int loose = AddEntry("C-7", 0, 212.5, "Gutter repair", "2009 02 12 09 00 00");
  AddEntry("C-7", 0, -40, "Payment", "2009 03 10 09 00 00");
  Recurring recurring;
  recurring.EntryID = template_;
  recurring.RecurEveryNDays = 30;
  recurring.StartDate = platform::Date(2009, 3, 1);
  recurring.NextEntryDate = platform::Date(2009, 4, 1);
  recurring.EndDate = Recurring::ForeverEndDate();
  ASSERT_TRUE(recurring.Create());
  Invoice invoice;
  // A fixed number instead of one from a sequence, so that ShowDetails can ask for it by value
  // below.
  invoice.InvoiceID = 1042;
  invoice.CustomerID = "C-7";
  invoice.PrintDate = platform::Date(2009, 3, 15, 10, 0);
  invoice.DueDate = platform::Date(2009, 4, 14);
  // The amounts agree with each other and with the entries: 1250 for the tiles and 212.5 for the
  // gutter make the subtotal of 1462.5, and 1462.5 + 117 - 25.5 gives the final 1554.
  invoice.TotalPrevious = -25.5;
  invoice.TotalSub = 1462.5;
  invoice.TotalTax = 117;
  invoice.TotalFinal = 1554;
  // The head entry is named by its identifier alone; its other fields stay as the constructor left
  // them.
  invoice.EntryHeadPtr = std::make_unique<Entry>();
  invoice.EntryHeadPtr->EntryID = loose;
  ASSERT_TRUE(invoice.Create());

  QWidget* w = host.get();
  w->resize(900, 430);
  const auto label = [w](const QString& text, int x, int y) { (new QLabel(text, w))->move(x, y); };
  auto* customers = new CustomerList(w);
  customers->setGeometry(10, 30, 180, 180);
  auto* projects = new ProjectList(w);
  projects->setGeometry(200, 30, 690, 180);
  auto* entries = new EntryList(w);
  entries->setGeometry(200, 240, 420, 180);
  auto* details = new InvoiceDetailList(w);
  details->setGeometry(630, 240, 260, 180);
  label("lstCustomers", 10, 8);
  label("lstProjects", 200, 8);
  label("lstEntries", 200, 218);
  label("lstInvoiceInfo", 630, 218);
  // Called once all lists and labels exist, because Qt does not show by itself a child added to a
  // window that is already visible.
  host.ShowAndFocus(customers);

  customers->LoadCustomers();
  customers->SetListIndex(0);
  projects->LoadProjects("C-7");
  entries->LoadEntriesByCustAndProject("C-7", 0);
  ASSERT_TRUE(details->ShowDetails(1042));
  EXPECT_EQ(customers->RowCount(), 3);
  // One row more than the two projects added, whereas the customers and entries match the number
  // of Add calls.
  EXPECT_EQ(projects->RowCount(), 3);
  EXPECT_EQ(entries->RowCount(), 4);
  EXPECT_EQ(details->RowCount(), 10);
  // Any message put up while the records were written or the lists loaded fails the test here.
  EXPECT_TRUE(messages->shown.empty());

  const QImage shot = w->grab().toImage();
  ASSERT_FALSE(shot.isNull());
  // Unset and empty both mean that no picture is saved. The directory must already exist, since
  // QImage::save does not create it and the test would fail.
  if (const QByteArray dir = qgetenv("TABRIX_SCREENSHOT_DIR"); !dir.isEmpty()) {
    EXPECT_TRUE(shot.save(QString::fromLocal8Bit(dir) + "/record-lists.png"));
  }
}

}  // namespace
