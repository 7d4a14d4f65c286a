// Invoices laid out over pages: how many pages, which sections each page gets, and that every
// row is drawn inside the content area. pdftotext judges the drawn PDF.
#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "records/Entry.h"
#include "records/Invoice.h"
#include "tests/templates/InvoiceTestSupport.h"
#include "tests/templates/TemplateTestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

QStringList Rows(int count, const QString& filler = {}) {
  QStringList rows;
  for (int i = 1; i <= count; ++i) rows << QStringLiteral("R%1").arg(i, 2, 10, QLatin1Char('0')) + filler;
  return rows;
}

// The row names ("R01" ...) on a page.
QStringList RowsOn(const std::vector<PdfWord>& page) {
  QStringList rows;
  static const QRegularExpression row(QStringLiteral("^R\\d\\d$"));
  for (const PdfWord& w : page) {
    if (row.match(w.text).hasMatch()) rows << w.text;
  }
  return rows;
}

class InvoiceLayout : public ::testing::Test {
protected:
  void SetUp() override {
    saved_ = SharedLibrary::Pref;
    auto prefs = std::make_shared<Prefs>();
    prefs->SetDefaultPreferences();
    SharedLibrary::Pref = prefs;
    invoice1_ = BuiltInInvoiceTemplates(dir_).front();
  }
  void TearDown() override { SharedLibrary::Pref = saved_; }

  QString Pdf() const { return dir_.filePath("out.pdf"); }

  QTemporaryDir dir_;
  QString invoice1_;
  std::shared_ptr<Prefs> saved_;
  ScopedMessages messages_;
};

// All six sections, each showing its name; rows 20 high on pages 300 high.
QByteArray SixSections(const QStringList& without) {
  struct Section {
    const char* name;
    int height;
  };
  const Section sections[] = {{"header", 50}, {"subheader", 20}, {"body", 0}, {"summary", 40}, {"footer", 20}, {"remit", 60}};
  QByteArray text = R"(<invoicetemplate name="Six" width="300" height="300" topmargin="18" bottommargin="18" leftmargin="18" rightmargin="18">)";
  for (const Section& s : sections) {
    if (without.contains(QLatin1String(s.name))) continue;
    if (QByteArray(s.name) == "body") {
      text += R"(<body left="0" width="300"><entry left="0" width="300" height="20">)"
              R"(<field top="0" left="0" width="100" height="10" font="arial" fontsize="10" value="entdesc"/></entry></body>)";
      continue;
    }
    text += QStringLiteral(R"(<%1 left="0" width="300" height="%2"><field top="0" left="150" width="140" height="10" font="arial" fontsize="10" value="%3"/></%1>)")
                .arg(QLatin1String(s.name)).arg(s.height).arg(QString::fromLatin1(s.name).toUpper()).toUtf8();
  }
  return text + "</invoicetemplate>";
}

const QStringList kSectionNames = {"HEADER", "SUBHEADER", "SUMMARY", "FOOTER", "REMIT"};

}  // namespace

TEST_F(InvoiceLayout, PageCountsOfTheBuiltInInvoice) {
  const struct {
    int rows;
    int pages;
  } cases[] = {{0, 1}, {18, 1}, {19, 2}, {64, 2}, {65, 3}};
  for (const auto& c : cases) {
    TestInvoiceTemplate t;
    ASSERT_TRUE(t.Load(invoice1_));
    t.StartPdf(MakeInvoice(Rows(c.rows)));
    EXPECT_EQ(t.PagesNeeded, c.pages) << c.rows << " rows";
    EXPECT_EQ(t.CurrEntry, c.rows ? t.CurrEntry : nullptr);
    EXPECT_EQ(t.CurrEntriesPrinted, 0) << "the dry run leaves the counters as it found them";
  }
}

TEST_F(InvoiceLayout, NineteenRowsFitPageOneAndTheTotalsGoToPageTwo) {
  TestInvoiceTemplate t;
  ASSERT_TRUE(t.Load(invoice1_));
  t.RenderPdf(MakeInvoice(Rows(19)), Pdf());
  const auto pages = PdfWords(Pdf());
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(RowsOn(pages[0]), Rows(19));
  EXPECT_TRUE(RowsOn(pages[1]).isEmpty());
  EXPECT_FALSE(PageText(pages[0]).contains("TOTAL DUE:"));
  EXPECT_TRUE(PageText(pages[1]).contains("TOTAL DUE:"));
  EXPECT_TRUE(PageText(pages[1]).contains("Please remove below"));
  EXPECT_TRUE(PageText(pages[0]).contains("Page: 1 of 2"));
  EXPECT_EQ(t.CurrEntriesPrinted, 19);
}

