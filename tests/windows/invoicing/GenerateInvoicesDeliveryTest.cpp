#include "db/ConnectionController.h"
#include "app/GlobalVariables.h"
// The run stores before it delivers: under a mail server that refuses, drops, stalls or cannot
// be reached, under Ctrl+"." through the window system, on a full disk and after kill -9, the
// books hold every invoice that went out, and one summary names each one that did not.
#include "db/Connection.h"
#include "frame/QuitRequests.h"
#include "platform/EventLoop.h"
#include "records/InvoiceRunJournal.h"
#include "mail/SMTPSocket.h"
#include "app/BuiltInTemplates.h"
#include "tests/support/DiskFaults.h"
#include "tests/support/TestSupport.h"
#include "records/RecordOperation.h"
#include <QThread>
#include <QDir>
#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include "platform/MessageBox.h"
#include "tests/windows/invoicing/GenerateInvoicesRunFixture.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTimer>
#include <csignal>
#include <utility>
#include <optional>
#include <cstring>
#include <sqlite3.h>
#include <unistd.h>
#include <sys/types.h>

namespace {

class GenerateDelivery : public GenerateRunTest {
protected:
  void TearDown() override {
    SMTPSocket::SetInactivityTimeout(std::chrono::seconds(60));
    GenerateRunTest::TearDown();
  }
  // E-mail customers E1.. En, each with one entry and a billing contact e<i>@customer.example.
  void AddMailCustomers(int count) {
    // One sqlite3 call for them all.
    const QString sql = "BEGIN;" + mailtest::MailedCustomersSql(count);
    // Too long for a command line: read from a file.
    const QString script = home.Path() + "/customers.sql";
    WriteFile(script, sql + "COMMIT;");
    Sqlite(".read '" + script + "'");
  }
  // The invoice numbers on the PDFs the server received, in the order received.
  QList<int> ReceivedNumbers(const mailtest::SmtpServer& server) const {
    QList<int> numbers;
    const QJsonArray mails = server.Messages();
    for (int i = 0; i < mails.size(); ++i) numbers << NumbersIn(SaveAttachment(mails[i].toObject(), QString("m%1.pdf").arg(i)));
    return numbers;
  }
  QStringList StoredNumbers() const { return Q("SELECT invoice_id FROM invoice ORDER BY invoice_id").split('\n', Qt::SkipEmptyParts); }
};

// A port on which nobody listens.
int ClosedPort() {
  QTcpServer server;
  server.listen(QHostAddress::LocalHost);
  return server.serverPort();
}

TEST_F(GenerateDelivery, EveryEndingOfTheSendingAgreesWithTheBooksAndTheSummary) {
  AddMailCustomers(3);
  struct Case {
    const char* name;
    mailtest::SmtpServer::Options server;
    bool closedPort = false;
    QStringList received;  // the customers whose mail arrived
    QStringList lines;     // the summary's lines after its first; "#2" stands for E2's invoice number
    const char* storing = "";  // what the storing of the run does besides, as a trigger's body
    const char* e2Email = "e2@customer.example";  // E2's billing address
  };
  // Whatever kept an invoice from going out, it is taken back out of the books with its own reason.
  const QString header = InvoiceRunJournal::kEndedHead;
  const std::vector<Case> cases = {
      {"one recipient refused", {"plain", "", "", "e2@customer.example"}, false, {"E1", "E3"},
       {"Invoice #2 for E2: not e-mailed, the server refused e2@customer.example: 550 5.1.1 No such user"}},
      {"451 to DATA", {"plain", "", "", "", "e2@customer.example=451 4.3.0 Try again later"}, false, {"E1", "E3"},
       {"Invoice #2 for E2: not e-mailed, the server refused the message to e2@customer.example: 451 4.3.0 Try "
        "again later"}},
      {"554 to DATA", {"plain", "", "", "", "e1@customer.example=554 5.7.1 Message rejected"}, false, {"E2", "E3"},
       {"Invoice #1 for E1: not e-mailed, the server refused the message to e1@customer.example: 554 5.7.1 Message "
        "rejected"}},
      {"dropped during the second message", {"close-data", "", "", "", "", 2}, false, {"E1"},
       {"Invoice #2 for E2: not e-mailed, the connection was dropped while sending",
        "Invoice #3 for E3: not e-mailed, never sent: the run stopped at invoice #2"}},
      {"stalled at the second message", {"stall", "", "", "", "", 2}, false, {"E1"},
       {"Invoice #2 for E2: not e-mailed, the server did not reply for 0.5 seconds",
        "Invoice #3 for E3: not e-mailed, never sent: the run stopped at invoice #2"}},
      {"connection refused", {}, true, {},
       {"Invoice #1 for E1: not e-mailed, could not connect to 127.0.0.1:PORT: connection refused",
        "Invoice #2 for E2: not e-mailed, never sent: the run stopped at invoice #1",
        "Invoice #3 for E3: not e-mailed, never sent: the run stopped at invoice #1"}},
      // The entries an invoice was computed from are read again when it is delivered: changed
      // since, it does not go out.
      {"an invoice's entries changed after storing", {"plain"}, false, {"E1", "E3"},
       {"Invoice #2 for E2: not e-mailed, its customer or entries could not be read back from the business's database"},
       "DELETE FROM entry_invoice WHERE entry_id = 1002;"},
      // Refused before its data: the server could only mangle or bounce such an address.
      {"an address beyond ASCII to a server without SMTPUTF8", {"no-smtputf8"}, false, {"E1", "E3"},
       {"Invoice #2 for E2: not e-mailed, the server cannot take the address jürgen@müller.example: it takes no "
        "addresses beyond ASCII (SMTPUTF8)"},
       "", "jürgen@müller.example"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mailtest::SmtpServer server(c.server);
    UseMailServer(server);
    const int port = c.closedPort ? ClosedPort() : server.Port();
    prefs->UpdatePreference("email port number", QString::number(port));
    SMTPSocket::SetInactivityTimeout(std::chrono::milliseconds(500));
    const int first = InvoiceCounter().toInt() + 1;
    messages->shown.clear();
    Sqlite(QString("UPDATE contact SET email = '%1' WHERE customer_id = 'E2';").arg(c.e2Email));
    Sqlite(QString("DROP TRIGGER IF EXISTS storing;") +
           (*c.storing ? QString("CREATE TRIGGER storing AFTER INSERT ON entry_invoice WHEN NEW.entry_id = 1002 "
                                 "BEGIN %1 END;")
                             .arg(c.storing)
                       : QString()));

    QPointer<GenerateInvoices> w = Open();
    for (const char* id : {"E1", "E2", "E3"}) AddRow(w, id, "EMAIL");
    Press(w->btnAction());
    EXPECT_TRUE(w.isNull() || !w->isVisible());

    // The books hold what went out, and nothing else.
    EXPECT_EQ(Q(QString("SELECT group_concat(customer_id) FROM (SELECT customer_id FROM invoice WHERE invoice_id >= %1 "
                        "ORDER BY invoice_id)")
                    .arg(first)),
              c.received.join(','));
    EXPECT_EQ(Q(QString("SELECT COUNT(*) FROM entry_invoice WHERE invoice_id >= %1").arg(first)),
              QString::number(c.received.size()));
    EXPECT_FALSE(InvoiceRunJournal::Unsettled());
    // What arrived carries the numbers stored for those customers.
    QList<int> expectedNumbers;
    for (const QString& customer : c.received) expectedNumbers << first + customer.mid(1).toInt() - 1;
    EXPECT_EQ(ReceivedNumbers(server), expectedNumbers);

    const int delivered = static_cast<int>(c.received.size());
    QStringList expected{QString("Invoices printed: 0, e-mailed: %1.").arg(delivered), header};
    for (QString line : c.lines) {
      for (int i = 1; i <= 3; ++i) line.replace(QString("#%1").arg(i), QString::number(first + i - 1));
      expected << line.replace("PORT", QString::number(port));
    }
    EXPECT_EQ(Shown(), QStringList{expected.join('\n')});
  }
}

// After a mail outage the summary names 60 invoices to send again: its box fits a 1280x800
// screen, the list scrolls, and OK and Copy are on the screen.
TEST_F(GenerateDelivery, TheSummaryOfALongOutageFitsTheScreen) {
  AddMailCustomers(60);
  Sqlite("UPDATE customer SET customer_name = 'Northwestern Regional Hospital Facilities & Maintenance ' || customer_id");
  prefs->UpdatePreference("email", QString("billing@business.example"));
  prefs->UpdatePreference("email server", QString("127.0.0.1"));
  prefs->UpdatePreference("email port number", QString::number(ClosedPort()));
  QPointer<GenerateInvoices> w = Open();
  for (int i = 1; i <= 60; ++i) AddRow(w, QString("E%1").arg(i), "EMAIL");
  Press(w->btnAction());
  const QStringList shown = Shown();
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(shown[0].count(u'\n'), 61) << "the count line, the heading and one line per invoice";

  const QRect screen(0, 0, 1280, 800);
  const auto box = platform::MakeMessageBox(shown[0], screen);
  box->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
  EXPECT_TRUE(screen.contains(box->frameGeometry()));
  for (QPushButton* button : box->findChildren<QPushButton*>()) {
    const QRect onScreen(button->mapToGlobal(QPoint(0, 0)), button->size());
    EXPECT_TRUE(screen.contains(onScreen)) << button->text().toStdString();
  }
  const auto* list = box->findChild<QPlainTextEdit*>();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->toPlainText().contains("Northwestern Regional Hospital Facilities & Maintenance E60"));
  if (const QString dir = qEnvironmentVariable("TABRIX_SCREENSHOT_DIR"); !dir.isEmpty())
    box->grab().save(dir + "/run-summary-mail-outage.png");
}

TEST_F(GenerateDelivery, PrintIsPaperAndAnyOtherMethodIsNamedAsNotBilled) {
  AddCustomer("Old Print", "OP", 10, "CREDITDEBIT", "Y", "PRINT");
  AddEntry(1, "OP", "2026 01 02", 10);
  AddCustomer("Faxed", "FX", 20, "CREDITDEBIT", "Y", "FAX");
  AddEntry(2, "FX", "2026 01 02", 20);
  QPointer<GenerateInvoices> w = Open();
  AddRow(w, "OP", "PRINT");
  AddRow(w, "FX", "FAX");
  Press(w->btnAction());
  EXPECT_EQ(Q("SELECT group_concat(customer_id) FROM invoice"), "OP");
  EXPECT_EQ(PrintedPages(), 1);
  EXPECT_EQ(Shown(), QStringList{"Invoices printed: 1, e-mailed: 0.\nFX: not billed, its billing method \"FAX\" is "
                                 "neither paper nor e-mail"});
}

// SQLite's page limit stands in for a small file system: the run is stored whole or not at all.
TEST_F(GenerateDelivery, AFullDiskStoresNothingDeliversNothingAndSaysSoOnce) {
  mailtest::SmtpServer server;
  UseMailServer(server);
  for (int i = 1; i <= 60; ++i) {
    const QString id = QString("P%1").arg(i);
    AddCustomer(id, id, 10, "PROJECTS", "Y", i % 2 ? "PAPER" : "EMAIL");
    AddOpenProject(100 + i, id, "2026 01 01", 10);
    AddEntry(i, id, "2026 01 02", 10, 100 + i);
    AddEmailContact(id, id + "@customer.example");
  }
  const QString counter = InvoiceCounter();
  QPointer<GenerateInvoices> w = Open();
  for (int i = 1; i <= 60; ++i) AddRow(w, QString("P%1").arg(i), i % 2 ? "PAPER" : "EMAIL");

  // Held open for the run, so that the limit stays on the file's one handle.
  Connection holder(QStringLiteral("Test.FullDisk"));
  ASSERT_TRUE(holder.Open());
  const qint64 pages = holder.QuerySingle("PRAGMA page_count").Int64Value();
  holder.Query(QString("PRAGMA max_page_count = %1").arg(pages));
  holder.Commit();
  Press(w->btnAction());
  // Room again: SQLite's own ceiling.
  holder.Query("PRAGMA max_page_count = 4294967294");
  holder.Close();

  const QStringList shown = Shown();
  ASSERT_EQ(shown.size(), 1) << shown.join("\n---\n").toStdString();
  EXPECT_TRUE(shown[0].startsWith("The invoices of this run could not be saved in the database, so none was printed "
                                  "or sent and no invoice number was used.\n"));
  EXPECT_TRUE(shown[0].contains("full")) << shown[0].toStdString();
  EXPECT_EQ(Q("SELECT COUNT(*) FROM invoice"), "0");
  EXPECT_EQ(Q("SELECT COUNT(*) FROM entry_invoice"), "0");
  EXPECT_EQ(Q("SELECT DISTINCT status FROM project"), "OPEN");
  EXPECT_EQ(InvoiceCounter(), counter);
  EXPECT_EQ(server.Messages().size(), 0);
  EXPECT_FALSE(QFile::exists(printed) && PrintedPages() > 0);
  ASSERT_FALSE(w.isNull());
  EXPECT_EQ(w->pageStatus()->currentIndex(), 0) << "the run can be repeated once there is room";

  // With room again the same run goes through.
  messages->shown.clear();
  Press(w->btnAction());
  EXPECT_EQ(Q("SELECT COUNT(*) FROM invoice"), "60");
  EXPECT_EQ(Q("SELECT DISTINCT status FROM project"), "INVOICED");
  EXPECT_EQ(server.Messages().size(), 30);
  EXPECT_EQ(Shown(), QStringList{});
}

// The disk under the temporary PDF folder full from the third invoice's file on: the run stops
// at the first write it refused, with one message naming the folder, the disk's reason and what
// was taken back; the invoices made before it go out, nothing after it is made.
TEST_F(GenerateDelivery, AFullPDFFolderStopsTheRunAtItsFirstRefusedWriteAndSaysSoOnce) {
  if (!testsupport::DiskFaultLibrary::Get().Loaded()) GTEST_SKIP() << "run with the disk-fault library in LD_PRELOAD";
  mailtest::SmtpServer server;
  UseMailServer(server);
  AddMailCustomers(6);
  const int first = InvoiceCounter().toInt() + 1;
  QPointer<GenerateInvoices> w = Open();
  for (int i = 1; i <= 6; ++i) AddRow(w, QString("E%1").arg(i), "EMAIL");
  QStringList full;
  for (int n = first + 2; n < first + 6; ++n) full << QString("PDFInvoices/%1.tmp.pdf").arg(n);
  {
    testsupport::DiskFaults faults(full, testsupport::kWrites | testsupport::kStays, 1, ENOSPC);
    Press(w->btnAction());
    EXPECT_TRUE(faults.Failed().endsWith(full[0])) << faults.Failed().toStdString();
  }
  const QStringList shown = Shown();
  ASSERT_EQ(shown.size(), 1) << shown.join("\n---\n").toStdString();
  const QString folder = GlobalVariables::TempPDFInvoices;
  const QString why = QString::fromLocal8Bit(std::strerror(ENOSPC));
  const QString stopped = QString::number(first + 2);
  QStringList expected = {"Invoices printed: 0, e-mailed: 2.", InvoiceRunJournal::kEndedHead,
                          "Invoice " + stopped + " for E3: not e-mailed, its PDF file could not be saved in " + folder +
                              ": " + why};
  for (int i = 4; i <= 6; ++i) {
    expected << QString("Invoice %1 for E%2: not e-mailed, the run stopped at invoice %3").arg(first + i - 1).arg(i).arg(stopped);
  }
  expected << "The run stopped at invoice " + stopped + ": its PDF file could not be saved in " + folder + ": " + why +
                  ". No invoice after it was made.";
  EXPECT_EQ(shown[0].split('\n'), expected);
  EXPECT_EQ(StoredNumbers(), (QStringList{QString::number(first), QString::number(first + 1)}));
  EXPECT_EQ(ReceivedNumbers(server), (QList<int>{first, first + 1}));
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{});
}

