/*
 * Installs the built-in templates into a temporary data folder and checks what lands on disk: the
 * folder tree, the exact bytes, and the XML content as xmllint and QXmlStreamReader read it. The
 * fixture gives each test a fresh folder, and its helpers read from that folder, so a test
 * installs first and looks afterwards. The later tests cover when installing must do nothing, how
 * deleting and installing again restores the files, and the exception raised when the folder
 * cannot be written.
 */
#include "app/BuiltInTemplates.h"
#include "app/FileHelpers.h"
#include "app/GlobalVariables.h"
#include "platform/Failures.h"
#include "tests/app/ReadOnlyFolder.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRectF>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Fixture with a temporary home and a data folder inside it. The folder is created but left empty,
// because installing writes nothing when the data folder is missing or already holds a "Templates"
// item.
class Templates : public ::testing::Test {
protected:
  void SetUp() override { QDir().mkpath(data); }
  // Some tests set the global data folder, so the globals are released after each one; a path into
  // a deleted temporary home must not reach the next test.
  void TearDown() override { GlobalVariables::ReleaseAll(); }

  // Raw bytes, opened without text mode, so the carriage returns the tests look for arrive
  // unchanged. A file that cannot be opened gives an empty array.
  QByteArray Bytes(const QString& relative) const {
    QFile f(data + "/Templates/" + relative + "/template.xml");
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // Lists files and folders alike, hidden ones too, so a stray item breaks the comparison as
  // surely as a missing one. Paths are relative to the data folder, with the extra 1 skipping the
  // slash.
  QStringList Tree() const {
    QStringList items;
    QDirIterator it(data, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) items.append(it.next().mid(data.size() + 1));
    // QDirIterator promises no order, so the list is sorted; expected lists must be sorted the
    // same way.
    items.sort();
    return items;
  }
  // Only the one line end is removed, not other white space, so expected strings can check
  // trailing blanks inside attribute values.
  QString XPath(const QString& relative, const QString& expression) const {
    QString answer = RunTool("xmllint", {"--xpath", expression, data + "/Templates/" + relative + "/template.xml"});
    if (answer.endsWith(u'\n')) answer.chop(1);  // xmllint ends its answer with a line end
    return answer;
  }

  // Must stay declared before data, whose initializer asks it for the path; members are
  // initialized in declaration order.
  TempHome home;
  QString data = home.Path() + "/data/Tabrix";
};

// The order matters: ContentOfEachTemplate picks its files by index, 0 to 2 for the invoices and 3
// to 6 for the reports. The "Invoice" prefix is what the tests use to tell the two kinds apart.
const QStringList kFiles = {"Invoice/com.orlam.invoice.1", "Invoice/com.orlam.invoice.2",
                            "Invoice/com.orlam.invoice.3", "Other/Credit Report",
                            "Report/Accounts Receivable",  "Report/Total Received",
                            "Report/Total Received By Date"};

TEST_F(Templates, InstalledLayoutAndFileForm) {
  GlobalVariables::TabrixDataFolder = data;
  BuiltInTemplates::InstallTemplates();
  QStringList expected = {"Templates", "Templates/Invoice", "Templates/Other", "Templates/Report"};
  // Two entries per template, since each is a folder of its own holding one template.xml.
  for (const QString& f : kFiles) expected << "Templates/" + f << "Templates/" + f + "/template.xml";
  expected.sort();
  EXPECT_EQ(Tree(), expected);

  for (const QString& f : kFiles) {
    SCOPED_TRACE(f.toStdString());
    const QByteArray bytes = Bytes(f);
    // Everything outside the Invoice folder has the report form, so the credit report under Other
    // counts as one too.
    const bool report = !f.startsWith("Invoice");
    EXPECT_TRUE(bytes.startsWith(report ? "<?xml version=\"1.0\" encoding=\"UTF-8\"?> \r\r<reporttemplate  name=\""
                                        : "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r<invoicetemplate name=\""));
    EXPECT_TRUE(bytes.endsWith(report ? "\r</reporttemplate>" : "\r</invoicetemplate>"));
    // Lines end in a bare carriage return; a single line feed means the line ends were converted
    // somewhere on the way to disk.
    EXPECT_FALSE(bytes.contains('\n'));
    // Plain ASCII only. The lower bound catches bytes from 128 up where char is signed and they
    // turn negative, the upper bound where it is unsigned.
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](char c) { return c > 0 && c < 127; }));
    RunTool("xmllint", {"--noout", data + "/Templates/" + f + "/template.xml"});
    // The page of every template.
    const QString root = report ? "reporttemplate" : "invoicetemplate";
    // One concat gives the whole page as a single string, so one comparison covers size, margins
    // and root tag. With margins the page is 576+18+18 = 612 by 720+18+54 = 792, US Letter in
    // points.
    EXPECT_EQ(XPath(f, "concat(/*/@width,' ',/*/@height,' ',/*/@topmargin,' ',/*/@bottommargin,' ',/*/@leftmargin,"
                       "' ',/*/@rightmargin,' ',name(/*))"),
              "576 720 18 54 18 18 " + root);
  }
  // The report root tag spreads over nine lines, its attributes lined up under the first.
  const QList<QByteArray> lines = Bytes("Report/Total Received").split('\r');
  // Index 0 is the XML declaration and 1 the empty line after it, so the root tag runs from 2 to
  // 10.
  EXPECT_EQ(lines[2], "<reporttemplate  name=\"Total Received Report\"");
  // The 17 spaces are the length of "<reporttemplate" (15) plus the two blanks before the first
  // attribute.
  EXPECT_EQ(lines[3], QByteArray(17, ' ') + "created=\"2009 02 04 22 12 38\"");
  EXPECT_EQ(lines[10], QByteArray(17, ' ') + "rightmargin=\"18\">");
  // Invoice elements stand one per line, unindented, with every attribute in order.
  EXPECT_TRUE(Bytes("Invoice/com.orlam.invoice.1")
                  .contains("\r<field top=\"8\" left=\"90\" width=\"400\" height=\"20\" color=\"0,0,0\" font=\"arial\" "
                            "fontsize=\"20\" bold=\"Y\" italic=\"N\" underline=\"N\" oneline=\"N\" align=\"center\" "
                            "value=\"companyname\"/>\r"));
  EXPECT_TRUE(Bytes("Invoice/com.orlam.invoice.2")
                  .contains("\r<barcode top=\"53\" left=\"326\" width=\"250\" height=\"18\" color=\"0,0,0\" "
                            "type=\"code128b\" align=\"right\" value=\"invnbr\"/>\r"));
  EXPECT_TRUE(Bytes("Other/Credit Report")
                  .contains("<field value=\"$fldCurAmountDue\" top=\"20\" left=\"504\" width=\"72\" height=\"10\" "
                            "color=\"128,0,0\" font=\"arial\" fontsize=\"10\" bold=\"Y\" italic=\"N\" underline=\"N\" "
                            "oneline=\"N\" align=\"right\"/>"));
  // The query's mixed tabs and spaces are part of the expected bytes; the content test folds white
  // space and would not notice a change in them.
  EXPECT_TRUE(Bytes("Report/Accounts Receivable")
                  .contains("\t<query>\r        SELECT\r\t\tcustomer_id        AS custnbr,\r"));
  EXPECT_TRUE(Bytes("Report/Accounts Receivable").contains("\r\t\tcustomer_name\r\t</query>"));
}

