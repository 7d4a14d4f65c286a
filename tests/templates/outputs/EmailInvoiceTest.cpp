// E-mailed invoices against a local SMTP server: one message per invoice copy with its PDF,
// the recipient chosen from the customer's contacts, the run's password asked per copy until
// given, one box for a failed send, and no temporary file left behind.
#include "tests/mail/MailTestSupport.h"
#include "tests/templates/InvoiceTestSupport.h"
#include "tests/templates/TemplateTestSupport.h"
#include "tests/templates/outputs/OutputTestSupport.h"

#include "app/GlobalVariables.h"
#include "app/Prefs.h"
#include "mail/GetEmailPassword.h"
#include "controls/MyEditField.h"
#include "platform/ModalRunner.h"
#include "records/Contact.h"
#include "records/Customer.h"
#include "records/Invoice.h"
#include "templates/outputs/EmailInvoiceTemplate.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QTimeZone>
#include <deque>

using namespace mailtest;

namespace {

// Answers each showing of the password prompt with the next scripted answer: a password, or
// the Cancel button for an empty one.
class ScriptedPrompt : public platform::ModalRunner {
public:
  // Used from front to back. Once they run out, a further showing counts as a cancel, so an
  // unexpected prompt ends instead of waiting for input.
  std::deque<QString> answers;
  int shown = 0;
  // Stands in for the modal loop: it shows the window, presses one button and returns at once. The
  // cast is to a reference, so a window other than the password prompt throws and fails the test.
  void RunModal(QWidget& window) override {
    ++shown;
    window.show();
    auto& prompt = dynamic_cast<GetEmailPassword&>(window);
    const QString answer = answers.empty() ? QString() : answers.front();
    if (!answers.empty()) answers.pop_front();
    if (answer.isEmpty()) {
      QTest::mouseClick(prompt.btnCancel(), Qt::LeftButton);
    } else {
      QTest::keyClicks(prompt.txtPassword(), answer);
      QTest::mouseClick(prompt.btnOK(), Qt::LeftButton);
    }
  }
};

// The type is copied unchanged into the contact's AddressType. In the cases below an address of
// type 0 is passed over, while 1, 2 and 3 can receive the invoice.
struct ContactSpec {
  int type;
  QString email;
};

class EmailInvoices : public ::testing::Test {
protected:
  // The preferences must exist before the first Set, which writes through Pref. The scripted
  // prompt goes in last, and the runner it replaces is kept for TearDown.
  void SetUp() override {
    SharedLibrary::Pref = std::make_shared<Prefs>();
    SharedLibrary::Pref->SetDefaultPreferences();
    Set("email", "billing@business.example");
    Set("email server", "127.0.0.1");
    GlobalVariables::TempPDFInvoices = home.Path() + "/data/Tabrix/PDFInvoices";
    invoiceTemplate = BuiltInInvoiceTemplates(templates).value(0);
    previousRunner = platform::ModalRunner::Install(prompt);
  }
  // These settings are global and outlive the fixture, so each is put back here; otherwise one
  // test's TestMode or prompt would reach the next.
  void TearDown() override {
    platform::ModalRunner::Install(previousRunner);
    SharedLibrary::Pref.reset();
    SharedLibrary::TestMode = false;
    GlobalVariables::TempPDFInvoices.clear();
  }
  void Set(const QString& name, const QString& value) { SharedLibrary::Pref->UpdatePreference(name, value); }
  // The port is known only from the running server, so a test creates its server first and calls
  // this before the run sends.
  void UseServer(const SmtpServer& server) { Set("email port number", QString::number(server.Port())); }

