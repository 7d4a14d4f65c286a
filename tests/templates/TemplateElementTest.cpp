// The element classes: sizes and places, the editor's shape operations, what each kind draws
// for the editor, what it writes back, and what deleting an image may touch.
#include "platform/Graphics.h"
#include "platform/Picture.h"
#include "templates/Object2DExtensions.h"
#include "templates/TemplateBarcodeElement.h"
#include "templates/TemplateFieldElement.h"
#include "templates/TemplateImageElement.h"
#include "templates/TemplateLineElement.h"
#include "tests/templates/TemplateTestSupport.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <gtest/gtest.h>

using namespace testsupport;
namespace ext = Object2DExtensions;

namespace {

// Measures what elements draw by finding the smallest rectangle around the pixels darker than a
// threshold; a picture without such pixels gives an empty rectangle. The tests set an element up
// with SetProperties, call Update to draw it, and compare this rectangle or its Box with the
// expected place. Other tests have zbarimg read the barcodes back, list the attributes an element
// saves, and load and delete images through a template in a temporary folder. Elements store their
// centre in X and Y, so edges are read and moved through Object2DExtensions.
QRect DarkArea(const QImage& picture, int threshold = 128) {
  QRect area;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      if (qGray(picture.pixel(x, y)) < threshold) area = area.united(QRect(x, y, 1, 1));
    }
  }
  return area;
}

// Left and top are edges, not the stored centre. The defaulted comparison checks the four values
// exactly, doubles included.
struct Box {
  double width, height;
  int left, top;
  bool operator==(const Box&) const = default;
};
// GoogleTest finds this function by its name and uses it to print a Box in failure messages
// instead of raw bytes.
void PrintTo(const Box& b, std::ostream* os) { *os << b.width << "x" << b.height << " at " << b.left << "," << b.top; }
Box BoxOf(const TemplateElement& e) { return {e.Width, e.Height, ext::Left(e), ext::Top(e)}; }

}  // namespace

// A size of zero or less falls back to a default that depends on the kind: 72 wide for a field or
// line, 144 by 36 for a barcode. A field's height falls back to its font size, and a font size of
// 0 becomes 10.
TEST(TemplateElements, SizesFallBackAndTheEdgesStayWhereGiven) {
  TemplateFieldElement field;
  field.SetProperties(-5, 0, 10, 20, Qt::black, "arial", 0, false, false, false, "left", false, "x");
  EXPECT_EQ(field.FontSize, 10);
  EXPECT_EQ(BoxOf(field), (Box{72, 10, 10, 20}));
  field.SetProperties(50, 0, 1, 2, Qt::black, "arial", 14, false, false, false, "left", false, "x");
  EXPECT_EQ(BoxOf(field), (Box{50, 14, 1, 2}));
  // X is the centre: left 1 plus half of the width 50 gives 26.
  EXPECT_EQ(field.X, 26);

  TemplateLineElement line;
  line.SetProperties(0, -1, 3, 4, Qt::black, 7, "solid", false, false);
  EXPECT_EQ(BoxOf(line), (Box{72, 1, 3, 4}));
  // The thickness is kept apart from the height, which fell back to 1.
  EXPECT_EQ(line.Thickness, 7);

  TemplateBarcodeElement barcode;
  barcode.SetProperties(0, 0, 5, 6, Qt::black, "code128b", "RIGHT", "v");
  EXPECT_EQ(BoxOf(barcode), (Box{144, 36, 5, 6}));
  EXPECT_EQ(barcode.Align, "right");

  TemplateImageElement image;
  // An image without a size takes its picture's, 30 by 40 below, and 72 by 72 when the picture is
  // null.
  image.SetProperties(0, 0, 7, 8, QString(), QImage());
  EXPECT_EQ(BoxOf(image), (Box{72, 72, 7, 8}));
  image.SetProperties(0, 0, 7, 8, QString(), QImage(30, 40, QImage::Format_RGB32));
  EXPECT_EQ(BoxOf(image), (Box{30, 40, 7, 8}));
  // An element starts black.
  EXPECT_EQ(TemplateImageElement().FillColor, QColor(0, 0, 0));
}

