// Fitting a symbol into a box: module width from the box, then the alignment.
#include "RecordingSurface.h"
#include "barcode/BarcodeLib.h"

#include <gtest/gtest.h>

namespace {

struct FitCase {
  int width;
  int align;
  int start;
  int length;
};

// Interleaved 2 of 5 of 1234 is 36 units long at module width 1. In a box 100 wide the module
// width is the whole part of 100/36: narrow 2 units, wide 4, drawn length 72. Narrower boxes
// keep module width 1 and the symbol overhangs.
TEST(BarcodeFit, AlignsInBoxesWiderAndNarrowerThanTheSymbol) {
  const FitCase cases[] = {
      {100, 0, 100, 72}, {100, 1, 114, 72}, {100, 2, 128, 72},
      {100, 3, 100, 72}, {100, -1, 100, 72},
      {20, 0, 100, 36},  {20, 1, 92, 36},   {20, 2, 84, 36},
      {21, 1, 92, 36},  // 100 + 10.5 - 18 = 92.5, fraction dropped
      {0, 0, 100, 36},   {0, 1, 82, 36},    {0, 2, 64, 36},
      {-5, 0, 100, 36},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "width " << c.width << " align " << c.align);
    RecordingSurface surface;
    BarcodeLib::DrawBarcode2of5(surface, 1234, 100, 50, c.width, 30, c.align, false);
    EXPECT_EQ(surface.Start(), c.start);
    EXPECT_EQ(surface.End() - surface.Start(), c.length);
    for (const QRect& bar : surface.rects) {
      EXPECT_EQ(bar.top(), 50);
      EXPECT_EQ(bar.height(), 30);
    }
  }
}

TEST(BarcodeFit, FractionalFitLeavesASlackThatAlignmentDistributes) {
  // Code 39 of "A" is 38 units at module width 1; 100/38 gives module width 2, narrow 2 and
  // wide 4, so the symbol is 9 * 4 + 20 * 2 = 76 units long inside the 100-unit box.
  const FitCase cases[] = {{100, 0, 10, 76}, {100, 1, 22, 76}, {100, 2, 34, 76}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.align);
    RecordingSurface surface;
    BarcodeLib::DrawBarcodeC39(surface, "A", 10, 0, c.width, 30, c.align, false);
    EXPECT_EQ(surface.Start(), c.start);
    EXPECT_EQ(surface.End() - surface.Start(), c.length);
  }
}

TEST(BarcodeFit, WholeMultipleFillsTheBoxExactly) {
  // Five characters of Code 128: 90 units natural, module width 2 in a 180-unit box.
  for (int align : {0, 1, 2}) {
    RecordingSurface surface;
    BarcodeLib::DrawBarcodeC128b(surface, "ABCDE", 100, 0, 180, 30, align, false);
    EXPECT_EQ(surface.Start(), 100);
    EXPECT_EQ(surface.End(), 280);
    RecordingSurface natural;
    BarcodeLib::DrawBarcodeC128b_(natural, "ABCDE", 0, 0, 1.0, 30, false);
    std::vector<int> doubled;
    for (int w : natural.Elements()) doubled.push_back(2 * w);
    EXPECT_EQ(surface.Elements(), doubled);
  }
}

TEST(BarcodeFit, VerticalSymbolsFitTheHeightAndRunDownwards) {
  // 300 / 36: narrow 8 units, wide 16, drawn length 9 * 16 + 18 * 8 = 288.
  const FitCase cases[] = {{300, 0, 20, 288}, {300, 1, 26, 288}, {300, 2, 32, 288}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.align);
    RecordingSurface surface;
    BarcodeLib::DrawBarcode2of5(surface, 1234, 10, 20, 50, c.width, c.align, true);
    EXPECT_EQ(surface.Start(true), c.start);
    EXPECT_EQ(surface.End(true) - surface.Start(true), c.length);
    for (const QRect& bar : surface.rects) {
      EXPECT_EQ(bar.left(), 10);
      EXPECT_EQ(bar.width(), 50);
    }
  }
}

}  // namespace
