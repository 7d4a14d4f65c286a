#include "records/InvoiceRunJournal.h"
#include "app/GlobalVariables.h"
#include "frame/App.h"
#include "platform/EventLoop.h"
#include "app/BuiltInTemplates.h"
// The invoice generation run: paper and e-mail passes into real outputs, the storing of the
// invoices with their links, payments and project states, stopped and cancelled runs, and the
// checks and template preparation messages.
#include "app/FieldCipherText.h"
#include "app/LocaleText.h"
#include "platform/FontFaces.h"
#include "tests/windows/invoicing/GenerateInvoicesRunFixture.h"
#include "tests/windows/TypedAhead.h"
#include "tests/windows/ReturnTwice.h"
#include "controls/MyEditField.h"

#include <QDir>
#include <QTest>
#include <QJsonArray>
#include <QJsonObject>

namespace {

using GenerateRun = GenerateRunTest;

const QString kInvalid = "Could not load the template file, it seems to be invalid.";

TEST_F(GenerateRun, ChecksRefuseToStart) {
  struct Case {
    QString billing;  // "" = no row
    bool emailSetUp;
    QString message;
  };
  const std::vector<Case> cases = {
      {"", true,
       "No customers set to have invoices generated\nMove customers into the list on the right to set them to print."},
      {"email", false,
       "Cannot generate email invoices\nPlease check the preferences to ensure an email address and server are setup"},
  };
  AddCustomer("Ann", "A1", 10);
  for (const Case& c : cases) {
    for (const bool preview : {false, true}) {
      SCOPED_TRACE((c.billing + (preview ? " preview" : " run")).toStdString());
      messages->shown.clear();
      prefs->UpdatePreference("email", c.emailSetUp ? QString("me@example.com") : QString());
      prefs->UpdatePreference("email server", c.emailSetUp ? QString("127.0.0.1") : QString());
      GenerateInvoices* w = Open();
      if (!c.billing.isEmpty()) AddRow(w, "A1", c.billing);
      Press(preview ? w->btnPreview() : w->btnAction());
      EXPECT_EQ(Shown(), QStringList{c.message});
      EXPECT_EQ(w->pageStatus()->currentIndex(), 0);
      EXPECT_TRUE(w->isVisible());
      w->close();
    }
  }
  EXPECT_EQ(Q("SELECT COUNT(*) FROM invoice"), "0");
}

// The run's date range swept with empty, partial, out-of-range and reversed dates: each is
// refused before the run (nothing stored or sent, the field to mend chosen), never read as
// today; a range that reads lists on the e-mailed invoice the entries of its days, the To day
// whole, and folds only what came before it into the previous balance.
TEST_F(GenerateRun, TheDateRangeIsReadAsTypedOrRefusedBeforeTheRun) {
  mailtest::SmtpServer server;
  UseMailServer(server);
  AddCustomer("Mail Credit", "MC", 0, "CREDITDEBIT", "Y", "EMAIL");
  AddEmailContact("MC", "mc@customer.example");
  const char* dates[] = {"2026 01 15", "2026 03 15", "2026 05 15", "2026 07 01",
                         "2026 09 15", "2026 11 15", "2026 12 31", "2027 01 02"};
  for (int i = 0; i < 8; ++i) AddEntry(i + 1, "MC", dates[i], 10 * (i + 1));
  Sqlite("UPDATE entry SET entry_date = '2026 12 31 14 05 00' WHERE entry_id = 1007");  // a card payment's stamp
  prefs->UpdatePreference("gi calculate previous balance", true);
  const QString jan1 = SharedLibrary::ShortDateText(QDate(2026, 1, 1));
  const QString jul1 = SharedLibrary::ShortDateText(QDate(2026, 7, 1));
  const QString dec31 = SharedLibrary::ShortDateText(QDate(2026, 12, 31));
  const QString invalid = "Date entered is invalid, please enter a valid date\n\"";
  struct Case {
    QString from, to;
    QString refusal;      // empty: the run goes ahead
    bool toRefused;       // the field the refusal puts the focus in
    QStringList lines;    // the entries' lines on the mailed invoice
  };
  const std::vector<Case> cases = {
      {"", dec31, "The From date of the date range is empty\nEnter it, or turn off \"Print only entires in date range\".",
       false, {}},
      {jan1, " ", "The To date of the date range is empty\nEnter it, or turn off \"Print only entires in date range\".",
       true, {}},
      {"12/2026", dec31, invalid + "12/2026\"", false, {}},
      {jan1, "31/12", invalid + "31/12\"", true, {}},
      {"31/02/2026", dec31, invalid + "31/02/2026\"", false, {}},
      {jan1, "32/12/2026", invalid + "32/12/2026\"", true, {}},
      {dec31, jan1, "The To date is before the From date\nNo entry lies in that range; enter the dates in order.", true, {}},
      {SharedLibrary::ShortDateText(QDate(1900, 1, 1)), dec31, "", false,
       {"Work 1", "Work 2", "Work 3", "Work 4", "Work 5", "Work 6", "Work 7"}},
      {jul1, dec31, "", false, {"Previous Balance", "Work 4", "Work 5", "Work 6", "Work 7"}},
  };
  int mailed = 0;
  int stored = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(("from '" + c.from + "' to '" + c.to + "'").toStdString());
    messages->shown.clear();
    QPointer<GenerateInvoices> w = Open();
    ASSERT_TRUE(w);
    AddRow(w, "MC", "EMAIL");
    w->chkPrintEntriesDateRange()->setChecked(true);
    w->txtFromDate()->setText(c.from);
    w->txtToDate()->setText(c.to);
    QTest::mouseClick(w->btnAction(), Qt::LeftButton);
    QApplication::processEvents();
    if (!c.refusal.isEmpty()) {
      EXPECT_EQ(Shown(), QStringList{c.refusal});
      ASSERT_TRUE(w);
      EXPECT_EQ(w->pageStatus()->currentIndex(), 0);
      EXPECT_EQ(QApplication::focusWidget(), c.toRefused ? static_cast<QWidget*>(w->txtToDate()) : w->txtFromDate());
      EXPECT_EQ(Q("SELECT COUNT(*) FROM invoice").toInt(), stored);
      EXPECT_EQ(server.Messages().size(), mailed);
      w->close();
      continue;
    }
    EXPECT_EQ(Shown(), QStringList{});
    ASSERT_EQ(server.Messages().size(), ++mailed);
    ++stored;
    const QString pdf = SaveAttachment(server.Messages().last().toObject(), QString("range%1.pdf").arg(mailed));
    QStringList lines;
    auto found = QRegularExpression("^(Work \\d+|Previous Balance)\\b", QRegularExpression::MultilineOption)
                     .globalMatch(TextOf(pdf).replace(QRegularExpression("^\\s+", QRegularExpression::MultilineOption), ""));
    while (found.hasNext()) lines << found.next().captured(1);
    EXPECT_EQ(lines, c.lines) << TextOf(pdf).toStdString();
    if (c.lines.contains("Previous Balance")) EXPECT_TRUE(TextOf(pdf).contains("60.00")) << "Work 1 to 3";
    if (w) w->close();
  }
}

