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
#include "platform/MessageBox.h"
#include "tests/windows/invoicing/GenerateInvoicesRunFixture.h"

#include <QDialog>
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
    QString sql = "BEGIN;";
    for (int i = 1; i <= count; ++i) {
      sql += QString("INSERT INTO customer(customer_id, customer_name, current_balance, entry_mode, active_flg, "
                     "preferred_billing) VALUES('E%1', 'E%1', %2, 'CREDITDEBIT', 'Y', 'EMAIL');"
                     "INSERT INTO entry(entry_id, customer_id, project_id, entry_date, entry_desc, entry_total, "
                     "final_total, quantity, payment_rcvd_flg, paid_flg) VALUES(1000 + %1, 'E%1', 0, "
                     "'2026 01 02 00 00 00', 'Work %1', %2, %2, 1, 'N', 'N');"
                     "INSERT INTO contact(contact_id, address_type, customer_id, contact_name, email) "
                     "VALUES(%1, 1, 'E%1', 'Billing', 'e%1@customer.example');")
                 .arg(i)
                 .arg(10 * i);
    }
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
  };
  const QString header = "These invoices are stored but did not go out; regenerate them to send them again:";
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
        "Invoice #3 for E3: not e-mailed, the connection was dropped while sending"}},
      {"stalled at the second message", {"stall", "", "", "", "", 2}, false, {"E1"},
       {"Invoice #2 for E2: not e-mailed, the server did not reply for 0.5 seconds",
        "Invoice #3 for E3: not e-mailed, the server did not reply for 0.5 seconds"}},
      {"connection refused", {}, true, {},
       {"Invoice #1 for E1: not e-mailed, could not connect to 127.0.0.1:PORT: connection refused",
        "Invoice #2 for E2: not e-mailed, could not connect to 127.0.0.1:PORT: connection refused",
        "Invoice #3 for E3: not e-mailed, could not connect to 127.0.0.1:PORT: connection refused"}},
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

    QPointer<GenerateInvoices> w = Open();
    for (const char* id : {"E1", "E2", "E3"}) AddRow(w, id, "EMAIL");
    Press(w->btnAction());
    EXPECT_TRUE(w.isNull() || !w->isVisible());

    // Every invoice of the run is stored, whatever became of its mail.
    EXPECT_EQ(Q(QString("SELECT group_concat(customer_id) FROM (SELECT customer_id FROM invoice WHERE invoice_id >= %1 "
                        "ORDER BY invoice_id)")
                    .arg(first)),
              "E1,E2,E3");
    EXPECT_EQ(Q(QString("SELECT COUNT(*) FROM entry_invoice WHERE invoice_id >= %1").arg(first)), "3");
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
// seconds per message: the sending stops after the message under way; the invoices that went
// out stay in the books and those not sent are taken back and listed. Runs under Xvfb; skipped
// offscreen.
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
  EXPECT_EQ(Q(QString("SELECT COUNT(*) FROM invoice WHERE invoice_id >= %1").arg(first)),
            QString::number(received.size()))
      << "the books hold what went out";
  for (int number : received) EXPECT_TRUE(StoredNumbers().contains(QString::number(number)));
  const QStringList shown = Shown();
  ASSERT_EQ(shown.size(), 1);
  const QStringList lines = shown[0].split('\n');
  EXPECT_EQ(lines[0], QString("Invoices printed: 0, e-mailed: %1.").arg(received.size()));
  EXPECT_TRUE(lines.value(1).startsWith("The run was cancelled. These invoices did not go out"));
  EXPECT_EQ(lines.size(), 2 + 4 - received.size());
  for (int i = 2; i < lines.size(); ++i) EXPECT_TRUE(lines[i].startsWith("Invoice ")) << lines[i].toStdString();
  EXPECT_EQ(Q("SELECT COUNT(*) FROM entry_invoice l LEFT JOIN invoice i ON i.invoice_id = l.invoice_id "
              "WHERE i.invoice_id IS NULL"),
            "0")
      << "no link is left without its invoice";
}

