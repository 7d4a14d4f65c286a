// Printing after a run: the credit-card payment report, envelopes and labels, printed into PDF
// files that pdfinfo counts and pdftoppm renders (the printer surface writes text as outlines,
// so positions are judged from the ink of the rendered pages).
#include "tests/windows/invoicing/GenerateInvoicesFixture.h"

#include "app/BuiltInTemplates.h"
#include "platform/PrintServices.h"
#include "records/Customer.h"
#include "records/Invoice.h"
#include "templates/outputs/PaperInvoiceTemplate.h"
#include "templates/outputs/PaperReportTemplate.h"
#include "tests/templates/InvoiceTestSupport.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <iostream>
#include <tuple>

namespace {

// Envelope paper with margins, so that positions show whether they are the paper's.
QString EnvelopeSetup() {
  platform::PrinterSetup setup;
  setup.Layout = QPageLayout(QPageSize(QSizeF(684, 297), QPageSize::Point, QString(), QPageSize::ExactMatch),
                             QPageLayout::Portrait, QMarginsF(18, 24, 18, 24), QPageLayout::Point);
  return setup.SetupString();
}
QString LetterSetup() {
  platform::PrinterSetup setup;
  setup.Layout = QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(30, 40, 30, 40),
                             QPageLayout::Point);
  return setup.SetupString();
}

// The bounding box of the dark pixels inside the area; empty when the area is blank.
QRect Ink(const QImage& page, const QRect& area) {
  QRect box;
  const QRect inside = area.intersected(page.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) {
      if (qGray(page.pixel(x, y)) < 128) box = box.united(QRect(x, y, 1, 1));
    }
  }
  return box;
}

// Reads the rows a report renderer holds, for checking what a report was given.
struct ReportRows : PaperReportTemplate {
  static const Record* Head(ReportTemplate& report) { return (report.*(&ReportRows::HeadEntry)).get(); }
};

}  // namespace

class AfterRunPrinting : public GenerateInvoicesTest {
protected:
  void SetUp() override {
    GenerateInvoicesTest::SetUp();
    printed = out.filePath("printed.pdf");
    printer = std::make_shared<platform::PdfFilePrintService>(printed);
    pageSetup = std::make_shared<platform::ScriptedPageSetupService>();
    previousPrinter = platform::PrintService::Install(printer);
    previousPageSetup = platform::PageSetupService::Install(pageSetup);
    BuiltInTemplates::InstallTemplates(GlobalVariables::TabrixDataFolder);
    window = Open();
    ASSERT_TRUE(window);
  }
  void TearDown() override {
    platform::PrintService::Install(previousPrinter);
    platform::PageSetupService::Install(previousPageSetup);
    SharedLibrary::TestMode = false;
    GenerateInvoicesTest::TearDown();
  }

  QString Info(const QString& key) const {
    for (const QString& line : testsupport::RunTool("pdfinfo", {printed}).split('\n')) {
      if (line.startsWith(key + ":")) return line.mid(key.size() + 1).trimmed();
    }
    return {};
  }
  int Pages() const { return QFileInfo::exists(printed) ? Info("Pages").toInt() : 0; }
  // A page of the printed file at 72 dots per inch: one pixel per unit of the surface.
  QImage Page(int number) const {
    const QString prefix = out.filePath(QStringLiteral("page%1").arg(number));
    testsupport::RunTool("pdftoppm", {"-r", "72", "-png", "-singlefile", "-f", QString::number(number), "-l",
                                      QString::number(number), printed, prefix});
    return QImage(prefix + ".png").convertToFormat(QImage::Format_RGB32);
  }

  // An invoice of the run whose customer is auto-billed (flag as given) with that amount due.
  static std::shared_ptr<Invoice> AutoBilled(const QString& flag, const QString& name, const QString& card,
                                             int number, double due) {
    auto invoice = MakeInvoice({"Work"});
    invoice->InvoiceID = number;
    invoice->TotalPreCredit = due;
    Customer& c = *invoice->Cust;
    c.AutoBillCredit = flag;
    c.CustomerName = name;
    c.CustomerID = name.left(3).toUpper();
    c.CreditCardNbr = card;
    c.CreditCardName = name + " Holder";
    c.CreditCardExp = "12/29";
    c.CreditCardType = "Visa";
    return invoice;
  }

  // The run's end of the report: the invoices' job ends, then the report's.
  void EndRun(PaperInvoiceTemplate* paper) {
    if (paper) paper->EndJob();
    if (window->TemplateCreditReport) window->TemplateCreditReport->EndJob();
    window->TemplateCreditReport.reset();
  }