// Paper and e-mail customers of every kind in one run: what is printed, mailed and stored.
TEST_F(GenerateRun, PaperAndEmailRunPrintsMailsAndStoresEachInvoiceWithItsEntries) {
  mailtest::SmtpServer server;
  UseMailServer(server);

  AddCustomer("Credit Three Copies", "C3", 30);
  SetCustomer("C3", "invoice_copies", "3");
  AddEntry(1, "C3", "2026 01 02", 10);
  AddEntry(2, "C3", "2026 01 03", 20);
  AddCustomer("Project Person", "PJ", 60, "PROJECTS");
  AddOpenProject(11, "PJ", "2026 03 01", 30);  // started last: billed last
  AddOpenProject(12, "PJ", "2026 01 01", 10);
  AddOpenProject(13, "PJ", "2026 02 01", 20);
  AddEntry(3, "PJ", "2026 01 04", 30, 11);
  AddEntry(4, "PJ", "2026 01 04", 10, 12);
  AddEntry(5, "PJ", "2026 01 04", 20, 13);
  AddCustomer("Auto Billed", "AB", 40);
  SetCustomer("AB", "auto_bill_credit", "Y");
  AddEntry(6, "AB", "2026 01 05", 40);
  SetCustomer("AB", "credit_card_nbr", SharedLibrary::Encrypt("4111222233334444"));
  AddCustomer("Zero Total", "ZT", 0);
  AddCustomer("Check Marks", "CK", 5, "CHECKMARKS");
  AddCustomer("Mail Zero Copies", "EM", 25, "CREDITDEBIT", "Y", "EMAIL");
  SetCustomer("EM", "invoice_copies", "0");
  AddEntry(7, "EM", "2026 01 06", 25);
  AddEmailContact("EM", "em@customer.example");
  prefs->UpdatePreference("gi print zero balance", false);
  const int counterBefore = InvoiceCounter().toInt();

  QPointer<GenerateInvoices> w = Open();
  // The e-mail row first: the paper pass still comes first.
  for (const auto& [id, billing] : std::vector<std::pair<QString, QString>>{
           {"EM", "EMAIL"}, {"C3", "PAPER"}, {"PJ", "PAPER"}, {"AB", "PAPER"}, {"ZT", "PAPER"}, {"CK", "PAPER"}}) {
    AddRow(w, id, billing);
  }
  Press(w->btnAction());
  EXPECT_TRUE(w.isNull() || !w->isVisible()) << "the window closes after the run";
  // Numbers: C3, PJ x3, AB, ZT on paper, then EM.
  QStringList numbers;
  for (int n = counterBefore + 1; n <= counterBefore + 7; ++n) numbers << QString::number(n);
  // This business has no credit-card report template: the report is announced as missing, and
  // as card payments are never kept without the sheet the cards are charged from, the
  // auto-billed invoice is taken back with its payment (its number stays used).
  EXPECT_EQ(Shown(), (QStringList{"Unable to generate invoice\nUnknown Customer Entry Mode for customer 'Check Marks'",
                                  "Could not find the template file to load.\nPlease re-install the credit report "
                                  "template at: " + GlobalVariables::TabrixDataFolder +
                                      "/Templates/Other/Credit Report/template.xml",
                                  "Credit report could not be generated in this run.",
                                  "Invoices printed: 4, e-mailed: 1.\nThe credit card report could not be made, so "
                                  "these invoices were taken back out of the books with their card payments; their "
                                  "entries can be billed again:\nInvoice " + numbers[4] +
                                      " for Auto Billed (its card payment with it)"}));
  const QStringList stored = Q("SELECT invoice_id || ':' || customer_id || ':' || ifnull(project_id, 0) || ':' || total_final "
                               "FROM invoice ORDER BY invoice_id")
                                 .split('\n');
  const QStringList expected = {numbers[0] + ":C3:0:30.0", numbers[1] + ":PJ:12:10.0", numbers[2] + ":PJ:13:20.0",
                                numbers[3] + ":PJ:11:30.0", numbers[5] + ":ZT:0:0.0",
                                numbers[6] + ":EM:0:25.0"};
  EXPECT_EQ(stored, expected);

  // Printed: three copies of C3, the three projects; nothing for the card and zero customers.
  EXPECT_TRUE(Run("qpdf", {"--check", printed}).contains("No syntax or stream encoding errors"));
  EXPECT_EQ(PrintedPages(), 6);

  // One message for the customer whose copies are 0, its PDF a valid document with its number;
  // no file left behind.
  const QJsonArray mails = server.Messages();
  ASSERT_EQ(mails.size(), 1);
  EXPECT_TRUE(mails[0].toObject()["to"].toVariant().toStringList().join(",").contains("em@customer.example"));
  const QString mailed = SaveAttachment(mails[0].toObject(), "mailed.pdf");
  EXPECT_TRUE(Run("qpdf", {"--check", mailed}).contains("No syntax or stream encoding errors"));
  EXPECT_EQ(NumbersIn(mailed), QList<int>{numbers[6].toInt()});
  EXPECT_EQ(QDir(GlobalVariables::TempPDFInvoices).entryList(QDir::Files), QStringList{});

  // One link per listed entry, the card payment included; its description masked.
  EXPECT_EQ(Q("SELECT i.customer_id || ':' || COUNT(l.entry_id) FROM invoice i LEFT JOIN entry_invoice l "
              "ON l.invoice_id = i.invoice_id GROUP BY i.invoice_id ORDER BY i.invoice_id")
                .split('\n'),
            (QStringList{"C3:2", "PJ:1", "PJ:1", "PJ:1", "ZT:0", "EM:1"}));
  EXPECT_EQ(Q("SELECT count(*) FROM entry WHERE customer_id = 'AB' AND payment_rcvd_flg = 'Y'"), "0");
  EXPECT_EQ(Q("SELECT current_balance FROM customer WHERE customer_id = 'AB'"), "40.0");
  EXPECT_EQ(Q("SELECT group_concat(status) FROM (SELECT status FROM project ORDER BY project_id)"),
            "INVOICED,INVOICED,INVOICED");
}

