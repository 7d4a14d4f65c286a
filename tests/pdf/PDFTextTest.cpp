// Text blocks: wrapping, metrics, splitting and the exact page code.
#include "GraphicsTestSupport.h"

#include "pdf/ATS.h"
#include "pdf/PDFDocumentException.h"
#include "pdf/PDFFont.h"
#include "pdf/PDFFontMetrics.h"
#include "pdf/PDFInteger.h"
#include "pdf/PDFPage.h"
#include "pdf/PDFText.h"
#include "pdf/PDFUtil.h"
#include "tests/support/TestSupport.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using graphicstest::PageCode;

// A block that shows its laid-out lines.
class Block : public PDFText {
public:
  // A width of 0 sets no limit, so such a block breaks only at the line ends in its text.
  Block(const QString& text, double width = 0) : PDFText(text, "Helvetica", 10, 72, 100) { Width = width; }
  // The wrapped lines live in a cache that CacheWrappedLines fills, so it has to run before the
  // cache is read. Widths() depends on the same call for the width of each line.
  std::vector<QString> Lines() {
    CacheWrappedLines();
    return mCachedWrappedLines;
  }
  std::vector<double> Widths() {
    CacheWrappedLines();
    return mCachedWrappedLineWidths;
  }
};

class PDFTextTest : public ::testing::Test {
protected:
  void SetUp() override {
    font = PDFUtil::CreateOrGetCachedFont(std::make_shared<PDFFont>("Helvetica", false, false), "Helvetica");
  }
  // The width of a text at size 10, in points.
  double Width(const QString& text) const { return font->GetNormalizedStringWidth(text) * 0.01; }
  // Font widths count thousandths of the font size, so at size 10 the factor is 10 / 1000 = 0.01:
  // a blank of 278 units takes 2.78 points.
  double Blank() const { return font->SpaceWidth() * 0.01; }

  std::shared_ptr<PDFFont> font;
};

TEST_F(PDFTextTest, WrapsWithinWidthLessOneBlankAndKeepsEveryOtherBlank) {
  const double aa = Width("aa");
  const double limit = 2 * aa + 2 * Blank();  // "aa aa" plus one blank
  // The first two widths lie 0.01 to either side of the limit and so pin the rule that a line
  // needs room for one more blank. The last text shows that CR LF is one line end, a lone CR or LF
  // is one too, and two LF in a row leave an empty line. Empty text still gives one empty line.
  const struct {
    QString text;
    double width;
    std::vector<QString> lines;
  } cases[] = {
      {"aa aa", limit - 0.01, {"aa", "aa"}},  // the line alone would fit
      {"aa aa", limit + 0.01, {"aa aa"}},
      {"aaaaaaaaaa aa", 20, {"aaaaaaaaaa", "aa"}},  // an overhanging word stands alone
      {"aaa  aa", Width("aaa") + Blank() + 1, {"aaa", " aa"}},  // one of two blanks goes at the break
      {"aa aa", 0, {"aa aa"}},
      {"  aa  ", 0, {"  aa  "}},
      {"", 20, {""}},
      {"a\r\nb\rc\n\nd", 0, {"a", "b", "c", "", "d"}},
  };
  for (const auto& c : cases) {
    Block block(c.text, c.width);
    EXPECT_EQ(block.Lines(), c.lines) << c.text.toStdString() << " at " << c.width;
  }
  // Ten points are too narrow for both words, so only the switched-off Wrap keeps them on one
  // line.
  Block unwrapped("aa aa", 10);
  unwrapped.Wrap = false;
  EXPECT_EQ(unwrapped.Lines(), std::vector<QString>{"aa aa"});
}

TEST_F(PDFTextTest, LineWidthsCountTheBlanksBetweenWordsAndActualWidthCanOverhang) {
  // The text breaks into "aaa" and " aa". The blank dropped at the break counts for neither line,
  // while the one kept at the start of the second line adds its width there.
  Block wrapped("aaa  aa", Width("aaa") + Blank() + 1);
  const std::vector<double> widths = wrapped.Widths();
  ASSERT_EQ(widths.size(), 2u);
  EXPECT_NEAR(widths[0], Width("aaa"), 1e-9);
  EXPECT_NEAR(widths[1], Blank() + Width("aa"), 1e-9);

  Block overhanging("aaaaaaaaaa aa", 20);
  // The answer follows the overhanging word and not the Width of 20. ToInteger is applied to the
  // expected value because the block answers whole points.
  EXPECT_EQ(overhanging.CalculateActualWidth(), PDFUtil::ToInteger(Width("aaaaaaaaaa")));
  EXPECT_GT(overhanging.CalculateActualWidth(), 20);
}