  void AddRow(const QString& customerID) {
    const int row = window->lstCustomersToPrint()->AddRow(customerID);
    window->lstCustomersToPrint()->SetCell(row, 1, "PAPER");
    window->lstCustomersToPrint()->SetCell(row, 3, customerID);
  }
  void AddContact(const QString& customer, const QString& description, int type, const QString& address) {
    Sqlite(QStringLiteral("INSERT INTO contact(customer_id, contact_desc, address_type, address) "
                          "VALUES('%1', '%2', %3, '%4')")
               .arg(customer, description)
               .arg(type)
               .arg(address));
  }

  QTemporaryDir out;
  QString printed;
  GenerateInvoices* window = nullptr;
  std::shared_ptr<platform::PdfFilePrintService> printer;
  std::shared_ptr<platform::ScriptedPageSetupService> pageSetup;
  std::shared_ptr<platform::PrintService> previousPrinter;
  std::shared_ptr<platform::PageSetupService> previousPageSetup;
};

// ---- The credit-card payment report ----

TEST_F(AfterRunPrinting, TheReportListsTheAutoBilledInvoicesOnANewPageOfThePaperJob) {
  SharedLibrary::TestMode = true;  // debug mode: the log must stay free of card data
  prefs->UpdatePreference("invoice page setup", LetterSetup());
  PaperInvoiceTemplate paper;
  ASSERT_TRUE(paper.Load(GlobalVariables::TabrixDataFolder + "/Templates/Invoice/com.orlam.invoice.1/template.xml"));
  paper.NewJob();
  auto onPaper = MakeInvoice({"Printed work"});
  ASSERT_TRUE(paper.NewInvoice(onPaper));
  paper.Print();
  paper.EndInvoice();

  window->NewInvoices = {AutoBilled("y", "Zeta Corp", "4111222233334444", 42, 1234.5), onPaper,
                         AutoBilled("Y", "Alpha Inc", "5500000000000004", 43, 0)};
  window->CreateInvoiceCreditReport(paper.GetGraphics(), paper.GetPageSetup());
  ASSERT_TRUE(window->TemplateCreditReport);
  // The report was given one row per auto-billed invoice, in the run's order (the rows drawn
  // are released as the report prints; the renderer keeps the chain's head).
  QStringList rows;
  for (const Record* r = ReportRows::Head(*window->TemplateCreditReport); r; r = r->NextPtr.get()) {
    QStringList fields;
    // Field names in the order set, each with its value's type: "#" integer, "~" double.
    for (const QString& name : r->GetAllFieldNames()) {
      const platform::Variant value = r->GetFieldValue(name);
      const auto type = value.GetType();
      fields << name + (type == platform::Variant::Type::Integer ? "=#"
                        : type == platform::Variant::Type::Double ? "=~"
                        : type == platform::Variant::Type::Text   ? "="
                                                                  : "=?") +
                    value.StringValue();
    }
    rows << fields.join(u'|');
  }
  EndRun(&paper);

  EXPECT_EQ(rows, QStringList({"fldCustomerID=ZET|fldCustomerName=Zeta Corp|fldCreditCardNbr=4111222233334444|"
                                 "fldCreditCardName=Zeta Corp Holder|fldCreditCardExp=12/29|fldCreditCardType=Visa|"
                                 "fldIntInvoiceNbr=#42|fldCurAmountDue=~1234.5",
                                 "fldCustomerID=ALP|fldCustomerName=Alpha Inc|fldCreditCardNbr=5500000000000004|"
                                 "fldCreditCardName=Alpha Inc Holder|fldCreditCardExp=12/29|fldCreditCardType=Visa|"
                                 "fldIntInvoiceNbr=#43|fldCurAmountDue=~0"}));
  // One print job: the invoice's page, then the report on a page of its own.
  EXPECT_EQ(printer->Opened, 1);
  EXPECT_EQ(pageSetup->Shown, 0);
  ASSERT_EQ(Pages(), 2);
  EXPECT_FALSE(Ink(Page(2), QRect(0, 0, 612, 100)).isEmpty());
  EXPECT_TRUE(Shown().isEmpty());
  const QString log = DebugLog();
  EXPECT_FALSE(log.isEmpty());
  EXPECT_FALSE(log.contains("4111222233334444"));
  EXPECT_FALSE(log.contains("5500000000000004"));
}