// A storing that fails for one invoice stores none: nothing half, nothing delivered.
TEST_F(GenerateDelivery, AnInvoiceThatCannotBeStoredStoresTheRunNowhereAndTellsWhich) {
  AddCustomer("First", "C1", 10);
  AddEntry(1, "C1", "2026 01 02", 10);
  AddCustomer("Card Project", "AB", 20, "PROJECTS");
  SetCustomer("AB", "auto_bill_credit", "y");
  AddOpenProject(21, "AB", "2026 01 01", 20);
  AddEntry(2, "AB", "2026 01 03", 20, 21);
  Sqlite("CREATE TRIGGER refuse BEFORE INSERT ON invoice WHEN NEW.customer_id = 'AB' "
         "BEGIN SELECT RAISE(ABORT, 'refused by test'); END;");
  const int first = InvoiceCounter().toInt() + 1;

  GenerateInvoices* w = Open();
  AddRow(w, "C1", "PAPER");
  AddRow(w, "AB", "PAPER");
  Press(w->btnAction());

  const QStringList shown = Shown();
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0].contains(QString("The invoice %1 for Card Project could not be saved in the database").arg(first + 1)))
      << shown[0].toStdString();
  EXPECT_TRUE(shown[0].contains("refused by test"));
  EXPECT_EQ(Q("SELECT COUNT(*) FROM invoice"), "0");
  EXPECT_EQ(Q("SELECT COUNT(*) FROM entry WHERE payment_rcvd_flg = 'Y'"), "0");
  EXPECT_EQ(Q("SELECT status FROM project WHERE project_id = 21"), "OPEN");
  EXPECT_EQ(InvoiceCounter().toInt(), first - 1);
  EXPECT_FALSE(QFile::exists(printed) && PrintedPages() > 0);
}

