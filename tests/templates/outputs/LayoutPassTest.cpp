// The page count from one placement pass, row fields drawn as they were measured, and pages
// drawn one at a time give the very pages that the dry run of each page count and a fresh
// substitution of every field give: preview pictures compared pixel for pixel, for invoices
// and reports with wrapped rows, page breaks, sums and counters.
#include "tests/templates/InvoiceTestSupport.h"
#include "tests/templates/TemplateTestSupport.h"
#include "tests/templates/outputs/OutputTestSupport.h"

#include "app/Prefs.h"
#include "platform/PrinterSetup.h"
#include "records/Contact.h"
#include "records/CustomField.h"
#include "records/Customer.h"
#include "records/Entry.h"
#include "records/Invoice.h"
#include "templates/TemplateWords.h"
#include "platform/XmlDocument.h"
#include "templates/outputs/PreviewReportTemplate.h"

#include <QTimeZone>

namespace {

// The reference: each page count tried with its own dry run, each field substituted and
// wrapped wherever it is measured or drawn.
template <typename Base>
class Layouts : public Base {
public:
  bool reference = false;

  // The words gathered afresh for each field, as outside a job.
  QString ReplaceFieldData(const QString& text) override {
    if (!reference) return Base::ReplaceFieldData(text);
    TemplateWords words;
    this->AddTemplateWords(text, words);
    return words.Apply(text);
  }

protected:
  const void* RowKey() const override { return reference ? nullptr : Base::RowKey(); }
  bool RowsDependOnPageCount(const platform::XmlNode& entry) const override {
    return reference || Base::RowsDependOnPageCount(entry);
  }
  // No jump past the counts below what the rows took: every count is tried.
  int PagesTaken(const platform::XmlNode& entry, int pageCount) override {
    return reference ? 0 : Base::PagesTaken(entry, pageCount);
  }
};

// Pages 300 high with every section; rows whose text wraps in a field 90 wide. rowText is the
// row's second field.
QByteArray InvoiceXml(const QString& rowText) {
  return QStringLiteral(
             R"(<invoicetemplate name="Wrapped" width="300" height="300" topmargin="18" bottommargin="18" leftmargin="18" rightmargin="18">
<header left="0" width="300" height="40"><field top="0" left="0" width="280" height="10" font="arial" fontsize="10" value="Invoice invnbr page pagenbr of totpages"/></header>
<subheader left="0" width="300" height="20"><field top="0" left="0" width="280" height="10" font="arial" fontsize="10" value="More for custname, page pagenbr"/></subheader>
<body left="0" width="300"><entry left="0" width="300" height="12">
<field top="0" left="0" width="90" height="10" font="arial" fontsize="10" value="entdesc"/>
<field top="0" left="100" width="90" height="10" font="arial" fontsize="10" value="%1"/>
<field top="0" left="200" width="90" height="10" font="arial" fontsize="10" align="right" value="entfinaltotal"/>
</entry></body>
<summary left="0" width="300" height="30"><field top="0" left="0" width="280" height="10" font="arial" fontsize="10" value="Total invtotal"/></summary>
<footer left="0" width="300" height="20"><field top="0" left="0" width="280" height="10" font="arial" fontsize="10" value="continued"/></footer>
<remit left="0" width="300" height="40"><field top="0" left="0" width="280" height="10" font="arial" fontsize="10" value="Remit custname"/></remit>
</invoicetemplate>)")
      .arg(rowText)
      .toUtf8();
}

// Descriptions of one to nine words, so rows take one to several lines.
QStringList Descriptions(int rows) {
  QStringList descriptions;
  for (int i = 0; i < rows; ++i) {
    QStringList words;
    for (int w = 0; w <= (i * 7) % 9; ++w) words << QStringLiteral("word%1").arg(w);
    descriptions << QStringLiteral("R%1 ").arg(i) + words.join(u' ');
  }
  return descriptions;
}

// Pictures the same size and the same pixels, page by page.
void ExpectSamePages(const std::vector<QImage>& expected, const std::vector<QImage>& actual, const char* what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_TRUE(actual[i] == expected[i]) << what << ", page " << i + 1;
}

class LayoutPass : public BusinessTest {
protected:
  void SetUp() override {
    BusinessTest::SetUp();
    letter_.Layout = QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(18, 18, 18, 18),
                                 QPageLayout::Point);
  }
  testsupport::ScopedClock clock_{QDateTime(QDate(2024, 3, 5), QTime(9, 30), QTimeZone::utc())};
  QTemporaryDir dir_;
  platform::PrinterSetup letter_;
};