TEST_F(AfterRunPrinting, WithoutPaperInvoicesTheReportIsAJobOfItsOwn) {
  struct Case {
    const char* name;
    bool setupStored;
    bool cancelPrint;
    int pages;
    int setupDialogs;
  };
  for (const Case c : {Case{"setup asked while none is stored", false, false, 1, 1},
                       Case{"stored setup used without dialog", true, false, 1, 0},
                       Case{"print dialog cancelled", true, true, 0, 0}}) {
    SCOPED_TRACE(c.name);
    QFile::remove(printed);
    pageSetup->Shown = 0;
    pageSetup->ChosenSetup = LetterSetup();
    prefs->UpdatePreference("report page setup", c.setupStored ? LetterSetup() : QString());
    printer->Cancel = c.cancelPrint;
    window->NewInvoices = {AutoBilled("Y", "Zeta Corp", "4111222233334444", 42, 10)};
    window->CreateInvoiceCreditReport(nullptr, nullptr);
    EndRun(nullptr);
    EXPECT_EQ(Pages(), c.pages);
    EXPECT_EQ(pageSetup->Shown, c.setupDialogs);
    EXPECT_EQ(Pref("report page setup"), LetterSetup());
  }
  EXPECT_TRUE(Shown().isEmpty());
}

TEST_F(AfterRunPrinting, ARunWithoutAutoBilledInvoicesPrintsNoReport) {
  QDir(GlobalVariables::TabrixDataFolder + "/Templates/Other/Credit Report").removeRecursively();
  window->NewInvoices = {MakeInvoice({"Work"}), AutoBilled("N", "Zeta Corp", "4111222233334444", 42, 10)};
  window->CreateInvoiceCreditReport(nullptr, nullptr);
  EXPECT_EQ(window->TemplateCreditReport, nullptr);
  EXPECT_EQ(printer->Opened, 0);
  EXPECT_TRUE(Shown().isEmpty()) << "no template is looked for";
}

