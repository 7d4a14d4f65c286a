/*
 * Gives output tests their shared ground: a fresh business database with the global state that
 * refers to it, template rendering into PDF files, and tools that turn rows, words and pictures
 * into comparable values. A fixture's SetUp fills the globals and its TearDown empties them, with
 * the paper fixture putting its print services on top of the business one. Both RenderPdf forms
 * lead into one Render, which differs only in how the report is started.
 */
#include "tests/templates/outputs/OutputTestSupport.h"

#include <QFile>
#include <algorithm>

#include "app/BuiltInTemplates.h"
#include "app/GlobalVariables.h"
#include "app/Prefs.h"
#include "pdf/PDFGraphics.h"
#include "platform/PrinterSetup.h"
#include "platform/WholeNumber.h"

bool TestReportTemplate::Render(const std::function<bool()>& start, const QString& path) {
  NewJob();
  PageSetup = std::make_shared<platform::PrinterSetup>();
  PageSetup->Layout = QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(18, 18, 18, 18),
                                  QPageLayout::Point);
  PrintFlg = false;
  // The sheet is the template's area plus its margins: for ReportXml, 576 + 18 + 18 by 720 + 18 +
  // 54, or 612 by 792 points, which is Letter.
  p = std::make_shared<PDFGraphics>(attWidth + attLeftMargin + attRightMargin,
                                    attHeight + attTopMargin + attBottomMargin);
  p->SetMarginLeft(platform::ToInteger(-PageSetup->PageLeft()));
  p->SetMarginTop(platform::ToInteger(-PageSetup->PageTop()));
  // A report that does not start returns false before anything is printed or saved. A failed save,
  // in contrast, fails the test but still returns true.
  const bool started = start();
  if (!started) return false;
  Print();
  EndReport();
  EXPECT_TRUE(p->SavePDF(path));
  return true;
}

bool TestReportTemplate::RenderPdf(const QString& path) {
  return Render([this] { return NewReport(); }, path);
}

bool TestReportTemplate::RenderPdf(std::unique_ptr<Record> rows, const QString& path) {
  // std::function needs a callable it can copy, which a lambda owning a unique_ptr is not, so the
  // rows sit in a shared holder. The call moves them out, so the start can be run only once.
  auto shared = std::make_shared<std::unique_ptr<Record>>(std::move(rows));
  return Render([this, shared] { return NewReport(std::move(*shared)); }, path);
}

void BusinessTest::SetUp() {
  file = home.Path() + "/Business Database";
  auto maker = std::make_shared<ConnectionController>(file);
  ASSERT_TRUE(maker->CreateDatabase());
  // The controller that creates the database is closed before the one used by the test is made on
  // the same file.
  maker->Close();
  ctrl = std::make_shared<ConnectionController>(file);
  GlobalVariables::ConnController = ctrl;
  SharedLibrary::Pref = std::make_shared<Prefs>();
  SharedLibrary::Pref->SetDefaultPreferences();
}

void BusinessTest::TearDown() {
  SharedLibrary::Pref.reset();
  GlobalVariables::ReleaseAll();
  ctrl.reset();
}

QString BusinessTest::Sqlite(const QString& sql) const {
  return testsupport::RunTool("sqlite3", {file, sql}).trimmed();
}

void PaperTest::SetUp() {
  BusinessTest::SetUp();
  printed = dir.filePath("printed.pdf");
  printer = std::make_shared<platform::PdfFilePrintService>(printed);
  pageSetup = std::make_shared<platform::ScriptedPageSetupService>();
  // Install hands back the service it replaces, which is kept so that TearDown can restore it.
  previousPrinter = platform::PrintService::Install(printer);
  previousPageSetup = platform::PageSetupService::Install(pageSetup);
}

void PaperTest::TearDown() {
  platform::PrintService::Install(previousPrinter);
  platform::PageSetupService::Install(previousPageSetup);
  BusinessTest::TearDown();
}

QString PaperTest::BuiltIn(const char* folder) {
  for (const auto& t : BuiltInTemplates::Texts()) {
    if (QLatin1String(t.folder) == QLatin1String(folder)) return QString::fromUtf8(BuiltInTemplates::FileContent(t));
  }
  return {};
}

