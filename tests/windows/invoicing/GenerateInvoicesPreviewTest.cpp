// What the invoice building gathers by date range and previous balance, the preview, the
// regeneration of a stored invoice and the template sample beside the template list.
#include "tests/windows/invoicing/GenerateInvoicesRunFixture.h"

#include "app/LocaleText.h"
#include "platform/EventLoop.h"
#include "records/Entry.h"
#include "records/Invoice.h"
#include "templates/outputs/PreviewInvoiceTemplate.h"
#include "windows/preview/Preview.h"

#include <QPointer>
#include <QTimer>

namespace {

using GenerateBuild = GenerateRunTest;

TEST_F(GenerateBuild, DateRangeAndPreviousBalanceChooseTheEntries) {
  AddCustomer("Credit", "C1", 150);
  AddEntry(1, "C1", "2026 01 01", 10);
  AddEntry(2, "C1", "2026 01 10", 20);  // on the from date
  AddEntry(3, "C1", "2026 01 20", 40);  // on the to date
  AddEntry(4, "C1", "2026 02 01", 80);
  const QString from = SharedLibrary::ShortDateText(QDate(2026, 1, 10));
  const QString to = SharedLibrary::ShortDateText(QDate(2026, 1, 20));
  struct Case {
    bool range;
    QString from;
    bool previous;
    QStringList entries;
    double totalPrevious;
  };
  const std::vector<Case> cases = {
      {false, from, true, {"Work 1", "Work 2", "Work 3", "Work 4"}, 0},
      {true, from, false, {"Work 2", "Work 3"}, 0},
      {true, from, true, {"Previous Balance", "Work 2", "Work 3"}, 10},
      // Text that is no date counts as now: nothing in the range, everything before it.
      {true, "no date", true, {"Previous Balance"}, 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.from + (c.range ? " range" : "") + (c.previous ? " previous" : "")).toStdString());
    prefs->UpdatePreference("gi calculate previous balance", c.previous);
    GenerateInvoices* w = Open();
    w->chkPrintEntriesDateRange()->setChecked(c.range);
    w->txtFromDate()->setText(c.from);
    w->txtToDate()->setText(to);
    AddRow(w, "C1", "EMAIL");  // a preview takes every row
    PreviewInvoiceTemplate preview;
    ASSERT_TRUE(preview.Load(templateFile));
    ASSERT_TRUE(w->CreateInvoices("PREVIEW", &preview));
    ASSERT_EQ(w->NewInvoices.size(), 1u);
    const Invoice& invoice = *w->NewInvoices.front();
    QStringList entries;
    for (const Entry* e = invoice.EntryHeadPtr.get(); e; e = e->NextPtr.get()) entries << e->Description;
    EXPECT_EQ(entries, c.entries);
    EXPECT_DOUBLE_EQ(invoice.TotalPrevious, c.totalPrevious);
    EXPECT_EQ(invoice.InvoiceID, 0) << "a preview draws no number";
    w->close();
  }
}

