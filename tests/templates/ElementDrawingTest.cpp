// Lines and barcodes of a section drawn on a preview picture: lengths and directions of lines,
// and which symbology and text each barcode type draws (zbarimg reads them).
#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "records/Invoice.h"
#include "tests/templates/InvoiceTestSupport.h"
#include "tests/templates/TemplateTestSupport.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// A one-page picture of a template whose header (300 wide, 100 high, at the paper's 18, 18)
// holds the element.
QImage HeaderPicture(const QTemporaryDir& dir, const QString& element) {
  const QString text = QString(R"(<invoicetemplate width="300" height="200" topmargin="18" leftmargin="18" rightmargin="18" bottommargin="18">
      <header left="0" width="300" height="100">%1</header></invoicetemplate>)").arg(element);
  TestInvoiceTemplate t;
  EXPECT_TRUE(t.Load(WriteTemplate(dir, "one", text.toUtf8())));
  t.RenderPreview(MakeInvoice({}));
  return t.GetPages().front();
}

// The extent of dark pixels, as (left, top, right, bottom).
QRect DarkArea(const QImage& picture) {
  QRect area;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      if (qGray(picture.pixel(x, y)) < 128) area |= QRect(x, y, 1, 1);
    }
  }
  return area;
}

}  // namespace

TEST(ElementDrawing, LineLengthsAndDirections) {
  QTemporaryDir dir;
  const struct {
    const char* name;
    const char* element;
    QRect drawn;
  } cases[] = {
      {"full width", R"(<line top="10" left="0" width="50" height="1" thickness="1" fullwidth="Y"/>)", QRect(18, 28, 299, 1)},
      {"as wide as its section", R"(<line top="10" left="0" width="300" height="1" thickness="3"/>)", QRect(18, 28, 300 - 4 + 3, 3)},
      {"full height", R"(<line top="0" left="20" width="1" height="5" thickness="1" fullheight="Y"/>)", QRect(38, 18, 1, 101)},
      {"full height but wider than high", R"(<line top="5" left="20" width="72" height="1" thickness="1" fullheight="Y"/>)", QRect(38, 23, 73, 1)},
  };
  for (const auto& c : cases) EXPECT_EQ(DarkArea(HeaderPicture(dir, c.element)), c.drawn) << c.name;
}

TEST(ElementDrawing, BarcodeTypesAndValues) {
  QTemporaryDir dir;
  const struct {
    const char* type;
    const char* value;
    const char* decoded;
  } cases[] = {
      {"2of5", "12345", "I2/5:012345"},
      {"2of5", "12a45", "I2/5:00"},
      {"Code39", "abc-1", "CODE-39:ABC-1"},
      {"code128b", "Ab 1", "CODE-128:Ab 1"},
      {"ean13", "4006381333931", "CODE-128:4006381333931"},
  };
  for (const auto& c : cases) {
    const QImage picture = HeaderPicture(
        dir, QString(R"(<barcode top="10" left="10" width="280" height="60" color="0,0,128" type="%1" align="centre" value="%2"/>)")
                 .arg(c.type, c.value));
    const QString file = dir.filePath("barcode.png");
    ASSERT_TRUE(picture.save(file));
    EXPECT_EQ(RunTool("zbarimg", {"-q", "-Si25.min-length=2", file}).trimmed(), c.decoded) << c.type << " " << c.value;
    // Aligned "centre" (not "center") stays at the box's left edge.
    EXPECT_EQ(DarkArea(picture).left(), 18 + 10) << c.type;
  }
}