  // Invoice `number` of a customer with those contacts, in list order.
  static std::shared_ptr<Invoice> InvoiceFor(int number, const std::vector<ContactSpec>& contacts) {
    auto invoice = MakeInvoice({"Consulting"});
    invoice->InvoiceID = number;
    // tail is the link where the next contact goes: first the customer's head pointer, then the
    // NextPtr of the contact just added. This keeps the list in the order of the specs without
    // walking it. With no specs the customer's list is left as MakeInvoice made it.
    std::unique_ptr<Contact>* tail = &invoice->Cust->ContactHeadPtr;
    for (const ContactSpec& spec : contacts) {
      *tail = std::make_unique<Contact>();
      (*tail)->AddressType = spec.type;
      (*tail)->Email = spec.email;
      tail = &(*tail)->NextPtr;
    }
    return invoice;
  }
  // One run over the invoices, each mailed in that many copies.
  void Run(const std::vector<std::shared_ptr<Invoice>>& invoices, int copies = 1) {
    // One template object serves the whole run, in the order NewJob, then NewInvoice, Print and
    // EndInvoice for each copy, then EndJob. A failed ASSERT here leaves only Run, and the calling
    // test goes on to its own checks.
    EmailInvoiceTemplate email;
    ASSERT_TRUE(email.Load(invoiceTemplate));
    email.NewJob();
    for (const auto& invoice : invoices) {
      for (int copy = 0; copy < copies; ++copy) {
        ASSERT_TRUE(email.NewInvoice(invoice));
        email.Print();
        email.EndInvoice();
      }
    }
    // The messages go out here; until then each copy waits as a PDF in the temporary folder.
    email.EndJob();
  }
  QStringList LeftInTempFolder() const { return QDir(GlobalVariables::TempPDFInvoices).entryList(QDir::Files); }
  // Gives the decoded bytes only when the message has exactly one attachment. With none or several
  // the result is empty and name is left untouched.
  static QByteArray Attachment(const QJsonObject& message, QString* name = nullptr) {
    const QJsonArray attachments = message["attachments"].toArray();
    if (attachments.size() != 1) return {};
    if (name) *name = attachments[0]["filename"].toString();
    return QByteArray::fromBase64(attachments[0]["data"].toString().toLatin1());
  }

  testsupport::TempHome home;
  testsupport::ScopedMessages messages;
  QTemporaryDir templates, dir;
  QString invoiceTemplate;
  // Shared with the installed runner, so a test can set the answers beforehand and read the count
  // of showings afterwards.
  std::shared_ptr<ScriptedPrompt> prompt = std::make_shared<ScriptedPrompt>();
  std::shared_ptr<platform::ModalRunner> previousRunner;
};

TEST_F(EmailInvoices, EachInvoiceGoesToItsCustomerWithItsPdf) {
  SmtpServer server;
  UseServer(server);
  const QString business = "billing@business.example";
  struct Case {
    int number;
    std::vector<ContactSpec> contacts;
    QString to;
    bool error;  // addressed to the business itself
  };
  // The business gets the invoice, marked as an error, when there is no contact (101) or no usable
  // address (102: type 0 is passed over and the type 1 address is empty). In 103 the contact's
  // address is the business's own in other capitals: it still counts as an error, but is sent to
  // as typed. In 104 type 0 is skipped and the type 2 address, listed ahead of type 3, is taken.
  const std::vector<Case> cases = {
      {101, {}, business, true},
      {102, {{0, "records@customer.example"}, {1, ""}}, business, true},
      {103, {{3, "BILLING@Business.Example"}}, "BILLING@Business.Example", true},
      {104, {{0, "records@customer.example"}, {2, "ship@customer.example"}, {3, "bill@customer.example"}},
       "ship@customer.example", false},
      {105, {{1, "both@customer.example"}}, "both@customer.example", false},
  };
  std::vector<std::shared_ptr<Invoice>> invoices;
  for (const Case& c : cases) invoices.push_back(InvoiceFor(c.number, c.contacts));
  Run(invoices);
  // An invoice redirected to the business is marked in its subject only; no box is shown for it.
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join("|").toStdString();

  const QJsonArray stored = server.Messages();
  ASSERT_EQ(stored.size(), static_cast<qsizetype>(cases.size()));
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.number);
    const QJsonObject m = stored[static_cast<qsizetype>(i)].toObject();
    // No business name is set in this test, so the name comes from the default preferences.
    const QString title = QStringLiteral("Your Business Name - invoice #%1").arg(c.number);
    EXPECT_EQ(m["to"].toArray(), QJsonArray{c.to});
    EXPECT_EQ(HeaderOf(m, "From"), business);
    EXPECT_EQ(HeaderOf(m, "Subject"), (c.error ? "ERROR: " : "") + title);
    EXPECT_EQ(HeaderCount(m, "X-Mailer"), 1);
    // The body repeats the title without the "ERROR: " that the subject may carry.
    EXPECT_EQ(m["body"].toString().trimmed(),
              title + QStringLiteral("\nAttached File: invoice %1.pdf").arg(c.number));
    QString name;
    const QByteArray pdf = Attachment(m, &name);
    EXPECT_EQ(name, QStringLiteral("invoice %1.pdf").arg(c.number));
    const QString path = dir.filePath(name);
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(pdf);
    out.close();
    EXPECT_TRUE(testsupport::RunTool("qpdf", {"--check", path}).contains("No syntax or stream encoding errors"));
    // The drawn number is padded with zeros to eight digits, so invoice 101 is looked for as
    // 00000101.
    EXPECT_TRUE(testsupport::RunTool("pdftotext", {path, "-"}).contains(QStringLiteral("%1").arg(c.number, 8, 10, QChar('0'))));
  }
  EXPECT_TRUE(LeftInTempFolder().isEmpty()) << LeftInTempFolder().join(",").toStdString();
}

