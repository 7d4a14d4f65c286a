// The paper run judged by the pages that went out. Qt's own print dialog is answered as a person
// answers it, to a file and to the queues of a print system of the test's own (one that prints,
// one that is stopped and holds its jobs, one that refuses them), over pages, page sets, copies
// and collation; the print file fails at each of its writes in turn, lies on a full device or is
// the business itself. Each time every invoice's pages are counted in what came out and compared
// with the invoices the books hold as printed (read with sqlite3).
#include "records/InvoiceRunJournal.h"
#include "tests/support/DiskFaults.h"
#include "tests/support/PrivateCups.h"
#include "tests/windows/PrintDialogScript.h"
#include "tests/windows/invoicing/GenerateInvoicesRunFixture.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <unistd.h>

namespace {

using testsupport::PrivateCups;

const QString kPrints = QStringLiteral("Prints");
const QString kHolds = QStringLiteral("Holds");
const QString kRefuses = QStringLiteral("Refuses");

// Customers C01 to C10; four of them have so many entries that their invoice takes three pages.
constexpr int kCustomers = 10;
bool ThreePages(int customer) { return customer == 2 || customer == 4 || customer == 7 || customer == 9; }
constexpr int kLongEntries = 110;

QString CustomerID(int i) { return QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0')); }

// What a run left: the words shown, the pages of each invoice that came out (all copies), the
// sheets that came out with no invoice on them, and what the books hold of the run.
struct Outcome {
  QStringList shown;
  std::map<int, int> pagesOut;
  int blankSheets = 0;
  int jobs = 0;
  std::set<int> stored;
  int links = 0;
  bool windowOpen = false;
};

class PaperRun : public GenerateRunTest {
protected:
  static void SetUpTestSuite() {
    cups = std::make_unique<PrivateCups>();
    if (!cups->Failure().isEmpty()) return;
    for (const QString& queue : {kPrints, kHolds, kRefuses}) cups->AddQueue(queue);
    cups->Tool("cupsdisable", {kHolds});
    cups->Tool("cupsreject", {kRefuses});
  }
  static void TearDownTestSuite() { cups.reset(); }

  void SetUp() override {
    GenerateRunTest::SetUp();
    ASSERT_TRUE(cups->Failure().isEmpty()) << cups->Failure().toStdString();
    dialog = std::make_shared<ScriptedPrintDialog>();
    platform::PrintService::Install(dialog);
    QString sql = "BEGIN;";
    int entry = 0;
    for (int i = 1; i <= kCustomers; ++i) {
      sql += QString("INSERT INTO customer(customer_id, customer_name, current_balance, entry_mode, active_flg, "
                     "preferred_billing) VALUES('%1', 'Customer %1', 0, 'CREDITDEBIT', 'Y', 'PAPER');")
                 .arg(CustomerID(i));
      for (int n = 0; n < (ThreePages(i) ? kLongEntries : 1); ++n) {
        ++entry;
        sql += QString("INSERT INTO entry(entry_id, customer_id, project_id, entry_date, entry_desc, entry_total, "
                       "final_total, quantity, payment_rcvd_flg, paid_flg) VALUES(%1, '%2', 0, '2026 01 05 00 00 00', "
                       "'Work %1', 10, 10, 1, 'N', 'N');")
                   .arg(1000 + entry)
                   .arg(CustomerID(i));
      }
    }
    const QString script = home.Path() + "/business.sql";
    WriteFile(script, sql + "COMMIT;");
    Sqlite(".read '" + script + "'");
    ASSERT_EQ(Q("SELECT count(*) FROM entry"), QString::number(entry));
  }

  // The run of every customer on paper with that choice in the print dialog.
  Outcome RunWith(const PrintChoice& choice) {
    dialog->choice = choice;
    dialog->questions.clear();
    messages->shown.clear();
    const int before = InvoiceCounter().toInt();
    const int jobsBefore = cups->Printed().empty() ? 0 : cups->Printed().back().id;
    QPointer<GenerateInvoices> w = Open();
    for (int i = 1; i <= kCustomers; ++i) AddRow(w, CustomerID(i), "PAPER");
    Press(w->btnAction());
    Outcome outcome;
    outcome.windowOpen = w;
    if (w) w->close();
    QApplication::processEvents();
    outcome.shown = Shown();
    // A stopped queue holds its job until it goes on.
    if (!choice.queue.isEmpty() && choice.queue != kHolds) {
      EXPECT_TRUE(cups->WaitUntilPrinted(choice.queue)) << cups->LogTail().toStdString();
    }
    if (choice.queue.isEmpty()) {
      // What the run printed there, not a file that was there before.
      if (QFile pdf(choice.file); pdf.open(QIODevice::ReadOnly) && pdf.read(5) == "%PDF-") Count(choice.file, 1, outcome);
    } else {
      for (const PrivateCups::Job& job : cups->Printed()) {
        if (job.id > jobsBefore) Count(job.file, job.copies, outcome);
      }
    }
    for (const QString& number : Q(QString("SELECT invoice_id FROM invoice WHERE invoice_id > %1").arg(before))
                                     .split('\n', Qt::SkipEmptyParts)) {
      outcome.stored.insert(number.toInt());
    }
    outcome.links = Q(QString("SELECT count(*) FROM entry_invoice WHERE invoice_id > %1").arg(before)).toInt();
    return outcome;
  }

  // The sheets of a printed document, each counted for the invoice named on it.
  static void Count(const QString& pdf, int copies, Outcome& outcome) {
    ++outcome.jobs;
    QStringList sheets = Run("pdftotext", {"-layout", pdf, "-"}).split(u'\f');
    if (!sheets.isEmpty()) sheets.removeLast();  // after the last sheet's form feed
    static const QRegularExpression number("INVOICE (\\d+) FOR");
    for (const QString& sheet : sheets) {
      const QRegularExpressionMatch m = number.match(sheet);
      if (m.hasMatch()) {
        outcome.pagesOut[m.captured(1).toInt()] += copies;
      } else {
        outcome.blankSheets += copies;
      }
    }
  }

  int PagesOf(int invoice) const {
    const QString customer = Q(QString("SELECT customer_id FROM invoice WHERE invoice_id = %1").arg(invoice));
    return ThreePages(customer.mid(1).toInt()) ? 3 : 1;
  }

  // Billed as printed = its pages went out: every invoice stored has all its pages out (each copy),
  // every page out belongs to a stored invoice, and no sheet goes out blank.
  void ExpectBilledAsPrinted(const Outcome& o, int copies) {
    for (const auto& [number, pages] : o.pagesOut) {
      EXPECT_TRUE(o.stored.contains(number)) << "invoice " << number << " went out and is not in the books";
    }
    for (int number : o.stored) {
      const auto out = o.pagesOut.find(number);
      EXPECT_EQ(out == o.pagesOut.end() ? 0 : out->second, PagesOf(number) * copies)
          << "invoice " << number << " is in the books";
    }
    EXPECT_EQ(o.blankSheets, 0);
    EXPECT_FALSE(InvoiceRunJournal::Unsettled()) << "the next start has nothing left to settle";
  }
  // Every invoice of the run went out whole and is billed.
  void ExpectAllBilled(const Outcome& o, int copies) {
    ExpectBilledAsPrinted(o, copies);
    EXPECT_EQ(o.stored.size(), size_t(kCustomers));
    EXPECT_EQ(o.links, 6 + 4 * kLongEntries);
    EXPECT_FALSE(o.windowOpen);
  }
  // Nothing went out and nothing is billed; the summary names every invoice and why.
  void ExpectNoneBilled(const Outcome& o, const QString& why) {
    ExpectBilledAsPrinted(o, 1);
    EXPECT_TRUE(o.stored.empty());
    EXPECT_EQ(o.links, 0);
    EXPECT_EQ(o.jobs, 0);
    ASSERT_EQ(o.shown.size(), 1) << o.shown.join("\n---\n").toStdString();
    const QString& summary = o.shown[0];
    EXPECT_TRUE(summary.startsWith("Invoices printed: 0, e-mailed: 0.\n" + InvoiceRunJournal::kEndedHead))
        << summary.toStdString();
    for (int i = 1; i <= kCustomers; ++i) {
      EXPECT_TRUE(summary.contains(QRegularExpression(QString("Invoice \\d+ for Customer %1: not printed, ").arg(CustomerID(i)) +
                                                      QRegularExpression::escape(why))))
          << CustomerID(i).toStdString() << " in " << summary.toStdString();
    }
  }
  // Refused in the dialog's wake: nothing stored, printed or numbered, the window still open.
  void ExpectRefusedBeforeStoring(const Outcome& o, const QString& firstLine) {
    ExpectBilledAsPrinted(o, 1);
    EXPECT_TRUE(o.stored.empty());
    EXPECT_EQ(o.jobs, 0);
    EXPECT_TRUE(o.windowOpen);
    ASSERT_EQ(o.shown.size(), 1) << o.shown.join("\n---\n").toStdString();
    EXPECT_TRUE(o.shown[0].startsWith(firstLine)) << o.shown[0].toStdString();
  }

  static std::unique_ptr<PrivateCups> cups;
  std::shared_ptr<ScriptedPrintDialog> dialog;
};
std::unique_ptr<PrivateCups> PaperRun::cups;

const QString kWhole = QStringLiteral("Nothing was printed or stored: a run prints every page of each invoice.\n");

TEST_F(PaperRun, EveryChoiceOfThePrintDialogBillsWhatWentOut) {
  const QString file = home.Path() + "/run.pdf";
  const struct Case {
    const char* name;
    PrintChoice choice;
    int copies;          // of every page that goes out, when it does
    const char* refused;  // the second line when the dialog's choice is refused, else none
  } cases[] = {
      {"file", {"", file}, 1, nullptr},
      {"file, 2 copies", {"", file, 0, 0, 0, 2, true}, 2, nullptr},
      {"file, 3 copies page by page", {"", file, 0, 0, 0, 3, false}, 3, nullptr},
      {"file, pages 2 to 3", {"", file, 2, 3}, 0, "The print dialog asked for pages 2 to 3."},
      {"file, pages 5 to 9", {"", file, 5, 9}, 0, "The print dialog asked for pages 5 to 9."},
      {"queue", {kPrints}, 1, nullptr},
      {"queue, 2 copies", {kPrints, "", 0, 0, 0, 2, false}, 2, nullptr},
      {"queue, pages 2 to 3", {kPrints, "", 2, 3}, 0, "The print dialog asked for pages 2 to 3."},
      {"queue, odd pages", {kPrints, "", 0, 0, 1}, 0, "The print dialog asked for the odd pages."},
      {"queue, even pages", {kPrints, "", 0, 0, 2}, 0, "The print dialog asked for the even pages."},
      {"queue, page 1, odd pages", {kPrints, "", 1, 1, 1}, 0, "The print dialog asked for page 1 and the odd pages."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(file);
    const Outcome o = RunWith(c.choice);
    ASSERT_TRUE(dialog->failure.isEmpty()) << dialog->failure.toStdString();
    if (c.refused) {
      ExpectRefusedBeforeStoring(o, kWhole + c.refused);
      EXPECT_FALSE(QFile::exists(file));
    } else {
      ExpectAllBilled(o, c.copies);
      EXPECT_TRUE(o.shown.isEmpty()) << o.shown.join("\n---\n").toStdString();
    }
  }
}

// A stopped queue holds the job: handed over, billed, and printed once the queue goes on. A
// queue that refuses jobs, one that refuses the job's document, and one removed after the
// dialog bill nothing and say why.
TEST_F(PaperRun, ThePrintSystemsAnswerIsTheBooksAnswer) {
  const Outcome held = RunWith({kHolds});
  EXPECT_EQ(held.stored.size(), size_t(kCustomers));
  EXPECT_EQ(held.jobs, 0);
  EXPECT_TRUE(held.shown.isEmpty()) << held.shown.join("\n---\n").toStdString();
  EXPECT_EQ(cups->Waiting(kHolds), 1);
  ASSERT_TRUE(cups->Tool("cupsenable", {kHolds}));
  ASSERT_TRUE(cups->WaitUntilPrinted(kHolds)) << cups->LogTail().toStdString();
  Outcome printedLater;
  for (const PrivateCups::Job& job : cups->Printed()) {
    if (job.queue == kHolds) Count(job.file, job.copies, printedLater);
  }
  printedLater.stored = held.stored;
  ExpectBilledAsPrinted(printedLater, 1);
  ASSERT_TRUE(cups->Tool("cupsdisable", {kHolds}));

  ExpectNoneBilled(RunWith({kRefuses}), "the print system refused the job for \"Refuses\" (server-error-not-accepting-jobs");

  // The job is made, then its document refused: withdrawn, nothing of it prints.
  ASSERT_TRUE(cups->AddQueue("TextOnly", false));
  ExpectNoneBilled(RunWith({"TextOnly"}),
                   "the print system did not take the job for \"TextOnly\" whole (client-error-document-format-not-supported");
  EXPECT_EQ(cups->Waiting("TextOnly"), 0);

  ASSERT_TRUE(cups->AddQueue("Removed"));
  dialog->afterPrint = [] { cups->Tool("lpadmin", {"-x", "Removed"}); };
  ExpectNoneBilled(RunWith({"Removed"}), "the print system refused the job for \"Removed\" (");
  dialog->afterPrint = nullptr;
}

// Each write and each sync of the print file fails in turn, with an I/O error and with a full
// disk, and so does each write of the job's pages on their way to it: nothing is billed, nothing
// is left behind as if printed, and the summary names every invoice and the disk's words. Past
// the last call the run prints and bills all.
TEST_F(PaperRun, APrintFileThatCannotBeWrittenWholeBillsNothing) {
  ASSERT_TRUE(testsupport::DiskFaultLibrary::Get().Loaded()) << "run with the disk-fault library in LD_PRELOAD";
  const QString spool = home.Path() + "/spool";
  QDir().mkpath(spool);
  const QByteArray tmp = qgetenv("TMPDIR");
  qputenv("TMPDIR", spool.toUtf8());
  const auto restore = qScopeGuard([&] { tmp.isEmpty() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", tmp); });
  const QString file = home.Path() + "/run.pdf";
  const struct Disk {
    const char* what;
    QString watched;
    int kinds;
    int error;
    QString why;
  } disks[] = {
      {"the print file, I/O error", file, testsupport::kWrites | testsupport::kSyncs, EIO,
       "the file \"" + file + "\" could not be written whole (Input/output error)"},
      {"the print file, full", file, testsupport::kWrites | testsupport::kSyncs, ENOSPC,
       "the file \"" + file + "\" could not be written whole (No space left on device)"},
      {"the pages, I/O error", spool + "/", testsupport::kWrites, EIO,
       "the pages could not be made in \"" + spool + "\" (Input/output error)"},
      {"the pages, full", spool + "/", testsupport::kWrites, ENOSPC,
       "the pages could not be made in \"" + spool + "\" (No space left on device)"},
  };
  for (const Disk& disk : disks) {
    SCOPED_TRACE(disk.what);
    int call = 1;
    for (;; ++call) {
      SCOPED_TRACE(call);
      QFile::remove(file);
      testsupport::DiskFaults faults({disk.watched}, disk.kinds, call, disk.error);
      // Two copies: a file of several writes.
      const Outcome o = RunWith({"", file, 0, 0, 0, 2});
      faults.Stop();
      if (faults.Failed().isEmpty()) {
        ExpectAllBilled(o, 2);
        break;
      }
      ExpectNoneBilled(o, disk.why);
      EXPECT_FALSE(QFile::exists(file)) << faults.Failed().toStdString();
      if (call > 200) break;
    }
    EXPECT_GT(call, 1) << "no call was failed";
    EXPECT_LE(call, 200);
  }
}

// A device that is full, and the business's own files, whatever the dialog's overwrite question
// was answered: nothing billed, and the business as it was.
TEST_F(PaperRun, AFullDeviceOrTheBusinessAsThePrintFileBillsNothing) {
  const Outcome full = RunWith({"", "/dev/full"});
  ExpectNoneBilled(full, "the file \"/dev/full\" could not be written whole (No space left on device)");
  EXPECT_EQ(dialog->questions.size(), 1) << "the dialog asked whether to overwrite it";

  GlobalVariables::BusinessesFolder = home.Path() + "/Businesses";
  const QString other = GlobalVariables::BusinessesFolder + "/Other Business";
  QDir().mkpath(other);
  WriteFile(other + "/Business Database", QByteArray("another business"));
  ASSERT_TRUE(QFile::link(file, home.Path() + "/link.pdf"));
  ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(home.Path() + "/hard.pdf").constData()), 0);
  ASSERT_TRUE(QFile::link(other, home.Path() + "/other folder"));
  ASSERT_EQ(::link(QFile::encodeName(other + "/Business Database").constData(),
                   QFile::encodeName(home.Path() + "/other.pdf").constData()),
            0);
  const struct Target {
    QString path;
    const char* is;
    bool exists;
  } targets[] = {
      {file, "is one of the open business's own files: printing into it would overwrite the business.", true},
      {file + "-journal", "is one of the open business's own files", false},
      {home.Path() + "/link.pdf", "is a link to one of the open business's own files", true},
      {home.Path() + "/hard.pdf", "is another name of one of the open business's own files", true},
      {other + "/Business Database", "lies in a business's folder: printing there could overwrite the business.", true},
      {other + "/invoices.pdf", "lies in a business's folder", false},
      {home.Path() + "/other folder/invoices.pdf", "leads through a link into a business's folder", false},
      {home.Path() + "/other.pdf", "is another name of a file in a business's folder", true},
  };
  for (const Target& target : targets) {
    SCOPED_TRACE(target.path.toStdString());
    const Outcome o = RunWith({"", target.path});
    ExpectRefusedBeforeStoring(o, "Nothing was printed: the print file was refused.\n\"" + target.path + "\" " + target.is);
    EXPECT_EQ(dialog->questions.size(), target.exists ? 1 : 0) << "the dialog's own question, answered Yes";
    // The business is still a database, and whole.
    EXPECT_EQ(Q("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(Q("SELECT count(*) FROM sequence WHERE sequence_name = 'invoice'"), "1");
    EXPECT_FALSE(QFile::exists(other + "/invoices.pdf"));
  }
  EXPECT_EQ(testsupport::ReadTextFile(other + "/Business Database"), "another business");
}

}  // namespace