// Ctrl+"." while the run builds: nothing has gone out, so nothing is stored (no invoice, no
// card payment, the project still open); the window returns to its first page for another run
// and refuses to close meanwhile.
TEST_F(GenerateRun, CtrlPeriodWhileBuildingStoresNothingAndTheWindowRefusesToCloseMeanwhile) {
  AddCustomer("Project Person", "PJ", 10, "PROJECTS");
  AddOpenProject(31, "PJ", "2026 01 01", 10);
  AddEntry(1, "PJ", "2026 01 02", 10, 31);
  AddCustomer("Auto Billed", "AB", 40);
  SetCustomer("AB", "auto_bill_credit", "Y");
  AddEntry(2, "AB", "2026 01 05", 40);

  QPointer<GenerateInvoices> w = Open();
  AddRow(w, "PJ", "PAPER");
  AddRow(w, "AB", "PAPER");
  bool stayedOpen = false;
  int statusPage = -1;
  // Runs at the run's first turn of the event loop.
  QTimer::singleShot(0, w, [&] {
    statusPage = w->pageStatus()->currentIndex();
    QTest::keyClick(w, Qt::Key_Escape);
    w->close();
    stayedOpen = w->isVisible();
    QTest::keyClick(w, Qt::Key_Period, Qt::ControlModifier);
  });
  Press(w->btnAction());
  EXPECT_EQ(statusPage, 1);
  EXPECT_TRUE(stayedOpen);
  ASSERT_FALSE(w.isNull());
  EXPECT_EQ(w->pageStatus()->currentIndex(), 0) << "back to the first page, ready for another run";
  EXPECT_FALSE(QFile::exists(printed)) << "no page went to the printer";
  EXPECT_EQ(Q("SELECT COUNT(*) FROM invoice"), "0");
  EXPECT_EQ(Q("SELECT COUNT(*) FROM entry WHERE payment_rcvd_flg = 'Y'"), "0");
  EXPECT_EQ(Q("SELECT status FROM project"), "OPEN");
  EXPECT_EQ(Shown(), QStringList{"The run was cancelled before any invoice went out.\n"
                                 "No invoice was stored, printed or sent."});
}