TEST_F(LayoutPass, InvoicePagesAreTheDryRunsPages) {
  const struct {
    const char* rowText;
    int rows;
    int longRow = -1;  // a row whose description goes on over several pages
  } cases[] = {
      {"entdesc", 1},
      {"entdesc", 9},
      {"entdesc", 61},
      // A counter read where the row is drawn, never kept from measuring.
      {"row currentry of entdesc", 37},
      // The page total in a row: the count is tried count by count.
      {"entdesc totpages", 23},
      // Rows that wrap take many more pages than their count estimates.
      {"entdesc totpages", 150},
      // A row taller than a page's body, first, amid and last; with a counter and the total.
      {"entdesc", 1, 0},
      {"row currentry of entdesc", 9, 4},
      {"entdesc totpages", 9, 8},
  };
  int longest = 0, folder = 0;
  for (const auto& c : cases) {
    const QString path =
        WriteTemplate(dir_, QStringLiteral("t%1").arg(++folder), InvoiceXml(QString::fromLatin1(c.rowText)));
    QStringList descriptions = Descriptions(c.rows);
    if (c.longRow >= 0) descriptions[c.longRow] += QString(" and more").repeated(150);
    const auto invoice = MakeInvoice(descriptions);
    Layouts<TestInvoiceTemplate> reference, pass, single;
    reference.reference = true;
    for (auto* t : {&reference, &pass, &single}) {
      ASSERT_TRUE(t->Load(path));
      t->NewJob();
    }
    reference.RenderPreview(invoice);
    pass.RenderPreview(invoice);
    EXPECT_EQ(pass.PagesNeeded, reference.PagesNeeded) << c.rowText << " " << c.rows;
    ExpectSamePages(reference.GetPages(), pass.GetPages(), c.rowText);

    single.RenderPreview(invoice);
    std::vector<QImage> oneByOne;
    for (int page = 1; page <= single.PageCount(); ++page) oneByOne.push_back(single.PagePicture(page));
    ExpectSamePages(reference.GetPages(), oneByOne, c.rowText);
    longest = std::max(longest, reference.PagesNeeded);
  }
  // The rows do break over pages.
  EXPECT_GE(longest, 5);
}

TEST_F(LayoutPass, ReportPagesAreTheDryRunsPages) {
  // Rows of every height from one to three lines; the summary sums a column over every row.
  const QByteArray xml = QStringLiteral(
      R"x(<reporttemplate width="400" height="400" topmargin="18" bottommargin="18" leftmargin="18" rightmargin="18">
<header height="30"><field value="Head page pagenbr of totpages" top="0" left="0" width="300" height="10" font="arial" fontsize="10"/></header>
<body><entry width="400" height="14">
<field value="custname" top="0" left="0" width="80" height="10" font="arial" fontsize="10"/>
<field value="fldCurBalance" top="0" left="200" width="100" height="10" font="arial" fontsize="10" align="right"/>
<field value="currentry" top="0" left="320" width="60" height="10" font="arial" fontsize="10"/>
</entry></body>
<summary height="30"><field value="Sum SUM(fldCurBalance)" top="0" left="0" width="300" height="10" font="arial" fontsize="10"/></summary>
<footer height="20"><field value="Page pagenbr of totpages" top="0" left="0" width="300" height="10" font="arial" fontsize="10" align="center"/></footer>
</reporttemplate>)x").toUtf8();
  const QString path = WriteTemplate(dir_, "report", xml);
  std::vector<QStringList> rows;
  for (int i = 0; i < 140; ++i) {
    // The first row of a page sets the page's row height: names of one to three lines.
    const QString name = QStringLiteral("Customer %1").arg(i) + QString(" and partners").repeated(i % 3);
    rows.push_back({"custname=" + name, QStringLiteral("fldCurBalance=%1").arg(i * 12.5)});
  }
  auto render = [&](Layouts<PreviewReportTemplate>& t) {
    t.NewJob();
    t.SetPageSetup(std::make_shared<platform::PrinterSetup>(letter_));
    EXPECT_TRUE(t.NewReport(Rows(rows)));
  };
  Layouts<PreviewReportTemplate> reference, pass, single;
  reference.reference = true;
  for (auto* t : {&reference, &pass, &single}) ASSERT_TRUE(t->Load(path));
  render(reference);
  reference.Print();
  reference.EndJob();
  render(pass);
  pass.Print();
  pass.EndJob();
  EXPECT_EQ(pass.PageCount(), reference.PageCount());
  EXPECT_GE(reference.PageCount(), 5);
  ExpectSamePages(reference.GetPages(), pass.GetPages(), "report");

  render(single);
  std::vector<QImage> oneByOne;
  for (int page = 1; page <= single.PageCount(); ++page) oneByOne.push_back(single.PagePicture(page));
  ExpectSamePages(reference.GetPages(), oneByOne, "report one page at a time");
  // Asked again and out of order, a page is drawn the same.
  EXPECT_TRUE(single.PagePicture(2) == reference.GetPages()[1]);
  EXPECT_TRUE(single.PagePicture(single.PageCount()) == reference.GetPages().back());
  EXPECT_FALSE(single.PrintPage(0));
  EXPECT_FALSE(single.PrintPage(single.PageCount() + 1));
}

