// A sweep over the pages a person can set up, judged from outside: each template output (the
// built-in invoices and reports, the card report, the sample invoice and a template of a
// person's making) on five papers in both orientations, with the template's own page, margins
// of 0, margins below 0 and a page smaller than its content, over extreme data. Every surface
// is drawn; the PDFs alone decide: each word of the data on the page or the run naming what it
// could not print, no text's ink touching another's, the same words on paper and in the e-mail,
// and a second reader (mutool) reading the words as typed. Seeded and bounded: a fixed share
// of the combinations, every value of every dimension among them.
#include "tests/templates/InvoiceTestSupport.h"
#include "tests/templates/TemplateTestSupport.h"
#include "tests/templates/outputs/OutputTestSupport.h"

#include "app/BuiltInTemplates.h"
#include "app/GlobalVariables.h"
#include "app/Prefs.h"
#include "platform/PrintServices.h"
#include "records/Customer.h"
#include "records/Entry.h"
#include "records/Invoice.h"
#include "templates/MockData.h"
#include "templates/PageCheck.h"
#include "templates/outputs/EmailInvoiceTemplate.h"
#include "templates/outputs/PaperInvoiceTemplate.h"
#include "templates/outputs/PaperReportTemplate.h"
#include "templates/outputs/PreviewInvoiceTemplate.h"
#include "templates/outputs/PreviewReportTemplate.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QRegularExpression>
#include <array>
#include <functional>
#include <set>
#include <iostream>
#include <map>
#include <random>