// Ctrl+"." while the stored invoices go out: the paper invoice printed whole stays in the books;
// the next paper invoice, the e-mail one and the auto-billed one (whose card report was not
// made) are taken back with their links, card payment and project status, as if never made.
TEST_F(GenerateRun, CtrlPeriodWhileDeliveringKeepsWhatWentOutAndTakesBackTheRest) {
  BuiltInTemplates::InstallTemplates(GlobalVariables::TabrixDataFolder);  // the card report's too
  mailtest::SmtpServer server;
  UseMailServer(server);
  AddCustomer("Printed First", "P1", 10);
  AddEntry(1, "P1", "2026 01 02", 10);
  AddCustomer("Project Person", "PJ", 20, "PROJECTS");
  AddOpenProject(31, "PJ", "2026 01 01", 20);
  AddEntry(2, "PJ", "2026 01 02", 20, 31);
  AddCustomer("Auto Billed", "AB", 40);
  SetCustomer("AB", "auto_bill_credit", "Y");
  AddEntry(3, "AB", "2026 01 05", 40);
  AddCustomer("Mailed", "EM", 25, "CREDITDEBIT", "Y", "EMAIL");
  AddEntry(4, "EM", "2026 01 06", 25);
  AddEmailContact("EM", "em@customer.example");
  const QString before = Q("SELECT current_balance FROM customer ORDER BY customer_id");

  QPointer<GenerateInvoices> w = Open();
  for (const auto& [id, billing] : std::vector<std::pair<QString, QString>>{
           {"P1", "PAPER"}, {"PJ", "PAPER"}, {"AB", "PAPER"}, {"EM", "EMAIL"}}) {
    AddRow(w, id, billing);
  }
  // The cancel comes once the run has stored its invoices and the first has gone out.
  int asked = 0;
  platform::SetUserCancelledTest([&] {
    if (Q("SELECT COUNT(*) FROM invoice") == "0") return false;
    return ++asked > 1;
  });
  Press(w->btnAction());
  platform::SetUserCancelledTest(nullptr);

  const QString p1 = Q("SELECT invoice_id FROM invoice WHERE customer_id = 'P1'");
  EXPECT_EQ(Q("SELECT group_concat(customer_id) FROM invoice"), "P1") << "only what went out";
  EXPECT_EQ(Q("SELECT group_concat(entry_id) FROM entry_invoice"), "1001");
  EXPECT_EQ(Q("SELECT COUNT(*) FROM entry WHERE payment_rcvd_flg = 'Y'"), "0");
  EXPECT_EQ(Q("SELECT current_balance FROM customer ORDER BY customer_id"), before);
  EXPECT_EQ(Q("SELECT status FROM project"), "OPEN");
  EXPECT_EQ(PrintedPages(), 1) << "the first invoice, whole";
  EXPECT_EQ(server.Messages().size(), 0);
  const QStringList shown = Shown();
  ASSERT_EQ(shown.size(), 1);
  const QStringList lines = shown[0].split('\n');
  ASSERT_EQ(lines.size(), 5) << shown[0].toStdString();
  EXPECT_EQ(lines[0], "Invoices printed: 1, e-mailed: 0.");
  EXPECT_TRUE(lines[1].startsWith("The run was cancelled. These invoices did not go out"));
  EXPECT_TRUE(lines.mid(2).join('|').contains(" for Project Person")) << shown[0].toStdString();
  EXPECT_TRUE(lines.mid(2).join('|').contains(" for Mailed"));
  EXPECT_TRUE(lines.mid(2).join('|').contains(" for Auto Billed (its card payment with it)"));
  EXPECT_FALSE(lines.join('|').contains("Invoice " + p1 + " "));

  // The entries taken back are billed by the next run.
  w = Open();
  AddRow(w, "PJ", "PAPER");
  Press(w->btnAction());
  EXPECT_EQ(Q("SELECT COUNT(*) FROM invoice WHERE customer_id = 'PJ'"), "1");
  EXPECT_EQ(Q("SELECT status FROM project"), "INVOICED");
}