TEST_F(AfterRunPrinting, AMissingOrBrokenTemplateIsReportedAndPrintsNothing) {
  const QString file = GlobalVariables::TabrixDataFolder + "/Templates/Other/Credit Report/template.xml";
  const QString missing = QStringLiteral("Could not find the template file to load.\n"
                                         "Please re-install the credit report template at: ") +
                          QFileInfo(file).absoluteFilePath();
  const QString notGenerated = "Credit report could not be generated in this run.";
  struct Case {
    const char* name;
    std::function<void()> damage;
    QStringList shown;
  };
  const std::vector<Case> cases = {
      {"file removed", [&] { QFile::remove(file); }, {missing, notGenerated}},
      {"folders removed", [&] { QDir(GlobalVariables::TabrixDataFolder + "/Templates/Other").removeRecursively(); },
       {missing, notGenerated}},
      {"not well-formed",
       [&] {
         QDir().mkpath(QFileInfo(file).path());
         WriteFile(file, QByteArray("<reporttemplate name=\"cut off"));
       },
       {"Could not load the template file, it seems to be invalid.", notGenerated}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.damage();
    messages->shown.clear();
    window->NewInvoices = {AutoBilled("Y", "Zeta Corp", "4111222233334444", 42, 10)};
    window->CreateInvoiceCreditReport(nullptr, nullptr);
    EXPECT_EQ(window->TemplateCreditReport, nullptr);
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(printer->Opened, 0);
    EXPECT_FALSE(QFileInfo::exists(printed));
  }
}

// ---- Envelopes and labels ----

// Envelopes and labels the disk does not take are said as not printed, with the disk's words.
TEST_F(AfterRunPrinting, EnvelopesOrLabelsThatDoNotGoOutAreSaid) {
  prefs->UpdatePreference("envelope page setup", EnvelopeSetup());
  prefs->UpdatePreference("label page setup", LetterSetup());
  AddCustomer("Paper Customer", "P1", 0);
  AddRow("P1");
  printer->Path = "/dev/full";
  window->PrintEnvelopes();
  window->PrintLabels();
  const QString why = "\nNot printed: the file \"/dev/full\" could not be written whole (No space left on device).";
  EXPECT_EQ(Shown(), QStringList({"The envelopes were not printed." + why, "The labels were not printed." + why}));
}

TEST_F(AfterRunPrinting, OneEnvelopePerRowWithTheAddressCentredOnThePaper) {
  prefs->UpdatePreference("envelope page setup", EnvelopeSetup());
  prefs->UpdatePreference("business name", "Sender Works");
  prefs->UpdatePreference("address", "1 Sender Road\nSendertown");
  AddCustomer("Paper Customer", "P1", 0);
  AddContact("P1", "a office", 1, "11 Both Street\nFirsttown");
  AddContact("P1", "b billing", 3, "22 Billing Avenue Extended\nSecondtown");
  AddContact("P1", "c shipping", 2, "33 Shipping Lane");
  AddCustomer("Mailed Customer", "E1", 0, "CREDITDEBIT", "Y", "EMAIL");
  AddCustomer("Lonely Customer", "P2", 0, "CREDITDEBIT", "Y", "paper");
  const double width = 684, height = 297;

  const QRect senderArea(0, 0, 150, 100), addressArea(150, 0, 684 - 150, 297);
  const QRect lonely = [&] {
    // The same customer's name alone on a page of its own, for comparing widths.
    window->lstCustomersToPrint()->DeleteAllRows();
    AddRow("P2");
    prefs->UpdatePreference("gi print sender on envelope", false);
    window->PrintEnvelopes();
    return Ink(Page(1), addressArea);
  }();
  window->lstCustomersToPrint()->DeleteAllRows();
  for (const QString id : {"P1", "E1", "P2"}) AddRow(id);

  for (const bool sender : {true, false}) {
    SCOPED_TRACE(sender ? "sender on" : "sender off");
    QFile::remove(printed);
    prefs->UpdatePreference("gi print sender on envelope", sender);
    window->PrintEnvelopes();
    ASSERT_EQ(Pages(), 3);
    const QImage first = Page(1), second = Page(2), third = Page(3);

    // The sender block at the paper's top left, 10 units in, its first baseline 22 down.
    for (const QImage* page : {&first, &second, &third}) {
      const QRect from = Ink(*page, senderArea);
      EXPECT_EQ(from.isEmpty(), !sender);
      if (sender) {
        EXPECT_NEAR(from.left(), 10, 2);
        EXPECT_NEAR(from.top(), 22 - 9, 2);  // the capitals' height above the baseline
        EXPECT_GT(from.height(), 2 * 12) << "three lines";
      }
    }
    // Three lines (name and a two-line address), centred on the paper: the first baseline at
    // (297 - 3 x 12) / 2. The later billing contact is the wider one, so it sets the width.
    const QRect address = Ink(first, addressArea);
    EXPECT_NEAR(address.center().x(), width / 2, 2);
    EXPECT_NEAR(address.top(), static_cast<int>((height - 3 * 12) / 2) - 9, 2);
    EXPECT_GT(address.height(), 2 * 12);
    EXPECT_GT(address.width(), 140) << "the wider \"22 Billing Avenue Extended\" line";
    // A customer billed by e-mail gets no address.
    EXPECT_TRUE(Ink(second, addressArea).isEmpty());
    // Without a billing contact: the name alone, centred vertically as two lines.
    const QRect name = Ink(third, addressArea);
    EXPECT_EQ(name, lonely);
    EXPECT_NEAR(name.center().x(), width / 2, 2);
    EXPECT_NEAR(name.top(), static_cast<int>((height - 2 * 12) / 2) - 9, 2);
    EXPECT_LT(name.height(), 14) << "one line of ink";
  }
  EXPECT_EQ(pageSetup->Shown, 0);
  EXPECT_TRUE(Shown().isEmpty());
}

TEST_F(AfterRunPrinting, LabelsFillSheetsOfThirtyLeftToRightThenDown) {
  for (int i = 1; i <= 31; ++i) {
    const QString id = QStringLiteral("C%1").arg(i, 2, 10, QChar('0'));
    // The second customer is billed by e-mail: its label stays blank and keeps its place.
    AddCustomer("Name" + id, id, 0, "CREDITDEBIT", "Y", i == 2 ? "EMAIL" : "PAPER");
  }
  struct Case {
    int rows;
    int pages;
  };
  // A4 is 17 points narrower than Letter: its sheet holds the same three columns of ten.
  platform::PrinterSetup a4;
  a4.Layout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(30, 40, 30, 40), QPageLayout::Point);
  for (const auto& [paper, setup] : {std::pair{"Letter", LetterSetup()}, std::pair{"A4", a4.SetupString()}}) {
  prefs->UpdatePreference("label page setup", setup);
  for (const Case c : {Case{3, 1}, Case{30, 1}, Case{31, 2}}) {
    SCOPED_TRACE(std::string(paper) + " " + std::to_string(c.rows));
    QFile::remove(printed);
    window->lstCustomersToPrint()->DeleteAllRows();
    for (int i = 1; i <= c.rows; ++i) AddRow(QStringLiteral("C%1").arg(i, 2, 10, QChar('0')));
    window->PrintLabels();
    ASSERT_EQ(Pages(), c.pages);
    // The cell of a label: its text starts 20 + 204 x column in, on the baseline 63 + 72 x row.
    const auto cell = [](int column, int row) { return QRect(204 * column, 72 * row + 30, 204, 72); };
    const QImage first = Page(1);
    EXPECT_TRUE(Ink(first, cell(1, 0)).isEmpty()) << "the e-mail customer's label stays blank";
    // label, page, column, row
    std::vector<std::tuple<int, int, int, int>> expected = {{1, 1, 0, 0}, {3, 1, 2, 0}};
    if (c.rows >= 30) expected.insert(expected.end(), {{4, 1, 0, 1}, {30, 1, 2, 9}});
    if (c.rows == 31) expected.push_back({31, 2, 0, 0});
    for (const auto& [label, page, column, row] : expected) {
      SCOPED_TRACE(label);
      const QRect box = Ink(page == 1 ? first : Page(page), cell(column, row));
      ASSERT_FALSE(box.isEmpty());
      EXPECT_NEAR(box.left(), 20 + 204 * column, 2);
      EXPECT_NEAR(box.bottom() + 1, 63 + 72 * row, 1);  // no descenders in "NameC01"
    }
    if (c.rows == 3) {
      EXPECT_TRUE(Ink(first, QRect(0, 72 + 30, 612, 792)).isEmpty());
    }
    if (c.rows == 31) {
      EXPECT_TRUE(Ink(Page(2), QRect(204, 0, 612, 792)).isEmpty());
    }
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join('|').toStdString();
  }
  }
  EXPECT_EQ(pageSetup->Shown, 0);
}

