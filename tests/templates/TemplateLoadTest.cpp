// Reading template files: the attribute rules, which sections count, and the failures.
#include "templates/TemplateBarcodeElement.h"
#include "templates/TemplateFieldElement.h"
#include "templates/TemplateLineElement.h"
#include "templates/TemplateValues.h"
#include "tests/templates/TemplateTestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace testsupport;

// Pins the three conversions that attribute values go through, including what malformed text turns
// into, since none of them reports an error.
TEST(TemplateValues, NumbersFlagsAndColours) {
  // The leading number counts and the rest is dropped, so "576pt" is 576. Fractions are cut toward
  // zero (12.9 gives 12, -0.5 gives 0), an exponent is understood, and text without a number is 0.
  const std::pair<const char*, int> numbers[] = {{"576pt", 576}, {"abc", 0}, {"", 0},      {"12.9", 12},
                                                 {"-3", -3},     {" 7 ", 7}, {"1e2", 100}, {"-0.5", 0}};
  for (const auto& [text, value] : numbers) EXPECT_EQ(TemplateValues::Number(text), value) << text;
  // Only a single Y or y is true. Blanks are not trimmed here, unlike in numbers: " Y" is false
  // although " 7 " is 7.
  const std::pair<const char*, bool> flags[] = {{"Y", true}, {"y", true}, {"yes", false}, {"N", false}, {"", false},
                                                {" Y", false}};
  for (const auto& [text, value] : flags) EXPECT_EQ(TemplateValues::Flag(text), value) << text;
  TestTemplate t;
  // The parts are red, green and blue; absent ones are 0 and a fourth is ignored. Each part is
  // read by the number rule, so "x,7pt,y" gives 0, 7, 0.
  const std::pair<const char*, QColor> colors[] = {{"", QColor(0, 0, 0)},         {"255", QColor(255, 0, 0)},
                                                   {"0,128", QColor(0, 128, 0)},  {"10,20,30", QColor(10, 20, 30)},
                                                   {"200,0,0,9", QColor(200, 0, 0)}, {"x,7pt,y", QColor(0, 7, 0)}};
  for (const auto& [text, color] : colors) EXPECT_EQ(t.GetColor(text), color) << text;
}

namespace {

// One template text with all that its load should leave behind, so a new rule can be tested by
// adding a row to the table.
struct LoadCase {
  const char* name;
  QByteArray text;
  bool loads;
  QString message;             // "" for none; "<path>" stands for the file
  QStringList keys;            // SectionAttributes in order
  QString flags;               // header, subheader, body, summary, footer, remit as 0/1
};

// Joins the flags into one string, so a single comparison covers all six and a failure shows which
// differ. A template with only a header and a body gives 101000.
QString Flags(const Template& t) {
  QString f;
  for (bool b : {t.hasHeader, t.hasSubheader, t.hasBody, t.hasSummary, t.hasFooter, t.hasRemit}) f += b ? '1' : '0';
  return f;
}

}  // namespace

