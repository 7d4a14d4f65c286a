// Writing templates back: the built-in invoice templates survive a round trip, the text has
// the expected shape, values of every kind come back, and a failed save loses nothing.
#include "templates/TemplateFieldElement.h"
#include "tests/app/FileSizeLimit.h"
#include "tests/templates/TemplateTestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Checks that a loaded template can be written out as XML and read back without loss. Each test
// loads a template, saves it with SaveXMLTemplate, then compares a second load through Model, or
// the raw text read with Bytes. Bytes gives an empty array for a file it cannot open, so a missing
// file fails the text checks that follow. The last test makes saves fail and looks at the message
// and at the file already there.
QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(TemplateWriter, BuiltInInvoiceTemplatesSurviveARoundTrip) {
  QTemporaryDir dir;
  const QDateTime start(QDate(2025, 1, 2), QTime(3, 4, 5), Qt::UTC);
  ScopedClock clock(start);
  for (const QString& path : BuiltInInvoiceTemplates(dir)) {
    // The end of each pass moves the clock on by 61 seconds, so it is put back before the next
    // template is saved and its stamp checked.
    clock->Set(start);
    TestTemplate first;
    ASSERT_TRUE(first.Load(path)) << path.toStdString();
    QStringList keys;
    for (const auto& entry : first.SectionAttributes.Entries()) keys << entry.first;
    EXPECT_EQ(keys, (QStringList{"Header", "Subheader", "Body", "Entry", "Summary", "Footer", "Remit"}));

    // The copy takes the name of the folder holding the template, so templates in different
    // folders do not overwrite each other's copy.
    const QString copy = dir.filePath(QFileInfo(QFileInfo(path).path()).fileName() + ".xml");
    ASSERT_TRUE(first.SaveXMLTemplate(copy));
    RunTool("xmllint", {"--noout", copy});
    TestTemplate second;
    ASSERT_TRUE(second.Load(copy));
    EXPECT_EQ(Model(second), Model(first)) << path.toStdString();
    EXPECT_EQ(second.attCreated, "2025 01 02 03 04 05");

    const QString text = QString::fromUtf8(Bytes(copy));
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<invoicetemplate name=\""));
    EXPECT_TRUE(text.endsWith("</invoicetemplate>\n\n"));
    EXPECT_FALSE(text.contains('\r'));
    EXPECT_TRUE(text.contains("\n<Body left=\"0\" width=\"576\">\n"));
    EXPECT_TRUE(text.contains(QRegularExpression("\n</Entry>\n</Body>\n<Summary ")));

    // Saved again later, only "created" differs.
    clock->AdvanceSeconds(61);
    const QString again = dir.filePath("again.xml");
    ASSERT_TRUE(second.SaveXMLTemplate(again));
    const QStringList a = text.split('\n');
    const QStringList b = QString::fromUtf8(Bytes(again)).split('\n');
    ASSERT_EQ(a.size(), b.size());
    for (qsizetype i = 0; i < a.size(); ++i) {
      if (a[i] != b[i]) {
        // Index 0 is the XML declaration, so 1 is the root element's line, which carries the
        // stamp.
        EXPECT_EQ(i, 1);
        // 03:04:05 plus 61 seconds is 03:05:06. Putting the old stamp back must give the whole old
        // line, so no other attribute on it may change.
        EXPECT_EQ(QString(b[i]).replace("2025 01 02 03 05 06", "2025 01 02 03 04 05"), a[i]);
      }
    }
  }
}

TEST(TemplateWriter, SectionsAreCapitalisedAndValuesComeBack) {
  QTemporaryDir dir;
  const QString path = WriteTemplate(
      dir, "t",
      "<invoicetemplate name=\"N\" id=\"i\" width=\"500\"><footer left=\"1\" width=\"2\" height=\"3\" top=\"4\"/>"
      "<body left=\"5\" width=\"6\"><entry left=\"8\" width=\"9\" height=\"10\">"
      "<field width=\"2000\" oneline=\"Y\" value=\"a&#13;&#10;b&#9;c &amp; &quot;d&quot; &lt;e&gt; é\"/></entry>"
      "<line width=\"3\"/></body><header height=\"11\"/></invoicetemplate>");
  TestTemplate t;
  ASSERT_TRUE(t.Load(path));
  const QString saved = dir.filePath("saved.xml");
  ASSERT_TRUE(t.SaveXMLTemplate(saved));
  RunTool("xmllint", {"--noout", saved});
  const QString text = QString::fromUtf8(Bytes(saved));
  // The footer's top="4" is not written back, and the sections keep the order of the source,
  // footer first.
  EXPECT_TRUE(text.contains("\n<Footer left=\"1\" width=\"2\" height=\"3\"/>\n<Body left=\"5\" width=\"6\">\n<line "))
      << text.toStdString();
  // The entry stood before the line in the source body but is written after it.
  EXPECT_TRUE(text.contains("/>\n<Entry left=\"8\" width=\"9\" height=\"10\">\n<field ")) << text.toStdString();
  EXPECT_TRUE(text.contains("</Entry>\n</Body>\n<Header left=\"0\" width=\"0\" height=\"11\"/>\n</invoicetemplate>"))
      << text.toStdString();
  TestTemplate back;
  ASSERT_TRUE(back.Load(saved));
  const auto field = std::dynamic_pointer_cast<TemplateFieldElement>(back.SectionElements.Value("Entry")->Item(0));
  // XML turns raw line breaks and tabs in an attribute into spaces, so these come back only if the
  // writer used character references.
  EXPECT_EQ(field->Value, "a\r\nb\tc & \"d\" <e> é");
  EXPECT_EQ(Model(back), Model(t));
}

TEST(TemplateWriter, AFailedSaveSaysSoAndLeavesThePreviousFile) {
  QTemporaryDir dir;
  TestTemplate t;
  ASSERT_TRUE(t.Load(BuiltInInvoiceTemplates(dir).front()));
  ScopedMessages messages;
  // An empty path fails without a message, unlike the paths below.
  EXPECT_FALSE(t.SaveXMLTemplate(QString()));
  EXPECT_TRUE(messages->Texts().isEmpty());

  const QString occupied = dir.filePath("occupied");
  ASSERT_TRUE(QDir().mkpath(occupied));
  const QString paths[] = {dir.filePath("no/such/folder/template.xml"), occupied};
  for (const QString& path : paths) {
    EXPECT_FALSE(t.SaveXMLTemplate(path));
    EXPECT_EQ(messages->Texts().last(), "Could not save the template file.\n\n" + path);
  }
  EXPECT_TRUE(QFileInfo(occupied).isDir());

  // A write that runs out of room half way (a file size limit stops the superuser too).
  const QString previous = dir.filePath("previous.xml");
  {
    QFile f(previous);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<invoicetemplate name=\"old\"/>");
  }
  bool written = true;
  {
    // The limit lasts only for this block, so the checks below run without it.
    testsupport::FileSizeLimit limit(1000);
    ASSERT_TRUE(limit.active);
    written = t.SaveXMLTemplate(previous);
  }
  EXPECT_FALSE(written);
  EXPECT_EQ(messages->Texts().last(), "Could not save the template file.\n\n" + previous);
  EXPECT_EQ(Bytes(previous), "<invoicetemplate name=\"old\"/>");
  // The wildcard and the Hidden filter would also show a partial file left beside the target under
  // a longer name.
  EXPECT_EQ(QDir(dir.path()).entryList({"previous.xml*"}, QDir::Files | QDir::Hidden), QStringList{"previous.xml"});
}
