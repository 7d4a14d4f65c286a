/*
 * Checks how a list cell is measured and painted, first as plain arithmetic and then on real
 * pixels. The layout functions are called directly with small numbers, so a wrong size, baseline
 * or colour choice shows up without a window. The two widget tests then set up a MyListbox inside
 * a Host, show it, and grab its viewport into an image. Sample points come from visualRect, so
 * they follow the rows wherever the list places them. Options, rows and selection must be set
 * before the grab, because the image is a snapshot.
 */
#include "controls/ListCellLayout.h"
#include "controls/MyListbox.h"

#include "tests/controls/ControlsFixture.h"

#include <gtest/gtest.h>

using controlstest::AnyPixelNear;
using controlstest::Host;

namespace {

TEST(ListCellLayout, SizesPositionsAndBaselines) {
  using namespace ListCellLayout;
  struct SizeCase {
    bool calculate, tag;
    int height, listSize;
    TextSizes expected;
  };
  // A row without a tag expects 0 as its second size; the two rows with a tag expect a size for
  // both lines.
  for (const SizeCase& c : std::vector<SizeCase>{
           {true, false, 25, 12, {13, 0}}, {true, true, 32, 12, {14, 9}}, {false, true, 30, 12, {12, 10}}}) {
    const TextSizes sizes = ChooseTextSizes(c.calculate, c.tag, c.height, c.listSize);
    EXPECT_EQ(sizes.main, c.expected.main) << c.height;
    EXPECT_EQ(sizes.second, c.expected.second) << c.height;
  }
  const TwoLineBaselines calculated = TwoLines(32, {14, 9});
  EXPECT_EQ(calculated.text, 16);
  EXPECT_EQ(calculated.tag, 27);
  const TwoLineBaselines plain = TwoLines(30, {12, 10});
  EXPECT_EQ(plain.text, 14);
  EXPECT_EQ(plain.tag, 26);
  EXPECT_EQ(OneLineBaseline(25, 10), 15) << "whole part of 12.5 + 5 - 2";

  // Alignment 2 centres: (100 - 40) / 2 = 30. Alignment 3 sets the text right with a margin of 2:
  // 100 - 40 - 2 = 58. Without either, the margin of 2 stands on the left. A 16 pixel icon puts
  // the text at 16 + 4 = 20.
  EXPECT_EQ(TextLeft(100, 40, 2, 0, 0), 30);
  EXPECT_EQ(TextLeft(100, 40, 0, 3, 0), 58);
  EXPECT_EQ(TextLeft(100, 40, 0, 0, 0), 2);
  EXPECT_EQ(TextLeft(100, 40, 2, 2, 16), 20) << "an icon wins over the alignment";
  EXPECT_EQ(IconTop(20, 16), 2);

  EXPECT_EQ(TextColorOn(QColor(0x59, 0x5B, 0x5C)), QColor(Qt::white));
  EXPECT_EQ(TextColorOn(QColor(0xD4, 0xDB, 0xE4)), QColor(Qt::black));
  // The three channels are added, and 384 is the lowest sum that gets black text. One step less in
  // a single channel, 127 + 128 + 128 = 383, turns it white.
  EXPECT_EQ(TextColorOn(QColor(128, 128, 128)), QColor(Qt::black)) << "384";
  EXPECT_EQ(TextColorOn(QColor(127, 128, 128)), QColor(Qt::white)) << "383";
}

TEST(MyListbox, PaintsItsOwnRowsAndChoosesTheTextColour) {
  Host host;
  auto* list = new MyListbox(host.get());
  list->setGeometry(0, 0, 300, 200);
  list->SetColumnCount(2);
  list->SetDefaultRowHeight(25);
  list->UseCustomBackground = true;
  list->BackgroundColor1 = QColor(0xD4, 0xDB, 0xE4);
  list->BackgroundColor2 = QColor(127, 128, 128);  // sums to 383: white text
  list->UseCustomHighlight = true;
  list->HighlightColor = QColor(0x59, 0x5B, 0x5C);
  list->CalculateFontSize = true;
  for (const char* name : {"MMMMMM", "MMMMMM", "MMMMMM", "MMMMMM"}) list->AddRow(name);
  // The last row is selected so that it shows the highlight; rows 0 to 2 keep their alternating
  // backgrounds for the loop below.
  list->SetListIndex(3);
  host.ShowAndFocus(list);

  const QImage image = list->viewport()->grab().toImage();
  auto rowArea = [&](int row) {
    const QRect cell = list->visualRect(list->Model().index(row, 0));
    return QRect(cell.left() + 2, cell.top() + 1, 80, cell.height() - 2);
  };
  for (int row = 0; row < 3; ++row) {
    const QColor background = row % 2 == 0 ? list->BackgroundColor1 : list->BackgroundColor2;
    const QRect cell = list->visualRect(list->Model().index(row, 1));
    // The second column holds no text, so a point near its right edge shows pure background and
    // can be compared exactly.
    EXPECT_EQ(image.pixelColor(cell.right() - 2, cell.center().y()), background) << "row " << row;
    const QColor text = row % 2 == 0 ? QColor(Qt::black) : QColor(Qt::white);
    EXPECT_TRUE(AnyPixelNear(image, rowArea(row), text, 30)) << "text colour of row " << row;
  }
  const QRect selected = list->visualRect(list->Model().index(3, 1));
  EXPECT_EQ(image.pixelColor(selected.right() - 2, selected.center().y()), list->HighlightColor);
  EXPECT_TRUE(AnyPixelNear(image, rowArea(3), Qt::white, 30)) << "white text on the dark highlight";
  EXPECT_FALSE(AnyPixelNear(image, rowArea(3), Qt::black, 30));
}

TEST(MyListbox, DrawsTheCellIconAndTwoLineCells) {
  Host host;
  auto* list = new MyListbox(host.get());
  list->setGeometry(0, 0, 300, 200);
  list->SetDefaultRowHeight(32);
  list->CalculateFontSize = true;
  QImage icon(16, 16, QImage::Format_ARGB32);
  icon.fill(QColor(0, 200, 0));
  list->CellIcon = icon;
  list->AddRow("MMMM");
  list->SetCellTag(0, 0, QString("second line"));
  host.ShowAndFocus();
  const QImage image = list->viewport()->grab().toImage();
  const QRect cell = list->visualRect(list->Model().index(0, 0));
  // A 16 pixel icon centred in a 32 pixel row starts at (32 - 16) / 2 = 8; 8 more in both
  // directions hits its middle.
  EXPECT_EQ(image.pixelColor(cell.left() + 8, cell.top() + 8 + 8), QColor(0, 200, 0)) << "icon centred vertically at x 0";
  EXPECT_TRUE(AnyPixelNear(image, QRect(cell.left() + 20, cell.top() + 18, 80, 10), QColor(128, 128, 128), 40))
      << "the tag in grey on the second line, right of the icon";
  // The icon covers x 0 to 15 and the text starts at 20, so x 17 to 19 must stay free of ink.
  EXPECT_FALSE(AnyPixelNear(image, QRect(cell.left() + 17, cell.top(), 3, cell.height()), Qt::black, 60))
      << "the text starts 4 pixels right of the icon";
}

}  // namespace