// Rectangles are placed by their centre: with X 100 and width 144 the left edge is 100 - 72 = 28,
// and moving that edge to 10 sets X to 82.
TEST(Object2DExtensions, EdgesOfCentredShapesCurvesAndOthers) {
  platform::RectShape rect;
  rect.Width = 144;
  rect.X = 100;
  EXPECT_EQ(ext::Left(rect), 28);
  ext::SetLeft(rect, 10);
  EXPECT_EQ(rect.X, 82);

  platform::RectShape wide;
  wide.Width = 100;
  ext::SetLeft(wide, 10);
  EXPECT_EQ(wide.X, 60);
  // Resizing keeps the left edge and moves the centre: the edge stays at 10 while X goes from 60
  // to 10 + 100 = 110. The height works the same way, with Y ending at 5 + 15 = 20.
  ext::SetObjectWidth(wide, 200);
  EXPECT_EQ(wide.X, 110);
  EXPECT_EQ(ext::Left(wide), 10);
  wide.Height = 10;
  ext::SetTop(wide, 5);
  ext::SetObjectHeight(wide, 30);
  EXPECT_EQ(ext::Top(wide), 5);
  EXPECT_EQ(wide.Y, 20);

  // A curve's X and Y are set directly, without a centre. Setting its width or colour changes
  // nothing, so X2 stays 50 and the fill stays black.
  platform::CurveShape curve;
  curve.X2 = 50;
  ext::SetLeft(curve, 10);
  ext::SetTop(curve, 12);
  ext::SetObjectWidth(curve, 300);
  ext::SetObjectColor(curve, Qt::red);
  EXPECT_EQ((std::vector<double>{curve.X, curve.Y, curve.X2}), (std::vector<double>{10, 12, 50}));
  EXPECT_EQ(curve.FillColor, QColor(0, 0, 0));

  platform::StringShape text;
  text.X = 7.9;
  // Edges are whole numbers, and the fraction is cut off, not rounded.
  EXPECT_EQ(ext::Left(text), 7);

  // An element is redrawn after each change.
  TemplateLineElement line;
  line.SetProperties(40, 1, 0, 0, Qt::black, 1, "solid", false, false);
  // There is no call to Update here: the extension functions must redraw the element themselves,
  // or Picture() would still show the old width.
  ext::SetObjectWidth(line, 60);
  EXPECT_EQ(line.Picture().width(), 60);
  ext::SetObjectColor(line, QColor(0, 0, 255));
  EXPECT_EQ(line.Picture().pixelColor(10, 0), QColor(0, 0, 255));
  EXPECT_TRUE(line.HitTest(59.5, 0.5));
  EXPECT_FALSE(line.HitTest(61, 0.5));

  // On the editor's canvas the element shows its picture over its rectangle.
  ext::SetLeft(line, 10);
  ext::SetTop(line, 20);
  QImage canvas = platform::NewPicture(100, 50, 32);
  {
    QPainter painter(&canvas);
    line.Draw(painter);
  }
  // The line is blue but still counts as dark, because qGray weighs blue lightly and gives 39 for
  // it. The painter's block has ended by now, so the canvas is complete.
  EXPECT_EQ(DarkArea(canvas), QRect(10, 20, 60, 1));
}

// Full width makes a line horizontal, and otherwise full height makes it vertical. With neither
// flag the longer side decides, and a square counts as horizontal.
TEST(TemplateElements, LinesRunAlongTheirOrientation) {
  struct Case {
    int width, height;
    bool fullWidth, fullHeight;
    QRect drawn;
  } cases[] = {
      {72, 72, false, false, QRect(0, 0, 72, 1)},  // square: horizontal
      {1, 72, false, false, QRect(0, 0, 1, 72)},
      {72, 1, false, true, QRect(0, 0, 1, 1)},     // full height: vertical even when wide
      {10, 72, true, true, QRect(0, 0, 10, 1)},    // full width wins
  };
  for (const Case& c : cases) {
    TemplateLineElement line;
    line.SetProperties(c.width, c.height, 0, 0, Qt::black, 1, "solid", c.fullWidth, c.fullHeight);
    line.Update();
    EXPECT_EQ(line.Picture().depth(), 32);
    EXPECT_EQ(DarkArea(line.Picture()), c.drawn) << c.width << "x" << c.height;
  }
  TemplateLineElement thick;
  // The stroke takes its depth from the thickness, 3, and not from the box height of 10.
  thick.SetProperties(20, 10, 0, 0, Qt::black, 3, "solid", false, false);
  thick.Update();
  EXPECT_EQ(DarkArea(thick.Picture()), QRect(0, 0, 20, 3));
}