// A customer with two copies whose second copy is dropped: the invoice went out (its first copy
// was accepted), stays in the books, and the summary says how many copies went.
TEST_F(GenerateDelivery, AnInvoiceOneOfWhoseCopiesWentOutIsDelivered) {
  AddMailCustomers(1);
  Sqlite("UPDATE customer SET invoice_copies = 2 WHERE customer_id = 'E1'");
  mailtest::SmtpServer server({"close-data", "", "", "", "", 2});
  UseMailServer(server);
  SMTPSocket::SetInactivityTimeout(std::chrono::milliseconds(500));
  QPointer<GenerateInvoices> w = Open();
  AddRow(w, "E1", "EMAIL");
  Press(w->btnAction());
  const QString number = Q("SELECT invoice_id FROM invoice WHERE customer_id = 'E1'");
  EXPECT_FALSE(number.isEmpty());
  EXPECT_EQ(server.Messages().size(), 1);
  EXPECT_EQ(Shown(), QStringList{"Invoices printed: 0, e-mailed: 1.\nInvoice " + number +
                                 " for E1: e-mailed 1 of 2 copies, the connection was dropped while sending"});
}

// Ctrl+"." pressed on the keyboard (xdotool through the X server) while the server takes two
// seconds to answer each message's data: the sending stops with the message under way, which
// waits a second for its answer; the invoices that went out stay in the books, the one whose
// answer never came stays as one that may have gone out, and those not sent are taken back and
// listed. Runs under Xvfb; skipped offscreen.
TEST_F(GenerateDelivery, CtrlPeriodThroughTheWindowSystemStopsTheSending) {
  const QString xdotool = QStandardPaths::findExecutable("xdotool");
  if (QGuiApplication::platformName() != "xcb" || xdotool.isEmpty()) GTEST_SKIP() << "needs an X server and xdotool";
  mailtest::SmtpServer server({"slow"});
  UseMailServer(server);
  AddMailCustomers(4);
  const int first = InvoiceCounter().toInt() + 1;
  QPointer<GenerateInvoices> w = Open();
  for (const char* id : {"E1", "E2", "E3", "E4"}) AddRow(w, id, "EMAIL");
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));

  // The key goes once the first message has been accepted, while the second is under way.
  QProcess keys;
  QTimer watch;
  watch.setInterval(20);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (w && w->lblStatus()->text().startsWith("Message sent:") && keys.state() == QProcess::NotRunning) {
      watch.stop();
      keys.start(xdotool, {"key", "ctrl+period"});
    }
  });
  watch.start();
  Press(w->btnAction());
  keys.waitForFinished(5000);

  const QList<int> received = ReceivedNumbers(server);
  EXPECT_GE(received.size(), 1);
  EXPECT_LT(received.size(), 4) << "the sending stopped";
  for (int number : received) EXPECT_TRUE(StoredNumbers().contains(QString::number(number)));
  const QStringList shown = Shown();
  ASSERT_EQ(shown.size(), 1);
  const QStringList lines = shown[0].split('\n');
  EXPECT_EQ(lines[0], QString("Invoices printed: 0, e-mailed: %1.").arg(received.size()));
  // The message whose answer never came, if the key came while it was under way.
  const int maybe = lines.value(1) == InvoiceRunJournal::kMayHaveGoneOutHead ? 1 : 0;
  if (maybe) {
    EXPECT_TRUE(StoredNumbers().contains(lines.value(2).section(' ', 1, 1))) << lines.value(2).toStdString();
  }
  EXPECT_EQ(Q(QString("SELECT COUNT(*) FROM invoice WHERE invoice_id >= %1").arg(first)),
            QString::number(received.size() + maybe))
      << "the books hold what went out, and what may have";
  EXPECT_EQ(lines.value(1 + 2 * maybe), InvoiceRunJournal::kCancelledHead);
  EXPECT_EQ(lines.size(), 2 + 2 * maybe + 4 - received.size() - maybe);
  for (int i = 2; i < lines.size(); ++i) {
    if (i != 1 + 2 * maybe) {
      EXPECT_TRUE(lines[i].startsWith("Invoice ")) << lines[i].toStdString();
    }
  }
  EXPECT_EQ(Q("SELECT COUNT(*) FROM entry_invoice l LEFT JOIN invoice i ON i.invoice_id = l.invoice_id "
              "WHERE i.invoice_id IS NULL"),
            "0")
      << "no link is left without its invoice";
}