// Rows whose text wraps need more room than the estimate gives them; none is lost.
TEST_F(InvoiceLayout, WrappedRowsAreAllDrawnOnTheExtraPage) {
  TestInvoiceTemplate t;
  ASSERT_TRUE(t.Load(invoice1_));
  const QString filler =
      " worked on the requested tasks for the customer and wrote the report that goes with them, reviewed twice";
  t.RenderPdf(MakeInvoice(Rows(18, filler)), Pdf());
  const auto pages = PdfWords(Pdf());
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(RowsOn(pages[0]) + RowsOn(pages[1]), Rows(18));
  EXPECT_TRUE(PageText(pages[0]).contains("Page: 1 of 2"));
  EXPECT_EQ(t.CurrEntriesPrinted, 18);
}

// A row no page's body could hold goes on over the next pages: every line of it is drawn once,
// in order, none over the page's other text or off the paper, and the rows after it follow.
TEST_F(InvoiceLayout, ARowTallerThanAnyBodyGoesOnOverTheNextPages) {
  TestInvoiceTemplate t;
  ASSERT_TRUE(t.Load(invoice1_));
  QStringList rows = Rows(3);
  QStringList numbered;
  for (int i = 0; i < 200; ++i) numbered << QStringLiteral("line%1").arg(i, 3, 10, QChar(u'0'));
  rows[1] += "\n" + numbered.join("\n");
  t.RenderPdf(MakeInvoice(rows), Pdf());
  const auto pages = PdfWords(Pdf());
  ASSERT_GE(pages.size(), 3u) << "200 lines take more than two pages";
  QStringList placed, lines;
  for (size_t p = 0; p < pages.size(); ++p) {
    const auto& page = pages[p];
    placed += RowsOn(page);
    for (const PdfWord& w : page) {
      if (w.text.startsWith("line")) lines << w.text;
      EXPECT_FALSE(w.text.contains(QChar(0x2026))) << "nothing is cut";
      EXPECT_GE(w.box.top(), 0) << w.text.toStdString();
      EXPECT_LE(w.box.bottom(), 792) << w.text.toStdString() << " on page " << p + 1;
    }
    // No word of the row is printed over another word of the page.
    for (size_t i = 0; i < page.size(); ++i) {
      for (size_t j = i + 1; j < page.size(); ++j) {
        const QRectF both = page[i].box.intersected(page[j].box);
        EXPECT_LT(both.width() * both.height(), 0.3 * page[i].box.width() * page[i].box.height())
            << page[i].text.toStdString() << " over " << page[j].text.toStdString() << " on page " << p + 1;
      }
    }
  }
  EXPECT_EQ(placed, Rows(3)) << "every row, in order";
  EXPECT_EQ(lines, numbered) << "every line once, in order";
  EXPECT_TRUE(t.MissingTextLines().isEmpty()) << t.MissingTextLines().join('\n').toStdString();
  EXPECT_EQ(t.CurrEntriesPrinted, 3) << "a row going on over pages counts once";
}