// A cancelled run takes back what did not go out a slice at a time, the window answering
// between slices. When one invoice cannot be taken back, those before it are gone, it and the
// rest stay stored and are named, and the delivery record stays for the next start to settle.
TEST_F(GenerateDelivery, TheTakeBackGoesInSlicesAndOneThatFailsKeepsTheRestRecorded) {
  // The second message is held unanswered; the cancel comes once the first has arrived.
  mailtest::SmtpServer server({"stall", "", "", "", "", 2});
  UseMailServer(server);
  AddMailCustomers(5);
  Sqlite("CREATE TRIGGER kept BEFORE DELETE ON invoice WHEN old.customer_id = 'E4' "
         "BEGIN SELECT RAISE(ABORT, 'kept by the books'); END;");
  // Each invoice's take-back takes some 20 ms, longer than the window may wait between turns.
  Sqlite("CREATE TRIGGER slow BEFORE DELETE ON entry_invoice BEGIN SELECT count(*) FROM (WITH RECURSIVE c(x) AS "
         "(SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 300000) SELECT x FROM c); END;");
  const QString folder = std::exchange(GlobalVariables::BusinessFolder, home.Path());
  const int slice = std::exchange(GenerateInvoices::WithdrawSliceMs, 0);  // one invoice a slice
  const int first = InvoiceCounter().toInt() + 1;
  QPointer<GenerateInvoices> w = Open();
  for (const char* id : {"E1", "E2", "E3", "E4", "E5"}) AddRow(w, id, "EMAIL");
  platform::SetUserCancelledTest([&] { return server.Messages().size() >= 1; });
  // Turns of the event loop between two slices: E2 taken back, E3 not yet.
  sqlite3* reader = nullptr;
  ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(GlobalVariables::ConnController->DatabaseFile()).constData(), &reader,
                            SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
  const auto stored = [&] {
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(reader, QString("SELECT count(*) FROM invoice WHERE invoice_id >= %1").arg(first).toUtf8(), -1,
                       &count, nullptr);
    const int n = sqlite3_step(count) == SQLITE_ROW ? sqlite3_column_int(count, 0) : -1;
    sqlite3_finalize(count);
    return n;
  };
  int turns = 0;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    if (w && w->lblStatus()->text() == "Taking back what did not go out..." && stored() == 4) ++turns;
  });
  tick.start(0);
  Press(w->btnAction());
  tick.stop();
  sqlite3_close(reader);
  platform::SetUserCancelledTest(nullptr);
  GenerateInvoices::WithdrawSliceMs = slice;
  const QString record = InvoiceRunJournal::FilePath();
  const bool recorded = QFileInfo::exists(record);
  GlobalVariables::BusinessFolder = folder;

  EXPECT_GE(turns, 1) << "the window answered between the slices";
  EXPECT_EQ(ReceivedNumbers(server), QList<int>{first});
  EXPECT_EQ(Q(QString("SELECT group_concat(customer_id) FROM (SELECT customer_id FROM invoice WHERE invoice_id >= %1 "
                      "ORDER BY invoice_id)")
                  .arg(first)),
            "E1,E4,E5")
      << "E2 and E3 taken back before E4 failed; E4 and E5 stay";
  EXPECT_EQ(Q(QString("SELECT COUNT(*) FROM entry_invoice WHERE invoice_id >= %1").arg(first)), "3");
  const QStringList shown = Shown();
  ASSERT_EQ(shown.size(), 1);
  for (const int i : {4, 5}) {
    EXPECT_TRUE(shown[0].contains(QString("Invoice %1 for E%2: not sent, the run was cancelled; it could not be taken "
                                          "back: ")
                                      .arg(first + i - 1)
                                      .arg(i)))
        << shown[0].toStdString();
  }
  for (const int i : {2, 3}) {
    EXPECT_TRUE(shown[0].contains(QString("Invoice %1 for E%2").arg(first + i - 1).arg(i)));
    EXPECT_FALSE(shown[0].contains(QString("Invoice %1 for E%2: not sent").arg(first + i - 1).arg(i)));
  }
  EXPECT_TRUE(recorded) << "the books are not settled: the next start takes back the rest";
}

// kill -9 of a run, or its X display lost: in the child the run goes on until the parent kills
// it (or its X server); the parent then reopens the file. A mail that arrived always has its invoice stored, and the file is whole.
// The store is one transaction that lets no timer run: the child kills itself from inside the
// database engine, as the given invoice row is inserted. Every connection opened from here on
// reports its inserts (an extension the engine runs on each new connection), so the business
// is opened again.
void KillAtTheInvoiceRow(int row, int kind = SQLITE_INSERT) {
  static int rows = 0;
  static int at = 0;
  static int operationKilled = SQLITE_INSERT;
  at = row;
  operationKilled = kind;
  using EntryPoint = int (*)(sqlite3*, char**, const sqlite3_api_routines*);
  const EntryPoint hook = [](sqlite3* db, char**, const sqlite3_api_routines*) {
    sqlite3_update_hook(
        db,
        [](void*, int operation, const char*, const char* table, sqlite3_int64) {
          if (operation != operationKilled || std::strcmp(table, "invoice") != 0 || ++rows < at) return;
          std::printf("KILL\n");
          std::fflush(stdout);
          ::kill(::getpid(), SIGKILL);
        },
        nullptr);
    return SQLITE_OK;
  };
  sqlite3_auto_extension(reinterpret_cast<void (*)()>(hook));
}