// A cancelled run takes back what did not go out in one transaction beside the window, which
// answers meanwhile. The message whose data went without an answer may have gone out: it stays
// and is named so. When one invoice cannot be taken back, none is: they stay stored and recorded,
// the summary says the next start takes them back, and it does.
TEST_F(GenerateDelivery, ATakeBackThatFailsTakesNoneAndTheNextStartSettlesThem) {
  // The second message is taken whole and never answered; the cancel comes once the second has
  // begun (the first is recorded before its answer leaves the server, so a cancel on the first
  // alone could come before the second began), and lets the message under way end.
  mailtest::SmtpServer server({"stall-after-data", "", "", "", "", 2});
  UseMailServer(server);
  AddMailCustomers(5);
  Sqlite("CREATE TRIGGER kept BEFORE DELETE ON invoice WHEN old.customer_id = 'E4' "
         "BEGIN SELECT RAISE(ABORT, 'kept by the books'); END;");
  // Each invoice's take-back takes some 20 ms, longer than the window may wait between turns.
  Sqlite("CREATE TRIGGER slow BEFORE DELETE ON entry_invoice BEGIN SELECT count(*) FROM (WITH RECURSIVE c(x) AS "
         "(SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 300000) SELECT x FROM c); END;");
  const int first = InvoiceCounter().toInt() + 1;
  QPointer<GenerateInvoices> w = Open();
  for (const char* id : {"E1", "E2", "E3", "E4", "E5"}) AddRow(w, id, "EMAIL");
  platform::SetUserCancelledTest([&] { return server.Wire().count("MAIL FROM") >= 2; });
  int turns = 0;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    if (w && w->lblStatus()->text() == "Taking back what did not go out...") ++turns;
  });
  tick.start(0);
  Press(w->btnAction());
  tick.stop();
  platform::SetUserCancelledTest(nullptr);

  EXPECT_GE(turns, 2) << "the window answered while the take-back ran";
  EXPECT_EQ(ReceivedNumbers(server), (QList<int>{first, first + 1}));
  const auto storedCustomers = [&] {
    return Q(QString("SELECT group_concat(customer_id) FROM (SELECT customer_id FROM invoice WHERE invoice_id >= %1 "
                     "ORDER BY invoice_id)")
                 .arg(first));
  };
  EXPECT_EQ(storedCustomers(), "E1,E2,E3,E4,E5") << "all or none: E4 could not go, so none went";
  const QStringList shown = Shown();
  ASSERT_EQ(shown.size(), 1);
  const QString e2 = QString("Invoice %1 for E2").arg(first + 1);
  EXPECT_TRUE(shown[0].contains(InvoiceRunJournal::kMayHaveGoneOutHead + "\n" + e2)) << shown[0].toStdString();
  EXPECT_TRUE(shown[0].contains("These invoices did not go out and could not be taken back out of the books now; the "
                                "next start takes them back:"))
      << shown[0].toStdString();
  for (const int i : {3, 4, 5}) {
    EXPECT_TRUE(shown[0].contains(QString("Invoice %1 for E%2").arg(first + i - 1).arg(i))) << shown[0].toStdString();
  }
  EXPECT_TRUE(InvoiceRunJournal::Unsettled()) << "the record stays for the next start";

  // The next start, once the books let E4 go.
  Sqlite("DROP TRIGGER kept; DROP TRIGGER slow;");
  QString notice;
  EXPECT_EQ(InvoiceRunJournal::SettleUnfinishedRun(&notice), InvoiceRunJournal::Settling::Settled) << notice.toStdString();
  EXPECT_EQ(storedCustomers(), "E1,E2") << "what went out, and what may have, stay";
  EXPECT_FALSE(InvoiceRunJournal::Unsettled());
  const std::vector<InvoiceRunJournal::Message> kept = InvoiceRunJournal::UnshownMessages();
  ASSERT_EQ(kept.size(), 1u) << "the start's message; the run's summary was closed";
  const QString said = kept[0].text;
  EXPECT_TRUE(said.startsWith("The last invoice run ended before it finished.\n" + InvoiceRunJournal::kMayHaveGoneOutHead +
                              "\n" + e2 + "\n" + InvoiceRunJournal::kEndedHead))
      << said.toStdString();
  for (const int i : {3, 4, 5}) EXPECT_TRUE(said.contains(QString("Invoice %1 for E%2").arg(first + i - 1).arg(i)));
}

// The books cannot record a step of the delivery (the disk full from the second message on):
// the sending stops at once, before that message's data goes; what went out stays, what did
// not is taken back, and the summary says why.
TEST_F(GenerateDelivery, AStepTheBooksCannotRecordStopsTheSendingAtOnce) {
  mailtest::SmtpServer server;
  UseMailServer(server);
  AddMailCustomers(5);
  // The run's tables, as an earlier run leaves them.
  qint64 id = 0;
  ASSERT_TRUE(InvoiceRunJournal::KeepMessage("earlier", &id));
  ASSERT_TRUE(InvoiceRunJournal::ForgetMessage(id, nullptr));
  const int first = InvoiceCounter().toInt() + 1;
  Sqlite(QString("CREATE TRIGGER full BEFORE UPDATE ON tabrix_run_invoice WHEN new.state = 'SENDING' AND "
                 "old.invoice_id > %1 BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;")
             .arg(first));
  QPointer<GenerateInvoices> w = Open();
  for (const char* customer : {"E1", "E2", "E3", "E4", "E5"}) AddRow(w, customer, "EMAIL");
  Press(w->btnAction());

  EXPECT_EQ(ReceivedNumbers(server), QList<int>{first}) << "nothing went after the step that could not be recorded";
  EXPECT_EQ(StoredNumbers(), QStringList{QString::number(first)});
  EXPECT_FALSE(InvoiceRunJournal::Unsettled());
  const QStringList shown = Shown();
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0].startsWith("Invoices printed: 0, e-mailed: 1.\n" + InvoiceRunJournal::kEndedHead)) << shown[0].toStdString();
  for (int i = 2; i <= 5; ++i) EXPECT_TRUE(shown[0].contains(QString("Invoice %1 for E%2").arg(first + i - 1).arg(i)));
  EXPECT_TRUE(shown[0].contains("The run stopped delivering: the business's database could not record a step of it:\n"))
      << shown[0].toStdString();
  EXPECT_TRUE(shown[0].contains("database or disk is full")) << shown[0].toStdString();
}

// The books refuse a step of the paper job (its "sending" or its "delivered" commit): the run
// stops there, and the e-mails due after it do not go out; they are taken back with the reason.
TEST_F(GenerateDelivery, AStepOfThePaperJobTheBooksRefuseStopsTheEmailsAfterIt) {
  struct Case {
    const char* state;  // the commit the books refuse
    bool paperWent;     // the job was handed over before it
  };
  mailtest::SmtpServer server;
  UseMailServer(server);
  AddMailCustomers(3);
  AddCustomer("Paper One", "P1", 10, "CREDITDEBIT", "Y", "PAPER");
  AddEntry(900, "P1", "2026 01 02", 10);
  // The run's tables, as an earlier run leaves them.
  qint64 id = 0;
  ASSERT_TRUE(InvoiceRunJournal::KeepMessage("earlier", &id));
  ASSERT_TRUE(InvoiceRunJournal::ForgetMessage(id, nullptr));
  // The first case takes everything back, so the second bills the same entries.
  for (const Case& c : {Case{"SENDING", false}, Case{"DELIVERED", true}}) {
    SCOPED_TRACE(c.state);
    messages->shown.clear();
    Sqlite(QString("CREATE TRIGGER full BEFORE UPDATE ON tabrix_run_invoice WHEN new.state = '%1' AND "
                   "old.invoice_id IN (SELECT invoice_id FROM invoice WHERE customer_id = 'P1') BEGIN "
                   "SELECT RAISE(ABORT, 'disk I/O error'); END;")
               .arg(c.state));
    QPointer<GenerateInvoices> w = Open();
    AddRow(w, "P1", "PAPER");
    for (const char* customer : {"E1", "E2", "E3"}) AddRow(w, customer, "EMAIL");
    Press(w->btnAction());

    EXPECT_EQ(server.Messages().size(), 0) << "no e-mail went after the refused step";
    EXPECT_EQ(PrintedPages() > 0, c.paperWent);
    EXPECT_EQ(Q("SELECT group_concat(customer_id) FROM invoice"), c.paperWent ? "P1" : QString())
        << "the books hold what went out";
    const QStringList shown = Shown();
    ASSERT_EQ(shown.size(), 1) << shown.join("\n---\n").toStdString();
    EXPECT_TRUE(shown[0].contains(InvoiceRunJournal::kEndedHead)) << shown[0].toStdString();
    for (const char* customer : {"E1", "E2", "E3"}) EXPECT_TRUE(shown[0].contains(customer)) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains("The run stopped delivering: the business's database could not record a step of "
                                  "it:\n"))
        << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains("disk I/O error")) << shown[0].toStdString();
    EXPECT_FALSE(InvoiceRunJournal::Unsettled());
    Sqlite("DROP TRIGGER full");
  }
}