// Thirty customers with six-line addresses and one name of 80 characters: every label's ink
// stays in its own label and on the sheet, what does not fit ends with "…", and the labels cut
// are named.
TEST_F(AfterRunPrinting, ALabelKeepsToItsLabelAndWhatDoesNotFitIsCutAndNamed) {
  const QString longName = QStringLiteral("Northern Lighthouse Maintenance and Coastal Engineering Cooperative of Portsmouth");
  ASSERT_GE(longName.size(), 80);
  const QString address = QStringLiteral("Unit 4 Harbourside\nQuay Street\nOld Town\nPortsmouth\nHampshire\nUnited Kingdom");
  for (int i = 1; i <= 30; ++i) {
    const QString id = QStringLiteral("L%1").arg(i, 2, 10, QChar('0'));
    AddCustomer(i == 5 ? longName : "Name" + id, id, 0);
    AddContact(id, "billing", 3, i % 2 ? address : QStringLiteral("1 Short Road"));
    AddRow(id);
  }
  struct Case {
    const char* paper;
    QString setup;
    int pages;
    QString grid;  // what is said of a sheet that holds fewer than 3 x 10 labels
  };
  platform::PrinterSetup small;
  small.Layout = QPageLayout(QPageSize(QSizeF(216, 360), QPageSize::Point, QString(), QPageSize::ExactMatch),
                             QPageLayout::Portrait, QMarginsF(9, 9, 9, 9), QPageLayout::Point);
  const QString smallGrid = QStringLiteral("The label paper (216 by 360 points) holds 1 column of 4 labels, so each "
                                           "sheet takes 4 labels, not 30.\n");
  for (const Case& c : {Case{"Letter", LetterSetup(), 1, ""}, Case{"3 by 5 in", small.SetupString(), 8, smallGrid}}) {
    SCOPED_TRACE(c.paper);
    QFile::remove(printed);
    messages->shown.clear();
    prefs->UpdatePreference("label page setup", c.setup);
    window->PrintLabels();
    ASSERT_EQ(Pages(), c.pages);
    for (int number = 1; number <= c.pages; ++number) {
      SCOPED_TRACE(number);
      const QImage page = Page(number);
      // Between a label's text room (to 36 below its first baseline, to 20 short of its cell's
      // right side) and the next label's first line, nothing is inked.
      for (int row = 0; row < 10; ++row) {
        const QRect gap(0, 63 + 72 * row + 37, page.width(), 72 - 37 - 12);
        EXPECT_TRUE(Ink(page, gap).isEmpty()) << "below the text room of row " << row << ": " << Ink(page, gap).top();
      }
      for (int column = 0; column < 3; ++column) {
        const QRect gap(204 * column + 184 + 1, 0, 204 - 184 + 20 - 2, page.height());
        EXPECT_TRUE(Ink(page, gap).isEmpty()) << "right of the text room of column " << column;
      }
      const QRect ink = Ink(page, page.rect());
      EXPECT_LE(ink.right(), page.width() - 18) << "off the sheet";
      EXPECT_LE(ink.bottom(), page.height() - 9) << "off the sheet";
    }
    const QStringList shown = Shown();
    ASSERT_EQ(shown.size(), 1) << shown.join('|').toStdString();
    EXPECT_TRUE(shown[0].startsWith(c.grid + QStringLiteral("Some addresses did not fit their labels and end with \"\u2026\" there:")))
        << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains(longName)) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains("NameL01")) << "a six-line address is longer than its label";
    EXPECT_FALSE(shown[0].contains("NameL02")) << "a short address fits";
  }
}

