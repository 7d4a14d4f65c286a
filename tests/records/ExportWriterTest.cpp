/*
 * Exports the fixture's small business and reads the files back with outside tools: Python's csv
 * module, xmllint and gnumeric. The delimited file is stated once, as a table of rows tagged by
 * kind, and Expected narrows that table to the check boxes a test sets. Tests that need other data
 * change the business with SQL before they export. Files go into the fixture's home folder, and
 * most tests also check the messages shown, so a warning nobody expected fails them too.
 */
#include "db/Connection.h"
#include <QFileInfo>
#include <QTimer>
#include <algorithm>
#include <vector>
#include "records/Customer.h"
#include "records/Entry.h"
#include "records/ExportCustomers.h"
#include "records/ExportWriter.h"
#include "tests/app/ReadOnlyFolder.h"
#include "tests/records/ExportFixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <map>

namespace {

using testsupport::ReadTextFile;
using testsupport::RunTool;

// A file that cannot be opened gives the same empty array as an empty file, so a caller who must
// tell them apart needs a check of its own. Opened without text mode, line ends arrive as they are
// stored.
QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Opening with WriteOnly alone truncates what was there. A failed ASSERT returns from this helper
// only: the test is marked as failed, but its caller runs on.
void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// Each file as Python's csv module reads it with its delimiter (strict: a stray quote fails
// the run). One run for all files: the interpreter is slow to start.
QList<QList<QStringList>> ParsedByPython(const QList<std::pair<QString, QString>>& files) {
  // With -c, Python puts "-c" itself in sys.argv[0], so paths stand at 1, 3, 5 and delimiters at
  // 2, 4, 6; the two slices pair them again. newline='' leaves line ends inside quoted fields as
  // they were written.
  QStringList args = {"-c",
                      "import csv, json, sys\n"
                      "files = []\n"
                      "for path, delimiter in zip(sys.argv[1::2], sys.argv[2::2]):\n"
                      "    with open(path, newline='', encoding='utf-8') as f:\n"
                      "        files.append(list(csv.reader(f, delimiter=delimiter, strict=True)))\n"
                      "print(json.dumps(files))"};
  // The order matters: the script takes odd places as paths and even ones as delimiters.
  for (const auto& [path, delimiter] : files) args << path << delimiter;
  QList<QList<QStringList>> parsed;
  // The JSON nests files, rows and fields, and the loops unpack it in that order. Output that is
  // no JSON array gives an empty list, which callers meet as a missing file.
  for (const QJsonValue& file : QJsonDocument::fromJson(RunTool("python3", args).toUtf8()).array()) {
    QList<QStringList> rows;
    for (const QJsonValue& row : file.toArray()) {
      QStringList fields;
      for (const QJsonValue& field : row.toArray()) fields << field.toString();
      rows << fields;
    }
    parsed << rows;
  }
  return parsed;
}

// Fills the unused columns of a line: Empty(7) completes an address that has only a description
// and a text, as the group is nine columns wide.
QStringList Empty(int n) { return QStringList(n, QString()); }

QStringList Names(std::initializer_list<const char*> names) {
  QStringList list;
  for (const char* n : names) list << QString::fromUtf8(n);
  return list;
}

// The header repeats this group for the customer with the most addresses. A1 has three, so every
// customer line keeps 27 address columns, blank where a customer has fewer.
const QStringList kContactGroup = Names({"ADDRESS DESCRIPTION", "ADDRESS", "CONTACT NAME", "PHONE DAY", "PHONE EVEN",
                                         "PHONE CEL", "PHONE FAX", "EMAIL", "WEB PAGE"});
const QStringList kEntryHeader =
    Names({"ENTRY DATE", "DESCRIPTION", "FLAT RATE DESCRIPTION", "FLAT RATE NAME", "HOUR RATE NAME", "PRODUCT NAME",
           "TOTAL"});
const QStringList kProjectHeader = Names({"PROJECT NAME", "DESCRIPTION", "PO NUMBER", "STATUS", "START DATE",
                                          "DUE DATE", "END DATE", "CURRENT BALANCE", "HOURS ESTIMATED",
                                          "HOURS CURRENT"});
// These eight come before the address groups and custom fields: 8 + 27 + 3 gives 38 fields on each
// customer line of the fixture.
const QStringList kCustomerHeader = Names({"CUSTOMER NUMBER", "CUSTOMER NAME", "CURRENT BALANCE", "PREFERRED BILLING",
                                           "INVOICE COPIES", "AUTO BILL CREDIT", "NOTES", "ACTIVE"});

// Which lines a row of the fixture's file belongs to: the check boxes decide on all but
// the header and the customer lines.
enum class Kind { Always, CustomerEntries, Projects, ProjectEntries };
// The kind is only for choosing rows; the comparison sees the fields alone.
struct Row {
  Kind kind;
  QStringList fields;
};

// The fixture's file with both boxes ticked, as a reader should get it back.
std::vector<Row> FixtureRows(QString (*day)(int, int, int)) {
  // Nested lines are indented by empty fields: one before a project or an entry of the customer's
  // own, two before an entry of a project.
  const QStringList one = {""};
  const QStringList two = {"", ""};
  // Line ends turn into a space in notes, addresses and entry descriptions, but stay in flat rate
  // and project descriptions. Custom fields are joined as name=value and come by name, so Region
  // precedes Tier although it was stored second. "Later" has an entry header without entries,
  // whereas D4, which has no entries of its own, gets none. The day function is passed in because
  // Day is protected and this is a free function.
  return {
      {Kind::Always, kCustomerHeader + kContactGroup + kContactGroup + kContactGroup +
                         QStringList{"CUSTOM FIELD", "CUSTOM FIELD", "CUSTOM FIELD"}},
      {Kind::Always,
       QStringList{"A1", "Alpha, Inc.", "1,250.00", "PAPER", "2", "N", "Call first then mail", "Y"} +
           QStringList{"Billing", "Main St 1 Springfield", "Ann \"Boss\" Lee", "555-1", "555-2", "555-3", "555-4",
                       "ann@a.example", "a.example"} +
           QStringList{"Office", "Dock 4 Harbour"} + Empty(7) + QStringList{"Shipping", "Yard; gate 2"} + Empty(7) +
           QStringList{"Region=North, East", "Tier=Gold", ""}},
      {Kind::CustomerEntries, one + kEntryHeader},
      {Kind::CustomerEntries,
       one + QStringList{day(2026, 1, 5), "Design review", "Visit\non site", "Call-out", "", "", "1,250.00"}},
      {Kind::CustomerEntries, one + QStringList{day(2026, 1, 6), "Parts", "", "", "Senior", "Bolts|nuts", "-20.50"}},
      {Kind::Always, QStringList{"B2", "Beta \"Best\"; Co", "0.00", "EMAIL", "1", "Y", "", "Y"} +
                         QStringList{"Main", "Pipe|Street", "Bo", "", "", "", "", "bo@b.example", ""} + Empty(18) +
                         QStringList{"Code=x\"y", "Mail=", "Tab=a\tb"}},
      {Kind::Projects, one + kProjectHeader},
      {Kind::Projects, one + QStringList{"Build", "Phase one\nphase two", "PO-1", "OPEN", day(2026, 2, 1), "", "",
                                         "1,250.00", "1234567.25", "03:30"}},
      {Kind::ProjectEntries, two + kEntryHeader},
      {Kind::ProjectEntries, two + QStringList{day(2026, 2, 2), "Framing", "", "", "Senior", "", "1,250.00"}},
      {Kind::Projects,
       one + QStringList{"Later", "", "", "OPEN", day(2026, 3, 1), day(2026, 4, 30), "", "0.00", "0", ""}},
      {Kind::ProjectEntries, two + kEntryHeader},
      {Kind::Always, QStringList{"C3", "Gämma", "10.00", "PAPER", "1", "N", "one two", "Y"} + Empty(30)},
      {Kind::CustomerEntries, one + kEntryHeader},
      {Kind::CustomerEntries, one + QStringList{day(2026, 1, 7), "Check", "", "", "", "", "10.00"}},
      {Kind::Always, QStringList{"D4", "Delta", "0.00", "PAPER", "1", "N", "", "N"} + Empty(30)},
  };
}

// Keeps the table's order and drops the kinds whose boxes are clear. Of the 16 rows, 16 stay with
// both boxes, 8 with projects alone, 10 with entries alone and 5 with neither.
QList<QStringList> Expected(const std::vector<Row>& rows, bool projects, bool entries) {
  QList<QStringList> kept;
  for (const Row& row : rows) {
    // A project's entries need both boxes: without the project line above them, nothing would show
    // where they belong.
    const bool keep = row.kind == Kind::Always || (row.kind == Kind::CustomerEntries && entries) ||
                      (row.kind == Kind::Projects && projects) ||
                      (row.kind == Kind::ProjectEntries && projects && entries);
    if (keep) kept << row.fields;
  }
  return kept;
}

TEST_F(ExportTest, DelimitedFileReadsBackIntactWithEveryDelimiter) {
  // A letter as delimiter also occurs in the column names.
  const QStringList delimiters = {"\t", ",", ";", "|", "E"};
  // Files are only collected here, and read together after the loop.
  QList<std::pair<QString, QString>> files;
  for (const QString& delimiter : delimiters) {
    // The name takes the list's size before the append, so the files are export0.txt to
    // export4.txt and none overwrites another.
    files.append({PathIn(QString("export%1.txt").arg(files.size())), delimiter});
    ASSERT_TRUE(ExportWriter().ExportDelimited(delimiter, files.back().first));
    const QByteArray bytes = Bytes(files.back().first);
    // The last record ends with one line end and no blank line follows it.
    EXPECT_TRUE(bytes.endsWith("\n") && !bytes.endsWith("\n\n")) << delimiter.toStdString();
  }
  // Read as plain UTF-8, a byte-order mark would show in the first name.
  const QList<QList<QStringList>> parsed = ParsedByPython(files);
  // This must be an ASSERT, since the loop below indexes parsed by the positions of files and
  // would run past the end if Python's output were missing.
  ASSERT_EQ(parsed.size(), files.size());
  const QList<QStringList> expected = Expected(FixtureRows(&ExportTest::Day), true, true);
  for (int i = 0; i < files.size(); ++i) EXPECT_EQ(parsed[i], expected) << "delimiter " << delimiters[i].toStdString();
  // No text of the fixture starts like a formula, so even the notice about such cells must stay
  // away.
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
}

// Goes through the four combinations of the boxes. The fixture has customers with entries of their
// own and one with projects, so each box has lines to remove on its own.
TEST_F(ExportTest, CheckBoxesDecideTheNestedLinesOfEachEntryMode) {
  const std::vector<Row> rows = FixtureRows(&ExportTest::Day);
  QList<std::pair<QString, QString>> files;
  QList<QList<QStringList>> expected;
  for (const bool projects : {true, false}) {
    for (const bool entries : {true, false}) {
      ExportWriter writer;
      writer.ProjectInformation = projects;
      writer.EntryInformation = entries;
      // The flags become digits in the name: export11.csv has both boxes set and export10.csv
      // projects only. Files and expected rows are appended in step, so one index serves both
      // lists.
      files.append({PathIn(QString("export%1%2.csv").arg(projects).arg(entries)), ","});
      ASSERT_TRUE(writer.ExportDelimited(",", files.back().first));
      expected << Expected(rows, projects, entries);
    }
  }
  const QList<QList<QStringList>> parsed = ParsedByPython(files);
  // value(i) gives an empty list where a file is missing, so a failed run shows as a difference
  // and not as an access out of range.
  for (int i = 0; i < files.size(); ++i) EXPECT_EQ(parsed.value(i), expected[i]) << files[i].first.toStdString();
}

// Looks at the raw text, as a csv reader would hide needless quotes. With ";" as delimiter, a
// comma calls for no quoting, but a quote or a semicolon does.
TEST_F(ExportTest, FieldsNeedingNoQuotesAreWrittenAsTheyAre) {
  const QString path = PathIn("export.txt");
  ASSERT_TRUE(ExportWriter().ExportDelimited(";", path));
  // Splitting at line feeds also cuts quoted fields that contain one. The first lines can still be
  // taken by number, because neither the header nor A1's customer line holds a line end.
  const QStringList lines = ReadTextFile(path).split('\n');
  EXPECT_TRUE(lines.at(1).startsWith("A1;Alpha, Inc.;1,250.00;PAPER;2;N;Call first then mail;Y;Billing;"))
      << lines.at(1).toStdString();
  // A1 has two custom fields where the file has three columns, so its line ends with a delimiter
  // and an empty last field.
  EXPECT_TRUE(lines.at(1).endsWith(";Region=North, East;Tier=Gold;"));
  // The delimiter in front is the empty field that indents an entry line.
  EXPECT_EQ(lines.at(2), ";" + kEntryHeader.join(';'));
  // B2 is searched for by its start and not by number: "Visit\non site" in an entry above it takes
  // up two of the split lines.
  const QString beta = lines.filter(QRegularExpression("^B2;")).value(0);
  EXPECT_TRUE(beta.startsWith("B2;\"Beta \"\"Best\"\"; Co\";0.00;")) << beta.toStdString();
}

// Asks for single facts by XPath instead of comparing the whole text, so the test does not depend
// on how the elements are laid out.
TEST_F(ExportTest, XmlHoldsEveryCustomerWithItsAddressesFieldsProjectsAndEntries) {
  const QString path = PathIn("export.xml");
  ASSERT_TRUE(ExportWriter().ExportXML(path));
  RunTool("xmllint", {"--noout", path});
  // Some cases check what is absent: B2's entry counts under its project and not under the
  // customer, a NULL due date gives no attribute at all, and the fixture's discount is not
  // exported. The tab in "a\tb" survives only as a character reference, since an XML parser turns
  // a literal tab in an attribute into a space.
  const std::pair<QString, QString> cases[] = {
      {"count(/tabrix_export/customer)", "4"},
      {"concat(/tabrix_export/customer[1]/@customer_nbr, /tabrix_export/customer[2]/@customer_nbr, "
       "/tabrix_export/customer[3]/@customer_nbr, /tabrix_export/customer[4]/@customer_nbr)",
       "A1B2C3D4"},
      {"count(//customer[@customer_nbr='A1']/contact)", "3"},
      {"count(//customer[@customer_nbr='A1']/custom_field)", "2"},
      {"count(//customer[@customer_nbr='A1']/entry)", "2"},
      {"count(//customer[@customer_nbr='C3']/entry)", "1"},
      {"count(//customer[@customer_nbr='B2']/project)", "2"},
      {"count(//customer[@customer_nbr='B2']/entry)", "0"},
      {"count(//project[@project_name='Build']/entry)", "1"},
      {"count(//project[@project_name='Later']/*)", "0"},
      {"string(//project[@project_name='Build']/@start_date)", Day(2026, 2, 1)},
      {"count(//project[@project_name='Build']/@due_date)", "0"},
      {"string(//project[@project_name='Build']/@current_balance)", "1,250.00"},
      {"string(//project[@project_name='Build']/@hours_estimated)", "1234567.25"},
      {"string(//project[@project_name='Build']/@hours_current)", "03:30"},
      {"string(//customer[@customer_nbr='B2']/custom_field[3]/@field_value)", "a\tb"},
      {"count(//discount)", "0"},
  };
  for (const auto& [xpath, expected] : cases) {
    // xmllint ends its answer with a line feed; chopped(1) takes off just that and leaves any
    // other white space to be compared.
    EXPECT_EQ(RunTool("xmllint", {"--xpath", xpath, path}).chopped(1), expected) << xpath.toStdString();
  }
  EXPECT_TRUE(Bytes(path).startsWith("<?xml"));
  EXPECT_TRUE(Bytes(path).endsWith("</tabrix_export>\n\n"));
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
}

// Characters XML 1.0 cannot hold in any form are not dropped in silence: the file stays
// well-formed with U+FFFD in their place, and the export says which values held them. The
// delimited file, which can carry them, gives every name back as the business holds it.
TEST_F(ExportTest, XmlNamesWhatItCannotCarryAndTheDelimitedFileCarriesIt) {
  // SQLite's char() takes code points, so these are U+0001, U+001F, U+FFFE and U+FFFF: two control
  // characters and two noncharacters that XML 1.0 excludes. Three customer names and one contact's
  // address hold them, so the report has to cover more than one table. D4 is left unchanged for
  // comparison.
  Sqlite("UPDATE customer SET customer_name = 'Al' || char(1) || 'pha' WHERE customer_id = 'A1';"
         "UPDATE customer SET customer_name = 'Be' || char(31) || 'ta' WHERE customer_id = 'B2';"
         "UPDATE customer SET customer_name = 'G' || char(65534) || 'mma' WHERE customer_id = 'C3';"
         "UPDATE contact SET email = 'ann' || char(65535) || '@a.example' WHERE contact_id = 1;");
  const QString xml = PathIn("export.xml");
  ASSERT_TRUE(ExportWriter().ExportXML(xml));
  RunTool("xmllint", {"--noout", xml});  // fails the test on any error of the file
  // One U+FFFD stands for each character replaced, and the letters around it stay. Delta shows
  // that a name without such characters is written unchanged.
  const std::pair<QString, QString> values[] = {
      {"string(//customer[@customer_nbr='A1']/@customer_name)", "Al\uFFFDpha"},
      {"string(//customer[@customer_nbr='B2']/@customer_name)", "Be\uFFFDta"},
      {"string(//customer[@customer_nbr='C3']/@customer_name)", "G\uFFFDmma"},
      {"string(//customer[@customer_nbr='D4']/@customer_name)", "Delta"},
      {"string(//customer[@customer_nbr='A1']/contact[1]/@email)", "ann\uFFFD@a.example"},
  };
  for (const auto& [xpath, expected] : values)
    EXPECT_EQ(RunTool("xmllint", {"--xpath", xpath, xml}).chopped(1), expected) << xpath.toStdString();
  // The count is of values and not of customers: A1 has two of the four, listed together behind
  // its number. Comparing the whole list also proves that this is the only message.
  EXPECT_EQ(messages->Texts(),
            QStringList{"4 values hold characters XML cannot carry; the file has \"\uFFFD\" in place of each: "
                        "customer \"A1\" (customer customer_name, contact email); customer \"B2\" (customer "
                        "customer_name); customer \"C3\" (customer customer_name)"});

  const QString csv = PathIn("export.csv");
  ASSERT_TRUE(ExportWriter().ExportDelimited(",", csv));
  const QList<QStringList> rows = ParsedByPython({{csv, ","}}).value(0);
  QStringList names;
  // Picks the customer lines by their number in the first field, which leaves out the header and
  // the indented lines. The size test comes first because row[0] and row[1] need two fields.
  for (const QStringList& row : rows)
    if (row.size() > 1 && QStringList{"A1", "B2", "C3", "D4"}.contains(row[0])) names << row[1];
  EXPECT_EQ(names, (QStringList{QString("Al") + QChar(1) + "pha", QString("Be") + QChar(31) + "ta",
                                QString("G") + QChar(0xFFFE) + "mma", "Delta"}));
}

// Every entry of the business is in both files once, whatever its customer bills by: a
// project-billed customer's entries in none of its projects (kept before the switch, imported
// from the sibling product with no project at all, or in a project since deleted) follow its
// projects.
TEST_F(ExportTest, BothFilesHoldEveryEntryOfTheBusiness) {
  // The three ways to be in no project are 0, NULL and a number no project has, here 4711. The
  // payment adds a negative total to the case of 0.
  Sqlite("INSERT INTO entry(entry_id, customer_id, project_id, entry_date, entry_desc, entry_total, final_total, "
         "quantity, payment_rcvd_flg, paid_flg) VALUES "
         "(901, 'B2', 0, '2025 12 01 00 00 00', 'Before projects', 165, 165, 1, 'N', 'N'), "
         "(902, 'B2', NULL, '2025 12 02 00 00 00', 'Imported', 42.5, 42.5, 1, 'N', 'N'), "
         "(903, 'B2', 4711, '2025 12 03 00 00 00', 'Its project deleted', 85, 85, 1, 'N', 'N'), "
         "(904, 'B2', 0, '2025 12 04 00 00 00', 'Payment', -207.5, -207.5, 1, 'Y', 'N')");
  // Counted in the database and not written as a number, so the check holds when the fixture gains
  // entries. The subquery leaves out entries whose customer does not exist, as they have no
  // customer to be written under.
  const int entries = Sqlite("SELECT COUNT(*) FROM entry WHERE customer_id IN (SELECT customer_id FROM customer)").toInt();
  const QString xml = PathIn("all.xml");
  ASSERT_TRUE(ExportWriter().ExportXML(xml));
  EXPECT_EQ(RunTool("xmllint", {"--xpath", "count(//entry)", xml}).chopped(1).toInt(), entries);
  for (const char* description : {"Before projects", "Imported", "Its project deleted", "Payment"}) {
    // The path asks for entry as a direct child of customer, so an entry put inside one of the
    // projects would not be counted.
    EXPECT_EQ(RunTool("xmllint", {"--xpath", QString("count(//customer[@customer_nbr='B2']/entry[@description='%1'])")
                                                 .arg(description),
                                  xml})
                  .chopped(1),
              "1")
        << description;
  }
  const QString text = PathIn("all.txt");
  ExportWriter writer;
  writer.ProjectInformation = true;
  writer.EntryInformation = true;
  ASSERT_TRUE(writer.ExportDelimited("\t", text));
  const QString written = QString::fromUtf8(Bytes(text));
  int lines = 0;
  for (const QString& line : written.split(SharedLibrary::EndOfLine)) {
    if (line.contains("Before projects") || line.contains("Imported") || line.contains("Its project deleted") ||
        line.contains("\tPayment\t")) {
      ++lines;
      // One leading tab marks an entry of the customer itself and two an entry of a project, so
      // the indent tells a reader of the file which it is.
      EXPECT_TRUE(line.startsWith("\t") && !line.startsWith("\t\t")) << "an entry of the customer's own: " << line.toStdString();
    }
  }
  // Four entries must give four lines: a lost entry lowers the count and one written twice raises
  // it.
  EXPECT_EQ(lines, 4);
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
}

// Amounts another tool stored between cents: each entry's TOTAL is what its invoice line
// prints (parts to the cent, or a final total kept apart from them), so the customer's balance
// in both files is the sum of the lines written beside it.
TEST_F(ExportTest, EachEntryWritesWhatItsInvoiceLinePrintsAndTheBalanceAddsThem) {
  // Entry 951 has parts of 100, -7.4995 and 5.0045, which round to 100.00 - 7.50 + 5.00 = 97.50,
  // while its stored 97.505 would round to 97.51. The parts of 952 make 10, so its separate 12.345
  // counts and prints as 12.35. 2.675 must become 2.68 although its nearest double lies just
  // below, and -1.005 rounds away from zero to -1.01.
  Sqlite("INSERT INTO customer(customer_id, customer_name, current_balance, entry_mode, active_flg) VALUES "
         "('E5', 'Even', 0, 'CREDITDEBIT', 'Y');"
         "INSERT INTO entry(entry_id, customer_id, project_id, entry_date, entry_desc, entry_total, discount_total, "
         "tax_total, shipping_charge, final_total, quantity, payment_rcvd_flg, paid_flg) VALUES "
         "(951, 'E5', 0, '2026 05 01 00 00 00', 'Parts between cents', 100, -7.4995, 5.0045, 0, 97.505, 1, 'N', 'N'), "
         "(952, 'E5', 0, '2026 05 02 00 00 00', 'Kept apart', 10, 0, 0, 0, 12.345, 1, 'N', 'N'), "
         "(953, 'E5', 0, '2026 05 03 00 00 00', 'Half a cent', 2.675, 0, 0, 0, 2.675, 1, 'N', 'N'), "
         "(954, 'E5', 0, '2026 05 04 00 00 00', 'Paid', -1.005, 0, 0, 0, -1.005, 1, 'Y', 'N')");
  // The customer was inserted with a balance of 0, so it must be worked out after the entries are
  // in and before either export.
  ASSERT_TRUE(Entry().UpdateCustomerBalance("E5"));
  const QStringList lines = {"97.50", "12.35", "2.68", "-1.01"};
  // The sum of the four printed amounts: 97.50 + 12.35 + 2.68 - 1.01.
  const QString balance = "111.52";

  const QString csv = PathIn("even.csv");
  ExportWriter writer;
  writer.EntryInformation = true;
  ASSERT_TRUE(writer.ExportDelimited(",", csv));
  const QList<QStringList> rows = ParsedByPython({{csv, ","}}).value(0);
  QStringList written;
  QString writtenBalance;
  // Entry lines do not name their customer, so the loop remembers whether the last customer line
  // was E5's.
  bool inEven = false;
  for (const QStringList& row : rows) {
    // A filled first field starts a new customer, or is the header, and so switches the flag on or
    // off; indented lines leave it as it is.
    if (!row.value(0).isEmpty()) inEven = row.value(0) == "E5";
    if (inEven && !row.value(0).isEmpty()) writtenBalance = row.value(2);
    // The entry header is indented like an entry and has to be skipped by name. TOTAL is field 7,
    // as the empty field in front moves the seven entry columns to 1 to 7.
    if (inEven && row.value(0).isEmpty() && row.value(1) != "ENTRY DATE") written << row.value(7);
  }
  EXPECT_EQ(written, lines);
  EXPECT_EQ(writtenBalance, balance);

  const QString xml = PathIn("even.xml");
  ASSERT_TRUE(ExportWriter().ExportXML(xml));
  QStringList attributes;
  // XPath counts positions from 1. The comparison relies on the order of the entries, whose dates
  // rise in the order of the expected amounts.
  for (int i = 1; i <= int(lines.size()); ++i) {
    attributes << RunTool("xmllint", {"--xpath", QString("string(//customer[@customer_nbr='E5']/entry[%1]/@final_total)").arg(i), xml}).trimmed();
  }
  EXPECT_EQ(attributes, lines);
  EXPECT_EQ(RunTool("xmllint", {"--xpath", "string(//customer[@customer_nbr='E5']/@current_balance)", xml}).trimmed(),
            balance);
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
}

TEST_F(ExportTest, XmlIgnoresTheCheckBoxesAndReplacesAnEarlierFile) {
  const QString first = PathIn("first.xml");
  ASSERT_TRUE(ExportWriter().ExportXML(first));
  const QString second = PathIn("second.xml");
  // The old file is twice as long as the new one, so any remainder of it behind the export would
  // show in the comparison.
  WriteBytes(second, QByteArray(Bytes(first).size() * 2, 'x'));
  ExportWriter cleared;
  cleared.ProjectInformation = false;
  cleared.EntryInformation = false;
  ASSERT_TRUE(cleared.ExportXML(second));
  // The first export had the writer's default settings and the second both boxes cleared, so equal
  // bytes prove that neither box has an effect on the XML.
  EXPECT_EQ(Bytes(second), Bytes(first));
}

TEST_F(ExportTest, NoCustomersGiveTheHeaderNamesAndAnEmptyRoot) {
  Sqlite("DELETE FROM customer");
  const QString csv = PathIn("empty.txt");
  ASSERT_TRUE(ExportWriter().ExportDelimited("\t", csv));
  // Only the customer's own eight names are left: with no customer to export, there are no address
  // or custom field columns to name.
  EXPECT_EQ(ReadTextFile(csv), kCustomerHeader.join('\t') + "\n");
  const QString xml = PathIn("empty.xml");
  ASSERT_TRUE(ExportWriter().ExportXML(xml));
  EXPECT_EQ(RunTool("xmllint", {"--xpath", "count(/tabrix_export/*)", xml}).trimmed(), "0");
  // Both record functions accept a null pointer and give an empty text for it.
  EXPECT_EQ(ExportWriter::GetEntryDelimitedRecord(nullptr, "\t"), "");
  EXPECT_EQ(ExportWriter::GetProjectDelimitedRecord(nullptr, "\t"), "");
}

// Renaming the table makes the customer query fail while the database itself still works. The
// export goes on to write a well-formed file and returns true, so the message is the only sign of
// the failure.
TEST_F(ExportTest, AFailedCustomerQueryIsReportedAndLeavesTheRootEmpty) {
  Sqlite("ALTER TABLE customer RENAME TO customer_gone");
  const QString xml = PathIn("failed.xml");
  ASSERT_TRUE(ExportWriter().ExportXML(xml));
  EXPECT_EQ(RunTool("xmllint", {"--xpath", "count(/tabrix_export/*)", xml}).trimmed(), "0");
  // An ASSERT, because the next check reads the first message. One failed query gives one message.
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_TRUE(messages->shown[0].text.startsWith("Database Error")) << messages->shown[0].text.toStdString();
}

// The customers' rows become unreadable after the list was read: each listed customer's read
// fails and is reported on its own, once the read transaction has ended, and none is given.
TEST_F(ExportTest, CustomersThatCannotBeReadAfterTheListAreEachReported) {
  // The list of customers is read on construction, so the object has to exist before the table is
  // renamed.
  ExportCustomers customers;
  // Counted while the table still has its name. More than one customer is required, or a single
  // report could not be told from one report for each.
  const int listed = Sqlite("SELECT count(*) FROM customer").toInt();
  ASSERT_GT(listed, 1);
  Sqlite("ALTER TABLE customer RENAME TO customer_gone");
  // One call is enough: Next passes over each customer it cannot read, and gives null when the
  // list has run out.
  EXPECT_FALSE(customers.Next());
  ASSERT_EQ(messages->shown.size(), size_t(listed)) << messages->Texts().join('|').toStdString();
  for (const auto& shown : messages->shown) {
    EXPECT_TRUE(shown.text.startsWith("Database Error: Could not load customer info (ID)\n")) << shown.text.toStdString();
  }
}

// The statements over the whole business run on a connection of their own while the window
// answers, unless a transaction is pending: its changes are seen on the business's connection
// alone, and the export holds them too.
TEST_F(ExportTest, ACustomerOfAPendingTransactionIsExportedWithTheOthers) {
  // The first pass has no transaction and shows that the customer is absent without one; the
  // second differs only in the open transaction.
  for (const bool pending : {false, true}) {
    SCOPED_TRACE(pending ? "a transaction pending" : "nothing pending");
    Connection conn(QStringLiteral("ExportTest.Pending"));
    ASSERT_TRUE(conn.Open());
    if (pending) {
      ASSERT_TRUE(conn.Begin());
      conn.Execute("INSERT INTO customer(customer_id, customer_name, entry_mode, active_flg) "
                   "VALUES('PENDING', 'Pending Person', 'CREDITDEBIT', 'Y')");
      // Execute's result is not looked at here, so a failed INSERT is caught through Error before
      // it could pass for a customer missing from the export.
      ASSERT_FALSE(conn.Error());
    }
    const QString file = PathIn(pending ? "pending.txt" : "committed.txt");
    // Runs while the transaction is still open, neither committed nor rolled back.
    ASSERT_TRUE(ExportWriter().ExportDelimited(",", file));
    const QString text = QString::fromUtf8(Bytes(file));
    // The line feed in front ties the match to the start of a line, so the same text inside a
    // field would not count.
    EXPECT_EQ(text.count("\nPENDING,Pending Person,"), pending ? 1 : 0);
    for (const char* other : {"\nA1,", "\nB2,", "\nC3,", "\nD4,"}) EXPECT_EQ(text.count(other), 1) << other;
    // Takes the pending customer out again, so that nothing of it remains in the business.
    if (pending) conn.RollBack();
  }
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
}

// A customer of a hundred thousand entries is read and written beside the event loop: the
// window's timers run while the file grows, not only once the customer has been written whole.
TEST_F(ExportTest, TheWindowAnswersWhileALargeCustomerIsWritten) {
  // The ids run from 1001 to 101000, clear of the fixture's entries 1 to 4. A1 already has two
  // entries, so its lines number 100002 besides the entry header.
  Sqlite("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 100000) "
         "INSERT INTO entry (entry_id, customer_id, project_id, entry_date, entry_desc, final_total) "
         "SELECT 1000 + x, 'A1', NULL, '2026 01 07 09 00 00', 'Entry number ' || x, x FROM n");
  const QString file = PathIn("large.txt");
  std::vector<qint64> sizes;  // of the file being written, as the turns saw it
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    // The file being written has no name yet: it is found among the open files.
    for (const QFileInfo& open : QDir("/proc/self/fd").entryInfoList(QDir::System | QDir::Files)) {
      // Each name in /proc/self/fd is a link to the file that is open. Of those in the home
      // folder, the database and its journal are passed over, as are files that are still empty,
      // and the size of what is left is noted.
      const QString target = QFile::symLinkTarget(open.absoluteFilePath());
      if (target.startsWith(home.Path()) && !target.endsWith("Business Database") && !target.contains("journal") &&
          open.size() > 0) {
        sizes.push_back(open.size());
      }
    }
  });
  // A timer of 0 ms fires whenever the event loop gets a turn. ExportDelimited is called directly,
  // so sizes are collected only if the export itself lets the loop run.
  tick.start(0);
  ASSERT_TRUE(ExportWriter().ExportDelimited(",", file));
  tick.stop();
  const QByteArray bytes = Bytes(file);
  EXPECT_TRUE(bytes.contains("\n,01/07/2026,Entry number 100000,") || bytes.contains("Entry number 100000,"));
  // A floor of 30 bytes for each of the 100000 entries shows that the file really is large.
  EXPECT_GT(bytes.size(), 3'000'000);
  // One size below the final one proves a turn in the middle of the writing. With no turn at all
  // the list is empty and any_of gives false, so that case fails as well.
  EXPECT_TRUE(std::any_of(sizes.cbegin(), sizes.cend(), [&](qint64 size) { return size < bytes.size(); }))
      << "the timers ran while the file was being written, not only once it was whole";
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
}

