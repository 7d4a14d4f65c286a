// Reading template-like files into the attribute-ordered XML tree, and its compact text.
#include "platform/Failures.h"
#include "platform/XmlDocument.h"

#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

using platform::XmlDocument;
using platform::XmlNode;

TEST(XmlDocumentRead, KeepsElementsAttributesAndTextButNotCommentsOrBlankText) {
  XmlDocument doc;
  ASSERT_EQ(doc.LoadText("<?xml version=\"1.0\"?>\n<root b=\"2\" a=\"1\">\n  <!-- note -->\n  <query>select &amp; "
                         "1</query>\n  <x><![CDATA[raw]]></x>\n  <?pi data?>\n  <empty/>\n</root>\n"),
            XmlDocument::LoadResult::Loaded);
  const XmlNode* root = doc.Root();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Name(), "root");
  EXPECT_EQ(root->Parent(), &doc);
  // Attributes in file order, a missing one empty.
  ASSERT_EQ(root->Attributes().size(), 2u);
  EXPECT_EQ(root->Attributes()[0].first, "b");
  EXPECT_EQ(root->GetAttribute("a"), "1");
  EXPECT_EQ(root->GetAttribute("missing"), "");
  ASSERT_EQ(root->ChildCount(), 3);
  const XmlNode& query = root->Child(0);
  EXPECT_EQ(query.Parent(), root);
  ASSERT_EQ(query.ChildCount(), 1);
  EXPECT_TRUE(query.Child(0).IsText());
  EXPECT_EQ(query.Child(0).Text(), "select & 1");
  // A CDATA section is not text of its element.
  EXPECT_EQ(root->Child(1).Name(), "x");
  EXPECT_EQ(root->Child(1).ChildCount(), 0);
  EXPECT_EQ(root->Child(2).Name(), "empty");
  EXPECT_THROW(root->Child(3), platform::OutOfBoundsException);
  EXPECT_THROW(root->Child(-1), platform::OutOfBoundsException);
}

namespace {
// depth elements, each inside the one before; closed or left open.
QByteArray Nested(int depth, bool closed) {
  QByteArray text = QByteArray("<a>").repeated(depth);
  if (closed) text += QByteArray("</a>").repeated(depth);
  return text;
}
}  // namespace

TEST(XmlDocumentRead, TellsNotWellFormedFromUnreadable) {
  QTemporaryDir dir;
  const int limit = XmlDocument::kMaxDepth;
  struct Case {
    const char* name;
    QByteArray content;  // written as a file; "<dir>" makes a folder
    XmlDocument::LoadResult expected;
  } cases[] = {
      {"empty", "", XmlDocument::LoadResult::NotWellFormed},
      {"only-declaration", "<?xml version=\"1.0\"?>", XmlDocument::LoadResult::NotWellFormed},
      {"unclosed", "<a><b></a>", XmlDocument::LoadResult::NotWellFormed},
      {"two-roots", "<a/><b/>", XmlDocument::LoadResult::NotWellFormed},
      {"bad-attribute", "<a x=1/>", XmlDocument::LoadResult::NotWellFormed},
      // No entity of a document type is expanded: such documents are refused outright.
      {"dtd", "<!DOCTYPE a [<!ENTITY e \"boom\">]><a v=\"&e;\"/>", XmlDocument::LoadResult::NotWellFormed},
      {"external", "<!DOCTYPE a [<!ENTITY e SYSTEM \"/etc/passwd\">]><a>&e;</a>",
       XmlDocument::LoadResult::NotWellFormed},
      {"folder", "<dir>", XmlDocument::LoadResult::Unreadable},
      {"good", "<a/>", XmlDocument::LoadResult::Loaded},
      // Nesting is bounded whether or not the document would be well formed; the deepest
      // allowed still reads.
      {"at-limit", Nested(limit, true), XmlDocument::LoadResult::Loaded},
      {"past-limit", Nested(limit + 1, true), XmlDocument::LoadResult::Unreadable},
      {"deep", Nested(500000, true), XmlDocument::LoadResult::Unreadable},
      {"deep-unclosed", Nested(500000, false), XmlDocument::LoadResult::Unreadable},
  };
  for (const Case& c : cases) {
    const QString path = dir.filePath(c.name);
    if (c.content == "<dir>") {
      ASSERT_TRUE(QDir().mkdir(path));
    } else {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.content);
    }
    XmlDocument doc;
    EXPECT_EQ(doc.LoadFile(path), c.expected) << c.name;
    if (c.expected != XmlDocument::LoadResult::Loaded) {
      EXPECT_EQ(doc.Root(), nullptr) << c.name;
    }
  }
  XmlDocument doc;
  EXPECT_EQ(doc.LoadFile(dir.filePath("missing")), XmlDocument::LoadResult::Unreadable);
}

