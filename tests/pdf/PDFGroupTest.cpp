// Groups: members placed from the group's origin, extent, list operations and colour space.
#include "GraphicsTestSupport.h"

#include "pdf/PDFGroup.h"
#include "pdf/PDFLine.h"
#include "pdf/PDFPage.h"
#include "pdf/PDFRectangle.h"
#include "platform/Failures.h"

#include <gtest/gtest.h>

namespace {

using graphicstest::PageCode;

// A member that writes a fixed text and reports a fixed box.
class Fixed : public PDFContentBase {
public:
  // The box defaults to zero, for tests that look at the written code alone.
  Fixed(QByteArray text, double left = 0, double top = 0, double width = 0, double height = 0)
      : mText(std::move(text)), mLeft(left), mTop(top), mWidth(width), mHeight(height) {}

protected:
  QByteArray Event_GetPDFCode(const std::vector<std::shared_ptr<PDFXObject>>&, double visibleHeight,
                              PDFGraphicsState&) override {
    // The height is written out behind the text, so a test can see which value the group passed to
    // its members.
    return mText + "@" + QByteArray::number(visibleHeight) + "\n";
  }
  double Event_GetObjectLeft() override { return mLeft; }
  double Event_GetObjectTop() override { return mTop; }
  double Event_GetObjectWidth() override { return mWidth; }
  double Event_GetObjectHeight() override { return mHeight; }

private:
  QByteArray mText;
  double mLeft, mTop, mWidth, mHeight;
};

TEST(PDFGroupTest, MembersAreWrittenInsideTheGroupsTranslationWithHeightZero) {
  PDFGroup group;
  group.Left = 100;
  group.Top = 50;
  group.Append(std::make_shared<Fixed>("T1"));
  group.Append(std::make_shared<Fixed>("T2"));
  // The group's matrix already turns the top offset into 792 - 50 = 742. Members get height 0,
  // since adding the page height again would shift them twice.
  EXPECT_EQ(PageCode(group), "q 1 0 0 1 100 742 cm \nT1@0\nT2@0\nQ\n");

  PDFGroup empty;
  // A top of 792 cancels the page height. The translation is then the identity and no cm appears,
  // though q and Q remain.
  empty.Top = 792;
  EXPECT_EQ(PageCode(empty), "q \nQ\n");
  EXPECT_EQ(empty.Count(), 0);
  // With no members there is no common colour space, which is reported as -1.
  EXPECT_EQ(empty.ColorSpace(), -1);
  EXPECT_EQ(empty.GetBottomRightPoint()->Y, 792);
}

TEST(PDFGroupTest, NestedGroupsLandWhereTheirOffsetsAdd) {
  auto line = std::make_shared<PDFLine>(0, 0, 30, 0);
  line->SetStrokeWidth(4);
  auto inner = std::make_shared<PDFGroup>();
  inner->Left = 10;
  inner->Top = 20;
  inner->Append(line);
  auto outer = std::make_shared<PDFGroup>();
  outer->Left = 100;
  outer->Top = 50;
  outer->Append(inner);
  auto page = std::make_shared<PDFPage>(200, 200, 0, 0, 0, 0);
  page->Append(outer);
  PDFDocument document;
  document.AppendPage(page);
  graphicstest::Files files;
  const QImage image = files.Render(files.Save(document));
  const auto ink = [&image](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
  // The offsets add up to 100 + 10 = 110 across and 50 + 20 = 70 down, so the line runs from 110
  // to 140. Its width of 4 covers 68 to 72. The first two samples lie just inside its ends, the
  // others beyond an end or well above and below.
  EXPECT_TRUE(ink(112, 70));
  EXPECT_TRUE(ink(138, 70));
  EXPECT_FALSE(ink(145, 70));
  EXPECT_FALSE(ink(105, 70));
  EXPECT_FALSE(ink(120, 60));
  EXPECT_FALSE(ink(120, 80));
}

TEST(PDFGroupTest, ExtentCountsFromTheOriginAndMovingLeavesMembersAlone) {
  PDFGroup group;
  group.Left = 100;
  group.Top = 50;
  auto a = std::make_shared<Fixed>("a", 10, 30, 20, 10);  // right 30, bottom 40
  auto b = std::make_shared<Fixed>("b", 50, 0, 30, 10);   // right 80, bottom 10
  group.Append(a);
  group.Append(b);
  // The extent runs from the group's origin to the farthest edge. The width of 80 comes from b and
  // the height of 40 from a.
  EXPECT_EQ(group.GetWidth(), 80);
  EXPECT_EQ(group.GetHeight(), 40);
  // The centre is 100 + 80/2 = 140 across and 50 + 40/2 = 70 down.
  EXPECT_EQ(group.GetCenterPoint()->X, 140);
  EXPECT_EQ(group.GetCenterPoint()->Y, 70);
  EXPECT_EQ(group.GetBottomRightPoint()->X, 180);
  EXPECT_EQ(group.GetBottomRightPoint()->Y, 90);
  group.AdjustLeft(10);
  EXPECT_EQ(group.Left, 110);
  // Members hold positions relative to the group, so moving it must not touch them, or they would
  // move twice.
  EXPECT_EQ(a->GetLeft(), 10);

  PDFGroup negative;
  negative.Append(std::make_shared<Fixed>("n", -50, -50, 10, 10));
  // The right edge lies at -50 + 10 = -40, left of the origin, and the extent does not go below 0.
  EXPECT_EQ(negative.GetWidth(), 0);
  EXPECT_EQ(negative.GetHeight(), 0);
}

TEST(PDFGroupTest, ListOperationsWorkByPositionAndIdentity) {
  PDFGroup group;
  // Keeps the translation out of the expected code, so that the members' order stands alone.
  group.Top = 792;
  auto a = std::make_shared<Fixed>("a");
  auto b = std::make_shared<Fixed>("b");
  auto c = std::make_shared<Fixed>("c");
  group.Append(a);
  group.Append(b);
  group.Append(a);
  group.Insert(0, c);
  // Inserting at the count is allowed and appends. The order is now c, a, b, a, b.
  group.Insert(group.Count(), b);
  EXPECT_EQ(PageCode(group), "q \nc@0\na@0\nb@0\na@0\nb@0\nQ\n");
  // Removes the first occurrence alone, which leaves c, b, a, b.
  group.Remove(a);
  EXPECT_EQ(group.Item(1), b);
  EXPECT_EQ(group.Item(2), a);
  // Members are found by identity, and removing one that is not in the list does nothing.
  group.Remove(std::make_shared<Fixed>("stranger"));
  EXPECT_EQ(group.Count(), 4);
  EXPECT_THROW(group.Item(4), platform::OutOfBoundsException);
  EXPECT_THROW(group.Insert(6, a), platform::OutOfBoundsException);
  EXPECT_THROW(group.Remove(-1), platform::OutOfBoundsException);
  EXPECT_EQ(group.Count(), 4);

  // A null member is accepted here and throws when the group is written.
  group.Append(nullptr);
  EXPECT_THROW(PageCode(group), platform::NilObjectException);
}

TEST(PDFGroupTest, ColourSpaceIsSharedByAllMembersOrNone) {
  auto rgb = std::make_shared<PDFRectangle>(0, 0, 1, 1);
  auto cmyk = std::make_shared<PDFRectangle>(0, 0, 1, 1);
  cmyk->SetColorSpace(1);
  auto inner = std::make_shared<PDFGroup>();
  inner->Append(cmyk);
  PDFGroup group;
  group.Append(rgb);
  group.Append(inner);
  // The nested group reports 1 through its rectangle and the other member differs, so there is no
  // common value.
  EXPECT_EQ(group.ColorSpace(), -1);
  // The value is handed down to the members present now, through nested groups as well.
  group.SetColorSpace(1);
  EXPECT_EQ(rgb->ColorSpace(), 1);
  EXPECT_EQ(group.ColorSpace(), 1);
  inner->Append(std::make_shared<PDFRectangle>(0, 0, 1, 1));
  EXPECT_EQ(group.ColorSpace(), -1);  // a member added later keeps its own
}

}  // namespace