// Ctrl+"." between the copies of a paper invoice: the copies made went out with it and it stays
// in the books; no further copy is printed, and the next invoice is taken back.
TEST_F(GenerateRun, CtrlPeriodStopsAPaperRunBetweenCopies) {
  AddCustomer("Three Copies", "P1", 10);
  SetCustomer("P1", "invoice_copies", "3");
  AddEntry(1, "P1", "2026 01 02", 10);
  AddCustomer("Printed Next", "P2", 20);
  AddEntry(2, "P2", "2026 01 03", 20);
  QPointer<GenerateInvoices> w = Open();
  AddRow(w, "P1", "PAPER");
  AddRow(w, "P2", "PAPER");
  // Asked once before the first invoice, then before its second copy.
  int asked = 0;
  platform::SetUserCancelledTest([&] {
    if (Q("SELECT COUNT(*) FROM invoice") == "0") return false;
    return ++asked > 1;
  });
  // The summary is kept in the business's database while it is shown, and forgotten once closed.
  bool keptWhileShown = false;
  messages->whileShown = [&] { keptWhileShown = Q("SELECT COUNT(*) FROM tabrix_unshown_message") == "1"; };
  Press(w->btnAction());
  messages->whileShown = nullptr;
  platform::SetUserCancelledTest(nullptr);
  EXPECT_TRUE(keptWhileShown);
  EXPECT_EQ(Q("SELECT COUNT(*) FROM tabrix_unshown_message"), "0");
  EXPECT_FALSE(InvoiceRunJournal::Unsettled()) << "the run settled its books itself";
  EXPECT_EQ(PrintedPages(), 1) << "one copy, whole; the other two never printed";
  EXPECT_EQ(Q("SELECT group_concat(customer_id) FROM invoice"), "P1");
  const QStringList shown = Shown();
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0].startsWith("Invoices printed: 1, e-mailed: 0.")) << shown[0].toStdString();
  EXPECT_TRUE(shown[0].contains(" for Printed Next")) << shown[0].toStdString();
}

// A name too long for its room on the credit card report is cut there with "…", and the run's
// summary names the report's field, as it names an invoice's.
TEST_F(GenerateRun, TheCardReportsCutTextIsNamedInTheSummary) {
  for (const BuiltInTemplates::TemplateText& t : BuiltInTemplates::Texts()) {
    if (QString(t.folder) != "Credit Report") continue;
    const QString folder = GlobalVariables::TabrixDataFolder + "/Templates/Other/Credit Report";
    QDir().mkpath(folder);
    WriteFile(folder + "/template.xml", BuiltInTemplates::FileContent(t));
  }
  AddCustomer("Northern Lighthouse Maintenance and Coastal Engineering Cooperative of Portsmouth", "AB", 40);
  SetCustomer("AB", "auto_bill_credit", "Y");
  SetCustomer("AB", "credit_card_nbr", SharedLibrary::Encrypt("4111222233334444"));
  AddEntry(1, "AB", "2026 01 05", 40);
  QPointer<GenerateInvoices> w = Open();
  AddRow(w, "AB", "PAPER");
  Press(w->btnAction());
  const QString said = Shown().join("\n----\n");
  EXPECT_TRUE(said.contains("Credit card report, field \"fldCustomerName (fldCustomerID)\": its text is longer than its "
                            "room in the row, so it ends with \"…\"."))
      << said.toStdString();
  EXPECT_EQ(Q("SELECT count(*) FROM invoice WHERE customer_id = 'AB'"), "1") << said.toStdString();
  EXPECT_EQ(Q("SELECT count(*) FROM entry WHERE customer_id = 'AB' AND payment_rcvd_flg = 'Y'"), "1");
}

// Keys typed into a window of the program while a run of twenty paper invoices works are all
// typed, in their order, once the run has ended; the run is whole.
TEST_F(GenerateRun, KeysTypedWhileTheRunWorksAreTypedWhenItEnds) {
  constexpr int kCustomers = 20;
  for (int i = 1; i <= kCustomers; ++i) {
    const QString id = QStringLiteral("K%1").arg(i);
    AddCustomer(QStringLiteral("Customer %1").arg(i), id, 10);
    AddEntry(i, id, "2026 01 02", 10);
  }
  QPointer<GenerateInvoices> w = Open();
  for (int i = 1; i <= kCustomers; ++i) AddRow(w, QStringLiteral("K%1").arg(i), "PAPER");
  QWidget other;
  MyEditField field(&other);
  field.setGeometry(10, 10, 200, 22);
  other.show();
  const QString typed = typedahead::TypeWhileWorkRuns(&field, [&] { Press(w->btnAction()); });
  QApplication::processEvents();
  EXPECT_FALSE(typed.isEmpty()) << "the program never answered while the run worked";
  EXPECT_EQ(field.text(), typed);
  EXPECT_EQ(Q("SELECT COUNT(*) FROM invoice"), QString::number(kCustomers));
}