// A Monarch envelope, on its side and upright, a six-line sender and an 80-character name: the
// address is on the envelope, clear of the sender's block, and an envelope it was cut on is
// named.
TEST_F(AfterRunPrinting, AnEnvelopesAddressStaysOnItAndClearOfTheSender) {
  const QString longName = QStringLiteral("Northern Lighthouse Maintenance and Coastal Engineering Cooperative of Portsmouth");
  prefs->UpdatePreference("business name", "Sender Works");
  prefs->UpdatePreference("address", "Unit 9\nSender Road\nSendertown\nSendershire\nSE1 1AA\nUnited Kingdom");
  prefs->UpdatePreference("gi print sender on envelope", true);
  AddCustomer(longName, "P1", 0);
  AddContact("P1", "billing", 3, "Unit 4 Harbourside\nQuay Street\nOld Town\nPortsmouth\nHampshire\nUnited Kingdom");
  AddCustomer("Mailed Customer", "E1", 0, "CREDITDEBIT", "Y", "EMAIL");
  AddRow("E1");
  AddRow("P1");
  for (const auto orientation : {QPageLayout::Landscape, QPageLayout::Portrait}) {
    SCOPED_TRACE(orientation == QPageLayout::Landscape ? "on its side" : "upright");
    QFile::remove(printed);
    messages->shown.clear();
    platform::PrinterSetup monarch;
    monarch.Layout = QPageLayout(QPageSize(QPageSize::EnvelopeMonarch), orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    prefs->UpdatePreference("envelope page setup", monarch.SetupString());
    window->PrintEnvelopes();
    ASSERT_EQ(Pages(), 2);
    // The first envelope holds the sender alone: its ink is the sender's block.
    const QImage senderOnly = Page(1), addressed = Page(2);
    const QRect sender = Ink(senderOnly, senderOnly.rect());
    ASSERT_FALSE(sender.isEmpty());
    // Nothing of the address inside the sender's block, or its margin.
    const QRect around = sender.adjusted(-3, -3, 3, 3);
    for (int y = around.top(); y <= around.bottom(); ++y) {
      for (int x = around.left(); x <= around.right(); ++x) {
        if (!senderOnly.rect().contains(x, y)) continue;
        ASSERT_EQ(qGray(addressed.pixel(x, y)) < 128, qGray(senderOnly.pixel(x, y)) < 128) << "at " << x << ", " << y;
      }
    }
    // The address: ink beyond the sender's, all of it well inside the envelope's edges.
    QRect address;
    for (int y = 0; y < addressed.height(); ++y) {
      for (int x = 0; x < addressed.width(); ++x) {
        if (!around.contains(x, y) && qGray(addressed.pixel(x, y)) < 128) address = address.united(QRect(x, y, 1, 1));
      }
    }
    ASSERT_FALSE(address.isEmpty());
    EXPECT_GE(address.left(), 8);
    EXPECT_GE(address.top(), 8);
    EXPECT_LE(address.right(), addressed.width() - 8);
    EXPECT_LE(address.bottom(), addressed.height() - 8);
    // On its side the name fits; upright it is cut to the envelope's width, and said.
    const QStringList named =
        orientation == QPageLayout::Landscape
            ? QStringList()
            : QStringList{QStringLiteral("Some addresses did not fit their envelopes and end with \"\u2026\" there:\n"
                                         "the envelope for ") + longName};
    EXPECT_EQ(Shown(), named);
  }
}

// Labels and envelopes on every paper of the sweep, both ways up, over the same extreme
// customers: no label's ink in another's room or off the sheet, every envelope's address on the
// paper and clear of the sender's block, and every cut named.
TEST_F(AfterRunPrinting, LabelsAndEnvelopesOnEveryPaperStayOnItAndApart) {
  const QString longName = QStringLiteral("Northern Lighthouse Maintenance and Coastal Engineering Cooperative of Portsmouth");
  const QString address = QStringLiteral("Unit 4 Harbourside\nQuay Street\nOld Town\nPortsmouth\nHampshire\nUnited Kingdom");
  prefs->UpdatePreference("business name", "Sender Works");
  prefs->UpdatePreference("address", "Unit 9\nSender Road\nSendertown\nSendershire\nSE1 1AA\nUnited Kingdom");
  prefs->UpdatePreference("gi print sender on envelope", true);
  AddCustomer("Mailed Customer", "E1", 0, "CREDITDEBIT", "Y", "EMAIL");
  for (int i = 1; i <= 8; ++i) {
    const QString id = QStringLiteral("S%1").arg(i);
    AddCustomer(i % 3 == 1 ? longName : "Name" + id, id, 0);
    AddContact(id, "billing", 3, i % 2 ? address : QStringLiteral("1 Short Road"));
  }
  const std::pair<const char*, QPageSize> papers[] = {
      {"Letter", QPageSize(QPageSize::Letter)}, {"A4", QPageSize(QPageSize::A4)}, {"Legal", QPageSize(QPageSize::Legal)},
      {"Monarch envelope", QPageSize(QPageSize::EnvelopeMonarch)},
      {"3 by 5 in", QPageSize(QSizeF(216, 360), QPageSize::Point, QString(), QPageSize::ExactMatch)}};
  int judged = 0;
  for (const auto& [name, size] : papers) {
    for (const auto orientation : {QPageLayout::Portrait, QPageLayout::Landscape}) {
      SCOPED_TRACE(std::string(name) + (orientation == QPageLayout::Landscape ? " landscape" : " portrait"));
      platform::PrinterSetup setup;
      setup.Layout = QPageLayout(size, orientation, QMarginsF(9, 9, 9, 9), QPageLayout::Point);
      prefs->UpdatePreference("label page setup", setup.SetupString());
      prefs->UpdatePreference("envelope page setup", setup.SetupString());

      // Labels.
      window->lstCustomersToPrint()->DeleteAllRows();
      for (int i = 1; i <= 8; ++i) AddRow(QStringLiteral("S%1").arg(i));
      QFile::remove(printed);
      messages->shown.clear();
      window->PrintLabels();
      ASSERT_GE(Pages(), 1);
      for (int number = 1; number <= Pages(); ++number) {
        ++judged;
        const QImage page = Page(number);
        for (int row = 0; row < 10; ++row) {
          EXPECT_TRUE(Ink(page, QRect(0, 63 + 72 * row + 37, page.width(), 72 - 37 - 12)).isEmpty()) << "below row " << row;
        }
        for (int column = 0; column < 3; ++column) {
          EXPECT_TRUE(Ink(page, QRect(204 * column + 185, 0, 204 - 184 + 20 - 2, page.height())).isEmpty())
              << "right of column " << column;
        }
        const QRect ink = Ink(page, page.rect());
        EXPECT_TRUE(page.rect().adjusted(2, 2, -2, -2).contains(ink)) << "off the sheet on page " << number;
      }
      QStringList shown = Shown();
      ASSERT_EQ(shown.size(), 1) << shown.join('|').toStdString();
      EXPECT_TRUE(shown[0].contains(longName) && shown[0].contains("NameS3")) << shown[0].toStdString();

      // Envelopes: the first holds the sender alone, the others an address each.
      window->lstCustomersToPrint()->DeleteAllRows();
      for (const char* id : {"E1", "S1", "S2", "S3"}) AddRow(id);
      QFile::remove(printed);
      messages->shown.clear();
      window->PrintEnvelopes();
      ASSERT_EQ(Pages(), 4);
      const QImage senderOnly = Page(1);
      const QRect sender = Ink(senderOnly, senderOnly.rect());
      const QRect around = sender.adjusted(-3, -3, 3, 3);
      for (int number = 2; number <= 4; ++number) {
        ++judged;
        const QImage page = Page(number);
        QRect addressed;
        for (int y = 0; y < page.height(); ++y) {
          for (int x = 0; x < page.width(); ++x) {
            const bool inked = qGray(page.pixel(x, y)) < 128;
            if (around.contains(x, y)) {
              if (inked != (qGray(senderOnly.pixel(x, y)) < 128)) ADD_FAILURE() << "address over the sender at " << x << ", " << y;
            } else if (inked) {
              addressed = addressed.united(QRect(x, y, 1, 1));
            }
          }
        }
        ASSERT_FALSE(addressed.isEmpty()) << "envelope " << number;
        EXPECT_TRUE(page.rect().adjusted(8, 8, -8, -8).contains(addressed)) << "envelope " << number << " off the paper";
      }
      shown = Shown();
      for (const QString& line : shown) EXPECT_TRUE(line.startsWith("Some addresses did not fit their envelopes")) << line.toStdString();
    }
  }
  std::cout << "[  CENSUS  ] labels and envelopes: papers 5, orientations 2, pages judged " << judged << std::endl;
}

TEST_F(AfterRunPrinting, EnvelopesAndLabelsAskForAPageSetupOnlyWhileNoneIsStored) {
  AddCustomer("Paper Customer", "P1", 0);
  AddRow("P1");
  struct Routine {
    const char* setting;
    void (GenerateInvoices::*print)();
  };
  for (const Routine r : {Routine{"envelope page setup", &GenerateInvoices::PrintEnvelopes},
                          Routine{"label page setup", &GenerateInvoices::PrintLabels}}) {
    SCOPED_TRACE(r.setting);
    pageSetup->Shown = 0;
    printer->Opened = 0;
    // Cancelled page setup: printed with the defaults, nothing stored, asked again next time.
    pageSetup->Confirm = false;
    QFile::remove(printed);
    (window->*r.print)();
    EXPECT_EQ(Pages(), 1);
    EXPECT_EQ(Pref(r.setting), "");
    // Confirmed: stored and printed on; later prints go straight to the print dialog.
    pageSetup->Confirm = true;
    pageSetup->ChosenSetup = EnvelopeSetup();
    QFile::remove(printed);
    (window->*r.print)();
    EXPECT_EQ(Pref(r.setting), EnvelopeSetup());
    EXPECT_EQ(Info("Page size"), "684 x 297 pts");
    QFile::remove(printed);
    (window->*r.print)();
    EXPECT_EQ(pageSetup->Shown, 2);
    EXPECT_EQ(Pages(), 1);
    // A cancelled print dialog prints nothing and says nothing.
    printer->Cancel = true;
    QFile::remove(printed);
    (window->*r.print)();
    printer->Cancel = false;
    EXPECT_FALSE(QFileInfo::exists(printed));
    EXPECT_EQ(printer->Opened, 4);
    EXPECT_EQ(pageSetup->Shown, 2);
  }
  // With no row nothing is asked or printed.
  window->lstCustomersToPrint()->DeleteAllRows();
  printer->Opened = 0;
  window->PrintEnvelopes();
  window->PrintLabels();
  EXPECT_EQ(printer->Opened, 0);
  // Only the two label sheets printed on the envelope's paper said how few labels it holds.
  const QString grid = QStringLiteral("The label paper (684 by 297 points) holds 3 columns of 3 labels, so each sheet "
                                      "takes 9 labels, not 30.");
  EXPECT_EQ(Shown(), QStringList({grid, grid}));
}

TEST_F(AfterRunPrinting, ThePageSetupButtonsStoreOnlyAConfirmedChoice) {
  struct Button {
    int choice;
    QPushButton* button;
    const char* setting;
  };
  for (const Button b : {Button{0, window->btnEnvelopePageSetup(), "envelope page setup"},
                         Button{1, window->btnLabelPageSetup(), "label page setup"}}) {
    SCOPED_TRACE(b.setting);
    window->rdoAfterPrinting(b.choice)->SetValue(true);
    ASSERT_TRUE(b.button->isEnabled());
    pageSetup->Confirm = true;
    pageSetup->ChosenSetup = EnvelopeSetup();
    QTest::mouseClick(b.button, Qt::LeftButton);
    EXPECT_EQ(Pref(b.setting), EnvelopeSetup());
    // The dialog starts from the stored setup: confirming it unchanged keeps it.
    pageSetup->ChosenSetup.clear();
    QTest::mouseClick(b.button, Qt::LeftButton);
    EXPECT_EQ(Pref(b.setting), EnvelopeSetup());
    pageSetup->Confirm = false;
    pageSetup->ChosenSetup = LetterSetup();
    QTest::mouseClick(b.button, Qt::LeftButton);
    EXPECT_EQ(Pref(b.setting), EnvelopeSetup());
  }
  EXPECT_EQ(pageSetup->Shown, 6);
}
