// Wrapping a field's text to its width, measured with the faces the PDF uses (Liberation Sans
// for Helvetica and Arial), the one-line rule, and a field kept to its room on the page.
#include "platform/Graphics.h"
#include "platform/Picture.h"
#include "platform/SurfaceFont.h"
#include "templates/TemplateFieldElement.h"
#include "tests/templates/TemplateTestSupport.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <algorithm>

namespace {

double Width(const QString& text) {
  QImage scratch = platform::NewPicture(1, 1, 1);
  platform::Graphics g(scratch);
  g.TextFont = "Helvetica";
  return g.StringWidth(text);
}

QString Wrapped(const QString& value, int width) {
  TestTemplate t;
  TemplateFieldElement field;
  field.SetProperties(width, 12, 0, 0, Qt::black, "Helvetica", 12, false, false, false, "left", false, value);
  t.SplitIntoMultipleLines(field);
  EXPECT_EQ(field.Height, 12);  // the height is not changed
  return field.Value;
}

}  // namespace

TEST(SplitIntoMultipleLines, BreaksAtBlanksWhereTheLineWouldReachTheWidth) {
  // The measured widths that make the cases what they are.
  ASSERT_LT(Width("aaa bbb"), 60);
  ASSERT_GT(Width("aaa bbb ccc"), 60);
  ASSERT_LT(Width("  short"), 100);

  const struct {
    const char* value;
    int width;
    const char* wrapped;
  } cases[] = {
      {"aaa bbb ccc", 60, "aaa bbb\nccc"},
      {"  short  ", 100, "  short  "},             // fits: kept exactly, blanks and all
      {"  aaa bbb ccc  ", 60, "aaa bbb\nccc"},     // wrapped: trimmed
      {"first line\naaa bbb ccc", 60, "first line\naaa bbb\nccc"},
      {"aaa  bbb ccc", 60, "aaa  bbb\nccc"},        // two blanks: an empty word between them
      {"aaa bbb ccc ddd eee fff", 60, "aaa bbb\nccc ddd\neee fff"},
  };
  for (const auto& c : cases) EXPECT_EQ(Wrapped(c.value, c.width), c.wrapped) << c.value;
}

TEST(SplitIntoMultipleLines, FieldsAreWrappedUnlessOneLineWhichJoinsItsLines) {
  QTemporaryDir dir;
  TestTemplate t;
  ASSERT_TRUE(t.Load(WriteTemplate(dir, "t", "<invoicetemplate/>")));
  platform::XmlDocument doc;
  platform::XmlNode& node = doc.AppendChild(doc.CreateElement("field"));
  node.SetAttribute("width", "60");
  node.SetAttribute("font", "arial");
  node.SetAttribute("fontsize", "12");

  node.SetAttribute("value", "one\r\ntwo\rthree\nfour");
  node.SetAttribute("oneline", "y");
  EXPECT_EQ(t.GetField(node, true)->Value, "one - two - three - four");
  EXPECT_EQ(t.GetField(node, false)->Value, "one\r\ntwo\rthree\nfour");  // the editor keeps the breaks

  node.SetAttribute("value", "aaa bbb ccc");
  EXPECT_EQ(t.GetField(node, true)->Value, "aaa bbb ccc");  // one line is never wrapped
  node.SetAttribute("oneline", "N");
  EXPECT_EQ(t.GetField(node, false)->Value, "aaa bbb\nccc");
  EXPECT_EQ(t.GetField(node, true)->Value, "aaa bbb\nccc");
}