void MailedPdf(EmailInvoiceTemplate& email, std::shared_ptr<Invoice> invoice, const QString& path) {
  email.NewJob();
  ASSERT_TRUE(email.NewInvoice(invoice));
  email.Print();
  email.EndInvoice();
  // QFile::copy refuses to overwrite, so a file left at the path would fail the copy.
  QFile::remove(path);
  ASSERT_TRUE(QFile::copy(GlobalVariables::TempPDFInvoices + QStringLiteral("/%1.tmp.pdf").arg(invoice->InvoiceID), path));
}

std::unique_ptr<Record> Rows(const std::vector<QStringList>& rows) {
  std::unique_ptr<Record> head;
  // Points at the empty link where the next record goes, so rows keep their order without walking
  // the list; no rows give a null head.
  std::unique_ptr<Record>* tail = &head;
  for (const QStringList& fields : rows) {
    *tail = std::make_unique<Record>();
    for (const QString& field : fields) {
      // Only the first equals sign divides: "a=b=c" is field a with text "b=c".
      const QString name = field.section(u'=', 0, 0);
      const QString text = field.section(u'=', 1);
      bool number = false;
      // Text that reads wholly as a number is stored as one, so "007" becomes 7; empty text stays
      // text.
      const double value = text.toDouble(&number);
      (*tail)->SetFieldValue(name, number ? platform::Variant(value) : platform::Variant(text));
    }
    tail = &(*tail)->NextPtr;
  }
  return head;
}

QStringList Column(const Record* head, const QString& name) {
  QStringList values;
  for (const Record* row = head; row; row = row->NextPtr.get()) values << row->GetFieldValue(name).StringValue();
  return values;
}

QByteArray ReportXml(const QString& query, const QString& entryText) {
  return QStringLiteral(
             R"(<reporttemplate width="576" height="720" topmargin="18" bottommargin="54" leftmargin="18" rightmargin="18">
<query>%1</query>
<header height="20"><field value="Report head" top="0" left="0" width="300" height="10" font="arial" fontsize="10"/></header>
<body><entry width="576" height="18"><field value="%2" top="4" left="0" width="400" height="10" font="arial" fontsize="10"/></entry></body>
<footer height="12"><field value="Page pagenbr of totpages" top="0" left="0" width="576" height="10" font="arial" fontsize="10" align="center"/></footer>
</reporttemplate>)")
      .arg(query.toHtmlEscaped(), entryText.toHtmlEscaped())
      .toUtf8();
}

QStringList Overprinted(const std::vector<PdfWord>& page) {
  QStringList found;
  for (size_t i = 0; i < page.size(); ++i) {
    for (size_t j = i + 1; j < page.size(); ++j) {
      const QRectF shared = page[i].box.intersected(page[j].box);
      const double smaller = std::min(page[i].box.width() * page[i].box.height(), page[j].box.width() * page[j].box.height());
      // Measured against the smaller box, so a short word under a long one still counts: a 10 by
      // 10 box needs over 30 shared. Boxes that merely touch share no area.
      if (shared.width() * shared.height() > 0.3 * smaller) found << page[i].text + " over " + page[j].text;
    }
  }
  return found;
}

std::set<int> InkedRows(const QImage& picture) {
  std::set<int> rows;
  const QImage gray = picture.convertToFormat(QImage::Format_Grayscale8);
  for (int y = 0; y < gray.height(); ++y) {
    const uchar* line = gray.constScanLine(y);
    // Gray runs from 0 for black to 255 for white, so faint smoothing at 200 or above is not ink.
    // The scan stops at the width because scan lines may end in padding bytes.
    if (std::any_of(line, line + gray.width(), [](uchar v) { return v < 200; })) rows.insert(y);
  }
  return rows;
}

QStringList InkedOnlyIn(const std::set<int>& one, const std::set<int>& other) {
  QStringList rows;
  for (const int y : one) {
    // The first row at or after y - 2 decides alone: for y = 50, a 52 matches, while 47 and 53
    // leave 50 listed. Rows found only in the other set need a second call with the sets swapped.
    const auto near = other.lower_bound(y - 2);
    if (near == other.end() || *near > y + 2) rows << QString::number(y);
  }
  return rows;
}