TEST_F(GenerateBuild, PreviewShowsPagesOfEveryRowAndStoresNothing) {
  AddCustomer("Paper", "P1", 10);
  AddEntry(1, "P1", "2026 01 02", 10);
  AddCustomer("Mail", "E1", 20, "CREDITDEBIT", "Y", "EMAIL");
  SetCustomer("E1", "invoice_copies", "2");
  AddEntry(2, "E1", "2026 01 02", 20);
  AddCustomer("Card", "AB", 30);
  SetCustomer("AB", "auto_bill_credit", "Y");
  AddEntry(3, "AB", "2026 01 02", 30);
  AddCustomer("Projects", "PJ", 40, "PROJECTS");
  AddOpenProject(5, "PJ", "2026 01 01", 40);
  AddEntry(4, "PJ", "2026 01 02", 40, 5);
  prefs->UpdatePreference("email", QString("billing@business.example"));
  prefs->UpdatePreference("email server", QString("127.0.0.1"));
  const QString counter = InvoiceCounter();

  GenerateInvoices* w = Open();
  ASSERT_TRUE(w->btnPreview()->isEnabled());
  AddRow(w, "P1", "PAPER");
  AddRow(w, "E1", "EMAIL");
  AddRow(w, "AB", "PAPER");
  AddRow(w, "PJ", "PAPER");
  Press(w->btnPreview());
  EXPECT_EQ(Shown(), QStringList{});
  // A preview window that does not take pages as they come is opened on the first invoice's
  // page, then again on the whole.
  EXPECT_EQ(LastPreview().opened, 2);
  EXPECT_EQ(LastPreview().pages.size(), 4) << "P1, two copies of E1, the project; nothing for the card customer";
  EXPECT_TRUE(w->NewInvoices.empty());
  EXPECT_TRUE(w->NewEntries.empty());
  EXPECT_EQ(w->pageStatus()->currentIndex(), 0);
  EXPECT_EQ(InvoiceCounter(), counter);
  EXPECT_EQ(Q("SELECT COUNT(*) FROM invoice"), "0");
  EXPECT_EQ(Q("SELECT COUNT(*) FROM entry"), "4");
  EXPECT_EQ(Q("SELECT status FROM project"), "OPEN");

  // Ctrl+".": the layout ends, nothing is shown as if whole, nothing is stored.
  platform::SetUserCancelledTest([] { return true; });
  Press(w->btnPreview());
  platform::SetUserCancelledTest(nullptr);
  EXPECT_EQ(Shown(), QStringList{Template::kCancelledMessage});
  EXPECT_EQ(LastPreview().opened, 2);
  EXPECT_EQ(Q("SELECT COUNT(*) FROM invoice"), "0");
  messages->shown.clear();

  // Only the card customer: nothing to show.
  w->lstCustomersToPrint()->DeleteAllRows();
  AddRow(w, "AB", "PAPER");
  Press(w->btnPreview());
  EXPECT_EQ(Shown(), QStringList{"No invoices were able to be created for preview"});
  EXPECT_EQ(LastPreview().opened, 2);
}

// A click that reaches the window as the user's would, through its window.
void ClickThroughWindow(QWidget* window, QWidget* button) {
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, button->mapTo(window, button->rect().center()));
}

// The preview of many invoices opens on the first invoice's page while the rest are drawn,
// can be paged through as they come, and stops the drawing when it is closed.
TEST_F(GenerateBuild, PreviewShowsTheFirstPageAtOnceAndPagesOnAsTheyAreMade) {
  WindowFactory::Register<Preview>(Openers::DrawnPagePreview);
  constexpr int kCustomers = 60;
  for (int i = 1; i <= kCustomers; ++i) {
    const QString id = QString("C%1").arg(i, 2, 10, QChar('0'));
    AddCustomer("Customer " + id, id, i);
    AddEntry(i, id, "2026 01 02", i);
  }
  QPointer<GenerateInvoices> w = Open();
  for (int i = 1; i <= kCustomers; ++i) AddRow(w, QString("C%1").arg(i, 2, 10, QChar('0')), "PAPER");
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));

  const auto openPreview = [] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (auto* p = qobject_cast<Preview*>(top); p && p->isVisible()) return p;
    }
    return static_cast<Preview*>(nullptr);
  };
  // As the pages are made: what the preview shows first, and a click on Next once two are made.
  QPointer<Preview> preview;
  QString firstLabel, pagedLabel;
  bool callerHidden = false;
  QTimer look;
  look.setInterval(0);
  const auto paging = QObject::connect(&look, &QTimer::timeout, [&] {
    if (!preview) {
      preview = openPreview();
      if (!preview) return;
      firstLabel = preview->lblPageCount()->text();
      callerHidden = !w->isVisible();
    } else if (pagedLabel.isEmpty() && preview->PagesComing() && preview->PageCount() >= 2) {
      ClickThroughWindow(preview, preview->btnNext());
      pagedLabel = preview->lblPageCount()->text();
    }
  });
  look.start();
  Press(w->btnPreview());
  look.stop();
  ASSERT_FALSE(preview.isNull());
  EXPECT_TRUE(firstLabel.startsWith("1 of ") && firstLabel.endsWith(QString::fromUtf8("…"))) << firstLabel.toStdString();
  EXPECT_TRUE(callerHidden);
  EXPECT_TRUE(pagedLabel.startsWith("2 of ") && pagedLabel.endsWith(QString::fromUtf8("…"))) << pagedLabel.toStdString();
  EXPECT_EQ(preview->lblPageCount()->text(), QString("2 of %1").arg(kCustomers)) << "the page paged to stays shown";
  EXPECT_FALSE(preview->PagesComing());
  ASSERT_NE(preview->Page(), nullptr);
  EXPECT_EQ(Shown(), QStringList{});
  EXPECT_EQ(Q("SELECT COUNT(*) FROM invoice"), "0");
  EXPECT_TRUE(w->NewInvoices.empty());
  preview->close();
  QApplication::processEvents();
  EXPECT_TRUE(w->isVisible());

  // Closed as soon as it shows: the rest is not drawn, nothing is said, the window is back.
  preview = nullptr;
  QObject::disconnect(paging);
  const auto closing = QObject::connect(&look, &QTimer::timeout, [&] {
    if (preview || !openPreview()) return;
    preview = openPreview();
    ClickThroughWindow(preview, preview->btnClose());
  });
  look.start();
  Press(w->btnPreview());
  look.stop();
  EXPECT_TRUE(preview.isNull() || !preview->isVisible());
  EXPECT_EQ(Shown(), QStringList{});
  EXPECT_TRUE(w->isVisible());
  EXPECT_NE(w->lblStatus()->text(), QString("Invoicing: Customer C%1").arg(kCustomers)) << "the drawing went on";

  // Ctrl+"." typed into the preview as it shows: the drawing ends and says so, the preview goes.
  preview = nullptr;
  QObject::disconnect(closing);
  QObject::connect(&look, &QTimer::timeout, [&] {
    if (preview || !openPreview()) return;
    preview = openPreview();
    QTest::keyClick(preview->windowHandle(), Qt::Key_Period, Qt::ControlModifier);
  });
  look.start();
  Press(w->btnPreview());
  look.stop();
  EXPECT_TRUE(preview.isNull() || !preview->isVisible());
  EXPECT_EQ(Shown(), QStringList{Template::kCancelledMessage});
  EXPECT_TRUE(w->isVisible());
  EXPECT_NE(w->lblStatus()->text(), QString("Invoicing: Customer C%1").arg(kCustomers)) << "the drawing went on";
}