TEST(TemplateLoad, SectionsFlagsAndFailures) {
  // The root's name does not matter, and section names match in any case but are stored in one
  // spelling: FOOTER becomes Footer. Unknown elements are skipped without a message. An entry has
  // a key but no flag, so three keys go with 101000. A failed load leaves no sections at all.
  const LoadCase cases[] = {
      {"report root", "<reporttemplate><header/><body><entry/></body></reporttemplate>", true, "",
       {"Header", "Body", "Entry"}, "101000"},
      {"any root", "<whatever><summary/><remit/></whatever>", true, "", {"Summary", "Remit"}, "000101"},
      {"capitals", "<invoicetemplate><FOOTER height=\"9\"/><SubHeader/></invoicetemplate>", true, "",
       {"Footer", "Subheader"}, "010010"},
      {"unknown names", "<invoicetemplate><foot/><field/><parameter/><query>x</query></invoicetemplate>", true, "",
       {}, "000000"},
      {"only a root", "<invoicetemplate/>", true, "", {}, "000000"},
      {"empty file", "", false, "Could not load the template file, it seems to be invalid.", {}, "000000"},
      {"bad xml", "<invoicetemplate><header></invoicetemplate>", false,
       "Could not load the template file, it seems to be invalid.", {}, "000000"},
  };
  // One directory serves all the cases, with the case name as the folder, so names have to differ
  // or a later file would replace an earlier one.
  QTemporaryDir dir;
  for (const LoadCase& c : cases) {
    // Made anew for each case, so the texts compared below come from this load alone.
    ScopedMessages messages;
    TestTemplate t;
    const QString path = WriteTemplate(dir, c.name, c.text);
    EXPECT_EQ(t.Load(path), c.loads) << c.name;
    // The whole list is compared, so a failure has to give exactly one message and a successful
    // load none.
    EXPECT_EQ(messages->Texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.name;
    QStringList keys;
    for (const auto& entry : t.SectionAttributes.Entries()) keys << entry.first;
    EXPECT_EQ(keys, c.keys) << c.name;
    // Attributes and elements are kept in two collections under the same keys; a section in one
    // but not the other would break code that looks up both.
    EXPECT_EQ(t.SectionElements.Count(), c.keys.size()) << c.name;
    EXPECT_EQ(Flags(t), c.flags) << c.name;
  }

  ScopedMessages messages;
  TestTemplate t;
  // A folder bearing the file's name: the path exists but cannot be read as a file. It gets the
  // same message as the path below, where nothing exists.
  const QString folder = dir.filePath("folder/template.xml");
  ASSERT_TRUE(QDir().mkpath(folder));
  EXPECT_FALSE(t.Load(folder));
  EXPECT_FALSE(t.Load(dir.filePath("missing/template.xml")));
  // Both failures are collected in call order, each message ending with its own path.
  EXPECT_EQ(messages->Texts(), (QStringList{"Could not read the template file.\n\n" + folder,
                                            "Could not read the template file.\n\n" + dir.filePath("missing/template.xml")}));
}

// A template beyond the bounds (100,000 fields; one value of 100,000 characters; a query as
// long) is refused with a message naming the bounds; one at the bounds loads.
TEST(TemplateLoad, ATemplateBeyondItsBoundsIsRefusedAtOnce) {
  // Three elements surround the fields, so fields(4996) makes 4,999 elements, within the 5,000
  // named in the message. One field takes 18 bytes, so 100,000 of them are about 1.8 MB: the count
  // refuses that text, not the file size.
  const auto fields = [](int count) {
    QByteArray text = "<reporttemplate><body><entry>";
    for (int i = 0; i < count; ++i) text += "<field value=\"x\"/>";
    return text + "</entry></body></reporttemplate>";
  };
  // Over the 65,536 characters allowed for one value yet far below 8 MB, so only the bound on a
  // single value or query can refuse it.
  const QByteArray longText(100000, 'x');
  struct Case {
    const char* name;
    QByteArray text;
    bool loads;
  };
  const Case cases[] = {
      {"100,000 fields", fields(100000), false},
      {"a long value", "<reporttemplate><body><entry><field value=\"" + longText + "\"/></entry></body></reporttemplate>",
       false},
      {"a long query", "<reporttemplate><query>" + longText + "</query></reporttemplate>", false},
      // Refused by its size before it is read.
      {"a file of 9 MB", "<reporttemplate><query>" + QByteArray(9 * 1024 * 1024, 'x') + "</query></reporttemplate>",
       false},
      {"at the bounds", fields(4996), true},
  };
  QTemporaryDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedMessages messages;
    TestTemplate t;
    const QString path = WriteTemplate(dir, c.name, c.text);
    EXPECT_EQ(t.Load(path), c.loads);
    if (c.loads) {
      EXPECT_TRUE(messages->Texts().isEmpty());
      // A template that loads has no refusal text to compare.
      continue;
    }
    // Every bound gives the same text, so the message does not tell which one was passed; only the
    // path differs.
    EXPECT_EQ(messages->Texts(), QStringList{"Could not load the template file, it is larger than a template may be: "
                                             "at most 8 MB, 5,000 elements, and 65,536 characters in one value or "
                                             "query.\n\n" +
                                             path});
  }
}

