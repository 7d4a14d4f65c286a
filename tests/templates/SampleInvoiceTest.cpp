// The sample invoice of template previews: its words, and that the random source changes only
// amounts and dates.
#include "app/LocaleText.h"
#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "records/Customer.h"
#include "records/Entry.h"
#include "records/Invoice.h"
#include "templates/MockData.h"
#include "tests/templates/InvoiceTestSupport.h"
#include "tests/templates/TemplateTestSupport.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Builds the sample invoice from MockData with a fixed number in place of the random source, so
// amounts can be predicted and two draws compared. One test reads the sample's words entry by
// entry; the other renders two draws to PDF and compares their extracted text with amounts and
// dates masked. As the words depend on preferences, SetUp installs the defaults and TearDown
// restores the shared SharedLibrary::Pref.
class SampleInvoice : public ::testing::Test {
protected:
  void SetUp() override {
    saved_ = SharedLibrary::Pref;
    auto prefs = std::make_shared<Prefs>();
    prefs->SetDefaultPreferences();
    SharedLibrary::Pref = prefs;
  }
  void TearDown() override { SharedLibrary::Pref = saved_; }

  // The source returns r at each call, so every draw in one sample is the same number.
  // CalculateNewInvoice must run before the invoice is used, as it takes in the entries and
  // customer and works out the totals.
  static std::shared_ptr<Invoice> Sample(double r) {
    MockData data([r] { return r; });
    auto invoice = std::make_shared<Invoice>();
    invoice->CalculateNewInvoice(data.getEntries(), data.getCustomer(), false, 0);
    return invoice;
  }

  QTemporaryDir dir_;
  std::shared_ptr<Prefs> saved_;
  ScopedMessages messages_;
};

// Amounts and dates masked, the rest as drawn.
QString Masked(QString text) {
  // Takes an optional minus on either side of the dollar sign, thousands commas and exactly two
  // decimals, as in -$1,234.50. Times such as 3:00 have no decimal point and stay unmasked.
  text.replace(QRegularExpression(R"(-?\$?-?[\d,]*\.\d\d)"), "#amount");
  text.replace(QRegularExpression(R"(\d{1,2} [A-Z][a-z]{2} \d{4})"), "#date");
  return text;
}

}  // namespace

// The sample customer has no custom fields, so a custfield word empties its whole text, brackets
// included.
TEST_F(SampleInvoice, WordsOfTheSampleRecords) {
  TestInvoiceTemplate t;
  auto invoice = Sample(0.5);
  EXPECT_EQ(invoice->EntryCount, 3);
  t.NewInvoice(invoice);
  const struct {
    const char* text;
    const char* result;
  } customerCases[] = {
      {"custnbr", "123456789"},
      {"custbilladdr|custshipaddr", "1234 Street\nCityville, ST 12345|1234 Street\nCityville, ST 12345"},
      {"custbillday custbilleven custbillcel custbillfax", "555-555-5555 666-666-6666 777-777-7777 888-888-8888"},
      {"[custfield:Anything]", ""},
  };
  for (const auto& c : customerCases) EXPECT_EQ(t.ReplaceFieldData(c.text), c.result) << c.text;
  int rows = 0;
  // Moves the template's own current entry along the list until it is null. The row count is
  // checked afterwards, because an empty list would otherwise pass without a single comparison.
  for (; t.CurrEntry; t.CurrEntry = t.CurrEntry->NextPtr.get(), ++rows) {
    EXPECT_EQ(t.ReplaceFieldData("enttime|enthours|entminutes|entflatname|enthourname|entprodname|entprodsku"),
              "3:00|3|00|Work|Hourly Rate|My Product|123456");
    EXPECT_EQ(t.ReplaceFieldData("entdesc"), "Worked on the requested tasks for the customer");
    // Sample entries have no discount, sales representative or project, so these words stay as
    // typed.
    EXPECT_EQ(t.ReplaceFieldData("entdiscdesc entrepid entrepname projname projdue"),
              "entdiscdesc entrepid entrepname projname projdue");
    // Tax is 6 % of the drawn 50.00; the sample's final total also counts the flat amount (25.00),
    // and the line's entry total takes it, so the line adds up to what the invoice bills.
    EXPECT_EQ(t.ReplaceFieldData("enttotal|enttaxtotal"), "75.00|3.00");
    EXPECT_EQ(t.ReplaceFieldData("entdate"),
              SharedLibrary::ShortDateText(QDate::currentDate().addDays(-5)));
  }
  EXPECT_EQ(rows, 3);
}

// Draws near both ends of the range, 0.05 and 0.95, go through the same template.
TEST_F(SampleInvoice, RandomSourcesChangeOnlyAmountsAndDates) {
  const QString file = BuiltInInvoiceTemplates(dir_).front();
  QString texts[2];
  for (int i = 0; i < 2; ++i) {
    TestInvoiceTemplate t;
    ASSERT_TRUE(t.Load(file));
    const QString pdf = dir_.filePath(QString("sample%1.pdf").arg(i));
    t.RenderPdf(Sample(i == 0 ? 0.05 : 0.95), pdf);
    texts[i] = RunTool("pdftotext", {"-raw", pdf, "-"});
  }
  // The unmasked texts must differ first; otherwise the masked comparison would pass even if the
  // source had no effect.
  EXPECT_NE(texts[0], texts[1]);
  // Splitting into lines lets a failure point at the line that differs.
  EXPECT_EQ(Masked(texts[0]).split('\n'), Masked(texts[1]).split('\n'));
  // These two checks make sure that real content was extracted, with the description once for each
  // of the three entries.
  EXPECT_TRUE(texts[0].contains("Jane Sample"));
  EXPECT_EQ(texts[0].count("Worked on the requested tasks for the customer"), 3);
}
