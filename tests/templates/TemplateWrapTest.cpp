// Wrapping a field's text to its width, measured with the faces the PDF uses (Liberation Sans
// for Helvetica and Arial), and the one-line rule.
#include "platform/Graphics.h"
#include "platform/Picture.h"
#include "templates/TemplateFieldElement.h"
#include "tests/templates/TemplateTestSupport.h"

#include <gtest/gtest.h>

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
      {"a supercalifragilistic b", 30, "a\nsupercalifragilistic\nb"},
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