// A word wider than the field is broken at the field's edge: between words where the script
// writes none between them (Thai), else between characters, never inside a cluster nor after
// a Thai leading vowel.
TEST(SplitIntoMultipleLines, AWordWiderThanTheFieldBreaksAtItsEdge) {
  const struct {
    const char* value;
    int width;
  } cases[] = {
      {"a supercalifragilistic b", 30},
      {"Northwestern-Regional-Hospital-Facilities-and-Maintenance-Department-Incorporated", 150},
      {"บริษัทไทยพาณิชย์"
       "จำกัดมหาชนสำนักงาน"
       "ใหญ่",
       60},
      {"ภายในประเทศ"
       "ไทยและโรงแรมใหม่",
       25},
      {"नमस्तेदुनियाकीसबसे"
       "बड़ीकंपनी",
       40},
  };
  for (const auto& c : cases) {
    const QString value = QString::fromUtf8(c.value);
    SCOPED_TRACE(value.toStdString());
    const QStringList lines = Wrapped(value, c.width).split(u'\n');
    EXPECT_GT(lines.size(), 1);
    QString rejoined;
    for (const QString& line : lines) {
      EXPECT_LE(Width(line), c.width + 1) << line.toStdString();
      ASSERT_FALSE(line.isEmpty());
      // A line never begins with a vowel sign or mark that belongs to the letter before it.
      EXPECT_FALSE(line.front().isMark()) << line.toStdString();
      // Nor ends with a vowel written before the consonant it follows in speech (Thai เ แ โ ใ ไ).
      EXPECT_FALSE(line.back() >= QChar(0x0E40) && line.back() <= QChar(0x0E44)) << line.toStdString();
      rejoined += line;
    }
    EXPECT_EQ(rejoined, QString(value).remove(u' '));
  }
}

// A field of a page section keeps to the room down to the element below it: a long name is
// drawn smaller on its one line, a longer one at the smallest size ends with "…"; an address
// with room below keeps its size and lines; a row's field is never made smaller.
// A figure (an amount, a number, a date) wider than its field is drawn whole on one line,
// smaller until it fits, in a row as in a page section; a name still wraps.
TEST(SplitIntoMultipleLines, AFigureIsNeverBrokenButDrawnSmaller) {
  QTemporaryDir dir;
  TestTemplate t;
  ASSERT_TRUE(t.Load(WriteTemplate(dir, "t", "<invoicetemplate/>")));
  platform::XmlDocument doc;
  platform::XmlNode& entry = doc.AppendChild(doc.CreateElement("entry"));
  const struct {
    const char* value;
    int width;
    bool figure;
  } cases[] = {
      {"$-99,999,999.99", 60, true}, {"$199,999,999.98", 70, true}, {"110,000,000.00", 50, true},
      {"12/31/2026", 30, true},      {"15.5%", 20, true},           {"Harbour Plumbing Services", 60, false},
      {"1 Jan 2026", 30, true},      {"18 Dec 2026", 25, true},     {"Dec 18, 2026", 25, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    platform::XmlNode& node = entry.AppendChild(doc.CreateElement("field"));
    node.SetAttribute("width", QString::number(c.width));
    node.SetAttribute("height", "12");
    node.SetAttribute("font", "helvetica");
    node.SetAttribute("fontsize", "10");
    node.SetAttribute("align", "right");
    node.SetAttribute("value", c.value);
    const auto field = t.GetField(node, true);
    if (c.figure) {
      EXPECT_EQ(field->Value, c.value) << "whole, on one line";
      EXPECT_LT(field->FontSize, 10);
      const QRawFont font = platform::SurfaceFont(field->Font, field->FontSize, false, false);
      EXPECT_LE(platform::DesignUnits(font, field->Value) * platform::PointsPerUnit(font), c.width);
    } else {
      EXPECT_TRUE(field->Value.contains(u'\n')) << "a name wraps";
      EXPECT_EQ(field->FontSize, 10);
    }
  }
}

// A figure inside a row's text (an amount with a currency word, an invoice number, a date) is
// kept whole on one line and the words around it break; one wider than the field is drawn
// smaller until it fits. A field that cannot show its figure whole at a readable size (4 pt) is
// named in the run's summary, however it is then drawn.
TEST(SplitIntoMultipleLines, AFigureBesideWordsStaysWholeAndATooSmallFieldIsNamed) {
  QTemporaryDir dir;
  TestTemplate t;
  ASSERT_TRUE(t.Load(WriteTemplate(dir, "t", "<invoicetemplate/>")));
  platform::XmlDocument doc;
  platform::XmlNode& entry = doc.AppendChild(doc.CreateElement("entry"));
  const struct {
    const char* value;
    int width, fontSize;
    const char* figure;  // kept whole on one line
    bool named;
  } cases[] = {
      {"USD 1,234.56", 50, 10, "1,234.56", false},
      {"1,234.56 kr", 45, 10, "1,234.56", false},
      {"תשלום ₪ 1,234.56", 45, 10, "1,234.56", false},
      {"Invoice INV-000 00002 settles it", 70, 10, "INV-000 00002", false},
      {"Ref INV-2026-000123 paid", 60, 10, "INV-2026-000123", false},
      {"Paid on 2026-03-02 in full", 40, 10, "2026-03-02", false},
      {"Due 18 Dec 2026 at the latest", 50, 10, "18 Dec 2026", false},
      {"USD 200,000,003.98", 30, 10, "200,000,003.98", false},  // drawn smaller, whole
      {"Total $200,000,003.98", 5, 10, nullptr, true},          // no readable size shows it
      {"$200,000,003.98", 40, 3, "$200,000,003.98", true},      // a 3-pt field
  };
  for (const auto& c : cases) {
    const QString value = QString::fromUtf8(c.value);
    SCOPED_TRACE(value.toStdString());
    platform::XmlNode& node = entry.AppendChild(doc.CreateElement("field"));
    node.SetAttribute("width", QString::number(c.width));
    node.SetAttribute("height", "12");
    node.SetAttribute("font", "helvetica");
    node.SetAttribute("fontsize", QString::number(c.fontSize));
    node.SetAttribute("value", value);
    t.NewJob();
    const auto field = t.GetField(node, true);
    const QStringList lines = field->Value.split(u'\n');
    if (c.figure) {
      const QString figure = QString::fromUtf8(c.figure);
      EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(figure); }))
          << field->Value.toStdString();
      EXPECT_FALSE(field->Value.contains(QChar(0x00A0))) << "the blanks are the text's own";
    }
    if (!c.named) {
      const QRawFont font = platform::SurfaceFont(field->Font, field->FontSize, false, false);
      for (const QString& line : lines)
        EXPECT_LE(platform::DesignUnits(font, line) * platform::PointsPerUnit(font), c.width + 0.5)
            << line.toStdString();
    }
    const QStringList named = t.MissingTextLines();
    EXPECT_EQ(named.size(), c.named ? 1 : 0) << named.join(u'|').toStdString();
    if (c.named && !named.isEmpty()) {
      EXPECT_TRUE(named[0].startsWith("field \"" + value + "\": its room is too small to show")) << named[0].toStdString();
    }
  }
}