// A run finds the record of an earlier one that never ended: that one's books are settled
// first, the user is told, and this run waits for another press. A run that another copy of the
// program holds is not touched, and no run starts beside it.
TEST_F(GenerateDelivery, ARunWaitsWhileAnEarlierOneIsUnsettled) {
  mailtest::SmtpServer server;
  UseMailServer(server);
  AddMailCustomers(2);
  Sqlite("INSERT INTO invoice(invoice_id, customer_id, total_final) VALUES(99, 'E1', 10);"
         "INSERT INTO entry_invoice(entry_id, invoice_id) VALUES(1001, 99);");
  {
    RecordOperation step("Test.EarlierRun");
    ASSERT_TRUE(step.conn.Begin());
    QString failure;
    InvoiceRunJournal::Pending earlier;
    earlier.invoiceID = 99;
    earlier.way = InvoiceRunJournal::Way::Email;
    earlier.customer = "E1";
    ASSERT_TRUE(InvoiceRunJournal::Record(step.conn, {earlier}, &failure));
    step.conn.Commit();
  }
  QPointer<GenerateInvoices> w = Open();
  AddRow(w, "E1", "EMAIL");
  AddRow(w, "E2", "EMAIL");

  // Another copy of the program mid-run: it holds the run's lock.
  const QString flock = QStandardPaths::findExecutable("flock");
  if (!flock.isEmpty()) {
    QProcess holder;
    holder.start(flock, {"--exclusive", "--no-fork", InvoiceRunJournal::LockFilePath(), "sleep", "30"});
    ASSERT_TRUE(holder.waitForStarted());
    for (int i = 0; i < 250; ++i) {
      InvoiceRunJournal::RunLock probe;
      QString refused;
      if (!probe.Acquire(&refused)) break;
      probe.Release();
      QThread::msleep(20);
    }
    Press(w->btnAction());
    EXPECT_EQ(Shown(), QStringList{InvoiceRunJournal::kRunningElsewhere});
    EXPECT_EQ(StoredNumbers(), QStringList{"99"}) << "nothing of the other run touched, nothing stored";
    holder.kill();
    holder.waitForFinished();
    messages->shown.clear();
  }

  Press(w->btnAction());
  ASSERT_FALSE(w.isNull()) << "the window stays for the run to start";
  EXPECT_EQ(Shown(), (QStringList{"The last invoice run ended before it finished.\n" + InvoiceRunJournal::kEndedHead +
                                      "\nInvoice 99 for E1",
                                  "The last invoice run had not finished, so its books were settled first and this "
                                  "run did not start.\nPress Generate to start it."}));
  EXPECT_TRUE(StoredNumbers().isEmpty());
  EXPECT_TRUE(ReceivedNumbers(server).isEmpty());
  EXPECT_TRUE(InvoiceRunJournal::UnshownMessages().empty()) << "the user closed the message";

  messages->shown.clear();
  const int first = InvoiceCounter().toInt() + 1;
  Press(w->btnAction());
  EXPECT_EQ(ReceivedNumbers(server), (QList<int>{first, first + 1}));
  EXPECT_EQ(StoredNumbers().size(), 2);
}