// The words kept for the job, the document and the row read as those gathered for each field:
// every kind of word, overlapping words, a missing custom field, and report columns named as
// base words (which win over them).
TEST_F(LayoutPass, KeptWordsReadAsWordsGatheredPerField) {
  SharedLibrary::Pref->UpdatePreference("business name", "Acme Books");
  SharedLibrary::Pref->UpdatePreference("phone", "printdate");
  const auto invoice = MakeInvoice({"first entdesc", "second"});
  auto billing = std::make_unique<Contact>();
  billing->ContactID = 7;
  billing->AddressType = kAddressBilling;
  billing->Address = "1 Main St";
  invoice->Cust->ContactHeadPtr = std::move(billing);
  auto field = std::make_unique<CustomField>();
  field->FieldName = "Colour";
  field->FieldValue = "blue";
  invoice->Cust->CustomFieldHeadPtr = std::move(field);
  const QString invoiceTexts[] = {
      "entdesc|enttotal|entdate",     "INVNBR of invdate, due invdue", "custname custbilladdr / custshipaddr",
      "[custfield:Colour]",           "[custfield:Size] is dropped",  "companyname companyphone",
      "page pagenbr of totpages",     "row currentry by curruser",    "printdate printtime",
      "entdescinvnbrcustnamecompany", "no words here",                "",
  };
  const QString path = WriteTemplate(dir_, "words", InvoiceXml("entdesc"));
  Layouts<TestInvoiceTemplate> reference, kept;
  reference.reference = true;
  for (auto* t : {&reference, &kept}) {
    ASSERT_TRUE(t->Load(path));
    t->NewJob();
    t->NewInvoice(invoice);
  }
  // The words do resolve: the comparison is not one of texts left as typed.
  EXPECT_EQ(kept.ReplaceFieldData("[custfield:Colour] entdesc"), "[blue] first entdesc");
  // Both rows, then after the last row.
  for (int row = 0; row < 3; ++row) {
    for (const QString& text : invoiceTexts) {
      EXPECT_EQ(kept.ReplaceFieldData(text), reference.ReplaceFieldData(text)) << text.toStdString() << " " << row;
    }
    if (!kept.CurrEntry) break;
    kept.CurrEntry = kept.CurrEntry->NextPtr.get();
    reference.CurrEntry = reference.CurrEntry->NextPtr.get();
  }

  const QByteArray xml = ReportXml("SELECT 1");
  const QString reportPath = WriteTemplate(dir_, "columns", xml);
  Layouts<PreviewReportTemplate> reportReference, reportKept;
  reportReference.reference = true;
  const QString reportTexts[] = {"pagenbr|custname|fldCurTotal", "SUM(fldCurTotal) SUM(missing) sum(FLDCURTOTAL)",
                                 "companyname totpages printdate"};
  for (auto* t : {&reportReference, &reportKept}) {
    ASSERT_TRUE(t->Load(reportPath));
    t->NewJob();
    t->NewReport(Rows({{"pagenbr=first page", "custname=Ann", "fldCurTotal=12.5"},
                       {"pagenbr=second", "custname=Bob", "fldCurTotal=1"}}));
  }
  for (const QString& text : reportTexts) EXPECT_EQ(reportKept.ReplaceFieldData(text), reportReference.ReplaceFieldData(text)) << text.toStdString();
  EXPECT_TRUE(reportKept.ReplaceFieldData("pagenbr").startsWith("first page"));
}

}  // namespace