// Follows one file with awkward values, a repeated footer and a body without an entry through to
// the records and shapes it leaves.
TEST(TemplateLoad, RootAttributesAndSectionRecords) {
  QTemporaryDir dir;
  TestTemplate t;
  ASSERT_TRUE(t.Load(WriteTemplate(dir, "t",
                                   "<invoicetemplate name=\"Mine &amp; yours\" created=\"2009 03 11 20 25 19\" id=\"x.1\" "
                                   "width=\"576pt\" height=\"720\" topmargin=\"18.7\" bottommargin=\"abc\" leftmargin=\"-4\" "
                                   "rightmargin=\"\">"
                                   "<footer left=\"1\" width=\"2\" height=\"3\" top=\"99\"><line/></footer>"
                                   "<body left=\"5\" width=\"500\" height=\"0\"><line/><Field value=\"a\"/><box/></body>"
                                   "<footer left=\"4\" width=\"5\" height=\"6\"><line/><line/></footer>"
                                   "</invoicetemplate>")));
  EXPECT_EQ(t.attName, "Mine & yours");
  EXPECT_EQ(t.attCreated, "2009 03 11 20 25 19");
  EXPECT_EQ(t.attID, "x.1");
  // The number rule applies to the root too: 18.7 is cut to 18, "abc" and the empty value give 0,
  // and a negative margin is kept as -4.
  EXPECT_EQ((std::vector<int>{t.attWidth, t.attHeight, t.attTopMargin, t.attBottomMargin, t.attLeftMargin,
                              t.attRightMargin}),
            (std::vector<int>{576, 720, 18, 0, -4, 0}));
  // The second footer is the one kept, in the place of the first.
  const TemplateSection& footer = t.SectionAttributes.Value("Footer");
  EXPECT_EQ((std::vector<int>{footer.left, footer.width, footer.height}), (std::vector<int>{4, 5, 6}));
  // The first footer had one line and the second has two. A count of 2 shows the shapes were
  // replaced; appending would give 3.
  EXPECT_EQ(t.SectionElements.Value("Footer")->Count(), 2);
  EXPECT_EQ(t.SectionAttributes.Entries().front().first, "Footer");
  // The node lookup agrees with the records: it ignores case and finds the second footer as well.
  EXPECT_EQ(t.FindNode("footer")->GetAttribute("left"), "4");
  // A body without entry stands for it: same record, its own set of shapes; "box" gives none.
  const TemplateSection& entry = t.SectionAttributes.Value("Entry");
  EXPECT_EQ(entry.name, "Entry");
  EXPECT_EQ((std::vector<int>{entry.left, entry.width, entry.height}), (std::vector<int>{5, 500, 0}));
  // The body has three children, but the box makes no shape, which leaves the line and the field.
  EXPECT_EQ(t.SectionElements.Value("Entry")->Count(), 2);
  // The pointers differ, so changing a shape of the entry leaves the body's shape alone.
  EXPECT_NE(t.SectionElements.Value("Entry")->Item(0), t.SectionElements.Value("Body")->Item(0));
  // The element is written "Field" in the file, so shape names are matched in any case too.
  EXPECT_TRUE(std::dynamic_pointer_cast<TemplateFieldElement>(t.SectionElements.Value("Body")->Item(1)));
  // Looking up an absent section throws instead of giving an empty record, so a caller has to know
  // that the section exists before asking.
  EXPECT_THROW(t.SectionAttributes.Value("Header"), platform::KeyNotFoundException);
  // A name the file lacks: no shapes and a record of zeros.
  TemplateSection missing("x", 1, 2, 3, 4);
  EXPECT_EQ(t.GetElementsInSection("Remit", missing)->Count(), 0);
  EXPECT_EQ(missing.name, "Remit");
  EXPECT_EQ(missing.left + missing.width + missing.height, 0);
}

