#pragma once
// The generation window over a business with a small invoice template that prints each
// invoice's number, customer and entries; printing goes into a PDF file, the page setup
// dialog confirms, and the page preview window is a recorder of the pages it is given to draw.
#include "tests/windows/invoicing/GenerateInvoicesFixture.h"

#include "platform/PrintServices.h"
#include "tests/mail/MailTestSupport.h"
#include "records/Customer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTimer>

// The pages the last page preview was opened with.
struct PreviewRecord {
  int opened = 0;
  QList<QImage> pages;
};
inline PreviewRecord& LastPreview() {
  static PreviewRecord record;
  return record;
}

class GenerateRunTest : public GenerateInvoicesTest {
protected:
  void SetUp() override {
    GenerateInvoicesTest::SetUp();
    LastPreview() = {};
    WindowFactory::Register(Openers::DrawnPagePreview,
                            std::function<MyWindow*(Openers::Caller, int, Openers::PageDrawer, QString)>(
                                [](Openers::Caller, int count, Openers::PageDrawer drawer, QString) -> MyWindow* {
                                  ++LastPreview().opened;
                                  LastPreview().pages.clear();
                                  for (int page = 1; page <= count; ++page) LastPreview().pages << drawer(page);
                                  return nullptr;
                                }));
    printed = home.Path() + "/printed.pdf";
    printer = std::make_shared<platform::PdfFilePrintService>(printed);
    pageSetup = std::make_shared<platform::ScriptedPageSetupService>();
    previousPrinter = platform::PrintService::Install(printer);
    previousPageSetup = platform::PageSetupService::Install(pageSetup);
    GlobalVariables::TempPDFInvoices = GlobalVariables::TabrixDataFolder + "/PDFInvoices";
    templateFile = WriteTemplate(InvoiceFolder(), "run", "Run", "run") + "/template.xml";
    WriteFile(templateFile, QByteArray(kTemplate));
    prefs->UpdatePreference("gi last used invoice template", QString("run"));
  }
  void TearDown() override {
    GenerateInvoicesTest::TearDown();
    platform::PrintService::Install(previousPrinter);
    platform::PageSetupService::Install(previousPageSetup);
    GlobalVariables::TempPDFInvoices.clear();
  }

  // A header with the number, the customer and the previous balance, one line per entry, on a
  // page as large as Letter paper.
  static constexpr const char* kTemplate =
      R"(<invoicetemplate name="Run" id="run" width="612" height="792" topmargin="0" bottommargin="0" )"
      R"(leftmargin="0" rightmargin="0"><header left="0" width="540" height="40">)"
      R"(<field top="0" left="0" width="500" height="14" color="0,0,0" font="arial" fontsize="12" bold="N" italic="N" underline="N" oneline="Y" align="left" value="INVOICE invnbr FOR custname"/>)"
      R"(</header><body left="0" width="540"><entry left="0" width="540" height="16">)"
      R"(<field top="0" left="0" width="300" height="12" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="Y" align="left" value="entdesc"/>)"
      R"(<field top="0" left="320" width="150" height="12" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="Y" align="left" value="enttotal"/>)"
      R"(</entry></body></invoicetemplate>)";

  // Entry "Work <id>" with the identifier 1000 + id, beyond those the entry counter issues to the
  // run's card payments. customer, date ("2026 01 05"), amount, project (0: none)
  void AddEntry(int id, const QString& customer, const QString& date, double amount, int project = 0) {
    Sqlite(QStringLiteral("INSERT INTO entry(entry_id, customer_id, project_id, entry_date, entry_desc, entry_total, "
                          "final_total, quantity, payment_rcvd_flg, paid_flg) VALUES(1000 + %1, '%2', %3, '%4 00 00 00', "
                          "'Work %1', %5, %5, 1, 'N', 'N')")
               .arg(id)
               .arg(customer)
               .arg(project)
               .arg(date)
               .arg(amount));
  }
  void AddOpenProject(int id, const QString& customer, const QString& start, double balance) {
    AddProject(id, customer, balance, "OPEN");
    Sqlite(QStringLiteral("UPDATE project SET start_date = '%1 00 00 00' WHERE project_id = %2").arg(start).arg(id));
  }
  void SetCustomer(const QString& id, const QString& column, const QString& value) {
    Sqlite(QStringLiteral("UPDATE customer SET %1 = '%2' WHERE customer_id = '%3'").arg(column, value, id));
  }
  void AddEmailContact(const QString& customer, const QString& email) {
    Sqlite(QStringLiteral("INSERT INTO contact(contact_id, address_type, customer_id, contact_name, email) "
                          "VALUES((SELECT COUNT(*) + 1 FROM contact), 1, '%1', 'Billing', '%2')")
               .arg(customer, email));
  }
  // A row of the list to bill, as the moves make it.
  static void AddRow(GenerateInvoices* w, const QString& id, const QString& billing) {
    MyListbox* rows = w->lstCustomersToPrint();
    const int row = rows->AddRow(id);
    rows->SetCell(row, 1, billing);
    rows->SetCell(row, 3, id);
  }
  // Presses a button whose run may close (and delete) the window.
  static void Press(QPushButton* button) {
    button->click();
    QApplication::processEvents();
  }
  QString Q(const QString& sql) const { return Sqlite(sql).trimmed(); }
  QString InvoiceCounter() const { return Q("SELECT current_value FROM sequence WHERE sequence_name = 'invoice'"); }

  static QString Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
  }
  static QString TextOf(const QString& pdf) { return Run("pdftotext", {"-layout", pdf, "-"}); }
  int PrintedPages() const {
    const QString info = Run("pdfinfo", {printed});
    const QRegularExpressionMatch m = QRegularExpression("Pages:\\s+(\\d+)").match(info);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
  }
  // The invoice numbers in a PDF's text, in page order. (The paper output draws its text as
  // outlines, so only the mailed PDFs have text to read.)
  static QList<int> NumbersIn(const QString& pdf) {
    QList<int> numbers;
    auto matches = QRegularExpression("INVOICE (\\d+) FOR").globalMatch(TextOf(pdf));
    while (matches.hasNext()) numbers << matches.next().captured(1).toInt();
    return numbers;
  }
  // The attachment of a message received by the SMTP server, saved as a file.
  QString SaveAttachment(const QJsonObject& message, const QString& name) const {
    const QJsonArray attachments = message["attachments"].toArray();
    if (attachments.size() != 1) return {};
    const QString path = home.Path() + "/" + name;
    WriteFile(path, QByteArray::fromBase64(attachments[0].toObject()["data"].toString().toLatin1()));
    return path;
  }
  void UseMailServer(const mailtest::SmtpServer& server) {
    prefs->UpdatePreference("email", QString("billing@business.example"));
    prefs->UpdatePreference("email server", QString("127.0.0.1"));
    prefs->UpdatePreference("email port number", QString::number(server.Port()));
  }

  QString printed;
  QString templateFile;
  std::shared_ptr<platform::PdfFilePrintService> printer;
  std::shared_ptr<platform::ScriptedPageSetupService> pageSetup;
  std::shared_ptr<platform::PrintService> previousPrinter;
  std::shared_ptr<platform::PageSetupService> previousPageSetup;
};