TEST_F(GenerateDelivery, DISABLED_ChildRunUntilKilled) {
  const QString where = qEnvironmentVariable("TABRIX_KILL_AT");
  mailtest::SmtpServer server({"slow"});
  UseMailServer(server);
  AddMailCustomers(300);
  if (where == "storing" || where == "takeback") {
    // Inside the store's transaction, or inside the cancelled run's take-back.
    if (where == "storing") KillAtTheInvoiceRow(150);
    if (where == "takeback") KillAtTheInvoiceRow(1, SQLITE_DELETE);
    GlobalVariables::ConnController->Close();
    ctrl = GlobalVariables::ConnController = std::make_shared<ConnectionController>(file);
  }
  // The run records its deliveries beside the business.
  GlobalVariables::BusinessFolder = QFileInfo(file).path();
  // The program's own handling of quit signals: a second signal ends the process at once.
  std::optional<QuitRequests> quits;
  if (where == "twosignals") quits.emplace([] { return false; }, nullptr);
  QPointer<GenerateInvoices> w = Open();
  for (int i = 1; i <= 300; ++i) AddRow(w, QString("E%1").arg(i), "EMAIL");
  // The parent learns the files and the moment to kill from this process's output.
  std::printf("DB %s\nWIRE %s\nHOME %s\n", qPrintable(file), qPrintable(server.WireFolder()), qPrintable(home.Path()));
  std::fflush(stdout);
  QTimer watch;
  watch.setInterval(5);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    const QString status = w ? w->lblStatus()->text() : QString();
    if ((where == "delivery" || where == "display") && status.startsWith("Message sent:")) {
      watch.stop();
      std::printf("KILL\n");
      std::fflush(stdout);
    }
    if (where == "twosignals" && status.startsWith("Message sent:")) {
      // A logout closing the terminal: SIGTERM, then SIGHUP before the run could settle.
      watch.stop();
      std::printf("SIGNALLED\n");
      std::fflush(stdout);
      ::raise(SIGTERM);
      ::raise(SIGHUP);
    }
    if (where == "takeback" && status.startsWith("Message sent:")) {
      // A quit as SIGTERM asks for it: the run ends as cancelled and takes back what did not
      // go out, inside which the engine's hook kills the process.
      watch.stop();
      platform::RequestStop();
    }
  });
  watch.start();
  Press(w->btnAction());
}

