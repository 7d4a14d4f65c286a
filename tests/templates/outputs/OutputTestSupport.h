#pragma once
// A business to run report queries on, a report template whose inner state the tests may read,
// and template files written for a test.
#include "app/SharedLibrary.h"
#include "db/ConnectionController.h"
#include "platform/PrintServices.h"
#include "records/Invoice.h"
#include "templates/outputs/EmailInvoiceTemplate.h"
#include "templates/ReportTemplate.h"
#include "tests/support/TestSupport.h"
#include "tests/templates/InvoiceTestSupport.h"

#include <QImage>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <vector>

class TestReportTemplate : public ReportTemplate {
public:
  using ReportTemplate::CurrEntry;
  using ReportTemplate::HeadEntry;
  using ReportTemplate::PagesNeeded;
  using ReportTemplate::ParameterName;
  using ReportTemplate::ParameterType;
  using ReportTemplate::ParameterValue;
  using ReportTemplate::ReplaceFieldData;
  // Draws the report (the query's rows, or the rows given) into a PDF of Letter paper with
  // 18-point margins and saves it at path; the result of NewReport.
  bool RenderPdf(const QString& path);
  bool RenderPdf(std::unique_ptr<Record> rows, const QString& path);

private:
  bool Render(const std::function<bool()>& start, const QString& path);
};

// A private home with a new business database open as the current business, its default
// settings, and recorded message boxes.
class BusinessTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  // The sqlite3 program's answer on the business file.
  QString Sqlite(const QString& sql) const;
  testsupport::TempHome home;
  testsupport::ScopedMessages messages;
  QString file;
  std::shared_ptr<ConnectionController> ctrl;
};

// A business whose paper prints into the PDF file `printed` and whose page setup dialog answers
// from a script; the services it replaced are put back after the test.
class PaperTest : public BusinessTest {
protected:
  void SetUp() override;
  void TearDown() override;
  // The text of the built-in template in that folder, empty where there is none.
  static QString BuiltIn(const char* folder);
  QTemporaryDir dir, templates;
  QString printed;
  std::shared_ptr<platform::PdfFilePrintService> printer;
  std::shared_ptr<platform::ScriptedPageSetupService> pageSetup;

private:
  std::shared_ptr<platform::PrintService> previousPrinter;
  std::shared_ptr<platform::PageSetupService> previousPageSetup;
};

// Runs the e-mail output for the invoice and copies the PDF it attaches to path before the run
// would send and delete it; email is loaded with the template and its job is left open.
void MailedPdf(EmailInvoiceTemplate& email, std::shared_ptr<Invoice> invoice, const QString& path);

// Rows with the fields given, one row per list entry of "name=value" pairs (values read as
// numbers when they are numbers).
std::unique_ptr<Record> Rows(const std::vector<QStringList>& rows);
// A column's values over the rows, as text.
QStringList Column(const Record* head, const QString& name);
// A report template with that query (escaped for XML) and that entry row field text.
QByteArray ReportXml(const QString& query, const QString& entryText = QStringLiteral("custname"));

// Words of one page printed over each other (they share over 30% of the smaller box), named.
QStringList Overprinted(const std::vector<PdfWord>& page);
// The rows of a page picture that hold ink (a thin rule smoothed over two rows counts too).
std::set<int> InkedRows(const QImage& picture);
// The rows inked in one set with no inked row within two pixels in the other: a line one
// surface drew and the other did not (letters' edges fall a pixel apart between surfaces).
QStringList InkedOnlyIn(const std::set<int>& one, const std::set<int>& other);