// Invoice 123 stored with a previous balance and two linked entries.
class GenerateRegenerate : public GenerateRunTest {
protected:
  void StoreInvoice123(const QString& customer) {
    AddEntry(1, customer, "2026 01 02", 10);
    AddEntry(2, customer, "2026 01 03", 20);
    AddEntry(3, customer, "2026 01 04", 99);  // not on the invoice
    Sqlite("INSERT INTO invoice(invoice_id, customer_id, project_id, print_date, total_previous, total_final) "
           "VALUES(123, '" + customer + "', 0, '2026 01 05 00 00 00', 7.5, 1037.5);"
           "INSERT INTO entry_invoice(entry_id, invoice_id) VALUES(1001, 123), (1002, 123);");
  }
};

TEST_F(GenerateRegenerate, RendersTheStoredInvoiceAgainUnderItsNumberAndStoresNothing) {
  mailtest::SmtpServer server;
  UseMailServer(server);
  // Billed on paper when the invoice was made, by e-mail now: the current billing decides.
  AddCustomer("Ann's Shop", "A1", 30, "PROJECTS", "Y", "EMAIL");  // the entry mode does not matter here
  AddEmailContact("A1", "ann@shop.example");
  StoreInvoice123("A1");
  prefs->UpdatePreference("gi customer filter", 2);
  const QString counter = InvoiceCounter();

  QPointer<GenerateInvoices> w =
      qobject_cast<GenerateInvoices*>(WindowFactory::OpenNamed(Openers::RegenerateInvoice, 123));
  ASSERT_FALSE(w.isNull());
  EXPECT_EQ(Rows(w->lstCustomersToPrint()), QStringList{"Ann's Shop - invoice #123|EMAIL|1,037.50|A1"});
  EXPECT_EQ(w->btnAction()->text(), "Regenerate");
  EXPECT_EQ(w->popShowCustomers()->ListCount(), 1);
  EXPECT_EQ(w->popShowCustomers()->Text(), "Regenerate Invoice");
  EXPECT_EQ(w->lstCustomersAvailable()->RowCount(), 0);

  Press(w->btnAction());
  EXPECT_TRUE(w.isNull() || !w->isVisible());
  const QJsonArray mails = server.Messages();
  ASSERT_EQ(mails.size(), 1);
  const QString mailed = SaveAttachment(mails[0].toObject(), "regenerated.pdf");
  const QString text = TextOf(mailed);
  EXPECT_EQ(NumbersIn(mailed), QList<int>{123});
  EXPECT_TRUE(text.contains("Previous Balance")) << text.toStdString();
  EXPECT_TRUE(text.contains("Work 2"));
  EXPECT_FALSE(text.contains("Work 3"));
  EXPECT_EQ(Q("SELECT COUNT(*) FROM invoice"), "1");
  EXPECT_EQ(Q("SELECT COUNT(*) FROM entry_invoice"), "2");
  EXPECT_EQ(InvoiceCounter(), counter);
  EXPECT_EQ(Pref("gi customer filter"), "0");
}