// Compares chosen values of each template through XPath, as text. Installs with the folder passed
// as an argument, where the layout test goes through the global setting.
TEST_F(Templates, ContentOfEachTemplate) {
  BuiltInTemplates::InstallTemplates(data);
  struct Check {
    QString file, xpath, expected;
  };
  const QString i1 = kFiles[0], i2 = kFiles[1], i3 = kFiles[2], cc = kFiles[3], ar = kFiles[4], tr = kFiles[5],
                td = kFiles[6];
  // Eleven counts in a fixed order, so a result reads by position: in "14 2 4 4 3 12 2 2 12 3 2"
  // the final 2 is the remit barcodes. XPath is case-sensitive, and invoices capitalize their
  // section names where reports do not.
  const QString counts =
      "concat(count(//Header/field),' ',count(//Header/line),' ',count(//Subheader/*),' ',count(//Body/line),' ',"
      "count(//Entry/field),' ',count(//Summary/field),' ',count(//Summary/line),' ',count(//Footer/*),' ',"
      "count(//Remit/field),' ',count(//Remit/line),' ',count(//Remit/barcode))";
  // Five counts: "0 4 9 0 1" means no parameters, four header elements, nine entry elements, no
  // summary and one footer element.
  const QString reportCounts =
      "concat(count(//parameter),' ',count(//header/*),' ',count(//entry/*),' ',count(//summary/*),' ',"
      "count(//footer/*))";
  // A missing attribute joins a concat as empty text, so where absence itself matters the check
  // counts the attribute and expects 0. Brackets or a closing dot make blank or empty values
  // visible. Positions such as *[16] count all child elements, fields and lines together, which
  // ties down file order. The queries go through normalize-space, so only their wording is
  // compared here.
  const std::vector<Check> checks = {
      {i1, "concat(/*/@name,'|',/*/@created,'|',/*/@id)", "Invoice 1|2009 03 11 20 25 19|com.orlam.invoice.1"},
      {i2, "concat(/*/@name,'|',/*/@created,'|',/*/@id)", "Invoice 2|2009 03 11 20 24 29|com.orlam.invoice.2"},
      {i3, "concat(/*/@name,'|',/*/@created,'|',/*/@id)", "Invoice 3|2009 03 11 20 22 37|com.orlam.invoice.3"},
      {cc, "concat(/*/@name,'|',/*/@created,'|',/*/@id)",
       "Credit Card Payment Report|2009 02 04 22 12 38|com.orlam.report.creditcard"},
      {ar, "concat(/*/@name,'|',/*/@created,'|',/*/@id)",
       "Accounts Receivable Report|2009 02 04 22 12 38|com.orlam.report.accountreceivable"},
      {tr, "concat(/*/@name,'|',/*/@created,'|',/*/@id)",
       "Total Received Report|2009 02 04 22 12 38|com.orlam.report.totalrvcd"},
      {td, "concat(/*/@name,'|',/*/@created,'|',/*/@id)",
       "Total Received Report by Date|2010 04 10 13 39 42|com.orlam.report.totalrvcdbydate"},
      // Sections in order with their sizes.
      {i1, "concat(name(/*/*[1]),name(/*/*[2]),name(/*/*[3]),name(/*/*[4]),name(/*/*[5]),name(/*/*[6]),count(/*/*))",
       "HeaderSubheaderBodySummaryFooterRemit6"},
      {i1, "concat(//Header/@height,' ',//Subheader/@height,' ',count(//Body/@height),' ',//Entry/@height,' ',"
           "//Summary/@height,' ',//Footer/@height,' ',//Remit/@height)",
       "162 36 0 14 81 36 216"},
      {i1, counts, "14 2 4 4 3 12 2 2 12 3 0"},
      {i2, counts, "14 2 4 4 3 12 2 2 12 3 2"},
      {i3, counts, "14 2 4 0 4 12 1 2 12 3 0"},
      // Elements in file order, with their attributes.
      {i1, "concat(//Header/*[16]/@value,'|',//Header/*[16]/@font,'|',//Header/*[14]/@top,'|',//Header/*[14]/@fullwidth)",
       "INVOICE|arial black|161|Y"},
      {i1, "concat(//Body/line[3]/@left,' ',//Body/line[3]/@height,' ',//Body/line[3]/@fullheight)", "574 189 Y"},
      {i1, "concat(//Summary/field[2]/@color,'|',//Summary/field[2]/@value)",
       "200,0,0|Invoices past the due date may be charged a invlatepct fee"},
      {i1, "concat(//Summary/field[8]/@value,//Summary/field[9]/@value,//Summary/field[10]/@value)",
       "$invsubtotal-$invdisctotal$invshiptotal"},
      {i1, "concat(//Remit/field[3]/@value,'|',//Remit/field[10]/@top,'|',//Remit/line[1]/@top,'|',"
           "//Remit/line[3]/@color)",
       "Invoice Due:  invdue|79|187|153,153,153"},
      {i2, "concat(name(//Remit/*[6]),name(//Remit/*[7]),'|',//Remit/*[7]/@value,'|',//Remit/*[7]/@top)",
       "barcodebarcode|invtotal|84"},
      {i2, "concat(//Remit/field[@value='Total Due:']/@top,' ',//Remit/field[@value='$invtotal']/@top,' ',"
           "//Remit/field[starts-with(@value,'Please note')]/@top,' ',//Remit/line[1]/@top,' ',//Remit/line[2]/@top)",
       "109 132 162 192 211"},
      {i3, "concat(//Entry/field[2]/@top,' ',//Entry/field[2]/@width,' ',//Entry/field[4]/@value,' ',"
           "//Entry/field[3]/@align,' ',//Entry/field[4]/@align)",
       "14 530 entflatnameenthournameentprodname right left"},
      {i3, "concat(//Summary/line/@top,' ',//Remit/field[@value='Total Due:']/@left,' ',"
           "//Remit/field[@value='$invtotal']/@left,' ',//Remit/line[1]/@top,' ',//Remit/line[2]/@top)",
       "65 291 327 184 207"},
      // Reports.
      {cc, reportCounts, "0 4 9 0 1"},
      {cc, "concat(count(//query),' ',//body/@height,' ',//entry/@height,' ',//footer/@height,' ',//header/field[3]/@value)",
       "0 0 36 9 Page: pagenbr or totpages"},
      {ar, reportCounts, "2 10 4 3 2"},
      {ar, "concat(//parameter[1]/@name,' ',//parameter[1]/@type,' [',//parameter[1]/@default,'] ',"
           "//parameter[2]/@name,' ',//parameter[2]/@type,' ',//parameter[2]/@default)",
       "customer_name string [] greater_than_balance number 0"},
      {ar, "concat('[',//summary/field[1]/@value,']',//summary/field[1]/@color,' ',//footer/field/@italic)",
       "[TOTAL:  ]90,0,0 Y"},
      {ar, "normalize-space(//query)",
       "SELECT customer_id AS custnbr, customer_name AS custname, current_balance AS fldCurBalance FROM customer "
       "WHERE customer.current_balance > #greater_than_balance AND customer.customer_name like '%#customer_name%' "
       "ORDER BY current_balance desc, customer_name"},
      {tr, reportCounts, "0 11 4 3 3"},
      {tr, "concat(//body/@top,' ',//footer/line[1]/@x2,' ',count(//footer/line[1]/@top),' ',//header/field[4]/@value,'.')",
       "144 576 0 ."},
      {tr, "normalize-space(//query)",
       "SELECT customer.customer_id AS custnbr, customer.customer_name AS custname, SUM(payment_rcvd_amt) AS "
       "fldCurTotalRcvd FROM customer, entry WHERE customer.customer_id = entry.customer_id AND "
       "entry.payment_rcvd_flg = 'Y' GROUP BY customer.customer_id, customer.customer_name ORDER BY "
       "customer.customer_name"},
      {td, reportCounts, "2 11 4 3 3"},
      {td, "concat(//parameter[1]/@name,' ',//parameter[1]/@type,' ',//parameter[2]/@name,' ',//parameter[2]/@type)",
       "start_date date end_date date"},
      {td, "normalize-space(//query)",
       "SELECT customer.customer_id AS custnbr, customer.customer_name AS custname, SUM(payment_rcvd_amt) AS "
       "fldCurTotalRcvd FROM customer, entry WHERE customer.customer_id = entry.customer_id AND "
       "entry.payment_rcvd_flg = 'Y' AND entry.entry_date between '#start_date' and '#end_date' GROUP BY "
       "customer.customer_id, customer.customer_name ORDER BY customer.customer_name"},
  };
  // The file and expression are added to the message because all checks fail at this same line.
  for (const Check& c : checks) EXPECT_EQ(XPath(c.file, c.xpath), c.expected) << c.file.toStdString() << ": " << c.xpath.toStdString();
  // "Total Received By Date" differs from "Total Received" only in its root, parameters and query.
  const auto sections = [&](const QString& f) {
    // Cuts off what stands before the header, where the two files are meant to differ, and keeps
    // the rest to its last byte.
    QByteArray b = Bytes(f);
    return b.mid(b.indexOf("\t<header"));
  };
  EXPECT_EQ(sections(td), sections(tr));
}