TEST_F(InvoiceLayout, SectionsOfEachPageWithAllSixAndWithEachMissing) {
  const struct {
    const char* without;
    std::vector<const char*> pages;
  } cases[] = {
      {"", {"HEADER FOOTER", "SUBHEADER FOOTER", "SUBHEADER SUMMARY REMIT"}},
      {"header", {"FOOTER", "FOOTER", "SUMMARY REMIT"}},
      {"subheader", {"HEADER FOOTER", "HEADER FOOTER", "HEADER FOOTER", "HEADER SUMMARY REMIT"}},
      {"summary", {"HEADER FOOTER", "SUBHEADER FOOTER", "SUBHEADER REMIT"}},
      {"footer", {"HEADER", "SUBHEADER", "SUBHEADER SUMMARY REMIT"}},
      {"remit", {"HEADER FOOTER", "SUBHEADER FOOTER", "SUBHEADER SUMMARY FOOTER"}},
      {"body", {"HEADER SUMMARY REMIT"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.without);
    TestInvoiceTemplate t;
    ASSERT_TRUE(t.Load(WriteTemplate(dir_, "six", SixSections({c.without}))));
    t.RenderPdf(MakeInvoice(Rows(30)), Pdf());
    const auto pages = PdfWords(Pdf());
    ASSERT_EQ(pages.size(), c.pages.size());
    QStringList drawnRows;
    for (size_t i = 0; i < pages.size(); ++i) {
      QStringList sections;
      for (const PdfWord& w : pages[i]) {
        if (kSectionNames.contains(w.text)) sections << w.text;
        // The content area: 18 to 318 points from the paper's top.
        EXPECT_GE(w.box.top(), 18 - 0.5) << w.text.toStdString() << " on page " << i + 1;
        EXPECT_LE(w.box.bottom(), 318 + 0.5) << w.text.toStdString() << " on page " << i + 1;
      }
      EXPECT_EQ(sections.join(' '), c.pages[i]) << "page " << i + 1;
      drawnRows += RowsOn(pages[i]);
    }
    EXPECT_EQ(drawnRows, QByteArray(c.without) == "body" ? QStringList() : Rows(30));
  }
}

// Without a subheader the header repeats on every page; rows and footers stay on the paper.
TEST_F(InvoiceLayout, InvoiceOneWithoutSubheaderKeepsEverythingInsideTheContentArea) {
  QFile file(invoice1_);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QString text = QString::fromUtf8(file.readAll());
  text.remove(QRegularExpression("<Subheader.*</Subheader>", QRegularExpression::DotMatchesEverythingOption));
  TestInvoiceTemplate t;
  ASSERT_TRUE(t.Load(WriteTemplate(dir_, "nosub", text.toUtf8())));
  t.RenderPdf(MakeInvoice(Rows(99) << "R99"), Pdf());
  const auto pages = PdfWords(Pdf());
  QStringList drawnRows;
  for (size_t i = 0; i < pages.size(); ++i) {
    const QString pageText = PageText(pages[i]);
    EXPECT_TRUE(pageText.contains("INVOICE")) << "header on page " << i + 1;
    if (i + 1 < pages.size()) {
      EXPECT_TRUE(pageText.contains(QString("Page: %1 of %2").arg(i + 1).arg(pages.size())));
    }
    for (const PdfWord& w : pages[i]) {
      EXPECT_GE(w.box.top(), 18 - 0.5);
      EXPECT_LE(w.box.bottom(), 18 + 720 + 0.5) << w.text.toStdString() << " on page " << i + 1;
    }
    drawnRows += RowsOn(pages[i]);
  }
  EXPECT_EQ(drawnRows.size(), 100);
  EXPECT_TRUE(PageText(pages.back()).contains("TOTAL DUE:"));
}

// On every built-in invoice, a row after a description of several lines starts below that
// description's last line: no word of one row is drawn over a word of another; a figure beside
// words is drawn whole on one line.
TEST_F(InvoiceLayout, ARowAfterAWrappedDescriptionNeverOverlapsIt) {
  const QString description =
      "Replacement of the HVAC control system in the east wing, with commissioning, balancing and the "
      "operators' training on site W1015";
  for (const QString& path : BuiltInInvoiceTemplates(dir_)) {
    SCOPED_TRACE(path.toStdString());
    TestInvoiceTemplate t;
    ASSERT_TRUE(t.Load(path));
    t.RenderPdf(MakeInvoice({description, "Second", description, description, "Fifth",
                             "Settled with USD 1,234.56 against INV-000 00002 and INV-2026-000123 on 2026-03-02 "
                             "as agreed with the customer's accounts department"}),
                Pdf());
    int figures = 0;
    for (const auto& page : PdfWords(Pdf())) {
      // A figure beside words is drawn whole on one line: its parts share a baseline.
      for (size_t i = 0; i + 1 < page.size(); ++i) {
        if (page[i].text == "INV-000" && page[i + 1].text == "00002") {
          ++figures;
          EXPECT_NEAR(page[i].box.bottom(), page[i + 1].box.bottom(), 0.5) << "INV-000 00002 on one line";
        }
        if (page[i].text.startsWith("1,234") || page[i].text.startsWith("INV-2026")) {
          ++figures;
          EXPECT_TRUE(page[i].text == "1,234.56" || page[i].text == "INV-2026-000123") << page[i].text.toStdString();
        }
      }
      for (size_t i = 0; i < page.size(); ++i) {
        for (size_t j = i + 1; j < page.size(); ++j) {
          // A word's ink inside its box: a hair of the boxes' edges may touch.
          const QRectF a = page[i].box.adjusted(0.5, 0.5, -0.5, -0.5);
          const QRectF b = page[j].box.adjusted(0.5, 0.5, -0.5, -0.5);
          EXPECT_FALSE(a.intersects(b)) << page[i].text.toStdString() << " over " << page[j].text.toStdString();
        }
      }
    }
    EXPECT_EQ(figures, 3);
  }
}

// A font taller than its box (the editor sets them apart) is drawn smaller rather than over the
// element above it or off the top of the paper: a 200-point "Q" in a 10-point header box below
// the title, and 12-point descriptions in 10-point row boxes.
TEST_F(InvoiceLayout, AFontTallerThanItsBoxStaysBelowTheElementAboveAndOnThePaper) {
  const QByteArray tall = R"(<invoicetemplate width="576" height="756" topmargin="18" leftmargin="18" rightmargin="18" bottommargin="18">
      <header left="0" width="576" height="120">
      <field top="0" left="0" width="200" height="24" font="arial" fontsize="20" value="INVOICE"/>
      <field top="0" left="300" width="270" height="14" font="arial" fontsize="12" value="Harbour Plumbing"/>
      <field top="40" left="0" width="150" height="10" font="arial" fontsize="200" value="Q"/>
      <field top="2" left="200" width="90" height="6" font="arial" fontsize="40" value="Top"/>
      </header><body left="0" width="576"><entry left="0" width="576" height="12">
      <field top="0" left="0" width="300" height="10" font="arial" fontsize="12" value="entdesc"/>
      <field top="0" left="320" width="100" height="10" font="arial" fontsize="12" value="enttotal"/>
      </entry></body></invoicetemplate>)";
  TestInvoiceTemplate t;
  ASSERT_TRUE(t.Load(WriteTemplate(dir_, "tall", tall)));
  const QString wrapped = "Replacement of the HVAC control system in the east wing, with commissioning and balancing";
  t.RenderPdf(MakeInvoice({wrapped, "Second", wrapped, "Fourth"}), Pdf());
  const auto pages = PdfWords(Pdf());
  ASSERT_FALSE(pages.empty());
  QStringList seen;
  for (const PdfWord& word : pages[0]) {
    seen << word.text;
    EXPECT_GE(word.box.top(), -0.5) << word.text.toStdString() << " rises off the top of the paper";
  }
  for (const char* text : {"INVOICE", "Q", "Top", "Second", "Fourth"}) EXPECT_TRUE(seen.contains(text)) << text;
  for (size_t i = 0; i < pages[0].size(); ++i) {
    for (size_t j = i + 1; j < pages[0].size(); ++j) {
      const QRectF a = pages[0][i].box.adjusted(0.5, 0.5, -0.5, -0.5);
      const QRectF b = pages[0][j].box.adjusted(0.5, 0.5, -0.5, -0.5);
      EXPECT_FALSE(a.intersects(b)) << pages[0][i].text.toStdString() << " over " << pages[0][j].text.toStdString();
    }
  }
}