TEST_F(GenerateRegenerate, MissingInvoiceOrCustomer) {
  EXPECT_EQ(WindowFactory::OpenNamed(Openers::RegenerateInvoice, 404), nullptr);
  EXPECT_EQ(Shown().last(), "Invoice could not be found to regenerate.  It may have been deleted by another user");
  EXPECT_EQ(WindowList::Front(), nullptr);

  // Its customer gone: a row without name or billing, which no pass takes.
  StoreInvoice123("GONE");
  messages->shown.clear();
  QPointer<GenerateInvoices> w =
      qobject_cast<GenerateInvoices*>(WindowFactory::OpenNamed(Openers::RegenerateInvoice, 123));
  ASSERT_FALSE(w.isNull());
  EXPECT_EQ(Shown(), QStringList{"Could not find the customer for this invoice"});
  EXPECT_EQ(Rows(w->lstCustomersToPrint()), QStringList{" - invoice #123||1,037.50|GONE"});
  Press(w->btnAction());
  EXPECT_TRUE(w.isNull() || !w->isVisible());
  EXPECT_FALSE(QFile::exists(printed));
}

using TemplateSample = GenerateRunTest;

TEST_F(TemplateSample, DrawsTheSelectedTemplatesFirstPageFramedOrABlankPage) {
  const QString counter = InvoiceCounter();
  GenerateInvoices* w = Open();
  const QImage sample = w->canTemplatePreview()->Picture();
  ASSERT_EQ(sample.size(), QSize(242, 313));
  const QRgb grey = qRgb(102, 102, 102);
  EXPECT_EQ(sample.pixel(0, 0) & 0xffffff, grey & 0xffffff);
  EXPECT_EQ(sample.pixel(241, 312) & 0xffffff, grey & 0xffffff);
  // The header's text is drawn somewhere in the top of the page.
  bool inked = false;
  for (int y = 2; y < 60 && !inked; ++y) {
    for (int x = 2; x < 240 && !inked; ++x) inked = qGray(sample.pixel(x, y)) < 128;
  }
  EXPECT_TRUE(inked);
  EXPECT_TRUE(w->NewInvoices.empty());
  EXPECT_TRUE(w->NewEntries.empty());
  EXPECT_EQ(InvoiceCounter(), counter);

  w->lstTemplates()->SelectNone();
  const QImage blank = w->canTemplatePreview()->Picture();
  ASSERT_EQ(blank.size(), QSize(242, 313));
  EXPECT_EQ(blank.pixel(0, 0) & 0xffffff, grey & 0xffffff);
  EXPECT_EQ(blank.pixel(120, 20) & 0xffffff, 0xffffffu);

  // A template file gone since listing: the message, and the picture stays.
  QFile::remove(templateFile);
  w->lstTemplates()->SetListIndex(0);
  EXPECT_EQ(Shown().last(), "Preview could not be performed");
  EXPECT_EQ(w->canTemplatePreview()->Picture(), blank);
}

TEST_F(TemplateSample, Screenshots) {
  const QString dir = qEnvironmentVariable("TABRIX_SCREENSHOT_DIR");
  if (dir.isEmpty()) GTEST_SKIP() << "taken under Xvfb only";
  AddCustomer("Ann Arbor Bakery", "A1", 10);
  AddEntry(1, "A1", "2026 01 02", 10);
  QPointer<GenerateInvoices> w = Open();
  w->tabGenerateInvoices()->setCurrentIndex(2);
  QTest::qWait(200);
  EXPECT_TRUE(w->grab().save(dir + "/generate-invoices-sample.png"));
  w->tabGenerateInvoices()->setCurrentIndex(0);
  w->lstCustomersAvailable()->SetListIndex(0);
  w->btnMoveRight()->click();
  bool saved = false;
  QTimer::singleShot(0, w, [&] {
    QTest::qWait(100);
    saved = w->grab().save(dir + "/generate-invoices-running.png");
  });
  Press(w->btnAction());
  EXPECT_TRUE(saved);
}

}  // namespace