// Ends the long steps of windows/invoicing/GenerateInvoicesRun.cpp.
// Ends the long steps of windows/invoicing/GenerateInvoicesPreview.cpp.
// Ctrl+Q typed into the window in each long step of a run or a preview: the step ends at once
// as Ctrl+"." ends it, the application's quit comes once the step has returned, and the books
// hold what went out.
TEST_F(GenerateDelivery, CtrlQInEachLongStepEndsItAndQuits) {
  mailtest::SmtpServer server({"slow"});
  UseMailServer(server);
  AddMailCustomers(120);
  struct Case {
    const char* step;
    bool preview;
    const char* statusStart;  // the status that says the step is under way; "" for the preview's first pages shown
  };
  const Case cases[] = {
      {"building the invoices", false, "Invoicing:"},
      {"sending the mails", false, "Message sent:"},
      {"laying out the preview", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    const int first = InvoiceCounter().toInt() + 1;
    const qsizetype receivedBefore = ReceivedNumbers(server).size();
    QPointer<GenerateInvoices> w = Open();
    for (int i = 1; i <= 120; ++i) AddRow(w, QString("E%1").arg(i), "EMAIL");
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    int quits = 0;
    bool working = false, quitWhileWorking = false;
    QElapsedTimer wall;
    qint64 asked = -1, ended = -1;
    {
      QuitRequests requests(
          [&] {
            ++quits;
            quitWhileWorking = working;
            return true;
          },
          nullptr);
      QTimer ask;
      ask.setInterval(5);
      QObject::connect(&ask, &QTimer::timeout, [&] {
        if (asked >= 0 || !w) return;
        const QString status = w->lblStatus()->text();
        if (*c.statusStart ? !status.startsWith(c.statusStart) : LastPreview().opened < 1) return;
        asked = wall.elapsed();
        QTest::keyClick(w->windowHandle(), Qt::Key_Q, Qt::ControlModifier);
      });
      QEventLoop loop;
      QTimer::singleShot(0, &loop, [&] {
        wall.start();
        ask.start();
        working = true;
        // The click alone: the step is over when it returns (Press would turn the loop after).
        (c.preview ? w->btnPreview() : w->btnAction())->click();
        working = false;
        ended = wall.elapsed();
        ask.stop();
        QTimer::singleShot(300, &loop, &QEventLoop::quit);
      });
      loop.exec();
      EXPECT_EQ(quits, 1) << "the key asked to quit";
      EXPECT_FALSE(quitWhileWorking) << "the quit waits for the step to return";
    }
    platform::ClearStopRequest();
    ASSERT_GE(asked, 0) << "the step ended before it was asked to";
    std::printf("%s, Ctrl+Q: ended %lld ms after the key\n", c.step, static_cast<long long>(ended - asked));
    const QList<int> received = ReceivedNumbers(server).mid(receivedBefore);
    const QStringList stored = Q(QString("SELECT invoice_id FROM invoice WHERE invoice_id >= %1").arg(first))
                                   .split('\n', Qt::SkipEmptyParts);
    EXPECT_LT(received.size() + stored.size(), 240) << "the step did not run to its end";
    for (int number : received) EXPECT_TRUE(stored.contains(QString::number(number)));
    EXPECT_LE(stored.size(), received.size() + 1) << "what did not go out was taken back (one may have gone out)";
    if (w) w->close();
    QApplication::processEvents();
    // What the step billed goes, so that the next step has every customer's entries to bill.
    Sqlite(QString("DELETE FROM entry_invoice WHERE invoice_id >= %1").arg(first));
  }
}

// ---- Every moment of a run ----
//
// A child process runs a whole invoice run of one scenario and is ended at one moment of it: as
// its k-th commit to the business is about to land (killed from inside the engine's commit
// hook, so the commit never does), for every k until a run ends by itself; or, once a message
// has gone out, by a lost X display or two quit signals. The parent then settles the run as the
// next start does and judges the books against what really left the business: the mails the
// server took, the print job on disk.

struct RunScenario {
  const char* name;
  int mail = 0;     // customers E1.. billed by e-mail
  int paper = 0;    // customers P1.. billed on paper; P2 bills its one open project
  int card = 0;     // customers C1.. whose card is charged (their rows say PAPER)
  mailtest::SmtpServer::Options server;
};

const RunScenario kScenarios[] = {
    {"card", 0, 0, 3},
    {"mixed", 3, 2, 2},
    {"mail451", 4, 0, 0, {"plain", "", "", "", "e3@customer.example=451 4.3.0 Try again later"}},
    {"noreply", 4, 0, 0, {"close-after-data", "", "", "", "", 3}},
};

const RunScenario* ScenarioNamed(const QString& name) {
  for (const RunScenario& s : kScenarios) {
    if (name == s.name) return &s;
  }
  return nullptr;
}

std::atomic<int> commitsSeen{0};
std::atomic<bool> countingCommits{false};
int killAtCommit = 0;
// Set when the commit is refused instead: the server whose messages are counted at that moment.
const mailtest::SmtpServer* refuseWithServer = nullptr;
// The tables each connection's open transaction has changed, told with a refusal: a refused
// save of the settings alone is not a step of the run's books.
std::mutex tablesLock;
std::map<sqlite3*, std::set<std::string>> tablesChanged;

// Every connection opened from here on counts its commits (an extension the engine runs on each
// new connection) and ends the process as the given one is about to land, or (with a server
// given) refuses that one commit, as a full disk or an I/O error would, and lets the run go on.
void KillAtCommit(int commit, const mailtest::SmtpServer* refuse = nullptr) {
  killAtCommit = commit;
  refuseWithServer = refuse;
  using EntryPoint = int (*)(sqlite3*, char**, const sqlite3_api_routines*);
  const EntryPoint hook = [](sqlite3* db, char**, const sqlite3_api_routines*) {
    sqlite3_update_hook(
        db,
        [](void* connection, int, const char*, const char* table, sqlite3_int64) {
          const std::lock_guard lock(tablesLock);
          tablesChanged[static_cast<sqlite3*>(connection)].insert(table);
        },
        db);
    sqlite3_rollback_hook(
        db,
        [](void* connection) {
          const std::lock_guard lock(tablesLock);
          tablesChanged.erase(static_cast<sqlite3*>(connection));
        },
        db);
    sqlite3_commit_hook(
        db,
        [](void* connection) -> int {
          std::set<std::string> tables;
          {
            const std::lock_guard lock(tablesLock);
            tables = std::move(tablesChanged[static_cast<sqlite3*>(connection)]);
            tablesChanged.erase(static_cast<sqlite3*>(connection));
          }
          if (!countingCommits) return 0;
          const int n = ++commitsSeen;
          if (n == killAtCommit && refuseWithServer) {
            std::string names;
            for (const std::string& t : tables) names += (names.empty() ? "" : ",") + t;
            std::printf("REFUSED %d AFTER %d TABLES %s\n", n, int(refuseWithServer->Messages().size()),
                        names.empty() ? "-" : names.c_str());
            std::fflush(stdout);
            return 1;  // the engine rolls the transaction back and the commit fails
          }
          if (n == killAtCommit) {
            std::printf("KILLED %d\n", n);
            std::fflush(stdout);
            ::kill(::getpid(), SIGKILL);
          }
          return 0;
        },
        db);
    return SQLITE_OK;
  };
  sqlite3_auto_extension(reinterpret_cast<void (*)()>(hook));
}

TEST_F(GenerateDelivery, DISABLED_ChildRunUntilEnded) {
  const RunScenario* scenario = ScenarioNamed(qEnvironmentVariable("TABRIX_RUN_SCENARIO"));
  ASSERT_TRUE(scenario);
  const QString end = qEnvironmentVariable("TABRIX_RUN_END");
  mailtest::SmtpServer server(scenario->server);
  UseMailServer(server);
  AddMailCustomers(scenario->mail);
  QString sql = "BEGIN;";
  for (int i = 1; i <= scenario->paper; ++i) {
    const bool project = i == 2;
    sql += QString("INSERT INTO customer(customer_id, customer_name, current_balance, entry_mode, active_flg, "
                   "preferred_billing) VALUES('P%1', 'P%1', 5, '%2', 'Y', 'PAPER');"
                   "INSERT INTO entry(entry_id, customer_id, project_id, entry_date, entry_desc, entry_total, "
                   "final_total, quantity, payment_rcvd_flg, paid_flg) VALUES(2000 + %1, 'P%1', %3, "
                   "'2026 01 02 00 00 00', 'Paper work %1', 5, 5, 1, 'N', 'N');")
               .arg(i)
               .arg(project ? "PROJECTS" : "CREDITDEBIT")
               .arg(project ? 77 : 0);
    if (project) {
      sql += "INSERT INTO project(project_id, customer_id, project_name, current_balance, status, start_date) "
             "VALUES(77, 'P2', 'Roof', 5, 'OPEN', '2026 01 01 00 00 00');";
    }
  }
  for (int i = 1; i <= scenario->card; ++i) {
    sql += QString("INSERT INTO customer(customer_id, customer_name, current_balance, entry_mode, active_flg, "
                   "preferred_billing, auto_bill_credit, credit_card_type) VALUES('C%1', 'C%1', 7, 'CREDITDEBIT', "
                   "'Y', 'PAPER', 'Y', 'Visa');"
                   "INSERT INTO entry(entry_id, customer_id, project_id, entry_date, entry_desc, entry_total, "
                   "final_total, quantity, payment_rcvd_flg, paid_flg) VALUES(3000 + %1, 'C%1', 0, "
                   "'2026 01 02 00 00 00', 'Card work %1', 7, 7, 1, 'N', 'N');")
               .arg(i);
  }
  const QString script = home.Path() + "/more.sql";
  WriteFile(script, sql + "COMMIT;");
  Sqlite(".read '" + script + "'");
  // The card report's template, beside the run's invoice template.
  for (const BuiltInTemplates::TemplateText& t : BuiltInTemplates::Texts()) {
    if (QString(t.folder) != "Credit Report") continue;
    const QString folder = GlobalVariables::TabrixDataFolder + "/Templates/Other/Credit Report";
    QDir().mkpath(folder);
    WriteFile(folder + "/template.xml", BuiltInTemplates::FileContent(t));
  }
  prefs->UpdatePreference("report page setup", QString());  // the page setup dialog comes first
  if (end.startsWith("commit ") || end.startsWith("refuse ")) {
    KillAtCommit(end.section(' ', 1).toInt(), end.startsWith("refuse ") ? &server : nullptr);
    GlobalVariables::ConnController->Close();
    ctrl = GlobalVariables::ConnController = std::make_shared<ConnectionController>(file);
  }
  // The program's own handling of quit signals: a second signal ends the process at once.
  std::optional<QuitRequests> quits;
  if (end == "twosignals") quits.emplace([] { return false; }, nullptr);
  QPointer<GenerateInvoices> w = Open();
  for (int i = 1; i <= scenario->mail; ++i) AddRow(w, QString("E%1").arg(i), "EMAIL");
  for (int i = 1; i <= scenario->paper; ++i) AddRow(w, QString("P%1").arg(i), "PAPER");
  for (int i = 1; i <= scenario->card; ++i) AddRow(w, QString("C%1").arg(i), "PAPER");
  // The parent learns the files and the moment to end it from this process's output.
  std::printf("DB %s\nWIRE %s\nPRINTED %s\nHOME %s\nFIRST %d\n", qPrintable(file), qPrintable(server.WireFolder()),
              qPrintable(printed), qPrintable(home.Path()), InvoiceCounter().toInt() + 1);
  std::fflush(stdout);
  QTimer watch;
  watch.setInterval(5);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (!w || !w->lblStatus()->text().startsWith("Message sent:")) return;
    watch.stop();
    if (end == "display") {
      std::printf("LOSE DISPLAY\n");
      std::fflush(stdout);
    } else if (end == "twosignals") {
      // A logout closing the terminal: SIGTERM, then SIGHUP before the run could settle.
      ::raise(SIGTERM);
      ::raise(SIGHUP);
    }
  });
  watch.start();
  // What the user is shown, told the parent as the box opens: a later commit may be the one the
  // process is killed at, after the user closed it.
  messages->whileShown = [this] {
    std::printf("SHOWN %s\n", Shown().constLast().toUtf8().toBase64().constData());
    std::fflush(stdout);
  };
  countingCommits = true;
  Press(w->btnAction());
  countingCommits = false;
  messages->whileShown = nullptr;
  std::printf("DONE %d\n", commitsSeen.load());
  std::fflush(stdout);
  // The parent reads the files this process leaves: nothing is cleaned up.
  ::_exit(0);
}