// A business and its customers of any script and address form: each invoice reaches the strict
// server and reads back as written, the business's own address on a domain beyond ASCII included.
TEST_F(EmailInvoices, EveryScriptAndAddressFormReadsBackAsWritten) {
  SmtpServer server;
  UseServer(server);
  Set("email", "rechnung@bäckerei.example");
  struct Case {
    QString businessName, customerEmail, wireTo;
  };
  // The first name holds text shaped like a MIME encoded word, which must come back as those very
  // characters and not be decoded. In the addresses only the domain changes to its xn-- form; the
  // part before the @ stays as typed, whether accented, in another script or quoted with a space.
  const std::vector<Case> cases = {
      {"Smith =?UTF-8?B?SGFjaw==?= Ltd", "info@müller.example", "info@xn--mller-kva.example"},
      {"Bäckerei Müller & Söhne GmbH, Straße der Einheit 17, Ost", "josé@exämple.example", "josé@xn--exmple-cua.example"},
      {"株式会社例子商事", "用户@例子.example", "用户@xn--fsqu00a.example"},
      {"ООО «Счёт»", "plain@customer.example", "plain@customer.example"},
      {"شركة المثال", "\"john smith\"@customer.example", "\"john smith\"@customer.example"},
  };
  int number = 300;
  for (const Case& c : cases) {
    Set("business name", c.businessName);
    // The business name is a preference that changes with each case, so each case is a run of its
    // own. The invoices are numbered 301 to 305.
    Run({InvoiceFor(++number, {{1, c.customerEmail}})});
  }
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join("|").toStdString();
  const QJsonArray stored = server.Messages();
  ASSERT_EQ(stored.size(), static_cast<qsizetype>(cases.size()));
  // Counting starts again so that the increment in the title below gives 301 for the first
  // message; the later checks in that pass use the same number.
  number = 300;
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.customerEmail.toStdString());
    const QJsonObject m = stored[static_cast<qsizetype>(i)].toObject();
    const QString title = c.businessName + QStringLiteral(" - invoice #%1").arg(++number);
    // This is the sender given to the server; the From header is checked separately below. Both
    // carry the converted domain.
    EXPECT_EQ(m["from"].toString(), "rechnung@xn--bckerei-5wa.example");
    EXPECT_EQ(m["to"].toArray(), QJsonArray{c.wireTo});
    EXPECT_EQ(HeaderOf(m, "From"), "rechnung@xn--bckerei-5wa.example");
    EXPECT_EQ(HeaderOf(m, "To"), c.wireTo);
    EXPECT_EQ(HeaderOf(m, "Subject"), title);
    EXPECT_EQ(m["body"].toString().trimmed(), title + QStringLiteral("\nAttached File: invoice %1.pdf").arg(number));
    QString name;
    const QByteArray pdf = Attachment(m, &name);
    EXPECT_EQ(name, QStringLiteral("invoice %1.pdf").arg(number));
    const QString path = dir.filePath(name);
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(pdf);
    out.close();
    EXPECT_TRUE(testsupport::RunTool("qpdf", {"--check", path}).contains("No syntax or stream encoding errors"));
  }
}