// Return pressed at Generate, then twice at every box that follows before it could be read, and
// once after: a refusal is said once (a key sent on to the window pressed Generate again, and
// again, one refusal after another), and a run bills each customer once.
TEST_F(GenerateRun, ReturnPressedTwiceAtEveryBoxRunsOnce) {
  AddCustomer("First", "P1", 10);
  AddEntry(1, "P1", "2026 01 02", 10);
  // Its invoice cannot be made: a box in the middle of the run.
  AddCustomer("Check Marks", "CK", 5, "CHECKMARKS");
  for (const bool refused : {true, false}) {
    SCOPED_TRACE(refused ? "nobody to bill" : "a run");
    QPointer<GenerateInvoices> w = Open();
    ASSERT_TRUE(w);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.data()));
    if (!refused) {
      AddRow(w, "P1", "PAPER");
      AddRow(w, "CK", "PAPER");
    }
    QStringList seen;
    int answered = 0;
    {
      returntwice::AtEveryBox person;
      // Return presses Generate, the default button.
      QTest::keyClick(w.data(), Qt::Key_Return);
      QTest::qWait(500);
      seen = person.Seen();
      answered = person.Answered();
    }
    ASSERT_EQ(seen.size(), 1) << seen.join(" | ").toStdString();
    EXPECT_EQ(answered, 1);
    EXPECT_TRUE(seen[0].startsWith(refused ? "No customers set to have invoices generated" : "Unable to generate invoice"))
        << seen[0].toStdString();
    EXPECT_EQ(Q("SELECT COUNT(*) FROM invoice"), refused ? "0" : "1");
    if (w) w->close();
  }
}

// A quit signal while the run delivers: no box can wait, so the summary is kept in the
// business's database for the next start to show once.
TEST_F(GenerateRun, AQuitDuringTheRunKeepsItsSummaryForTheNextStart) {
  AddCustomer("First", "P1", 10);
  AddEntry(1, "P1", "2026 01 02", 10);
  AddCustomer("Second", "P2", 20);
  AddEntry(2, "P2", "2026 01 02", 20);
  QPointer<GenerateInvoices> w = Open();
  AddRow(w, "P1", "PAPER");
  AddRow(w, "P2", "PAPER");
  int asked = 0;
  platform::SetUserCancelledTest([&] {
    if (Q("SELECT COUNT(*) FROM invoice") == "0") return false;
    if (++asked > 1) platform::RequestStop();  // as the signal handler does
    return platform::StopRequested();
  });
  Press(w->btnAction());
  platform::SetUserCancelledTest(nullptr);
  platform::ClearStopRequest();
  const std::vector<InvoiceRunJournal::Message> unshown = InvoiceRunJournal::UnshownMessages();
  ASSERT_EQ(unshown.size(), 1u);
  const QString kept = unshown[0].text;
  EXPECT_TRUE(kept.startsWith("The last invoice run ended before its summary was closed:\nInvoices printed: 1, "
                              "e-mailed: 0.\nThe run was cancelled."))
      << kept.toStdString();
  EXPECT_TRUE(kept.contains(" for Second")) << kept.toStdString();
}

TEST_F(GenerateRun, PrinterDialogCancelledReturnsToTheFirstPageAndASecondRunStartsClean) {
  mailtest::SmtpServer server;
  UseMailServer(server);
  AddCustomer("Project Person", "PJ", 10, "PROJECTS");
  AddOpenProject(41, "PJ", "2026 01 01", 10);
  AddEntry(1, "PJ", "2026 01 02", 10, 41);
  AddCustomer("Second", "C2", 20);
  AddEntry(2, "C2", "2026 01 02", 20);
  AddCustomer("Mailed", "EM", 5, "CREDITDEBIT", "Y", "EMAIL");
  AddEntry(3, "EM", "2026 01 02", 5);
  AddEmailContact("EM", "em@customer.example");

  QPointer<GenerateInvoices> w = Open();
  AddRow(w, "PJ", "PAPER");
  AddRow(w, "C2", "PAPER");
  AddRow(w, "EM", "EMAIL");
  printer->Cancel = true;
  Press(w->btnAction());
  ASSERT_FALSE(w.isNull());
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->pageStatus()->currentIndex(), 0);
  EXPECT_TRUE(w->btnAction()->isEnabled());
  EXPECT_TRUE(w->btnCancel()->isEnabled());
  EXPECT_EQ(w->barStatus()->maximum(), 8) << "4 + 2 paper rows + 2 per e-mail row";
  EXPECT_FALSE(QFile::exists(printed));
  EXPECT_EQ(server.Messages().size(), 0);
  EXPECT_EQ(Q("SELECT COUNT(*) FROM invoice"), "0");
  EXPECT_EQ(Q("SELECT status FROM project"), "OPEN");

  printer->Cancel = false;
  Press(w->btnAction());
  EXPECT_TRUE(w.isNull() || !w->isVisible());
  EXPECT_EQ(Q("SELECT group_concat(customer_id) FROM (SELECT customer_id FROM invoice ORDER BY invoice_id)"),
            "PJ,C2,EM");
  EXPECT_EQ(Q("SELECT COUNT(*) FROM entry_invoice"), "3");
  EXPECT_EQ(Q("SELECT status FROM project"), "INVOICED");
  EXPECT_EQ(server.Messages().size(), 1);
}