// A total never shares its room with its label: in every built-in report, no field of the
// summary reaches into the box of the total beside it, so a long or negative total is never
// printed over "TOTAL:" (nor its sign under it).
TEST_F(Templates, ATotalNeverSharesItsRoomWithItsLabel) {
  GlobalVariables::TabrixDataFolder = data;
  BuiltInTemplates::InstallTemplates();
  for (const QString& f : kFiles) {
    // Invoices are left out: their section is spelled "Summary", and the element names matched
    // below are lower case.
    if (f.startsWith("Invoice")) continue;
    SCOPED_TRACE(f.toStdString());
    QFile file(data + "/Templates/" + f + "/template.xml");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    struct Box {
      QString value;
      QRectF rect;
    };
    std::vector<Box> summary;
    bool inSummary = false;
    // atEnd also turns true on a parse error, so a malformed file ends the loop instead of hanging
    // it.
    while (!xml.atEnd()) {
      xml.readNext();
      if (xml.isStartElement() && xml.name() == u"summary") inSummary = true;
      if (xml.isEndElement() && xml.name() == u"summary") inSummary = false;
      // The flag keeps out fields of the header, entries and footer, whose boxes are no neighbours
      // of a total.
      if (inSummary && xml.isStartElement() && xml.name() == u"field") {
        const auto a = xml.attributes();
        summary.push_back({a.value("value").toString(),
                           QRectF(a.value("left").toDouble(), a.value("top").toDouble(), a.value("width").toDouble(),
                                  a.value("height").toDouble())});
      }
    }
    for (const Box& total : summary) {
      // A total is recognized by "SUM(" in its value. A report without a summary, such as the
      // credit report, has nothing to compare.
      if (!total.value.contains("SUM(")) continue;
      for (const Box& other : summary) {
        // Compared by address rather than content, so a second field with the same value and box
        // would still be reported.
        if (&other == &total) continue;
        // Boxes that only touch do not intersect for QRectF: a label from 0 to 100 beside a total
        // starting at 100 passes, one reaching 101 fails if their heights overlap.
        EXPECT_FALSE(other.rect.intersects(total.rect)) << other.value.toStdString() << " over " << total.value.toStdString();
      }
    }
  }
}