// Two bodies with three entries between them: the last body wins, then the last entry inside it.
TEST(TemplateLoad, TheEntryIsTheLastOfTheLastBody) {
  QTemporaryDir dir;
  TestTemplate t;
  ASSERT_TRUE(t.Load(WriteTemplate(dir, "t",
                                   "<invoicetemplate><body left=\"1\"><entry left=\"2\"/></body>"
                                   "<Body left=\"3\"><Entry left=\"4\"/><field/><entry left=\"5\"/></Body>"
                                   "</invoicetemplate>")));
  // The last body has left 3, and its entries have left 4 and 5, so 5 is found. The field between
  // them does not end the search.
  EXPECT_EQ(t.FindNode("Entry")->GetAttribute("left"), "5");
  EXPECT_EQ(t.FindNode("body")->GetAttribute("left"), "3");
  EXPECT_EQ(t.SectionAttributes.Value("Entry").left, 5);
  // An absent section gives a null node, so the result needs a check before use.
  EXPECT_EQ(t.FindNode("summary"), nullptr);
}

TEST(TemplateLoad, ElementAttributesFollowTheRules) {
  QTemporaryDir dir;
  TestTemplate t;
  ASSERT_TRUE(t.Load(WriteTemplate(
      dir, "t",
      "<invoicetemplate><header>"
      "<line thickness=\"0\"/><line thickness=\"250\"/><line/><line thickness=\"100\" fullwidth=\"y\" color=\"255\"/>"
      "<field bold=\"y\" italic=\"Y\" underline=\"yes\" align=\"Right\" fontsize=\"9\" font=\"arial\" width=\"100\" "
      "value=\"x\"/>"
      "<barcode align=\"CENTER\" type=\"Code39\" value=\"a\"/>"
      "</header></invoicetemplate>")));
  const auto& shapes = *t.SectionElements.Value("Header");
  // An ASSERT, because the items are taken by index and the cast results are used without a null
  // check.
  ASSERT_EQ(shapes.Count(), 6);
  std::vector<int> thickness;
  for (int i = 0; i < 4; ++i) thickness.push_back(std::dynamic_pointer_cast<TemplateLineElement>(shapes.Item(i))->Thickness);
  // A thickness of 0, of 250 or none at all becomes 1, while 100 is kept. Too large a value falls
  // back to 1; it is not lowered to 100.
  EXPECT_EQ(thickness, (std::vector<int>{1, 1, 1, 100}));
  const auto full = std::dynamic_pointer_cast<TemplateLineElement>(shapes.Item(3));
  EXPECT_TRUE(full->FullWidth);
  EXPECT_EQ(full->FillColor, QColor(255, 0, 0));
  const auto field = std::dynamic_pointer_cast<TemplateFieldElement>(shapes.Item(4));
  EXPECT_TRUE(field->Bold);
  EXPECT_TRUE(field->Italic);
  // "yes" is not a Y, so it leaves the flag off.
  EXPECT_FALSE(field->Underline);
  // Alignment is stored in lower case whatever the file holds, so later code can compare it
  // directly. The barcode type below keeps its spelling.
  EXPECT_EQ(field->Align, "right");
  EXPECT_EQ(field->Font, "arial");
  EXPECT_EQ(field->FontSize, 9);
  const auto barcode = std::dynamic_pointer_cast<TemplateBarcodeElement>(shapes.Item(5));
  EXPECT_EQ(barcode->Align, "center");
  EXPECT_EQ(barcode->Type, "Code39");
}