TEST_F(PDFTextTest, MetricsAndAnchorPointsFollowTheFont) {
  const PDFFontMetrics& metrics = *font->GetFontMetrics();
  Block block("one\ntwo", 0);
  block.LineSpacing = 1.5;
  EXPECT_DOUBLE_EQ(block.Ascent(), 10 * (metrics.Ascent * 0.001));
  // The font metrics hold the descent as a negative number, and the block turns its sign, so that
  // heights can add it.
  EXPECT_DOUBLE_EQ(block.Descent(), -(10 * (metrics.Descent * 0.001)));
  EXPECT_GT(block.Descent(), 0);
  // Two lines at spacing 1.5 take three line heights, and the descent is added once, below the
  // last line.
  const double height = 1.5 * (2 * block.LineHeight()) + block.Descent();
  EXPECT_DOUBLE_EQ(block.CalculateHeight(), height);
  // Top is the baseline of the first line and y grows downwards here, so the visible top lies one
  // ascent above 100.
  EXPECT_DOUBLE_EQ(block.CalculateVisibleTop(), 100 - block.Ascent());
  const auto center = block.GetCenterPoint();
  // With Width 0 the block is as wide as its text; "one" is the wider of the two lines. Half of
  // its whole-point width is added to the left edge at 72.
  EXPECT_DOUBLE_EQ(center->X, 72 + PDFUtil::ToInteger(Width("one")) / 2.0);
  EXPECT_DOUBLE_EQ(center->Y, 100 - block.Ascent() + height / 2);

  Block empty("", 0);
  EXPECT_DOUBLE_EQ(empty.CalculateHeight(), empty.LineHeight() + empty.Descent());
  // A set Width replaces the measured one: the right edge is 72 + 200 = 272, however short the
  // text is.
  block.Width = 200;
  EXPECT_DOUBLE_EQ(block.GetBottomRightPoint()->X, 272);
}

TEST_F(PDFTextTest, AnUnknownFamilyFailsWithTheFontCode) {
  // Fontconfig substitutes any family; faces of a test lookup that lack it leave it unknown.
  struct NoFaces {
    // SetFaceLookup answers the lookup it replaces. The destructor puts that one back on each way
    // out of the test, including the return inside FAIL, so later tests find their fonts again.
    ATS::FaceLookup previous = ATS::SetFaceLookup([](const QString&) { return QString(); });
    ~NoFaces() { ATS::SetFaceLookup(previous); }
  } noFaces;
  Block missing("x", 0);
  // The name is assigned outside the try block, so the test also relies on the assignment not
  // throwing; the failure is expected from measuring.
  missing.Font = "No Such Family";
  try {
    missing.CalculateHeight();
    FAIL() << "an unknown family must fail";
  } catch (const PDFDocumentException& error) {
    EXPECT_EQ(error.ErrorNumber(), 7);
  }
}