// A soft hyphen is invisible unless the line breaks at it, where it shows as a hyphen.
TEST(SplitIntoMultipleLines, ASoftHyphenShowsOnlyWhereTheLineBreaks) {
  QTemporaryDir dir;
  TestTemplate t;
  ASSERT_TRUE(t.Load(WriteTemplate(dir, "t", "<invoicetemplate/>")));
  platform::XmlDocument doc;
  platform::XmlNode& entry = doc.AppendChild(doc.CreateElement("entry"));
  platform::XmlNode& node = entry.AppendChild(doc.CreateElement("field"));
  const QString word = QString::fromUtf8("Donau\u00ADdampf\u00ADschiff\u00ADfahrt");
  node.SetAttribute("height", "12");
  node.SetAttribute("font", "helvetica");
  node.SetAttribute("fontsize", "12");
  node.SetAttribute("value", word);
  node.SetAttribute("width", "400");
  EXPECT_EQ(t.GetField(node, true)->Value, "Donaudampfschifffahrt");
  node.SetAttribute("width", "70");
  const QString broken = t.GetField(node, true)->Value;
  EXPECT_FALSE(broken.contains(QChar(0x00AD)));
  ASSERT_TRUE(broken.contains(u'\n')) << broken.toStdString();
  for (const QString& line : broken.split(u'\n').mid(0, broken.count(u'\n')))
    EXPECT_TRUE(line.endsWith(u'-')) << line.toStdString();
  EXPECT_EQ(QString(broken).remove("-\n"), "Donaudampfschifffahrt");
}