// A destination whose template cannot be used is left out of the run, its message once per
// row; the run still ends and stores what the other destination built.
TEST_F(GenerateRun, UnusableTemplatesLeaveTheirPassOut) {
  prefs->UpdatePreference("email", QString("billing@business.example"));
  prefs->UpdatePreference("email server", QString("127.0.0.1"));
  for (const QString& id : QStringList{"P1", "P2", "P3"}) {
    AddCustomer(id, id, 10);
    AddEntry(id.mid(1).toInt(), id, "2026 01 02", 10);
  }
  AddCustomer("E1", "E1", 10, "CREDITDEBIT", "Y", "EMAIL");
  const QString noSelection = "An invoice template is required to generate invoices.\nPlease select an invoice "
                              "template in the Templates tab of this window.";
  const QString notFound = "Could not find the template file to load.\nYou can close this window and open it again "
                           "to refresh the available templates.";
  const QString noPaper = "Paper based customer invoices will not be printed in this run.";
  const QString noEmail = "Email based customer invoices will not be sent in this run.";
  struct Case {
    const char* name;
    std::function<void(GenerateInvoices*)> spoil;
    QStringList shown;  // for the rows P1, P2, E1, P3
  };
  const std::vector<Case> cases = {
      {"none selected", [](GenerateInvoices* w) { w->lstTemplates()->SelectNone(); },
       {noSelection, noSelection, noSelection, noSelection}},
      {"made invalid after listing",
       [this](GenerateInvoices*) { WriteFile(templateFile, QByteArray("<invoicetemplate")); },
       {kInvalid, noPaper, kInvalid, noPaper, kInvalid, noEmail, kInvalid, noPaper}},
      {"removed after listing", [this](GenerateInvoices*) { QFile::remove(templateFile); },
       {notFound, noPaper, notFound, noPaper, notFound, noEmail, notFound, noPaper}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(templateFile, QByteArray(kTemplate));
    QPointer<GenerateInvoices> w = Open();
    for (const QString& id : QStringList{"P1", "P2", "E1", "P3"}) AddRow(w, id, id == "E1" ? "EMAIL" : "PAPER");
    c.spoil(w);
    messages->shown.clear();
    Press(w->btnAction());
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_TRUE(w.isNull() || !w->isVisible());
    EXPECT_EQ(Q("SELECT COUNT(*) FROM invoice"), "0");
    EXPECT_FALSE(QFile::exists(printed));
  }
}

}  // namespace

// On a computer where fontconfig finds no font at all (run under a configuration without
// fonts): none is printed or sent, so none stays in the books, and the summary says why.
TEST_F(GenerateRun, WithoutAnyFontNothingIsPrintedOrSentAndTheSummarySaysWhy) {
  if (!platform::NoUsableFont()) GTEST_SKIP() << "fonts are installed; this case runs under a configuration without";
  mailtest::SmtpServer server;
  UseMailServer(server);
  AddCustomer("Paper Person", "PP", 10);
  AddEntry(1, "PP", "2026 01 02", 10);
  AddCustomer("Mailed", "EM", 5, "CREDITDEBIT", "N", "EMAIL");
  AddEntry(2, "EM", "2026 01 02", 5);
  AddEmailContact("EM", "em@customer.example");

  QPointer<GenerateInvoices> w = Open();
  AddRow(w, "PP", "PAPER");
  AddRow(w, "EM", "EMAIL");
  Press(w->btnAction());

  EXPECT_FALSE(QFile::exists(printed)) << "no page went to the printer";
  EXPECT_EQ(server.Messages().size(), 0);
  EXPECT_EQ(Q("SELECT COUNT(*) FROM invoice"), "0");
  EXPECT_EQ(Q("SELECT COUNT(*) FROM entry_invoice"), "0");
  const QString joined = Shown().join("\n---\n");
  EXPECT_TRUE(joined.contains(InvoiceRunJournal::kEndedHead)) << joined.toStdString();
  EXPECT_TRUE(joined.contains("Invoices printed: 0, e-mailed: 0.")) << joined.toStdString();
  EXPECT_TRUE(joined.contains(": not printed, no font on this computer can draw its text")) << joined.toStdString();
  EXPECT_TRUE(joined.contains(": not e-mailed, no font on this computer can draw its text")) << joined.toStdString();
}