// An item named "Templates" stops the installation whatever it is, an empty folder or a plain
// file, so a user's own templates are never mixed with fresh copies.
TEST_F(Templates, ExistingTemplatesItemMeansNothingIsWritten) {
  QDir().mkpath(data + "/Templates");
  BuiltInTemplates::InstallTemplates(data);
  EXPECT_EQ(Tree(), QStringList{"Templates"});

  // rmdir removes only an empty folder, which the check above has just shown this one to be; the
  // name is then free for the file.
  QDir(data).rmdir("Templates");
  QFile file(data + "/Templates");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  BuiltInTemplates::InstallTemplates(data);
  EXPECT_EQ(Tree(), QStringList{"Templates"});
  EXPECT_TRUE(QFileInfo(data + "/Templates").isFile());

  // No data folder, or none set: nothing happens.
  BuiltInTemplates::InstallTemplates(home.Path() + "/missing");
  // Without an argument the global data folder is used, and this test has not set one.
  BuiltInTemplates::InstallTemplates();
  EXPECT_FALSE(QFileInfo::exists(home.Path() + "/missing"));
}

// Restoring is deleting the whole Templates folder and installing again. It brings back edited
// built-ins and also loses templates the user added, which the last check expects.
TEST_F(Templates, RestoringGivesBackTheOriginalFiles) {
  BuiltInTemplates::InstallTemplates(data);
  const QByteArray original = Bytes(kFiles[0]);
  QFile edited(data + "/Templates/" + kFiles[0] + "/template.xml");
  // Opening for writing alone empties the file first, so the short root tag replaces the whole
  // template.
  ASSERT_TRUE(edited.open(QIODevice::WriteOnly));
  edited.write("<invoicetemplate/>");
  edited.close();
  QDir().mkpath(data + "/Templates/Invoice/mine");
  ScopedMessages messages;
  // The deletion has to succeed before the second installation, which would otherwise find the
  // folder and write nothing.
  ASSERT_TRUE(SharedLibrary::DeleteFolder(data + "/Templates"));
  BuiltInTemplates::InstallTemplates(data);
  EXPECT_EQ(Bytes(kFiles[0]), original);
  EXPECT_FALSE(QFileInfo::exists(data + "/Templates/Invoice/mine"));
}

// A folder that exists but refuses writing must raise an exception, unlike a missing one, which is
// passed over silently.
TEST_F(Templates, UnwritableDataFolderRaisesForTheFailureHandler) {
  // Named, so that it lives until the end of the test and the folder stays locked during the call.
  ReadOnlyFolder locked(data);
  EXPECT_THROW(BuiltInTemplates::InstallTemplates(data), platform::NilObjectException);
}

}  // namespace