// What is not a regular file is refused before it is opened: a pipe would wait for a writer
// for good, and /dev/zero reads as size 0 while it never ends. A link to a regular file reads.
TEST(XmlDocumentRead, RefusesPipesDevicesAndSocketsBeforeOpeningThem) {
  QTemporaryDir dir;
  const QString pipe = dir.filePath("pipe.xml");
  ASSERT_EQ(::mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
  const QString zero = dir.filePath("zero.xml");
  ASSERT_TRUE(QFile::link("/dev/zero", zero));
  const QString regular = dir.filePath("regular.xml");
  {
    QFile f(regular);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<a/>");
  }
  const QString link = dir.filePath("link.xml");
  ASSERT_TRUE(QFile::link(regular, link));
  const std::pair<QString, XmlDocument::LoadResult> cases[] = {
      {pipe, XmlDocument::LoadResult::NotAFile},
      {zero, XmlDocument::LoadResult::NotAFile},
      {"/dev/null", XmlDocument::LoadResult::NotAFile},
      {link, XmlDocument::LoadResult::Loaded},
  };
  for (const auto& [path, expected] : cases) {
    XmlDocument doc;
    EXPECT_EQ(doc.LoadFile(path, {.fileBytes = 8 << 20}), expected) << path.toStdString();
  }
}

// The size bound counts the bytes read: a regular file that claims size 0 and never ends
// (a link to /proc/self/pagemap) stops at the bound, as a large file does.
TEST(XmlDocumentRead, AFileThatNeverEndsStopsAtTheBound) {
  if (!QFileInfo("/proc/self/pagemap").isReadable()) GTEST_SKIP() << "no /proc/self/pagemap to read";
  QTemporaryDir dir;
  const QString endless = dir.filePath("endless.xml");
  ASSERT_TRUE(QFile::link("/proc/self/pagemap", endless));
  ASSERT_EQ(QFileInfo(endless).size(), 0) << "it claims to be empty";
  XmlDocument doc;
  EXPECT_EQ(doc.LoadFile(endless, {.fileBytes = 1 << 20}), XmlDocument::LoadResult::TooLarge);
}

// A tree far deeper than any stack frame budget is freed without recursion.
TEST(XmlDocumentRead, DeepTreeIsFreedWithoutRecursion) {
  auto doc = std::make_unique<XmlDocument>();
  XmlNode* current = doc.get();
  for (int i = 0; i < 300000; ++i) current = &current->AppendChild(doc->CreateElement("a"));
  EXPECT_EQ(current->ChildCount(), 0);
  doc.reset();
  // Loading over a document clears the old tree the same way.
  XmlDocument reused;
  current = &reused;
  for (int i = 0; i < 300000; ++i) current = &current->AppendChild(reused.CreateElement("a"));
  EXPECT_EQ(reused.LoadText("<b/>"), XmlDocument::LoadResult::Loaded);
  EXPECT_EQ(reused.Root()->Name(), "b");
}

TEST(XmlDocumentWrite, CompactTextReadsBackEveryValue) {
  XmlDocument doc;
  XmlNode& root = doc.AppendChild(doc.CreateElement("root"));
  const QString tricky = "line 1\r\nline 2\ttab & \"q\" <a> 'x' é";
  XmlNode& child = root.AppendChild(doc.CreateElement("child"));
  child.SetAttribute("z", "1");
  child.SetAttribute("value", tricky);
  child.SetAttribute("z", "2");  // replaced in place
  root.AppendChild(doc.CreateElement("leaf"));
  const QString text = doc.ToCompactString();
  EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><child z=\"2\" value=\""));
  EXPECT_TRUE(text.endsWith("/><leaf/></root>"));
  EXPECT_FALSE(text.contains('\n'));
  // xmllint agrees that it is well formed.
  testsupport::RunTool("xmllint", {"--noout", "-"}, text.toUtf8());
  XmlDocument back;
  ASSERT_EQ(back.LoadText(text.toUtf8()), XmlDocument::LoadResult::Loaded);
  EXPECT_EQ(back.Root()->Child(0).GetAttribute("value"), tricky);
  EXPECT_EQ(back.Root()->Child(0).Attributes()[0].first, "z");
}