TEST_F(EmailInvoices, CopiesAreEqualMessagesAndBccStaysInTheEnvelope) {
  SmtpServer server;
  UseServer(server);
  Set("bcc emailed invoices", "TRUE");
  // The clock stands still, so the time cannot make the two copies differ.
  testsupport::ScopedClock clock(QDateTime(QDate(2024, 3, 5), QTime(9, 30), QTimeZone::utc()));
  Run({InvoiceFor(7, {{1, "c@customer.example"}})}, 2);
  const QJsonArray stored = server.Messages();
  ASSERT_EQ(stored.size(), 2);
  for (const auto& value : stored) {
    const QJsonObject m = value.toObject();
    // The server's list of recipients includes the business, while the next check finds no Bcc
    // header that would show it to the customer.
    EXPECT_EQ(m["to"].toArray(), (QJsonArray{"c@customer.example", "billing@business.example"}));
    EXPECT_EQ(HeaderCount(m, "Bcc"), 0);
    EXPECT_EQ(HeaderOf(m, "Subject"), "Your Business Name - invoice #7");
  }
  // The same drawing: the text of both attachments, as pdftotext reads it.
  QStringList texts;
  for (int i = 0; i < 2; ++i) {
    const QString path = dir.filePath(QStringLiteral("copy%1.pdf").arg(i));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(Attachment(stored[i].toObject()));
    out.close();
    texts << testsupport::RunTool("pdftotext", {path, "-"});
  }
  // Attachment gives empty bytes when it fails, and two empty texts would be equal, so the invoice
  // number is checked before the copies are compared.
  EXPECT_TRUE(texts[0].contains("00000007"));
  EXPECT_EQ(texts[0], texts[1]);
  EXPECT_TRUE(LeftInTempFolder().isEmpty());
  EXPECT_TRUE(messages->shown.empty());
}

// The failure is the run's to report once, per customer: each copy's outcome says why in words.
TEST_F(EmailInvoices, AFailedSendIsNotedPerInvoiceAndTheFilesStillGo) {
  SmtpServer::Options refusing;
  // The server takes the first message and drops the connection during the data of the second.
  refusing.mode = "close-data";
  refusing.at = 2;
  SmtpServer server(refusing);
  UseServer(server);
  EmailInvoiceTemplate email;
  ASSERT_TRUE(email.Load(invoiceTemplate));
  // The steps of Run are written out here because the outcomes are read from the template after
  // EndJob, and Run's template is gone when it returns.
  email.NewJob();
  for (int number : {1, 2, 3}) {
    ASSERT_TRUE(email.NewInvoice(InvoiceFor(number, {})));
    email.Print();
    email.EndInvoice();
  }
  email.EndJob();
  EXPECT_TRUE(messages->Texts().isEmpty());
  QStringList outcomes;
  for (const auto& outcome : email.Outcomes())
    outcomes << QString::number(outcome.invoiceID) + " " + outcome.customerName + ": " + outcome.reason;
  // An empty reason means the invoice was sent. Invoice 3 is not tried once the connection is
  // lost, and its reason names the invoice that stopped the run.
  EXPECT_EQ(outcomes, (QStringList{"1 Acme Ltd: ", "2 Acme Ltd: the connection was dropped while sending",
                                   "3 Acme Ltd: never sent: the run stopped at invoice 2"}))
      << "the invoice under way has the sending's reason, the one after it its own";
  EXPECT_EQ(server.Messages().size(), 1);
  // The PDFs of the unsent invoices 2 and 3 are removed as well.
  EXPECT_TRUE(LeftInTempFolder().isEmpty());
}