// A file can only be created or replaced if its folder may be written to, so locking the folder
// stops both formats while the earlier file stays readable.
TEST_F(ExportTest, AFileThatCannotBeWrittenIsReportedAndTheEarlierOneStays) {
  const QString folder = PathIn("locked");
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString path = folder + "/export.txt";
  WriteBytes(path, "earlier");
  {
    // The lock lasts to the end of this block, so the folder is checked only after it has been
    // released.
    ReadOnlyFolder lock(folder);
    EXPECT_FALSE(ExportWriter().ExportDelimited(",", path));
    EXPECT_FALSE(ExportWriter().ExportXML(path));
  }
  EXPECT_EQ(Bytes(path), "earlier");
  // Hidden files are listed too, so a partly written file left behind under another name would be
  // found.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"export.txt"});
  // One message for each of the two attempts.
  ASSERT_EQ(messages->shown.size(), 2u);
  for (const auto& shown : messages->shown) {
    EXPECT_TRUE(shown.text.startsWith("Could not write the export file\n\n" + path + "\n\n")) << shown.text.toStdString();
    // The message must be longer than its fixed beginning; the reason itself is not compared, as
    // its wording comes from the system.
    EXPECT_GT(shown.text.size(), ("Could not write the export file\n\n" + path + "\n\n").size()) << "with a reason";
  }
}