TEST_F(PDFTextTest, SplitAtHeightKeepsWhatFitsAndAnswersTheRest) {
  Block probe("x", 0);
  // Heights are given in multiples of the line height, so the cases don't depend on the font's
  // real metrics.
  const double pitch = probe.LineHeight();
  const double wrapWidth = 2 * Width("aa") + 2 * Blank() - 0.01;  // one "aa" per line
  // hasRest is separate from rest because a null answer and a block with empty text are different
  // results: the first means that everything fitted, the second appears when the text ends at the
  // limit.
  const struct {
    QString text;
    double width;
    double lines;  // the height in line pitches
    QString kept;
    bool hasRest;
    QString rest;
  } cases[] = {
      {"one\ntwo\nthree", 0, 2.5, "one\ntwo", true, "three"},
      {"one\r\ntwo\rthree", 0, 0, "", true, "one\ntwo\nthree"},
      {"one\ntwo", 0, 0.5, "", true, "one\ntwo"},
      {"one\ntwo\n", 0, 10, "one\ntwo", false, ""},
      {"one\ntwo", 0, 2.01, "one\ntwo", true, ""},  // ends exactly at the limit
      {"aa aa aa\nlast", wrapWidth, 2.01, "aa aa", true, "aa\nlast"},
      {"first\naa aa aa", wrapWidth, 2.01, "first\naa", true, "aa aa"},
  };
  // At 2.5 pitches two of three lines fit, and "three" is the rest. Line ends come back as LF
  // whatever they were before. Lines parted by wrapping are joined again with a blank: "aa aa aa"
  // cut after two lines leaves "aa aa" and "aa", and only the real line end before "last" stays
  // one.
  for (const auto& c : cases) {
    Block block(c.text, c.width);
    block.SetFillColor(QColor(255, 0, 0));
    block.Underline = true;
    // The call shortens the block itself to the part that fits and answers the remainder as a new
    // block.
    const std::shared_ptr<PDFText> rest = block.SplitAtHeight(c.lines * pitch);
    EXPECT_EQ(block.Text, c.kept) << c.text.toStdString();
    ASSERT_EQ(rest != nullptr, c.hasRest) << c.text.toStdString();
    if (!rest) continue;
    EXPECT_EQ(rest->Text, c.rest) << c.text.toStdString();
    // The rest still has the position of the block it came from, so whoever places it elsewhere
    // must move it.
    EXPECT_EQ(rest->Left, 72);
    EXPECT_EQ(rest->Top, 100);
    EXPECT_EQ(rest->Width, c.width);
    EXPECT_TRUE(rest->Underline);
    EXPECT_EQ(rest->FillColor(), QColor(0, 0, 0));  // the style is not copied
  }
}

TEST_F(PDFTextTest, WritesTwoLeftAlignedLinesExactly) {
  PDFText block("Hello\nWorld", "Helvetica", 12, 72, 100);
  const QByteArray code = PageCode(block);
  const QByteArray leading = PDFUtil::FStr(block.LineHeight(), 3);
  // PDF measures y from the bottom, so top 100 becomes 792 - 100 = 692. TL sets the leading, and
  // the ' operator uses it to move down one line before it shows "World".
  EXPECT_EQ(code, "q\n1 0 0 1 72 692 cm \nBT\n/Helvetica 12 Tf 0 Tc 0 Tw " + leading +
                      " TL 0 Tr 0 0 0 rg [ ] 0 d (Hello)Tj\n(World)'\nET\nQ\n");
}