namespace {

const QString kLongName = QStringLiteral("Northern Lighthouse Maintenance and Coastal Engineering Cooperative of Portsmouth");

struct Paper {
  const char* name;
  QPageSize size;
};

// How the template's own page is changed before it is drawn.
struct PageChange {
  const char* name;
  std::map<QString, QString> root;  // root attributes set
};

struct Output {
  const char* name;
  QString file;
  bool report;
  bool sample = false;                          // the editor's sample invoice, shown as a preview only
  QList<std::array<QString, 3>> parameters;     // a report's parameters
  std::function<std::unique_ptr<Record>()> rows;  // a report's rows, where it has no query
};

// The template text with the root's attributes replaced.
QByteArray Changed(QByteArray text, const PageChange& change) {
  static const QRegularExpression rootTag(QStringLiteral("<(invoicetemplate|reporttemplate)\\b[^>]*>"));
  QString xml = QString::fromUtf8(text);
  const QRegularExpressionMatch root = rootTag.match(xml);
  if (!root.hasMatch()) return text;
  QString tag = root.captured(0);
  for (const auto& [name, value] : change.root) {
    const QRegularExpression attribute(QStringLiteral("\\b%1=\"[^\"]*\"").arg(name));
    tag.replace(attribute, QStringLiteral("%1=\"%2\"").arg(name, value));
  }
  xml.replace(root.capturedStart(), root.capturedLength(), tag);
  return xml.toUtf8();
}

// The words a reader gives back, for comparing surfaces.
QStringList Words(const QString& text) {
  QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
  words.sort();
  return words;
}

// The text without its blanks.
QString Squeezed(QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s+"))); }

// Two words of a page whose ink touches: their boxes share columns and rows, and no pixel row
// between their tops and bottoms is free of ink across the columns they share.
QStringList InkTouching(const std::vector<PdfWord>& words, const QImage& page, double scale) {
  QStringList touching;
  for (size_t i = 0; i < words.size(); ++i) {
    for (size_t j = i + 1; j < words.size(); ++j) {
      const QRectF a = words[i].box, b = words[j].box;
      const QRectF shared = a.intersected(b);
      if (shared.width() < 1 || shared.height() < 1) continue;
      const int left = int(std::ceil(shared.left() * scale)), right = int(std::floor(shared.right() * scale));
      const int top = int(std::floor(std::max(a.top(), b.top()) * scale));
      const int bottom = int(std::ceil(std::min(a.bottom(), b.bottom()) * scale));
      bool free = false;
      for (int y = top; y <= bottom && !free; ++y) {
        if (y < 0 || y >= page.height()) continue;
        bool inked = false;
        for (int x = std::max(0, left); x <= std::min(page.width() - 1, right) && !inked; ++x) {
          inked = qGray(page.pixel(x, y)) < 160;
        }
        free = !inked;
      }
      if (!free) touching << words[i].text + QStringLiteral(" / ") + words[j].text;
    }
  }
  return touching;
}

class PageSweep : public PaperTest {
protected:
  void SetUp() override {
    PaperTest::SetUp();
    SharedLibrary::Pref->UpdatePreference("email", "billing@business.example");
    GlobalVariables::TempPDFInvoices = dir.filePath("PDFInvoices");
    QDir().mkpath(GlobalVariables::TempPDFInvoices);
  }
  void TearDown() override {
    GlobalVariables::TempPDFInvoices.clear();
    PaperTest::TearDown();
  }
};

// The extreme invoice: a name of 80 characters, entries whose descriptions wrap, amounts of
// eight figures.
std::shared_ptr<Invoice> ExtremeInvoice() {
  QStringList descriptions;
  for (int i = 1; i <= 24; ++i) {
    descriptions << (i % 6 == 0 ? QStringLiteral("Survey of the harbour wall and the breakwater between the north pier and "
                                                 "the lighthouse, with soundings, item %1")
                                      .arg(i)
                                : QStringLiteral("Inspection item %1").arg(i));
  }
  auto invoice = MakeInvoice(descriptions);
  invoice->Cust->CustomerName = kLongName;
  for (Entry* e = invoice->EntryHeadPtr.get(); e; e = e->NextPtr.get()) e->FinalTotal = 4166666.66;
  invoice->TotalCurrent = invoice->TotalSub = invoice->TotalFinal = 99999999.84;
  return invoice;
}

TEST_F(PageSweep, EveryOutputOnEveryPaperPrintsItsDataWholeOrNamesIt) {
  Sqlite(QStringLiteral("INSERT INTO customer (customer_id, customer_name, current_balance, active_flg) VALUES "
                        "('C-2026-000000000001', '%1', 99999999.99, 'Y'), ('HE', 'Harbour Engineering', -99999999.99, 'Y'), "
                        "('AR', 'Arbour Ltd', 0.01, 'Y');"
                        "INSERT INTO entry (customer_id, entry_date, payment_rcvd_flg, payment_rcvd_amt) VALUES "
                        "('C-2026-000000000001', '2026 03 01 10 00 00', 'Y', 99999999.99), "
                        "('HE', '2026 03 02 10 00 00', 'Y', -99999999.99), ('AR', '2026 03 03 10 00 00', 'Y', 0.01);")
             .arg(kLongName));
  const QString year = QLocale().toString(QDate(2026, 1, 1), QLocale::LongFormat);
  const QString yearEnd = QLocale().toString(QDate(2026, 12, 31), QLocale::LongFormat);
  const QString user = QStringLiteral(
      R"(<invoicetemplate name="Mine" id="mine" width="540" height="720" topmargin="36" bottommargin="36" leftmargin="36" rightmargin="36">)"
      R"(<header left="0" width="540" height="60"><field top="0" left="0" width="540" height="20" color="0,0,0" font="arial" fontsize="18" bold="Y" italic="N" underline="N" oneline="N" align="left" value="custname"/>)"
      R"(<field top="30" left="340" width="200" height="12" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right" value="Page pagenbr of totpages"/></header>)"
      R"(<body left="0" width="540"><entry left="0" width="540" height="14"><field top="0" left="0" width="380" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="left" value="entdesc"/>)"
      R"(<field top="0" left="400" width="140" height="10" color="0,0,0" font="arial" fontsize="10" bold="N" italic="N" underline="N" oneline="N" align="right" value="enttotal"/></entry></body>)"
      R"(<summary left="0" width="540" height="40"><field top="10" left="300" width="240" height="12" color="0,0,0" font="arial" fontsize="12" bold="Y" italic="N" underline="N" oneline="N" align="right" value="TOTAL DUE: invtotal"/></summary>)"
      R"(<footer left="0" width="540" height="20"/></invoicetemplate>)");
  std::vector<Output> outputs;
  for (const char* folder : {"com.orlam.invoice.1", "com.orlam.invoice.2", "com.orlam.invoice.3"}) {
    outputs.push_back({folder, BuiltIn(folder), false});
  }
  outputs.push_back({"Accounts Receivable", BuiltIn("Accounts Receivable"), true,
                     false, {{"customer_name", "", "string"}, {"greater_than_balance", "-100000000", "number"}}});
  outputs.push_back({"Total Received", BuiltIn("Total Received"), true});
  outputs.push_back({"Total Received By Date", BuiltIn("Total Received By Date"), true, false,
                     {{"start_date", year, "date"}, {"end_date", yearEnd, "date"}}});
  outputs.push_back({"Credit Report", BuiltIn("Credit Report"), true, false, {}, [] {
                       std::vector<QStringList> rows;
                       for (int i = 0; i < 40; ++i) {
                         rows.push_back({"fldCustomerName=" + (i % 5 ? QStringLiteral("Card Customer %1").arg(i) : kLongName),
                                         QStringLiteral("fldCustomerID=C%1").arg(i), QStringLiteral("fldIntInvoiceNbr=%1").arg(9990000 + i),
                                         "fldCreditCardType=MasterCard", "fldCreditCardName=Card Holder",
                                         "fldCreditCardNbr=XXXX-XXXX-XXXX-1234", "fldCreditCardExp=12/2030",
                                         "fldCurAmountDue=99999999.99"});
                       }
                       return Rows(rows);
                     }});
  outputs.push_back({"sample invoice", BuiltIn("com.orlam.invoice.1"), false, true});
  outputs.push_back({"a template of a person's making", user, false});
  for (const Output& o : outputs) ASSERT_FALSE(o.file.isEmpty()) << o.name;

  const Paper papers[] = {{"Letter", QPageSize(QPageSize::Letter)},
                          {"A4", QPageSize(QPageSize::A4)},
                          {"Legal", QPageSize(QPageSize::Legal)},
                          {"Monarch envelope", QPageSize(QPageSize::EnvelopeMonarch)},
                          {"3 by 5 in", QPageSize(QSizeF(216, 360), QPageSize::Point, QString(), QPageSize::ExactMatch)}};
  const QPageLayout::Orientation orientations[] = {QPageLayout::Portrait, QPageLayout::Landscape};
  const PageChange changes[] = {
      {"its own page", {}},
      {"margins of 0", {{"topmargin", "0"}, {"bottommargin", "0"}, {"leftmargin", "0"}, {"rightmargin", "0"}}},
      {"margins below 0", {{"topmargin", "-18"}, {"leftmargin", "-18"}}},
      {"a page smaller than its content", {{"width", "300"}, {"height", "400"}}},
  };

  // Every output on every paper in both orientations, each with two of the page changes drawn
  // from the seed, so that every output meets every paper and, over the outputs, every change.
  std::mt19937 random(112);
  struct Combination {
    size_t output, paper, orientation, change;
  };
  std::vector<Combination> combinations;
  for (size_t o = 0; o < outputs.size(); ++o) {
    for (size_t p = 0; p < std::size(papers); ++p) {
      for (size_t r = 0; r < std::size(orientations); ++r) {
        const size_t first = random() % std::size(changes);
        const size_t second = (first + 1 + random() % (std::size(changes) - 1)) % std::size(changes);
        for (const size_t change : {first, second}) combinations.push_back({o, p, r, change});
      }
    }
  }
  int judged = 0, drawn = 0;
  QStringList findings;
  std::map<QString, int> named;
  std::set<QString> coveredOutputs, coveredPapers, coveredChanges;
  for (const Combination& c : combinations) {
    const Output& output = outputs[c.output];
    const Paper& paper = papers[c.paper];
    const PageChange& change = changes[c.change];
    const QString what = QStringLiteral("%1 on %2 %3 with %4")
                             .arg(QLatin1String(output.name), QLatin1String(paper.name),
                                  c.orientation ? QStringLiteral("landscape") : QStringLiteral("portrait"),
                                  QLatin1String(change.name));
    SCOPED_TRACE(what.toStdString());
    coveredOutputs.insert(output.name);
    coveredPapers.insert(QLatin1String(paper.name) + QLatin1String(c.orientation ? " landscape" : " portrait"));
    coveredChanges.insert(change.name);
    const QString file = WriteTemplate(templates, QStringLiteral("t%1").arg(drawn++), Changed(output.file.toUtf8(), change));
    platform::PrinterSetup setup;
    setup.Layout = QPageLayout(paper.size, orientations[c.orientation], QMarginsF(9, 9, 9, 9), QPageLayout::Point);
    SharedLibrary::Pref->UpdatePreference(output.report ? "report page setup" : "invoice page setup", setup.SetupString());

    // Paper (or, for the sample, the preview alone), then the e-mail for invoices.
    QStringList paperNamed, previewNamed;
    std::vector<QImage> previewPages;
    const auto invoice = output.sample ? [] {
      MockData sample;
      auto mock = std::make_shared<Invoice>();
      mock->CalculateNewInvoice(sample.getEntries(), sample.getCustomer(), false, 0);
      return mock;
    }()
                                       : ExtremeInvoice();
    QFile::remove(printed);
    if (output.report) {
      PaperReportTemplate report;
      ASSERT_TRUE(report.Load(file));
      for (const auto& p : output.parameters) report.AddParameter(p[0], p[1], p[2]);
      report.NewJob();
      ASSERT_TRUE(output.rows ? report.NewReport(output.rows()) : report.NewReport());
      report.Print();
      report.EndReport();
      report.EndJob();
      paperNamed = report.MissingTextLines();
      PreviewReportTemplate preview;
      ASSERT_TRUE(preview.Load(file));
      for (const auto& p : output.parameters) preview.AddParameter(p[0], p[1], p[2]);
      preview.NewJob();
      ASSERT_TRUE(output.rows ? preview.NewReport(output.rows()) : preview.NewReport());
      preview.Print();
      preview.EndReport();
      preview.EndJob();
      previewNamed = preview.MissingTextLines();
      previewPages = preview.GetPages();
    } else {
      if (!output.sample) {
        PaperInvoiceTemplate sheet;
        ASSERT_TRUE(sheet.Load(file));
        sheet.NewJob();
        ASSERT_TRUE(sheet.NewInvoice(invoice));
        sheet.Print();
        sheet.EndInvoice();
        sheet.EndJob();
        paperNamed = sheet.MissingTextLines();
      }
      PreviewInvoiceTemplate preview;
      ASSERT_TRUE(preview.Load(file));
      preview.NewJob();
      ASSERT_TRUE(preview.NewInvoice(invoice));
      preview.Print();
      preview.EndInvoice();
      preview.EndJob();
      previewNamed = preview.MissingTextLines();
      previewPages = preview.GetPages();
    }
    ASSERT_FALSE(previewPages.empty());
    // The preview names what paper names (the sample has no paper).
    if (!output.sample) EXPECT_EQ(previewNamed, paperNamed);
    const QStringList& runNamed = output.sample ? previewNamed : paperNamed;
    // The census counts what was named by its kind.
    for (const QString& line : runNamed) {
      const char* kind = line.startsWith("The template's page (")                        ? "page fitted to the paper"
                         : line.contains("longer than its room")                          ? "text cut with \"\u2026\""
                         : line.contains("too small to show")                             ? "figure too large for its field"
                         : line.contains("below the paper's lower edge")                  ? "letters below the paper"
                         : line.contains("no font on this computer")                      ? "characters without a font"
                         : line.contains("too narrow to scan")                            ? "barcode narrowed by the fit"
                                                                                         : "something off the page";
      ++named[QString::fromUtf8(kind)];
    }

    QString mailed;
    QStringList mailNamed;
    if (!output.report) {
      EmailInvoiceTemplate email;
      ASSERT_TRUE(email.Load(file));
      mailed = dir.filePath(QStringLiteral("mailed%1.pdf").arg(judged));
      ASSERT_NO_FATAL_FAILURE(MailedPdf(email, invoice, mailed));
      mailNamed = email.MissingTextLines();
      email.EndJob();
      // The e-mail names what the run names, but for how paper held the page and the bars it
      // shrank with it.
      QStringList expected = runNamed;
      expected.removeIf([](const QString& line) {
        return line.startsWith("The template's page (") || line.contains("too narrow to scan");
      });
      // Letters below the template's own lower edge are the e-mail's alone: paper's margin holds them.
      mailNamed.removeIf([](const QString& line) { return line.contains("below the paper's lower edge"); });
      expected.removeIf([](const QString& line) { return line.contains("below the paper's lower edge"); });
      EXPECT_EQ(mailNamed, expected);
    }

    // The PDFs judged: paper's (the e-mail's for the sample's stand-in) and the e-mail's.
    QStringList pdfs;
    if (!output.sample) pdfs << printed;
    if (!mailed.isEmpty()) pdfs << mailed;
    QStringList texts;
    for (const QString& pdf : pdfs) {
      ++judged;
      const auto pages = PdfWords(pdf);
      ASSERT_FALSE(pages.empty());
      const QString prefix = dir.filePath(QStringLiteral("judged%1").arg(judged));
      // A point a pixel; finer where paper shrank the page, so its gaps between lines stay.
      const bool shrunk = pdf == printed && !runNamed.filter(QStringLiteral("of its size to fit")).isEmpty();
      const int dpi = shrunk ? 144 : 72;
      testsupport::RunTool("pdftoppm", {"-r", QString::number(dpi), "-gray", "-png", pdf, prefix});
      QStringList all, onPage;
      for (size_t p = 0; p < pages.size(); ++p) {
        const QImage picture(QStringLiteral("%1-%2.png").arg(prefix).arg(p + 1, pages.size() >= 10 ? 2 : 1, 10, QChar(u'0')));
        ASSERT_FALSE(picture.isNull()) << "page " << p + 1;
        for (const QString& pair : InkTouching(pages[p], picture.convertToFormat(QImage::Format_RGB32), dpi / 72.0)) {
          findings << what + QStringLiteral(", page %1: ink touching: ").arg(p + 1) + pair;
        }
        for (const PdfWord& w : pages[p]) {
          all << w.text;
          const QRectF sheet(0, 0, picture.width() * 72.0 / dpi, picture.height() * 72.0 / dpi);
          const bool on = sheet.adjusted(-1, -1, 1, 1).contains(w.box);
          if (on) onPage << w.text;
          if (!on) {
            // Off its page: only where the run named why.
            if (runNamed.isEmpty()) findings << what + QStringLiteral(": \"%1\" off page %2 unnamed").arg(w.text).arg(p + 1);
          }
        }
      }
      const QString text = all.join(u' ');
      texts << text;
      // The data's words on the page, or the run says what it could not print.
      QStringList expected;
      if (output.report) {
        expected << QStringLiteral("99,999,999.99");
      } else if (output.sample) {
        expected << invoice->Cust->CustomerName.split(u' ', Qt::SkipEmptyParts);
      } else {
        expected << QStringLiteral("Inspection") << QStringLiteral("99,999,999.84");
      }
      for (const QString& word : expected) {
        if (!text.contains(word) && runNamed.isEmpty()) findings << what + QStringLiteral(": \"%1\" missing, unnamed").arg(word);
      }
      if (!text.contains(QStringLiteral("\u2026")) && runNamed.filter(QStringLiteral("\u2026")).size() > 0) {
        // Named as cut with "…", and so it shows.
        findings << what + QStringLiteral(": a cut is named but no \"…\" is printed");
      }
      // A second reader reads the same words.
      const QString second = testsupport::RunTool("mutool", {"draw", "-q", "-F", "txt", "-o", "-", pdf});
      // Compared as the letters run, blanks aside: the two readers may part words differently
      // where the page was shrunk to its paper.
      const QString squeezed = Squeezed(second);
      QStringList lost;
      // Of the words on the page: a reader may leave out what lies past its edge.
      for (const QString& word : onPage) {
        if (word.contains(QRegularExpression(QStringLiteral("^[A-Za-z0-9.,:$-]+$"))) && !squeezed.contains(word)) lost << word;
      }
      if (!lost.isEmpty()) findings << what + QStringLiteral(": mutool does not read: ") + lost.mid(0, 5).join(u' ');
    }
    // The same words on paper and in the e-mail (as the letters run: a page shrunk to its
    // paper may part its words otherwise), unless the template puts something off its page,
    // which the run names and which each surface cuts at its own edge.
    Template loaded;
    ASSERT_TRUE(loaded.Load(file));
    const bool offPage = !PageCheck::OffPage(loaded).empty();
    if (texts.size() == 2 && !offPage) {
      for (int one = 0; one < 2; ++one) {
        const QString other = Squeezed(texts[1 - one]);
        QStringList only;
        for (const QString& w : Words(texts[one])) {
          if (w.contains(QRegularExpression(QStringLiteral("^[A-Za-z0-9.,:$-]+$"))) && !other.contains(w)) only << w;
        }
        if (!only.isEmpty()) {
          findings << what + (one ? QStringLiteral(": only in the e-mail: ") : QStringLiteral(": only on paper: ")) +
                          only.mid(0, 8).join(u' ');
        }
      }
    }
    // The preview shows the same rows inked as paper, where paper shows the template's page as it is.
    if (!output.sample && runNamed.filter("The template's page (").isEmpty() && !pdfs.isEmpty()) {
      const QString prefix = dir.filePath(QStringLiteral("compared%1").arg(judged));
      testsupport::RunTool("pdftoppm", {"-r", "72", "-png", pdfs[0], prefix});
      for (size_t p = 0; p < previewPages.size(); ++p) {
        const QImage paperPage(QStringLiteral("%1-%2.png").arg(prefix).arg(p + 1, previewPages.size() >= 10 ? 2 : 1, 10, QChar(u'0')));
        if (paperPage.size() != previewPages[p].size()) continue;  // the paper is larger than the page
        if (!InkedOnlyIn(InkedRows(previewPages[p]), InkedRows(paperPage)).isEmpty()) {
          findings << what + QStringLiteral(", page %1: the preview inks rows paper does not").arg(p + 1);
        }
      }
    }
  }
  std::cout << "[  CENSUS  ] outputs " << coveredOutputs.size() << " of " << outputs.size() << ", papers and orientations "
            << coveredPapers.size() << " of " << std::size(papers) * 2 << ", page setups " << coveredChanges.size()
            << " of " << std::size(changes) << ", combinations " << combinations.size() << ", PDFs judged " << judged
            << ", findings " << findings.size() << std::endl;
  for (const auto& [kind, count] : named) std::cout << "[  NAMED   ] " << kind.toStdString() << ": " << count << " lines" << std::endl;
  EXPECT_EQ(coveredOutputs.size(), outputs.size());
  EXPECT_EQ(coveredPapers.size(), std::size(papers) * 2);
  EXPECT_EQ(coveredChanges.size(), std::size(changes));
  EXPECT_EQ(findings, QStringList()) << findings.join('\n').toStdString();
}

}  // namespace