// What the parent found of one ended run.
struct EndedRun {
  QString database, wire, printed, home;
  int first = 0;
  QString ending;  // "KILLED n", "DONE n", or how it was ended
  QStringList shown;  // what a run that ended by itself showed and the user closed
  int refused = 0;      // the commit refused ("refuse n"), 0 when the run made fewer
  int sentBeforeRefusal = 0;
  QString refusedTables;  // what the refused commit would have changed
};

EndedRun RunChild(const RunScenario& scenario, const QString& end, QProcessEnvironment environment,
                  QProcess* xserver = nullptr) {
  EndedRun run;
  QProcess child;
  environment.insert("TABRIX_RUN_SCENARIO", scenario.name);
  environment.insert("TABRIX_RUN_END", end);
  child.setProcessEnvironment(environment);
  child.start(QCoreApplication::applicationFilePath(),
              {"--gtest_also_run_disabled_tests", "--gtest_filter=GenerateDelivery.DISABLED_ChildRunUntilEnded"});
  EXPECT_TRUE(child.waitForStarted(10000));
  while (run.ending.isEmpty() && child.waitForReadyRead(120000)) {
    while (child.canReadLine()) {
      const QString line = QString::fromUtf8(child.readLine()).trimmed();
      if (line.startsWith("DB ")) run.database = line.mid(3);
      if (line.startsWith("WIRE ")) run.wire = line.mid(5);
      if (line.startsWith("PRINTED ")) run.printed = line.mid(8);
      if (line.startsWith("HOME ")) run.home = line.mid(5);
      if (line.startsWith("FIRST ")) run.first = line.mid(6).toInt();
      if (line.startsWith("SHOWN ")) run.shown << QString::fromUtf8(QByteArray::fromBase64(line.mid(6).toLatin1()));
      if (line.startsWith("REFUSED ")) {
        run.refused = line.section(' ', 1, 1).toInt();
        run.sentBeforeRefusal = line.section(' ', 3, 3).toInt();
        run.refusedTables = line.section(' ', 5, 5);
      }
      if (line.startsWith("KILLED ") || line.startsWith("DONE ")) run.ending = line;
      if (line == "LOSE DISPLAY" && xserver) {
        // The display is lost: the child finds its connection broken and ends on its own.
        ::kill(static_cast<pid_t>(xserver->processId()), SIGKILL);
        xserver->waitForFinished(10000);
        run.ending = line;
      }
    }
  }
  EXPECT_TRUE(child.state() == QProcess::NotRunning || child.waitForFinished(60000))
      << "the child outlived the cause of its end";
  if (run.ending.isEmpty() && end == "twosignals" && child.exitStatus() == QProcess::CrashExit) run.ending = end;
  EXPECT_FALSE(run.ending.isEmpty()) << "the child never reached the moment: " << child.readAllStandardError().toStdString();
  return run;
}

// The books after the next start has settled the run, judged against what left the business.
void JudgeBooks(const RunScenario& scenario, const EndedRun& run) {
  SCOPED_TRACE(run.ending.toStdString());
  const auto sql = [&](const QString& statement) { return testsupport::RunTool("sqlite3", {run.database, statement}).trimmed(); };
  ASSERT_EQ(sql("PRAGMA integrity_check"), "ok");

  // The next start.
  const auto savedController = GlobalVariables::ConnController;
  GlobalVariables::ConnController = std::make_shared<ConnectionController>(run.database);
  QString notice;
  const InvoiceRunJournal::Settling settling = InvoiceRunJournal::SettleUnfinishedRun(&notice);
  const bool unsettled = InvoiceRunJournal::Unsettled();
  QStringList said = run.shown;
  for (const InvoiceRunJournal::Message& m : InvoiceRunJournal::UnshownMessages()) said << m.text;
  GlobalVariables::ConnController->Close();
  GlobalVariables::ConnController = savedController;
  EXPECT_NE(settling, InvoiceRunJournal::Settling::Failed) << notice.toStdString();
  EXPECT_NE(settling, InvoiceRunJournal::Settling::RunningElsewhere) << "the lock died with its process";
  EXPECT_FALSE(unsettled);
  const QString words = said.join("\n----\n");

  // What left the business: the mails the server took, and the print job if it reached the disk whole.
  QFile messages(run.wire + "/messages.json");
  ASSERT_TRUE(messages.open(QIODevice::ReadOnly));
  QStringList received;
  for (const QJsonValue& mail : QJsonDocument::fromJson(messages.readAll()).array()) {
    received << mailtest::HeaderOf(mail.toObject(), "Subject").section('#', -1);
  }
  // A job cut short leaves a file that is no PDF (its stream empty, or no pages).
  QProcess info;
  info.start("pdfinfo", {run.printed});
  info.waitForFinished(60000);
  const bool printed = QFileInfo::exists(run.printed) && info.exitCode() == 0 && info.readAllStandardOutput().contains("Pages:");

  // The run's invoices in the books, by customer.
  std::map<QString, QString> stored;  // customer -> invoice number
  for (const QString& row : sql(QString("SELECT customer_id || '=' || invoice_id FROM invoice WHERE invoice_id >= %1")
                                    .arg(run.first))
                                .split('\n', Qt::SkipEmptyParts)) {
    stored[row.section('=', 0, 0)] = row.section('=', 1);
  }
  const bool wasStored = sql("SELECT current_value FROM sequence WHERE sequence_name = 'invoice'").toInt() >= run.first;

  // Which invoices are named as perhaps gone out: the lines after that heading, up to the next
  // heading or the end.
  QStringList maybe;
  for (const QString& text : said) {
    const QStringList lines = text.split('\n');
    const int at = lines.indexOf(InvoiceRunJournal::kMayHaveGoneOutHead);
    // A summary shown as a kill came is kept and said again at the next start: one name once.
    for (int i = at + 1; at >= 0 && i < lines.size() && lines[i].startsWith("Invoice "); ++i) {
      if (!maybe.contains(lines[i].section(' ', 1, 1))) maybe << lines[i].section(' ', 1, 1);
    }
  }
  const auto named = [&](const QString& number) {
    return QRegularExpression("Invoice " + number + " for \\w+").match(words).hasMatch();
  };

  for (const QString& number : received) {
    EXPECT_TRUE(std::any_of(stored.begin(), stored.end(), [&](const auto& s) { return s.second == number; }))
        << "a mail that went out is in the books: " << number.toStdString() << "\n" << words.toStdString();
  }
  QStringList paperOrCard;
  for (const auto& [customer, number] : stored) {
    const QChar kind = customer.at(0);
    if (kind == 'E' && !received.contains(number)) {
      // Not known to have arrived: named, as perhaps gone out or as refused.
      EXPECT_TRUE(named(number)) << customer.toStdString() << " " << words.toStdString();
    }
    if (kind == 'P' || kind == 'C') {
      paperOrCard << number;
      EXPECT_TRUE(printed || maybe.contains(number))
          << customer.toStdString() << " is billed though its job never printed\n" << words.toStdString();
    }
  }
  // One print job is judged one way: all its invoices stay, or none.
  const int jobSize = scenario.paper + scenario.card;
  if (printed && wasStored) {
    EXPECT_EQ(paperOrCard.size(), jobSize) << words.toStdString();
  }
  if (!printed) {
    EXPECT_TRUE(paperOrCard.isEmpty() || paperOrCard.size() == jobSize) << words.toStdString();
  }
  // Only one thing can be unknown: one mail, or one print job.
  const bool maybeIsTheJob = !maybe.isEmpty() && std::all_of(maybe.begin(), maybe.end(), [&](const QString& n) {
    return paperOrCard.contains(n);
  });
  EXPECT_TRUE(maybe.size() <= 1 || maybeIsTheJob) << words.toStdString();
  // Every invoice the run numbered and stored that is no longer in the books is named as taken back.
  if (wasStored) {
    const int last = sql("SELECT current_value FROM sequence WHERE sequence_name = 'invoice'").toInt();
    for (int number = run.first; number <= last; ++number) {
      const bool kept = std::any_of(stored.begin(), stored.end(), [&](const auto& s) { return s.second.toInt() == number; });
      if (!kept && (run.ending.startsWith("KILLED") || run.refused)) {
        EXPECT_TRUE(named(QString::number(number))) << number << " taken back unsaid\n" << words.toStdString();
      }
    }
  }
  // A card payment stands only with its invoice, and its project is INVOICED only with its invoice.
  EXPECT_EQ(sql("SELECT COUNT(*) FROM entry WHERE upper(payment_rcvd_flg) = 'Y' AND customer_id LIKE 'C%'").toInt(),
            int(std::count_if(stored.begin(), stored.end(), [](const auto& s) { return s.first.startsWith('C'); })));
  if (scenario.paper >= 2) {
    EXPECT_EQ(sql("SELECT status FROM project WHERE project_id = 77"), stored.contains("P2") ? "INVOICED" : "OPEN");
  }
  EXPECT_EQ(sql("SELECT COUNT(*) FROM entry_invoice l LEFT JOIN invoice i ON i.invoice_id = l.invoice_id WHERE "
                "i.invoice_id IS NULL"),
            "0");
  // Nothing of the run lives beside the database.
  EXPECT_EQ(QDir(QFileInfo(run.database).path()).entryList({".invoice run delivery", ".unshown run summary"},
                                                           QDir::Hidden | QDir::Files),
            QStringList());
}

