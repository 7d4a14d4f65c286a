/*
 * Checks that a picture is read from its source once and then shared, that a mask comes in with
 * the first picture that uses it, that white turns transparent and that a failed load is tried
 * again. The fixture's source records each file name asked for and returns an empty image for
 * names in missing. The cache is static, so it is cleared around each test.
 */
#include "app/Pictures.h"

#include <gtest/gtest.h>

namespace {

class PicturesTest : public ::testing::Test {
protected:
  void SetUp() override {
    Pictures::ClearCache();
    Pictures::SetSource([this](const QString& file) {
      loads << file;
      return missing.contains(file) ? QImage() : Pictures::DrawnPicture(file);
    });
  }
  void TearDown() override {
    // The source captures the fixture, so it has to go before the fixture does.
    Pictures::SetSource(nullptr);
    Pictures::ClearCache();
  }
  QStringList loads;
  QStringList missing;
};

TEST_F(PicturesTest, EveryPictureLoadsOnceAndIsShared) {
  const std::vector<const QImage* (*)()> all = {
      Pictures::fileicon, Pictures::foldericon, Pictures::xicon, Pictures::horizontal_black_bar,
      Pictures::vertical_black_bar, Pictures::iconMask, Pictures::icon, Pictures::AddBarcodeElement,
      Pictures::AddLineElement, Pictures::AddImageElement, Pictures::logoOrlam, Pictures::logoOrlam_mask,
      Pictures::tool_invoice, Pictures::tool_prefs, Pictures::tool_receive, Pictures::tool_report,
      Pictures::tool_trashempty, Pictures::tool_mask};
  for (auto accessor : all) {
    const QImage* first = accessor();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(accessor(), first);
  }
  // There are 18 accessors, each called twice. A mask already loaded for another picture is not
  // loaded again by its own accessor.
  EXPECT_EQ(loads.size(), 18);
}

TEST_F(PicturesTest, MaskIsLoadedWithItsFirstUserAndReused) {
  Pictures::tool_report();
  EXPECT_EQ(loads, (QStringList{"tool_report.png", "tool_mask.png"}));
  Pictures::tool_prefs();
  EXPECT_EQ(loads.last(), "tool_prefs.png");
  EXPECT_EQ(loads.size(), 3);
  // Outside the mask's circle the tool picture is not drawn; inside it is.
  const QImage* report = Pictures::tool_report();
  EXPECT_EQ(qAlpha(report->pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(report->pixel(16, 16)), 255);
}

TEST_F(PicturesTest, WhiteIsNotDrawnAndMissingFilesAreRetried) {
  const QImage* x = Pictures::xicon();
  EXPECT_EQ(qAlpha(x->pixel(0, 0)), 0);  // the white corner
  missing << "tool_invoice.png";
  EXPECT_EQ(Pictures::tool_invoice(), nullptr);
  EXPECT_EQ(Pictures::tool_invoice(), nullptr);
  // Two calls, two loads: a failure is not kept in the cache.
  EXPECT_EQ(loads.count("tool_invoice.png"), 2);
  EXPECT_NE(Pictures::tool_receive(), nullptr);
}

}  // namespace