TEST(TemplateElements, FieldAlignmentOffsetsAndTheEditorPicture) {
  // A one-pixel picture is enough, as it serves only to measure text in the same font and size as
  // the fields.
  QImage scratch = platform::NewPicture(1, 1, 1);
  platform::Graphics g(scratch);
  g.TextFont = "arial";
  g.TextSize = 10;
  const QString text = "Total due";
  const int w = static_cast<int>(g.StringWidth(text));
  struct Case {
    const char* align;
    int width;
    int offset;
  } cases[] = {
      {"right", 100, 100 - w}, {"Right", 100, 100 - w}, {"center", 100, (100 - w) / 2}, {"left", 100, 0},
      {"centre", 100, 0},      {"", 100, 0},            {"right", w, 0},                 {"center", w - 3, 0},
  };
  // Alignment ignores letter case, and a value it does not know, such as "centre" or an empty one,
  // acts as left. The offset does not go negative: a centred text 3 pixels wider than its field
  // starts at 0.
  for (const Case& c : cases) {
    TemplateFieldElement field;
    field.SetProperties(c.width, 12, 0, 0, Qt::black, "arial", 10, false, false, false, c.align, false, text);
    EXPECT_EQ(field.getAlignOffset(), c.offset) << c.align << " " << c.width;
  }

  // The editor's picture: the text standing on the bottom edge, ending at the right edge.
  TemplateFieldElement field;
  field.SetProperties(100, 14, 0, 0, Qt::black, "arial", 10, false, false, false, "right", false, "TOTAL");
  field.Update();
  // The canvas shows the picture over the white page, with room below the box for descenders.
  const auto onPage = [](const TemplateFieldElement& f) {
    // DarkArea does not look at alpha, so the picture is laid over white first. A transparent
    // pixel stored as zeros would otherwise count as ink.
    QImage page(f.Picture().size(), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter(&page).drawImage(0, 0, f.Picture());
    return page;
  };
  EXPECT_EQ(field.PictureArea().top(), 0);
  EXPECT_GT(field.PictureArea().height(), 14);
  const QRect ink = DarkArea(onPage(field));
  // "TOTAL" has no descenders, so its lowest ink is the last row of the 14-high box, row 13.
  EXPECT_EQ(ink.bottom(), 13);
  // The tolerance leaves room for the blank margin beside a letter and for softened edges.
  EXPECT_NEAR(ink.right(), 99, 1.5);
  EXPECT_NEAR(ink.left(), 100 - g.StringWidth("TOTAL"), 1.5);
  // A text longer than the field stays on one line, cut at the width.
  field.SetProperties(40, 14, 0, 0, Qt::black, "arial", 10, false, false, false, "left", false,
                      "WWWWWWWWWW\nWWWW");
  field.Update();
  // Column 39 is the last one of a field 40 wide, so the text was cut exactly at the width.
  EXPECT_EQ(DarkArea(onPage(field)).right(), 39);
  // A descender below the box is drawn, not cut at the box's bottom edge.
  field.SetProperties(100, 14, 0, 0, Qt::black, "arial", 10, false, false, false, "left", false, "gjpqy");
  field.Update();
  EXPECT_GT(DarkArea(onPage(field)).bottom(), 13);
}

// Types match in any letter case, and an unknown one such as ean13 is drawn as Code 128. Code 39
// turns letters into capitals, and 2of5 puts a zero before an odd number of digits. A value that
// is no number is drawn as 0, which becomes 00.
TEST(TemplateElements, BarcodesDecodeAsTheirTypeSays) {
  // Boxes of whole modules, so that the fitted bars keep their proportions for the scanner.
  struct Case {
    const char* type;
    const char* value;
    const char* align;
    int width;
    const char* decoded;  // as zbarimg reports it
  } cases[] = {
      {"code128b", "Tabrix-42", "left", 402, "CODE-128:Tabrix-42"},  // 134 modules
      {"ean13", "any word", "center", 400, "CODE-128:any word"},
      {"Code39", "abc-1", "right", 400, "CODE-39:ABC-1"},
      {"2of5", "12345", "left", 400, "I2/5:012345"},
      {"2OF5", "invnbr", "left", 400, "I2/5:00"},  // the placeholder's number, 0
  };
  QTemporaryDir dir;
  QStringList files;
  for (const Case& c : cases) {
    TemplateBarcodeElement barcode;
    barcode.SetProperties(c.width, 40, 0, 0, Qt::black, c.type, c.align, c.value);
    barcode.Update();
    const QImage& bars = barcode.Picture();
    // The picture has exactly the box's size; the alignment checks below count on that.
    ASSERT_EQ(bars.size(), QSize(c.width, 40));
    // A quiet zone around the symbol for the scanner.
    QImage framed(c.width + 60, 100, QImage::Format_RGB32);
    framed.fill(Qt::white);
    QPainter(&framed).drawImage(30, 30, bars);
    files << dir.filePath(QString("%1.png").arg(files.size()));
    ASSERT_TRUE(framed.save(files.last()));
    // Alignment inside the box.
    const QRect ink = DarkArea(bars);
    // Wrapped so that == compares characters; two plain char pointers would compare addresses.
    const QLatin1String align(c.align);
    if (align == QLatin1String("right")) {
      EXPECT_EQ(ink.right(), c.width - 1) << c.type;
    } else if (align == QLatin1String("center")) {
      EXPECT_NEAR(ink.center().x(), c.width / 2, 2) << c.type;
    } else {
      EXPECT_EQ(ink.left(), 0) << c.type;
    }
  }
  // The minimum length is lowered to 2 because the placeholder's symbol holds just two digits,
  // which zbarimg would otherwise ignore as too short. The files are passed in case order, so the
  // output lines can be compared with the table directly.
  const QStringList out = RunTool("zbarimg", QStringList{"-q", "-Si25.min-length=2"} + files).split('\n', Qt::SkipEmptyParts);
  QStringList expected;
  for (const Case& c : cases) expected << c.decoded;
  EXPECT_EQ(out, expected);
}

// The order is part of the expectation, so the attributes are joined into one string and not
// looked up by name. Flags are written as Y or N and colours as red,green,blue.
TEST(TemplateElements, AttributesAreWrittenInTheirOrder) {
  auto names = [](const TemplateElement& e) {
    QStringList list;
    // Kept in a variable for the length of the loop; if Entries() refers into it, a temporary
    // could be gone before the first pass.
    const auto attributes = e.SaveAttributesForXML();
    for (const auto& [name, value] : attributes.Entries()) list << name + "=" + value;
    return list.join(' ');
  };
  TemplateLineElement line;
  line.SetProperties(576, 1, 0, 161, QColor(1, 2, 3), 2, "solid", true, false);
  EXPECT_EQ(names(line), "top=161 left=0 width=576 height=1 color=1,2,3 thickness=2 type=solid fullwidth=Y fullheight=N");
  TemplateFieldElement field;
  field.SetProperties(400, 20, 90, 8, Qt::black, "arial", 20, true, false, true, "Center", false, "a\nb");
  // A field writes its alignment as it was given, "Center", while the barcode below writes it in
  // lower case but leaves its type as "Code39".
  EXPECT_EQ(names(field), "top=8 left=90 width=400 height=20 color=0,0,0 font=arial fontsize=20 bold=Y italic=N "
                          "underline=Y oneline=N align=Center value=a\nb");
  TemplateBarcodeElement barcode;
  barcode.SetProperties(144, 36, 3, 4, Qt::black, "Code39", "Right", "invnbr");
  EXPECT_EQ(names(barcode), "top=4 left=3 width=144 height=36 color=0,0,0 type=Code39 align=right value=invnbr");
  TemplateImageElement image;
  image.SetProperties(0, 0, 5, 6, QString(), QImage(10, 12, QImage::Format_RGB32));
  // An image without a file name writes no value attribute at all. With a full path, only the last
  // part is written.
  EXPECT_EQ(names(image), "top=6 left=5 width=10 height=12 color=0,0,0");
  image.SetProperties(0, 0, 5, 6, "/some/folder/logo.png", QImage(10, 12, QImage::Format_RGB32));
  EXPECT_EQ(names(image), "top=6 left=5 width=10 height=12 color=0,0,0 value=logo.png");
  EXPECT_EQ(TemplateElement().GetName(), "unknown");
}

TEST(TemplateElements, ImagesComeFromTheTemplateFolderOnly) {
  QTemporaryDir dir;
  const QString path = WriteTemplate(dir, "Invoice/Mine", "<invoicetemplate/>");
  const QString folder = QFileInfo(path).absolutePath();
  QImage logo(30, 20, QImage::Format_RGB32);
  logo.fill(Qt::red);
  ASSERT_TRUE(logo.save(folder + "/logo.png"));
  // A real picture outside the folder: its case must fail because of where the file lies, not
  // because it cannot be read.
  ASSERT_TRUE(logo.save(dir.filePath("Invoice/outside.png")));
  // A file the editor must never delete: the canary beside the template's folder.
  const QString canary = dir.filePath("Invoice/canary");
  // The temporary QFile closes at the end of the statement and leaves an empty file behind.
  QFile(canary).open(QIODevice::WriteOnly);

  TestTemplate t;
  ASSERT_TRUE(t.Load(path));
  struct Case {
    QString value;
    bool read;
  } cases[] = {
      {"logo.png", true},   {"missing.png", false}, {"../outside.png", false}, {"../canary", false},
      {"/etc/passwd", false}, {"a/b.png", false},   {"..\\canary", false},   {"", false},
      {".", false},         {"..", false},
  };
  // Each name goes through reading, saving and deleting. OnDelete is called for the refused names
  // too, and the checks after the loop show what it left alone.
  for (const Case& c : cases) {
    platform::XmlDocument doc;
    platform::XmlNode& node = doc.AppendChild(doc.CreateElement("image"));
    node.SetAttribute("value", c.value);
    node.SetAttribute("left", "4");
    node.SetAttribute("top", "5");
    // This width has no effect: an image that is read takes the picture's 30 by 20, and a refused
    // one takes 72 by 72.
    node.SetAttribute("width", "500");
    const auto image = t.GetImage(node);
    if (c.read) {
      EXPECT_EQ(image->Image.pixelColor(0, 0), QColor(Qt::red));
      EXPECT_EQ(BoxOf(*image), (Box{30, 20, 4, 5}));
    } else {
      // The question mark: black, with a white "?" whose baseline starts at (30, 45).
      const QImage& q = image->Image;
      EXPECT_EQ(BoxOf(*image), (Box{72, 72, 4, 5})) << c.value.toStdString();
      EXPECT_EQ(qGray(q.pixel(2, 2)), 0);
      // DarkArea finds dark pixels, so the colours are swapped to measure the white mark.
      QImage inverted = q;
      inverted.invertPixels();
      const QRect mark = DarkArea(inverted);
      EXPECT_GE(mark.left(), 30);
      // The mark stands on the baseline at 45, so its last row is 44. Its height should be about
      // 0.73 * 18 = 13.14 pixels.
      EXPECT_EQ(mark.bottom(), 44);
      EXPECT_NEAR(mark.height(), 0.73 * 18, 2);
    }
    // Saving keeps the name as the file gave it.
    const auto attributes = image->SaveAttributesForXML();
    // An empty name may be saved as no attribute at all; reading that as an empty string lets one
    // comparison cover both.
    EXPECT_EQ(attributes.HasKey("value") ? attributes.Value("value") : QString(), c.value);
    image->OnDelete();
  }
  EXPECT_FALSE(QFile::exists(folder + "/logo.png"));  // the one confined file was deleted
  EXPECT_TRUE(QFile::exists(canary));
  EXPECT_TRUE(QFile::exists(dir.filePath("Invoice/outside.png")));
  EXPECT_TRUE(QFile::exists("/etc/passwd"));
  // The names "" and "." could resolve to the folder itself, so it must still exist after their
  // OnDelete.
  EXPECT_TRUE(QFileInfo(folder).isDir());
}