// A cell of a sheet as gnumeric opened it: its value type (40 a number, 60 a text, none a
// formula), number format and text.
struct SheetCell {
  QString type, format, text;
};
// The file opened by gnumeric's own reader of delimited text, and the cells it made.
std::map<std::pair<int, int>, SheetCell> OpenedByGnumeric(const QString& path, const QString& saved) {
  // The importer is named outright, so the file is read as delimited text whatever its extension
  // suggests. Delimiter and cell types are left for gnumeric to find out, as when a user opens the
  // file.
  RunTool("ssconvert", {"--import-type=Gnumeric_stf:stf_csvtab", path, saved});
  // A .gnumeric file is XML compressed with gzip; -dc writes the unpacked text to standard output
  // and leaves the file in place.
  QXmlStreamReader xml(RunTool("gzip", {"-dc", saved}).toUtf8());
  std::map<std::pair<int, int>, SheetCell> cells;
  while (!xml.atEnd()) {
    // name() is the local name without its namespace prefix, so "Cell" matches however the prefix
    // is written.
    if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("Cell")) continue;
    const QXmlStreamAttributes a = xml.attributes();
    const std::pair<int, int> at{a.value("Row").toInt(), a.value("Col").toInt()};
    SheetCell cell{a.value("ValueType").toString(), a.value("ValueFormat").toString(), {}};
    // Reading the text moves the reader on to the end of the element, so the attributes are taken
    // before it.
    cell.text = xml.readElementText();
    cells[at] = cell;
  }
  return cells;
}