// A row is as high as its tallest field's lines at (height + 2) each, whatever ends the lines.
TEST_F(InvoiceLayout, RowHeightCountsLinesOfEveryLineEnd) {
  const struct {
    const char* description;
    int height;
  } cases[] = {{"", 14}, {"one", 14}, {"a\nb", 24}, {"a\r\nb", 24}, {"a\rb\rc", 36}};
  for (const auto& c : cases) {
    TestInvoiceTemplate t;
    ASSERT_TRUE(t.Load(invoice1_));
    t.StartPdf(MakeInvoice({c.description}));
    EXPECT_EQ(t.CalculateEntryHeight(t.FindNode("entry")), c.height) << c.description;
  }
  TestInvoiceTemplate t;
  EXPECT_EQ(t.CalculateEntryHeight(nullptr), 0);
}

TEST_F(InvoiceLayout, RowsAreNumberedFromOneAndWithoutABodyTheBottomFollowsTheTop) {
  const QByteArray rows = R"(<invoicetemplate width="300" height="300" topmargin="18" leftmargin="18">
      <body left="0" width="300"><entry left="0" width="300" height="20">
      <field top="0" left="0" width="100" height="10" value="No.currentry"/></entry></body></invoicetemplate>)";
  TestInvoiceTemplate t;
  ASSERT_TRUE(t.Load(WriteTemplate(dir_, "numbered", rows)));
  t.RenderPdf(MakeInvoice(Rows(3)), Pdf());
  EXPECT_EQ(PageText(PdfWords(Pdf()).at(0)), "No.1 No.2 No.3");

  TestInvoiceTemplate bodiless;
  ASSERT_TRUE(bodiless.Load(WriteTemplate(dir_, "six", SixSections({"body"}))));
  bodiless.RenderPdf(MakeInvoice(Rows(3)), Pdf());
  const auto page = PdfWords(Pdf()).at(0);
  ASSERT_EQ(page.size(), 3u);
  // The summary's field stands exactly the header's height (50) below the header's.
  EXPECT_EQ(page[1].text, "SUMMARY");
  EXPECT_NEAR(page[1].box.top() - page[0].box.top(), 50, 0.5);
}