TEST_F(GenerateDelivery, KillNineLeavesAWholeFileWithEveryDeliveredInvoice) {
  const QString xvfb = QStandardPaths::findExecutable("Xvfb");
  for (const QString where : {"storing", "delivery", "takeback", "twosignals", "display"}) {
    SCOPED_TRACE(where.toStdString());
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TABRIX_KILL_AT", where);
    // "display": the child's windows are on an X server of its own, which goes away mid-send.
    QProcess xserver;
    if (where == "display") {
      if (xvfb.isEmpty()) continue;  // reported below
      xserver.start(xvfb, {"-displayfd", "1", "-noreset", "-nolisten", "tcp", "-screen", "0", "1280x1024x24"});
      ASSERT_TRUE(xserver.waitForStarted(10000));
      ASSERT_TRUE(xserver.waitForReadyRead(10000)) << "the X server named no display";
      const QString display = QString::fromUtf8(xserver.readAllStandardOutput()).trimmed();
      ASSERT_FALSE(display.isEmpty());
      environment.insert("DISPLAY", ":" + display);
      environment.insert("QT_QPA_PLATFORM", "xcb");
    }
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_also_run_disabled_tests", "--gtest_filter=GenerateDelivery.DISABLED_ChildRunUntilKilled"});
    ASSERT_TRUE(child.waitForStarted(10000));
    QString database, wire, childHome;
    bool killed = false;
    while (!killed && child.waitForReadyRead(60000)) {
      while (child.canReadLine()) {
        const QString line = QString::fromUtf8(child.readLine()).trimmed();
        if (line.startsWith("DB ")) {
          database = line.mid(3);
        } else if (line.startsWith("WIRE ")) {
          wire = line.mid(5);
        } else if (line.startsWith("HOME ")) {
          childHome = line.mid(5);
        } else if (line == "KILL") {
          if (where == "display") {
            // The display is lost: the child finds its connection broken and ends on its own.
            ::kill(static_cast<pid_t>(xserver.processId()), SIGKILL);
            xserver.waitForFinished(10000);
          } else {
            ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
          }
          killed = true;
          break;
        } else if (line == "SIGNALLED") {
          killed = true;  // by its own second signal
          break;
        }
      }
    }
    ASSERT_TRUE(killed) << "the child never reached the moment";
    ASSERT_TRUE(child.waitForFinished(10000)) << "the child outlived the cause of its end";
    if (where == "twosignals") EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << "ended by the second signal";
    if (where == "display") {
      EXPECT_TRUE(child.exitStatus() == QProcess::CrashExit || child.exitCode() != 0) << "ended by the lost display";
    }
    ASSERT_FALSE(database.isEmpty());
    if (where == "storing") {
      // Killed inside the transaction: its journal is left behind, and the next opening rolls it back.
      EXPECT_GT(QFileInfo(database + "-journal").size(), 0) << "the kill came inside the store's transaction";
    }
    EXPECT_EQ(SqliteOn(database, "PRAGMA integrity_check").trimmed(), "ok");
    const QStringList stored =
        SqliteOn(database, "SELECT invoice_id FROM invoice ORDER BY invoice_id").split('\n', Qt::SkipEmptyParts);
    // Every mail the server accepted: its subject names its invoice number.
    QFile messages(wire + "/messages.json");
    ASSERT_TRUE(messages.open(QIODevice::ReadOnly));
    const QJsonArray mails = QJsonDocument::fromJson(messages.readAll()).array();
    if (where == "delivery" || where == "display") {
      EXPECT_GE(mails.size(), 1);
    }
    for (const QJsonValue& mail : mails) {
      const QString subject = mailtest::HeaderOf(mail.toObject(), "Subject");
      EXPECT_TRUE(stored.contains(subject.section('#', -1))) << subject.toStdString();
    }
    QStringList received;
    for (const QJsonValue& mail : mails) received << mailtest::HeaderOf(mail.toObject(), "Subject").section('#', -1);
    if (where == "delivery" || where == "display") {
      EXPECT_EQ(stored.size(), 300) << "stored whole before the first mail";
    } else if (where == "storing") {
      EXPECT_TRUE(stored.isEmpty()) << "nothing of a store that did not end: " << stored.size() << " invoices";
    }
    // The next start: what the run recorded as not gone out is taken back out of the books, and
    // the start says so once; an invoice whose sending was under way is kept and named.
    const QString folder = QFileInfo(database).path();
    const QString journal = folder + "/.invoice run delivery";
    EXPECT_EQ(QFileInfo::exists(journal), where != "storing") << "recorded before the first invoice went out";
    if (QFileInfo::exists(journal)) EXPECT_EQ(QFileInfo(journal).permissions() & 0x0077, 0) << "private";
    const auto savedController = GlobalVariables::ConnController;
    const QString savedFolder = GlobalVariables::BusinessFolder;
    GlobalVariables::ConnController = std::make_shared<ConnectionController>(database);
    GlobalVariables::BusinessFolder = folder;
    const QString said = InvoiceRunJournal::RecoverUnfinishedRun();
    EXPECT_EQ(InvoiceRunJournal::RecoverUnfinishedRun(), "") << "said once";
    GlobalVariables::ConnController->Close();
    GlobalVariables::ConnController = savedController;
    GlobalVariables::BusinessFolder = savedFolder;
    EXPECT_FALSE(QFileInfo::exists(journal));
    const QStringList after =
        SqliteOn(database, "SELECT invoice_id FROM invoice ORDER BY invoice_id").split('\n', Qt::SkipEmptyParts);
    for (const QString& number : received) EXPECT_TRUE(after.contains(number)) << number.toStdString();
    QStringList maybe;
    for (const QString& number : after) {
      if (!received.contains(number)) maybe << number;
    }
    EXPECT_LE(maybe.size(), 1) << "only an invoice whose sending was under way: " << maybe.join(",").toStdString();
    for (const QString& number : maybe) {
      EXPECT_TRUE(said.contains("may have gone out")) << said.toStdString();
      EXPECT_TRUE(said.contains("Invoice " + number + " for ")) << said.toStdString();
    }
    if (where != "storing") {
      EXPECT_TRUE(said.startsWith("The last invoice run ended before it finished.")) << said.toStdString();
      EXPECT_TRUE(said.contains("were taken back out of the books")) << said.toStdString();
    } else {
      EXPECT_EQ(said, "");
    }
    EXPECT_EQ(SqliteOn(database, "SELECT COUNT(*) FROM entry_invoice l LEFT JOIN invoice i ON i.invoice_id = l.invoice_id "
                                 "WHERE i.invoice_id IS NULL").trimmed(),
              "0");
    EXPECT_EQ(SqliteOn(database, "PRAGMA integrity_check").trimmed(), "ok");
    // A killed process leaves its temporary folders behind.
    QDir(childHome).removeRecursively();
    QDir(wire).removeRecursively();
  }
  if (xvfb.isEmpty()) GTEST_SKIP() << "the lost display needs Xvfb; the other cases ran";
}

}  // namespace