// Texts a spreadsheet would run as formulas (or whose first character is the apostrophe that
// marks a text cell) in every kind of column: gnumeric opens each file as the cells it held,
// the texts as the same texts, the numbers, amounts and dates as numbers and dates; the export
// says so once.
TEST_F(ExportTest, ASpreadsheetOpensEveryCellAsWhatItWas) {
  // Each text column gets a value with a telling first character: =, +, -, @, a tab, a carriage
  // return or an apostrophe. The e-mail address has its @ further in and needs no mark. The
  // negative amounts also start with a minus but have to remain numbers.
  Sqlite(
      "INSERT INTO customer (customer_id, customer_name, current_balance, preferred_billing, invoice_copies, "
      "auto_bill_credit, notes, active_flg, entry_mode) VALUES ('-7', '=1+2', -12.5, 'PAPER', 1, 'N', "
      "'=HYPERLINK(\"http://x.example\",\"click\")', 'Y', 'PROJECTS');"
      "INSERT INTO contact (contact_id, customer_id, contact_desc, address, contact_name, phone_day, phone_evening, "
      "phone_cel, phone_fax, email, webpage) VALUES (9, '-7', char(9) || 'Tabbed', '@SUM(A1)', '''Tis Lee', "
      "'+49 30 1234567', '-', '@', '=', 'f1@kunde.example', '+http');"
      "INSERT INTO cust_custom_field (cust_custom_field_id, customer_id, field_name, field_value) VALUES "
      "(9, '-7', '=cmd', 'x');"
      "INSERT INTO project (project_id, customer_id, project_name, project_desc, po_nbr, status, start_date, "
      "hours_estimated, hours_current, current_balance) VALUES (19, '-7', '+Plus', '-minus', char(13) || 'CR', "
      "'OPEN', '2026 02 01 00 00 00', 2.5, '01:30', -12.5);"
      "INSERT INTO entry (entry_id, customer_id, project_id, entry_date, entry_desc, flat_rate_id, "
      "flat_rate_manual_desc, hour_rate_id, product_id, final_total) VALUES (9, '-7', 19, '2026 02 03 09 00 00', "
      "'=2*3', 0, '@note', 0, 0, -20.5);");
  // '=1+2' sorts before every name of the fixture: its lines follow the header.
  std::vector<Row> rows = FixtureRows(&ExportTest::Day);
  const QStringList one = {""}, two = {"", ""};
  // The new customer has one address and one custom field, fewer than the fixture's widest, so the
  // header and the other lines keep their 38 columns.
  rows.insert(rows.begin() + 1,
              {{Kind::Always, QStringList{"-7", "=1+2", "-12.50", "PAPER", "1", "N",
                                          "=HYPERLINK(\"http://x.example\",\"click\")", "Y"} +
                                  QStringList{"\tTabbed", "@SUM(A1)", "'Tis Lee", "+49 30 1234567", "-", "@", "=",
                                              "f1@kunde.example", "+http"} +
                                  Empty(18) + QStringList{"=cmd=x", "", ""}},
               {Kind::Projects, one + kProjectHeader},
               {Kind::Projects,
                one + QStringList{"+Plus", "-minus", "\rCR", "OPEN", Day(2026, 2, 1), "", "", "-12.50", "2.5", "01:30"}},
               {Kind::ProjectEntries, two + kEntryHeader},
               {Kind::ProjectEntries, two + QStringList{Day(2026, 2, 3), "=2*3", "@note", "", "", "", "-20.50"}}});
  const QList<QStringList> expected = Expected(rows, true, true);
  // The columns of dates and of other numbers (counts, amounts, hours) of each kind of line;
  // every other cell is a text.
  struct Figures {
    QList<int> dates, numbers;
  };
  // Tells the kind of a line from its shape, and the order of the tests matters: header lines go
  // first, as they would otherwise pass for the lines they head.
  const auto figures = [](const QStringList& fields) -> Figures {
    if (fields.contains("CUSTOMER NUMBER") || fields.contains("ENTRY DATE") || fields.contains("PROJECT NAME")) return {};
    if (!fields.value(0).isEmpty()) return {{}, {2, 4}};                          // a customer line
    if (fields.value(1).isEmpty()) return {{2}, {8}};                             // an entry line of a project
    // An entry line has one empty field and seven columns, 8 in all; a project line has one and
    // ten, 11 in all.
    if (fields.size() == 8) return {{1}, {7}};                                    // an entry line
    // Hours such as "01:30" count as numbers: gnumeric reads them as a time of day, which it
    // stores as a number.
    return {{5, 6, 7}, {8, 9, 10}};                                               // a project line
  };

  for (const QString& delimiter : {QString(","), QString("\t"), QString(";")}) {
    SCOPED_TRACE("delimiter " + delimiter.toStdString());
    // Each delimiter is judged by its own messages; without this the second pass would still see
    // the first one's.
    messages->shown.clear();
    const QString path = PathIn("sheet.txt");
    ASSERT_TRUE(ExportWriter().ExportDelimited(delimiter, path));
    // Said once, with the count of the texts that would have run.
    EXPECT_EQ(messages->Texts().size(), 1) << messages->Texts().join('|').toStdString();
    // Leaving aside 'Tis Lee, whose apostrophe starts no formula, the new rows hold 16 texts with
    // such a first character: three on the customer line, seven in the address, one custom field,
    // three in the project and two in the entry.
    EXPECT_TRUE(messages->Texts().value(0).startsWith("The export holds 16 text cells that a spreadsheet would run "
                                                      "as formulas"))
        << messages->Texts().value(0).toStdString();
    const std::map<std::pair<int, int>, SheetCell> cells = OpenedByGnumeric(path, PathIn("sheet.gnumeric"));
    size_t filled = 0;
    for (int r = 0; r < expected.size(); ++r) {
      const Figures kind = figures(expected[r]);
      for (int c = 0; c < expected[r].size(); ++c) {
        const QString& value = expected[r][c];
        SCOPED_TRACE(QString("row %1 column %2: %3").arg(r).arg(c).arg(value).toStdString());
        const auto found = cells.find({r, c});
        // An empty field must give no cell at all, so a mark put in front of an empty text would
        // fail here.
        if (value.isEmpty()) {
          EXPECT_TRUE(found == cells.end());
          continue;
        }
        ++filled;
        // ASSERT, since the next statement follows the iterator.
        ASSERT_TRUE(found != cells.end());
        const SheetCell& cell = found->second;
        // gnumeric gives a formula no value type, so an empty one means that a text was run. The
        // cell's text then shows which formula it was.
        ASSERT_FALSE(cell.type.isEmpty()) << "opened as the formula " << cell.text.toStdString();
        if (kind.dates.contains(c) || kind.numbers.contains(c)) {
          EXPECT_EQ(cell.type, "40") << "no number: " << cell.text.toStdString();
          // The year in the number format tells a date from another number, and the test works
          // both ways: a date must have it, and an amount, a count or hours must not.
          EXPECT_EQ(kind.dates.contains(c), cell.format.contains('y')) << cell.format.toStdString();
        } else {
          EXPECT_EQ(cell.type, "60");
          // The sheet's file is XML, whose reader reads a carriage return as a line feed.
          EXPECT_EQ(cell.text, QString(value).replace('\r', '\n'));
        }
      }
    }
    // Each filled field was found above, so equal counts leave no room for a further cell, such as
    // one made by a field split in two.
    EXPECT_EQ(cells.size(), filled) << "a cell nobody wrote";
  }
}

}  // namespace