// What XML 1.0 cannot hold in any form is written as U+FFFD and named, never dropped in silence;
// a character beyond the first plane (a surrogate pair) is carried whole.
TEST(XmlTextWriter, NamesAndMarksWhatXmlCannotCarry) {
  const QChar fffd(QChar::ReplacementCharacter);
  struct Case {
    QString value, readBack;
    bool carried;
  };
  const Case cases[] = {
      {QString("a") + QChar(1) + "b", QString("a") + fffd + "b", false},
      {QString("x") + QChar(0x1F), QString("x") + fffd, false},
      {QString(QChar(0xFFFE)) + QChar(0xFFFF), QString(fffd) + fffd, false},
      {QString("hi") + QChar(0xD83E), QString("hi") + fffd, false},   // a lone high surrogate
      {QString(QChar(0xDDFE)) + "lo", QString(fffd) + "lo", false},  // a lone low surrogate
      {"🧾 tab\tline\nend", "🧾 tab\tline\nend", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.readBack.toStdString());
    QString text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    platform::XmlTextWriter writer(text, 0);
    writer.StartElement("e");
    writer.SetAttribute("ok", "plain");
    writer.SetAttribute("v", c.value);
    writer.EndElement();
    EXPECT_EQ(writer.Uncarried(), c.carried ? QStringList{} : QStringList{"e v"});
    const QByteArray utf8 = text.toUtf8();
    testsupport::RunTool("xmllint", {"--noout", "-"}, utf8);
    XmlDocument back;
    ASSERT_EQ(back.LoadText(utf8), XmlDocument::LoadResult::Loaded);
    EXPECT_EQ(back.Root()->GetAttribute("v"), c.readBack);
  }
}

// The export writes large files straight as text and its callers inspect trees built with the
// same steps: both must give the same characters, childless elements, escapes and indents.
TEST(XmlTextWriter, WritesWhatTheTreeOfTheSameStepsWrites) {
  const auto steps = [](auto& w) {
    w.StartElement("customer");
    w.SetAttribute("name", "A & B <\"co\">\tline\nend");
    w.StartElement("contact");
    w.SetAttribute("phone", "");
    w.EndElement();
    w.StartElement("project");
    w.StartElement("entry");
    w.SetAttribute("total", "1,250.00");
    w.EndElement();
    w.EndElement();
    w.StartElement("project");
    w.EndElement();
    w.EndElement();
    w.StartElement("customer");
    w.EndElement();
  };
  XmlDocument document;
  XmlNode root("tabrix_export");
  platform::XmlTreeWriter tree(document, root);
  steps(tree);
  ASSERT_EQ(root.ChildCount(), 2);
  QString fromTree;
  for (const auto& child : root.Children()) child->Write(fromTree, 1);

  QString text = "kept|";
  platform::XmlTextWriter writer(text, 1);
  steps(writer);
  EXPECT_EQ(text, "kept|" + fromTree);
  EXPECT_EQ(fromTree,
            "  <customer name=\"A &amp; B &lt;&quot;co&quot;&gt;&#9;line&#10;end\">\n"
            "    <contact phone=\"\"/>\n"
            "    <project>\n"
            "      <entry total=\"1,250.00\"/>\n"
            "    </project>\n"
            "    <project/>\n"
            "  </customer>\n"
            "  <customer/>\n");
}