TEST_F(PDFTextTest, WritesAlignmentEmptyLinesClipAndRules) {
  const double width = 100;
  PDFText centred("ab\n\ncd", "Helvetica", 10, 0, 0);
  centred.Width = width;
  centred.Alignment = 2;
  // Half of the free width goes to the left of the line, in whole points. With "ab" about 11
  // points wide, that is 44 of the 89 free points.
  const QByteArray offset = PDFUtil::FStr(PDFUtil::ToInteger((width - Width("ab")) / 2), 3);
  const QByteArray code = PageCode(centred);
  EXPECT_TRUE(code.contains("1 0 0 1 " + offset + " 0 Tm\n(ab)Tj\n"));
  // Td moves relative to the start of the line before. The empty line would be centred at 50, so
  // the step is 50 less the offset of "ab", about 6, and 10 down.
  EXPECT_TRUE(code.contains("Tj\n" + PDFUtil::FStr(PDFUtil::ToInteger((width - 0) / 2) - offset.toInt(), 3) +
                            " -10 Td\n"));  // the empty line moves, shows nothing
  // T* keeps the x of the line before, so it can't serve centred lines, whose starts differ.
  // Left-aligned lines share one x and do use it, as the next block shows.
  EXPECT_FALSE(code.contains("T*"));

  PDFText left("ab\n\ncd", "Helvetica", 10, 0, 0);
  EXPECT_TRUE(PageCode(left).contains("(ab)Tj\nT*\n(cd)'\n"));

  PDFText clipped("ab", "Helvetica", 10, 0, 0);
  clipped.Clip = true;
  clipped.Width = width;
  clipped.Underline = true;
  clipped.StrikeThrough = true;
  const QByteArray clippedCode = PageCode(clipped);
  // The clip rectangle starts one ascent above the baseline and has a negative height, so it
  // reaches down one line. "W n" sets the clip without painting the path, and it must come before
  // BT to apply to the text.
  EXPECT_TRUE(clippedCode.contains("\n0 " + PDFUtil::FStr(clipped.Ascent(), 3) + " 100 " +
                                   PDFUtil::FStr(-clipped.LineHeight(), 3) + " re W n\nBT\n"));
  EXPECT_EQ(clippedCode.count(" m "), 2);
  EXPECT_EQ(clippedCode.count("S\n"), 2);
  // Path operators aren't allowed between BT and ET, so the underline and the strike-through
  // follow the text object.
  EXPECT_TRUE(clippedCode.indexOf("ET\n") < clippedCode.indexOf(" m "));

  // Tr picks the rendering mode: 0 fills, 1 strokes and 2 does both.
  for (const auto& [fill, stroke, expected] : {std::tuple{true, true, "2 Tr"}, {false, true, "1 Tr"}}) {
    PDFText block("ab", "Helvetica", 10, 0, 0);
    block.SetFill(fill);
    block.SetStroke(stroke);
    EXPECT_TRUE(PageCode(block).contains(expected));
  }
  // Stroke is off unless set, so switching off the fill leaves nothing to paint, and the block
  // writes no code at all, not even an empty q and Q pair.
  PDFText invisible("ab", "Helvetica", 10, 0, 0);
  invisible.SetFill(false);
  EXPECT_EQ(PageCode(invisible), "");
  PDFText noText("", "Helvetica", 10, 0, 0);
  EXPECT_EQ(PageCode(noText), "");
}

TEST_F(PDFTextTest, RightAlignedAmountsEndAtTheSameX) {
  PDFDocument document;
  auto page = std::make_shared<PDFPage>(612, 792, 0, 0, 0, 0);
  const QStringList amounts{"1.00", "1,234.56", "99.90"};
  for (int i = 0; i < amounts.size(); ++i) {
    // Left 400 and Width 100 put the right edge at 500 for each amount, and the tops are 20 points
    // apart so that the amounts stay on separate lines.
    auto amount = std::make_shared<PDFText>(amounts[i], "Helvetica", 12, 400, 100 + 20 * i);
    amount->Width = 100;
    amount->Alignment = 1;
    page->Append(amount);
  }
  document.AppendPage(page);
  graphicstest::Files files;
  const QString bbox = files.Text(files.Save(document), {"-bbox"});
  const QRegularExpression word(R"re(xMin="([\d.]+)" yMin="[\d.]+" xMax="([\d.]+)" yMax="[\d.]+">([^<]+)<)re");
  auto matches = word.globalMatch(bbox);
  QStringList words;
  while (matches.hasNext()) {
    const auto match = matches.next();
    words << match.captured(3);
    // Whole-point offsets: each amount ends within a point of the right edge.
    EXPECT_NEAR(match.captured(2).toDouble(), 500, 1.01) << match.captured(3).toStdString();
  }
  // This also catches an empty result: without a match the loop above would check nothing and
  // pass.
  EXPECT_EQ(words, amounts);
}

TEST_F(PDFTextTest, LinesComeOutInOrder) {
  PDFDocument document;
  auto page = std::make_shared<PDFPage>(612, 792, 0, 0, 0, 0);
  auto block = std::make_shared<PDFText>("Invoice 1047\nDue in thirty days", "Helvetica", 12, 72, 100);
  page->Append(block);
  document.AppendPage(page);
  graphicstest::Files files;
  const QString text = files.Text(files.Save(document), {"-layout"});
  EXPECT_LT(text.indexOf("Invoice 1047"), text.indexOf("Due in thirty days"));
  // indexOf answers -1 for missing text, which would pass the comparison above, so the first line
  // must be shown to exist.
  EXPECT_GE(text.indexOf("Invoice 1047"), 0);
}

}  // namespace