// A template that puts a field past the paper's edge, printed and e-mailed in one run: the
// summary names the field once, though both outputs found it.
TEST_F(GenerateRun, AFieldOffThePageIsNamedOnceInTheSummary) {
  mailtest::SmtpServer server;
  UseMailServer(server);
  QByteArray text(kTemplate);
  text.replace(R"(left="320" width="150")", R"(left="700" width="150")");
  ASSERT_NE(text, QByteArray(kTemplate));
  WriteFile(templateFile, text);
  AddCustomer("Paper Person", "PP", 10);
  AddEntry(1, "PP", "2026 01 02", 10);
  AddCustomer("Mail Person", "EM", 25, "CREDITDEBIT", "Y", "EMAIL");
  AddEntry(2, "EM", "2026 01 06", 25);
  AddEmailContact("EM", "em@customer.example");
  QPointer<GenerateInvoices> w = Open();
  AddRow(w, "PP", "PAPER");
  AddRow(w, "EM", "EMAIL");
  messages->shown.clear();
  Press(w->btnAction());
  const QString summary = Shown().join('\n');
  EXPECT_EQ(summary.count("Field \"enttotal\" in the Entry reaches 238 points past the paper's right edge"), 1)
      << summary.toStdString();
  EXPECT_TRUE(summary.contains("Invoices printed: 1, e-mailed: 1.")) << summary.toStdString();
}

// A picture the program cannot read over the header's text, and two barcodes of one field that
// each print other data: the preview and the run's summary name each, for every invoice, and
// the printed page shows the text where the picture would stand.
TEST_F(GenerateRun, WhatAPageLeavesOutOrChangesIsNamedInThePreviewAndTheSummary) {
  mailtest::SmtpServer server;
  UseMailServer(server);
  QByteArray text(kTemplate);
  text.replace(R"(<header left="0" width="540" height="40">)",
               R"(<header left="0" width="540" height="160"><image top="0" left="0" value="logo.svg"/>)"
               R"(<barcode top="80" left="0" width="250" height="30" color="0,0,0" type="2of5" align="left" value="Ab-12_x"/>)"
               R"(<barcode top="120" left="0" width="250" height="30" color="0,0,0" type="code39" align="left" value="Ab-12_x"/>)");
  ASSERT_NE(text, QByteArray(kTemplate));
  WriteFile(templateFile, text);
  WriteFile(QFileInfo(templateFile).dir().filePath("logo.svg"),
            QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='72' height='72'><rect width='72' height='72'/></svg>"));
  AddCustomer("Paper Person", "PP", 10);
  AddEntry(1, "PP", "2026 01 02", 10);
  AddCustomer("Mail Person", "EM", 25, "CREDITDEBIT", "Y", "EMAIL");
  AddEntry(2, "EM", "2026 01 06", 25);
  AddEmailContact("EM", "em@customer.example");
  const QStringList named = {
      "picture \"logo.svg\" cannot be read: it is not a kind of picture this program reads; it is left out.",
      "barcode \"Ab-12_x\": Interleaved 2 of 5 encodes digits only, so \"Ab-12_x\" becomes 0.",
      "barcode \"Ab-12_x\": Code 39 cannot encode \"_\", which is left out; Code 39 has no small letters, so \"bx\" "
      "is printed as \"BX\".",
  };
  QPointer<GenerateInvoices> w = Open();
  AddRow(w, "PP", "PAPER");
  AddRow(w, "EM", "EMAIL");
  messages->shown.clear();
  Press(w->btnPreview());
  const QString previewSaid = Shown().join('\n');
  for (const QString& line : named) EXPECT_EQ(previewSaid.count(line), 2) << line.toStdString() << "\n" << previewSaid.toStdString();

  messages->shown.clear();
  Press(w->btnAction());
  const QString summary = Shown().join('\n');
  EXPECT_TRUE(summary.contains("Invoices printed: 1, e-mailed: 1.")) << summary.toStdString();
  for (const QString& line : named) EXPECT_EQ(summary.count(line), 2) << line.toStdString() << "\n" << summary.toStdString();

  // The printed page at one dot a point: where the picture would be, the header's text only.
  Run("pdftoppm", {"-r", "72", "-png", "-singlefile", printed, home.Path() + "/paper"});
  const QImage page(home.Path() + "/paper.png");
  ASSERT_FALSE(page.isNull());
  int dark = 0;
  for (int y = 0; y < 72; ++y) {
    for (int x = 0; x < 72; ++x) dark += qGray(page.pixel(x, y)) < 100 ? 1 : 0;
  }
  EXPECT_GT(dark, 0) << "the header's text";
  EXPECT_LT(dark, 72 * 72 / 5) << "dark pixels where the picture would be";
}