// A run holds no invoice's PDF in memory while it waits to send: each message reads its file as
// it goes out, so a file gone meanwhile loses that invoice alone, named in the outcomes.
TEST_F(EmailInvoices, EachPdfIsReadFromItsFileAsItsMessageGoesOut) {
  SmtpServer server;
  UseServer(server);
  EmailInvoiceTemplate email;
  ASSERT_TRUE(email.Load(invoiceTemplate));
  email.NewJob();
  QByteArray kept;
  for (int number : {1, 2, 3}) {
    ASSERT_TRUE(email.NewInvoice(InvoiceFor(number, {})));
    email.Print();
    email.EndInvoice();
    // Between EndInvoice and EndJob the PDF lies under the invoice number, as in 2.tmp.pdf; the
    // message names it "invoice 2.pdf" instead.
    const QString file = GlobalVariables::TempPDFInvoices + QStringLiteral("/%1.tmp.pdf").arg(number);
    ASSERT_TRUE(QFileInfo::exists(file));
    if (number == 2) {
      ASSERT_TRUE(QFile::remove(file));
    }
    if (number == 3) {
      QFile pdf(file);
      ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
      // The bytes are kept now because the run removes the file by the time EndJob returns.
      kept = pdf.readAll();
    }
  }
  email.EndJob();
  QStringList outcomes;
  for (const auto& outcome : email.Outcomes()) outcomes << QString::number(outcome.invoiceID) + ": " + outcome.reason;
  ASSERT_EQ(outcomes.size(), 3);
  EXPECT_EQ(outcomes[0], "1: ");
  // Unlike a dropped connection, an unreadable file does not stop the run: invoice 3 is still
  // sent.
  EXPECT_TRUE(outcomes[1].startsWith("2: its attachment \"invoice 2.pdf\" could not be read")) << outcomes[1].toStdString();
  EXPECT_EQ(outcomes[2], "3: ");
  const QJsonArray stored = server.Messages();
  ASSERT_EQ(stored.size(), 2);
  // Invoice 2 has no message, so index 1 is invoice 3, and its attachment must match the file byte
  // for byte.
  EXPECT_EQ(Attachment(stored[1].toObject()), kept);
  EXPECT_TRUE(LeftInTempFolder().isEmpty());
}

TEST_F(EmailInvoices, APasswordGivenUpDropsOnlyThatInvoice) {
  TrustTestCA();
  SmtpServer::Options starttls;
  starttls.mode = "starttls";
  starttls.cert = TestCertificates().trustedCert;
  starttls.key = TestCertificates().trustedKey;
  SmtpServer server(starttls);
  UseServer(server);
  Set("email server", "localhost");
  // Login is turned on without a stored password, which is what brings up the prompt.
  Set("use email auth", "TRUE");
  Set("email username", "user");
  // Three cancels for the first invoice; the second asks again and the password serves the third.
  prompt->answers = {"", "", "", "secret"};
  Run({InvoiceFor(1, {}), InvoiceFor(2, {}), InvoiceFor(3, {})});
  // Three showings for invoice 1 and one for invoice 2; invoice 3 uses the password already given.
  EXPECT_EQ(prompt->shown, 4);
  const QJsonArray stored = server.Messages();
  ASSERT_EQ(stored.size(), 2);
  // These invoices have no contacts, so they go to the business with the error mark.
  EXPECT_EQ(HeaderOf(stored[0].toObject(), "Subject"), "ERROR: Your Business Name - invoice #2");
  EXPECT_EQ(HeaderOf(stored[1].toObject(), "Subject"), "ERROR: Your Business Name - invoice #3");
  // The three cancels together give one box, not one each.
  ASSERT_EQ(messages->Texts().size(), 1);
  EXPECT_TRUE(messages->Texts()[0].startsWith("Password not entered in 3 attempts")) << messages->Texts()[0].toStdString();
  // The typed password is never stored.
  EXPECT_EQ(SharedLibrary::Pref->GetPreferenceString("email password"), "");
  EXPECT_TRUE(LeftInTempFolder().isEmpty());
}

TEST_F(EmailInvoices, ARunWithoutMessagesOnlyLogs) {
  // No server is started: a job without invoices must finish without a box, leaving only its two
  // log lines.
  SharedLibrary::TestMode = true;
  EmailInvoiceTemplate email;
  ASSERT_TRUE(email.Load(invoiceTemplate));
  email.NewJob();
  email.EndJob();
  EXPECT_EQ(DebugLines(), (QStringList{"Sending emails...", "Finished sending email"}));
  EXPECT_TRUE(messages->shown.empty());
}

TEST_F(EmailInvoices, WithoutTheTemporaryFolderNothingIsQueued) {
  // Undoes the folder set in SetUp, so the PDF has nowhere to go.
  GlobalVariables::TempPDFInvoices.clear();
  SmtpServer server;
  UseServer(server);
  Run({InvoiceFor(9, {})});
  // Run asserts that NewInvoice succeeds, so the missing folder is reported by this one box and
  // not by that return value.
  EXPECT_EQ(messages->Texts(),
            QStringList{"Error creating invoice file on local file system \n\nInvoice: 9\n\nCustomer: Acme Ltd"});
  EXPECT_EQ(server.Messages().size(), 0);
}

}  // namespace