TEST(FitToRoom, ALongTextIsDrawnSmallerThenCutAndNeverReachesTheElementBelow) {
  QTemporaryDir dir;
  TestTemplate t;
  ASSERT_TRUE(t.Load(WriteTemplate(dir, "t", "<invoicetemplate/>")));
  platform::XmlDocument doc;
  platform::XmlNode& header = doc.AppendChild(doc.CreateElement("Header"));
  header.SetAttribute("height", "200");
  const auto add = [&](platform::XmlNode& section, const char* top, const char* height, const char* size) -> platform::XmlNode& {
    platform::XmlNode& node = section.AppendChild(doc.CreateElement("field"));
    for (const auto& [name, value] : {std::pair{"top", top}, {"left", "0"}, {"width", "250"}, {"height", height},
                                      {"font", "arial"}, {"fontsize", size}, {"bold", "Y"}, {"oneline", "N"}})
      node.SetAttribute(name, value);
    return node;
  };
  platform::XmlNode& name = add(header, "80", "14", "14");
  add(header, "98", "10", "10").SetAttribute("value", "address below");
  platform::XmlNode& address = add(header, "110", "10", "10");
  platform::XmlNode& entry = header.AppendChild(doc.CreateElement("entry"));
  platform::XmlNode& cell = add(entry, "0", "14", "14");

  const QString longName = "Northwestern Regional Hospital Facilities & Maintenance Dept. 7";
  const QString longer = longName + " of the Greater Metropolitan Area and its Seven Counties, Incorporated";
  const struct {
    QString value;
    bool smaller, smallest, cut;
  } cases[] = {
      {"Acme", false, false, false},
      {longName, true, false, false},
      {"מרכז השירותים המשפטיים "
       "והפיננסיים של הצפון בע\"מ",
       true, false, false},
      {longer, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.toStdString());
    name.SetAttribute("value", c.value);
    const auto field = t.GetField(name, true);
    EXPECT_EQ(field->FontSize < 14, c.smaller);
    EXPECT_EQ(field->FontSize == 6, c.smallest);
    EXPECT_GE(field->FontSize, 6);
    EXPECT_FALSE(field->Value.contains(u'\n')) << "only the box's own line has room above the address";
    EXPECT_EQ(field->Value.endsWith(QStringLiteral("\u2026")), c.cut);
    EXPECT_LE(platform::DesignWidth(platform::SurfaceFont(field->Font, field->FontSize, true, false), field->Value), 250.5);
    EXPECT_EQ(field->Height, 14);
  }

  // An element that starts a point above the field's bottom edge is in the way too: the field
  // keeps to one line above it, as the remittance stub's name above its address.
  platform::XmlNode& stubName = add(header, "150", "14", "14");
  add(header, "163", "10", "10").SetAttribute("value", "12 Quay Road");
  stubName.SetAttribute("value", "Harbour Plumbing and Heating Services Limited");
  const auto stub = t.GetField(stubName, true);
  EXPECT_FALSE(stub->Value.contains(u'\n')) << stub->Value.toStdString();
  EXPECT_LE(platform::DesignWidth(platform::SurfaceFont(stub->Font, stub->FontSize, true, false), stub->Value), 250.5);

  address.SetAttribute("value", "1 Main Street\nSpringfield\nIL 62701");
  const auto lines = t.GetField(address, true);
  EXPECT_EQ(lines->FontSize, 10);
  EXPECT_EQ(lines->Value, "1 Main Street\nSpringfield\nIL 62701");

  cell.SetAttribute("value", longer);
  const auto row = t.GetField(cell, true);
  EXPECT_EQ(row->FontSize, 14) << "a row grows with its lines instead";
  EXPECT_GT(row->Value.count(u'\n'), 1);

  // A row's field with another below it keeps to its own box (a long rate name above the
  // description): drawn smaller on its line; the description below still grows the row.
  platform::XmlNode& row3 = header.AppendChild(doc.CreateElement("Entry"));
  platform::XmlNode& rateName = add(row3, "1", "10", "10");
  platform::XmlNode& description = add(row3, "14", "10", "10");
  rateName.SetAttribute("value", "Emergency call-out rate for weekends and public holidays, per hour");
  const auto rate = t.GetField(rateName, true);
  EXPECT_FALSE(rate->Value.contains(u'\n')) << rate->Value.toStdString();
  EXPECT_LT(rate->FontSize, 10);
  EXPECT_LE(platform::DesignWidth(platform::SurfaceFont(rate->Font, rate->FontSize, true, false), rate->Value), 250.5);
  description.SetAttribute("value", longer + " " + longer);
  const auto grown = t.GetField(description, true);
  EXPECT_EQ(grown->FontSize, 10);
  EXPECT_GT(grown->Value.count(u'\n'), 1);
}