class EveryMomentOfARun : public testing::TestWithParam<const char*> {};

TEST_P(EveryMomentOfARun, EndedAtEachCommitTheBooksHoldWhatWentOutAndNameTheRest) {
  const RunScenario& scenario = *ScenarioNamed(GetParam());
  bool done = false;
  for (int commit = 1; !done && commit <= 40; ++commit) {
    const EndedRun run = RunChild(scenario, QString("commit %1").arg(commit), QProcessEnvironment::systemEnvironment());
    if (run.ending.isEmpty()) break;
    done = run.ending.startsWith("DONE");
    JudgeBooks(scenario, run);
    QDir(run.home).removeRecursively();
    QDir(run.wire).removeRecursively();
  }
  EXPECT_TRUE(done) << "a run that is not ended ends by itself";
}

// Each commit of a mixed run (paper, e-mail and card) refused in turn, the run going on: the
// books hold what went out and the user is told. A step of the run's books refused stops every
// delivery after it; a refused save of the settings (the run's options, a page setup) changes
// nothing the run delivers, and the run goes on.
TEST(EveryRefusedCommitOfARun, NothingGoesOutAfterItAndTheBooksHoldWhatWentOut) {
  const RunScenario& scenario = *ScenarioNamed("mixed");
  bool pastTheLast = false;
  for (int commit = 1; !pastTheLast && commit <= 40; ++commit) {
    const EndedRun run = RunChild(scenario, QString("refuse %1").arg(commit), QProcessEnvironment::systemEnvironment());
    if (run.ending.isEmpty()) break;
    pastTheLast = run.refused == 0;
    JudgeBooks(scenario, run);
    if (run.refused) {
      SCOPED_TRACE("commit " + std::to_string(commit) + " refused");
      EXPECT_TRUE(run.ending.startsWith("DONE")) << run.ending.toStdString();
      QFile messages(run.wire + "/messages.json");
      ASSERT_TRUE(messages.open(QIODevice::ReadOnly));
      const int sent = QJsonDocument::fromJson(messages.readAll()).array().size();
      if (run.refusedTables == "preference") {
        EXPECT_EQ(sent, scenario.mail) << run.shown.join("\n----\n").toStdString();
      } else {
        EXPECT_EQ(sent, run.sentBeforeRefusal) << "a message went out after the refusal of a commit to "
                                               << run.refusedTables.toStdString() << ": "
                                               << run.shown.join("\n----\n").toStdString();
      }
      EXPECT_FALSE(run.shown.isEmpty()) << "the refusal was not said";
    }
    QDir(run.home).removeRecursively();
    QDir(run.wire).removeRecursively();
  }
  EXPECT_TRUE(pastTheLast) << "a run whose commits are all taken ends by itself";
}

INSTANTIATE_TEST_SUITE_P(Scenarios, EveryMomentOfARun, testing::Values("card", "mixed", "mail451", "noreply"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// The program's own ends: two quit signals, and the X display lost, once a message has gone.
TEST_F(GenerateDelivery, TwoSignalsOrALostDisplayLeaveBooksTheNextStartSettles) {
  const RunScenario& scenario = *ScenarioNamed("mixed");
  {
    SCOPED_TRACE("two signals");
    const EndedRun run = RunChild(scenario, "twosignals", QProcessEnvironment::systemEnvironment());
    JudgeBooks(scenario, run);
    QDir(run.home).removeRecursively();
    QDir(run.wire).removeRecursively();
  }
  const QString xvfb = QStandardPaths::findExecutable("Xvfb");
  if (xvfb.isEmpty()) GTEST_SKIP() << "the lost display needs Xvfb; the two signals ran";
  QProcess xserver;
  xserver.start(xvfb, {"-displayfd", "1", "-noreset", "-nolisten", "tcp", "-screen", "0", "1280x1024x24"});
  ASSERT_TRUE(xserver.waitForStarted(10000));
  ASSERT_TRUE(xserver.waitForReadyRead(10000)) << "the X server named no display";
  const QString display = QString::fromUtf8(xserver.readAllStandardOutput()).trimmed();
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("DISPLAY", ":" + display);
  environment.insert("QT_QPA_PLATFORM", "xcb");
  const EndedRun run = RunChild(scenario, "display", environment, &xserver);
  JudgeBooks(scenario, run);
  QDir(run.home).removeRecursively();
  QDir(run.wire).removeRecursively();
}

}  // namespace
