// A setting a person chooses in a window (a click, a confirmed page setup, a Save) is in the
// business file at once, read there by another process: a program that ends without its close
// keeps it.
#include "tests/windows/viewer/ViewerFixture.h"

#include "platform/PrintServices.h"
#include "windows/customer/CustomerWindow.h"
#include "windows/invoicing/GenerateInvoices.h"
#include "windows/payments/PaymentRcvdWindow.h"
#include "windows/payments/ReceiveInvoices.h"
#include "windows/reports/PrintWindow.h"

#include <QTest>

using namespace viewertest;

namespace {

// Opens real windows over a viewer and three customers, with a scripted page setup service in
// place of the installed one, so that a page setup can be confirmed without a person.
class SettingsSaved : public ViewerTest {
protected:
  void SetUp() override {
    ViewerTest::SetUp();
    AddThreeCustomers();
    // Install hands back the service it replaces. That one is kept and put back in TearDown, since
    // the service is shared beyond this test.
    previous_ = platform::PageSetupService::Install(pageSetup_);
  }
  void TearDown() override {
    platform::PageSetupService::Install(previous_);
    ViewerTest::TearDown();
  }
  // As the file holds it, asked by another process.
  QString Stored(const QString& name) const {
    return Sqlite(QStringLiteral("SELECT preference_value FROM preference WHERE preference_name = '%1'").arg(name))
        .trimmed();
  }
  template <class W>
  static W* Newest() {
    // Pending events are handled first, so a window that has just been asked for is there to be
    // found. If several windows of the type are visible, the last one in Qt's list wins, so
    // callers should have just one open. The result is null when there is none.
    Settle();
    W* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* window = qobject_cast<W*>(w); window && window->isVisible()) found = window;
    }
    return found;
  }

  std::shared_ptr<platform::ScriptedPageSetupService> pageSetup_ =
      std::make_shared<platform::ScriptedPageSetupService>();
  std::shared_ptr<platform::PageSetupService> previous_;
};

TEST_F(SettingsSaved, WhatAWindowStoresIsInTheFileAtOnce) {
  v = FreshViewer();
  ASSERT_TRUE(v);
  const Openers::Caller viewer(v);
  // The setting is named apart from the action, so one loop can read it from the file before and
  // after whatever act does.
  struct Case {
    const char* name;
    QString setting;
    std::function<void()> act;
    QString expected;  // empty: anything but empty
  };
  const std::vector<Case> cases = {
      {"Receive Invoices, Confirm Late Fees clicked", "confirm late fees",
       [] {
         WindowFactory::OpenNamed(QStringLiteral("menuReceiveInvoices"));
         auto* w = Newest<ReceiveInvoices>();
         // ASSERT_TRUE returns from this lambda only. The loop still runs its checks on the
         // setting and goes on to the next case.
         ASSERT_TRUE(w);
         w->ui.chkConfirmLateFees->click();
         EXPECT_FALSE(Setting("confirm late fees").isEmpty());
       },
       {}},
      {"Generate Invoices, Print Zero Balance clicked", "gi print zero balance",
       [viewer] {
         WindowFactory::OpenNamed(Openers::GenerateInvoices, viewer);
         auto* w = Newest<GenerateInvoices>();
         ASSERT_TRUE(w);
         w->chkPrintZeroBalance()->click();
       },
       {}},
      {"a report's page setup confirmed", "report page setup",
       [viewer] {
         WindowFactory::OpenNamed(Openers::Report, viewer);
         auto* w = Newest<PrintWindow>();
         ASSERT_TRUE(w);
         w->btnPageSetup()->click();
       },
       {}},
      {"a new customer saved billing by projects", "entry mode last used",
       [viewer] {
         WindowFactory::OpenNamed(Openers::CustomerWindow, QString("NEW"), std::shared_ptr<Customer>(), viewer);
         auto* w = Newest<CustomerWindow>();
         ASSERT_TRUE(w);
         w->txtCustomerName()->setText(QStringLiteral("Kept Setting Ltd"));
         w->txtCustomerNumber()->setText(QStringLiteral("KS1"));
         // Index 1 is what the file must hold afterwards, hence the expected "1" for this case.
         w->popEntryMode()->SetListIndex(1);
         w->btnAction()->click();
       },
       "1"},
      {"a payment saved with its description", "payment received description",
       [viewer] {
         WindowFactory::OpenNamed(Openers::PaymentRcvdWindow, QString("NEW"), std::shared_ptr<Entry>(), QString("C2"), 0,
                                  viewer);
         auto* w = Newest<PaymentRcvdWindow>();
         ASSERT_TRUE(w);
         w->ui.txtAmount->setText(QStringLiteral("12.50"));
         w->ui.txtDescription->setPlainText(QStringLiteral("Cheque 4711"));
         w->ui.btnAction->click();
       },
       "Cheque 4711"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Read before the action because cases without a fixed expected value can only be judged by a
    // change: the click has to leave something different from this.
    const QString before = Stored(c.setting);
    messages->shown.clear();
    c.act();
    Settle();
    EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join(u'|').toStdString();
    // The file is read while the window that made the change is still open where it stays open,
    // and before the loop below closes it, so a write made only at that close would come too late
    // to pass.
    const QString stored = Stored(c.setting);
    EXPECT_EQ(stored, Setting(c.setting)) << "the file holds what the program holds";
    if (c.expected.isEmpty()) {
      EXPECT_NE(stored, before) << "the choice reached the file";
    } else {
      EXPECT_EQ(stored, c.expected);
    }
    // All visible windows but the viewer are closed, so that Newest finds the next case's own
    // window. The viewer stays because the later cases pass it as their caller.
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w != v && w->isVisible()) w->close();
    }
    Settle();
  }
}

}  // namespace
