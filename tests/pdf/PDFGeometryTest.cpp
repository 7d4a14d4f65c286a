// Vectors, matrices, the transform, colour and extent helpers, dash patterns and the page's
// graphics state.
#include "pdf/PDFColorCode.h"
#include "pdf/PDFDashPattern.h"
#include "pdf/PDFExtent.h"
#include "pdf/PDFGraphicsState.h"
#include "pdf/PDFHex.h"
#include "pdf/PDFTransform.h"
#include "platform/Failures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

// Angles are in radians. The cosine of this value is a tiny number rather than zero, which is one
// reason why the helpers below compare with a tolerance.
constexpr double kQuarterTurn = std::numbers::pi / 2;

// Takes the six numbers in the order of a PDF cm operator. They are the first two columns read row
// by row, so the translation sits in the third row and points multiply from the left as row
// vectors. The third column must be exactly 0, 0, 1, with no tolerance.
void ExpectMatrix(const PDFMatrix& m, std::array<double, 6> abcdef) {
  const double actual[6] = {m.values[0][0], m.values[0][1], m.values[1][0], m.values[1][1], m.values[2][0], m.values[2][1]};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(actual[i], abcdef[i], 1e-9) << "entry " << i;
  EXPECT_EQ(m.values[0][2], 0);
  EXPECT_EQ(m.values[1][2], 0);
  EXPECT_EQ(m.values[2][2], 1);
}

void ExpectPoint(const PDFVector& v, double x, double y) {
  EXPECT_NEAR(v.X, x, 1e-9);
  EXPECT_NEAR(v.Y, y, 1e-9);
}

TEST(PDFVectorTest, ArithmeticGivesNewVectorsAndInPlaceFormsChangeTheirOwn) {
  // Constant, and compared again after the operators and the named methods have run, to show that
  // they leave their operand alone.
  const PDFVector a(6, 8);
  ExpectPoint(a / 2, 3, 4);
  ExpectPoint(2 * PDFVector(3, 4), 6, 8);
  ExpectPoint(PDFVector(3, 4) * 2, 6, 8);
  ExpectPoint(a / PDFVector(3, 2), 2, 4);
  ExpectPoint(a.Times(PDFVector(2, 3)), 12, 24);
  ExpectPoint(a.Plus(PDFVector(1, 2)), 7, 10);
  ExpectPoint(a.Minus(PDFVector(1, 2)), 5, 6);
  ExpectPoint(a.DividedBy(PDFVector(2, 4)), 3, 2);
  ExpectPoint(a, 6, 8);
  // Dividing by zero is not an error: it follows floating-point rules and gives infinity in both
  // coordinates.
  const PDFVector byZero = a / 0.0;
  EXPECT_EQ(byZero.X, std::numeric_limits<double>::infinity());
  EXPECT_EQ(byZero.Y, std::numeric_limits<double>::infinity());

  // From here each step builds on the one before: (1, 2) becomes (4, 6), (3, 5), (6, 15) and at
  // last (2, 3).
  PDFVector v(1, 2);
  v.Add(PDFVector(3, 4));
  ExpectPoint(v, 4, 6);
  v.Subtract(PDFVector(1, 1));
  ExpectPoint(v, 3, 5);
  v.MultiplyBy(PDFVector(2, 3));
  ExpectPoint(v, 6, 15);
  v.DivideBy(PDFVector(3, 5));
  ExpectPoint(v, 2, 3);
  // Mirroring returns a new vector, unlike the four calls before it, so the source is checked once
  // more.
  const PDFVector mirror = v._InvertedY();
  ExpectPoint(mirror, 2, -3);
  ExpectPoint(v, 2, 3);
}

TEST(PDFVectorTest, ComparisonOrdersByLengthWhileEqualsIsExact) {
  EXPECT_EQ(PDFVector(3, 4).Length(), 5);
  EXPECT_EQ(PDFVector().Length(), 0);
  // Both have length 1, so Compare says 0 although the points differ. A result of 0 must not be
  // read as equality; Equals answers that.
  EXPECT_EQ(PDFVector(1, 0).Compare(PDFVector(0, 1)), 0);
  EXPECT_EQ(PDFVector(3, 4).Compare(PDFVector(1, 1)), 1);
  EXPECT_EQ(PDFVector(1, 1).Compare(PDFVector(3, 4)), -1);
  EXPECT_FALSE(PDFVector(1, 0).Equals(PDFVector(0, 1)));
  EXPECT_TRUE(PDFVector(1, 0).Equals(PDFVector(1, 0)));
}

TEST(PDFVectorTest, TextFormAndProductWithAMatrix) {
  EXPECT_EQ(PDFVector(100, 50)._ToString(), "100 50");
  // Numbers are written with at most three decimals and without trailing zeros.
  EXPECT_EQ(PDFVector(1.23456, 2)._ToString(), "1.235 2");
  ExpectPoint(PDFVector(10, 20) * PDFMatrix(1, 0, 0, 1, 5, 7), 15, 27);
  // With row vectors, x is 10*0 + 20*(-1) = -20 and y is 10*1 + 20*0 = 10, a quarter turn.
  ExpectPoint(PDFVector(10, 20) * PDFMatrix(0, 1, -1, 0, 0, 0), -20, 10);
}

TEST(PDFMatrixTest, PDFCodeWritesSixNumbersUnlessExactlyTheIdentity) {
  // The six written numbers equal the identity but the ninth entry does not. The code must still
  // be written, which shows that the identity test looks at the full matrix.
  PDFMatrix thirdColumn;
  thirdColumn.values[2][2] = 2;
  // The flag selects Tm for text instead of cm. An empty result means that the operator can be
  // left out altogether.
  const struct {
    PDFMatrix matrix;
    bool asText;
    QByteArray code;
  } cases[] = {
      {PDFMatrix(), false, ""},
      {PDFMatrix(1, 0, 0, 1, 0, 0), false, ""},
      {PDFMatrix(2, 0, 0, 2, 0, 0), false, "2 0 0 2 0 0 cm "},
      {PDFMatrix(1, 0, 0, 1, 100, 742), true, "1 0 0 1 100 742 Tm "},
      {PDFMatrix(1, 0, 0, 1, 0.0001, 0), false, "1 0 0 1 0 0 cm "},  // rounded only when written
      {thirdColumn, false, "1 0 0 1 0 0 cm "},
  };
  for (const auto& c : cases) EXPECT_EQ(c.matrix.PDFCode(c.asText), c.code) << c.code.constData();
  EXPECT_FALSE(thirdColumn.IsIdentity());
}

TEST(PDFMatrixTest, TheLeftFactorActsFirstOnAPoint) {
  const PDFMatrix move(1, 0, 0, 1, 5, 0);
  const PDFMatrix twice(2, 0, 0, 2, 0, 0);
  // The move is scaled along with the point: (1, 1) goes to (6, 1) and then to (12, 2), so the
  // combined offset is 5*2 = 10. In the reverse order the offset stays 5.
  ExpectMatrix(move * twice, {2, 0, 0, 2, 10, 0});
  ExpectMatrix(twice * move, {2, 0, 0, 2, 5, 0});
  ExpectPoint(PDFVector(1, 1) * (move * twice), 12, 2);

  const double t = 0.3;
  const PDFMatrix turn(std::cos(t), std::sin(t), -std::sin(t), std::cos(t), 0, 0);
  // Turning twice by t must equal one turn by 2t, which catches a swapped sign or index in the
  // product.
  ExpectMatrix(turn * turn, {std::cos(2 * t), std::sin(2 * t), -std::sin(2 * t), std::cos(2 * t), 0, 0});
}

TEST(PDFTransformTest, MirrorsIntoPDFSpaceAndTurnsAndScalesAboutTheirPoints) {
  const PDFVector center(100, 100);
  const PDFVector other(200, 100);
  const PDFVector twice(2, 2);
  const PDFVector once(1, 1);

  // The arguments are origin, page height, angle, turning point, scale, scaling point and size; a
  // null pointer leaves its part out. Input points count y downwards, so callers negate y first
  // and the matrix then adds the height: y = 30 ends at 792 - 30 = 762.
  const PDFMatrix plain = PDFUtil::GetTransformMatrix(nullptr, 792, 0, nullptr, nullptr, nullptr, nullptr);
  ExpectMatrix(plain, {1, 0, 0, 1, 0, 792});

  const PDFMatrix turned = PDFUtil::GetTransformMatrix(nullptr, 792, kQuarterTurn, &center, nullptr, nullptr, nullptr);
  ExpectMatrix(turned, {0, 1, -1, 0, 0, 592});
  // The turning point must stay where the plain matrix would put it, at 792 - 100 = 692. The other
  // point lay 100 to its right and ends 100 above it, so a positive angle turns anticlockwise on
  // the page.
  ExpectPoint(center._InvertedY() * turned, 100, 692);
  ExpectPoint(other._InvertedY() * turned, 100, 792);

  const PDFMatrix scaled = PDFUtil::GetTransformMatrix(nullptr, 792, 0, nullptr, &twice, &center, nullptr);
  ExpectMatrix(scaled, {2, 0, 0, 2, -100, 892});
  // The point is 50 right of the centre and 20 below it. Doubled, that makes 100 and 40: x = 100 +
  // 100 = 200 and y = 692 - 40 = 652.
  ExpectPoint(PDFVector(150, 120)._InvertedY() * scaled, 200, 652);

  // Scaled about (200, 100) first, then turned about (100, 100).
  const PDFMatrix both = PDFUtil::GetTransformMatrix(nullptr, 792, kQuarterTurn, &center, &twice, &other, nullptr);
  ExpectMatrix(both, {0, 2, -2, 0, -100, 392});
  ExpectPoint(other._InvertedY() * both, 100, 792);
  // Scaling about (200, 100) first carries this point to (0, 100), which is 100 left of the
  // turning point. The quarter turn then places it 100 below: 692 - 100 = 592. The opposite order
  // would give another result.
  ExpectPoint(center._InvertedY() * both, 100, 592);

  // A rotation or a scale without its point, or a scale of exactly one, takes no part.
  for (const PDFMatrix& m : {PDFUtil::GetTransformMatrix(nullptr, 792, 0, nullptr, &twice, nullptr, nullptr),
                             PDFUtil::GetTransformMatrix(nullptr, 792, 1, nullptr, nullptr, nullptr, nullptr),
                             PDFUtil::GetTransformMatrix(nullptr, 792, 0, nullptr, &once, &center, nullptr)}) {
    ExpectMatrix(m, {1, 0, 0, 1, 0, 792});
  }
}

TEST(PDFTransformTest, TransformCodeOfOriginAndSize) {
  const PDFVector origin(100, 50);
  // The height is 792 - 50 = 742, because the origin is measured from the top of the page.
  EXPECT_EQ(PDFUtil::GetTransformCode(&origin, 792, 0, nullptr, nullptr, nullptr, nullptr), "1 0 0 1 100 742 cm ");
  const PDFVector lower(100, 150);
  const PDFVector size(200, 100);
  // The size becomes the scale of a unit square that grows upwards from the origin. The origin
  // must therefore be the lower left corner: 792 - 150 = 642, and the box reaches up to 742.
  EXPECT_EQ(PDFUtil::GetTransformCode(&lower, 792, 0, nullptr, nullptr, nullptr, &size), "200 0 0 100 100 642 cm ");
  const PDFVector bottom(0, 792);
  // An origin at the bottom left needs no move, so the matrix is the identity and no operator is
  // written.
  EXPECT_EQ(PDFUtil::GetTransformCode(&bottom, 792, 0, nullptr, nullptr, nullptr, nullptr), "");
}

TEST(PDFTransformTest, AppendersSkipNeutralValuesAndRefuseMissingPoints) {
  std::vector<PDFMatrix> matrices;
  const PDFVector origin(0, 0);
  const PDFVector point(3, 4);
  const PDFVector once(1, 1);
  const PDFVector twice(2, 2);
  // An angle of 0 or a scale of exactly 1 returns null before the point matters, so a missing
  // point is accepted here and the list stays empty.
  EXPECT_EQ(PDFUtil::AppendRotationCode(0, nullptr, matrices), nullptr);
  EXPECT_EQ(PDFUtil::AppendScalingCode(&once, nullptr, matrices), nullptr);
  EXPECT_TRUE(matrices.empty());
  EXPECT_EQ(PDFUtil::AppendRotationCode(1, &origin, matrices), &origin);  // no move for the origin
  EXPECT_EQ(matrices.size(), 1u);
  // A point away from the origin adds two matrices, the scale and one move, where the turn about
  // (0, 0) added one. The point used is handed back.
  EXPECT_EQ(PDFUtil::AppendScalingCode(&twice, &point, matrices), &point);
  EXPECT_EQ(matrices.size(), 3u);
  // Once there is something to apply, a missing point throws. GetTransformMatrix merely ignores
  // such a pair, so the check for null belongs to the caller of these functions.
  EXPECT_THROW(PDFUtil::AppendRotationCode(1, nullptr, matrices), platform::NilObjectException);
  EXPECT_THROW(PDFUtil::AppendScalingCode(nullptr, &point, matrices), platform::NilObjectException);
  EXPECT_THROW(PDFUtil::AppendScalingCode(&twice, nullptr, matrices), platform::NilObjectException);
}

TEST(PDFColorCodeTest, ColoursGoThroughTheStateFillFirst) {
  const QColor red(255, 0, 0);
  const QColor blue(0, 0, 255);
  PDFGraphicsState state;
  EXPECT_EQ(PDFUtil::GetPDFColorCode(true, red, false, blue, 0, &state), "1 0 0 rg ");
  // The state already holds this colour, so nothing is written. The cases that follow take a new
  // state each, or their fill part would be missing too.
  EXPECT_EQ(PDFUtil::GetPDFColorCode(true, red, false, blue, 0, &state), "");
  PDFGraphicsState fresh;
  EXPECT_EQ(PDFUtil::GetPDFColorCode(true, red, true, blue, 0, &fresh), "1 0 0 rg 0 0 1 RG ");
  PDFGraphicsState cmyk;
  EXPECT_EQ(PDFUtil::GetPDFColorCode(true, red, true, QColor(0, 0, 0), 1, &cmyk), "0 1 1 0 k 0 0 0 1 K ");
  // A colour space other than 0 for RGB and 1 for CMYK yields no code, and the state is not
  // needed. With a known space a null state throws.
  EXPECT_EQ(PDFUtil::GetPDFColorCode(true, red, true, blue, 2, nullptr), "");
  EXPECT_THROW(PDFUtil::GetPDFColorCode(true, red, false, blue, 0, nullptr), platform::NilObjectException);

  EXPECT_EQ(PDFUtil::GetColorString(QColor(255, 0, 255), 0), "1 0 1");
  EXPECT_EQ(PDFUtil::GetColorString(QColor(128, 0, 0), 0), "0.502 0 0");
  EXPECT_EQ(PDFUtil::GetColorString(QColor(255, 255, 255), 1), "0 0 0 0");
  // The channels are 0.2, 0.4 and 0.6. Black is 1 - 0.6 = 0.4, and each ink is 1 - channel -
  // black, so cyan is 1 - 0.2 - 0.4 = 0.4. The inks are not divided by 1 - black.
  EXPECT_EQ(PDFUtil::GetColorString(QColor(51, 102, 153), 1), "0.4 0.2 0 0.4");
  EXPECT_EQ(PDFUtil::GetColorString(QColor(1, 2, 3), 5), "");
}

TEST(PDFExtentTest, TheFirstPointHoldingTheExtremeWins) {
  // Shared pointers make the comparisons below test which object was returned, not merely whether
  // the coordinates match.
  auto p = [](double x, double y) { return std::make_shared<PDFVector>(x, y); };
  const PDFUtil::PDFVectorList xs = {p(1, 5), p(3, 2), p(3, 9)};
  // Two points share x = 3, and the earlier one must come back.
  EXPECT_EQ(PDFUtil::MaxX(xs), xs[1]);
  EXPECT_EQ(PDFUtil::MinX(xs), xs[0]);
  EXPECT_EQ(PDFUtil::MaxY(xs), xs[2]);
  const PDFUtil::PDFVectorList ys = {p(1, 5), p(3, 2), p(4, 2)};
  EXPECT_EQ(PDFUtil::MinY(ys), ys[1]);
  EXPECT_EQ(PDFUtil::MaxD({1, 7, -3, 7}), 7);
  // An empty list has no extreme to return, so it throws rather than giving zero. A null member
  // throws as well, with a different type.
  EXPECT_THROW(PDFUtil::MaxD({}), std::out_of_range);
  EXPECT_THROW(PDFUtil::MinX({}), std::out_of_range);
  EXPECT_THROW(PDFUtil::MinX({p(1, 1), nullptr}), platform::NilObjectException);
}

TEST(PDFHexTest, PadsWithAtMostTenZerosAndKeepsTheLastDigits) {
  EXPECT_EQ(PDFUtil::FHex(255, 4), "00FF");
  EXPECT_EQ(PDFUtil::FHex(0, 4), "0000");
  // 74565 is 12345 in hexadecimal. Four digits are asked for, so the leading 1 is cut off.
  EXPECT_EQ(PDFUtil::FHex(74565, 4), "2345");
  // A width of 0 means neither padding nor cutting.
  EXPECT_EQ(PDFUtil::FHex(255, 0), "FF");
  // Ten zeros and the digit make eleven characters, one short of the twelve asked for.
  EXPECT_EQ(PDFUtil::FHex(1, 12), "00000000001");
}

TEST(PDFDashPatternTest, OperandsAndComparison) {
  EXPECT_EQ(PDFDashPattern(3, 2, 0)._GetDashPatternString(), "[ 3 2 ] 0");
  // With both lengths zero the line is solid, and the phase of 5 is dropped too. One length above
  // zero is enough to keep the pattern and its phase, as the next case shows.
  EXPECT_EQ(PDFDashPattern(0, 0, 5)._GetDashPatternString(), "[ ] 0");
  EXPECT_EQ(PDFDashPattern(0, 4, 1)._GetDashPatternString(), "[ 0 4 ] 1");
  EXPECT_EQ(PDFDashPattern(2.5, 1.25, 1.3333)._GetDashPatternString(), "[ 2.5 1.25 ] 1.333");
  const PDFDashPattern pattern(3, 2, 1);
  const PDFDashPattern same(3, 2, 1);
  const PDFDashPattern shifted(3, 2, 0);
  // Any pattern ranks above null. A difference in the phase alone also gives 1.
  EXPECT_EQ(pattern.Compare(nullptr), 1);
  EXPECT_EQ(pattern.Compare(&same), 0);
  EXPECT_EQ(pattern.Compare(&shifted), 1);
}

TEST(PDFGraphicsStateTest, ProcessLeavesOutWhatIsInForce) {
  PDFGraphicsState state;
  // The number is a key under which the state remembers the last operator. A changed text comes
  // back with a space added, ready to be joined to the next one, and a repeated text comes back
  // empty.
  EXPECT_EQ(state.Process("0 0 0 RG", 1), "0 0 0 RG ");
  EXPECT_EQ(state.Process("0 0 0 RG", 1), "");
  // Case is ignored, so the fill operator rg counts as a repeat of the stroke operator RG under
  // one key. Fill and stroke colours therefore need separate keys.
  EXPECT_EQ(state.Process("0 0 0 rg", 1), "");  // letter case is ignored
  EXPECT_EQ(state.CurrentState().value(1), "0 0 0 RG");
  EXPECT_EQ(state.Process("0 0 0 RG", 2), "0 0 0 RG ");  // another key counts apart
  // Trimmed when written, compared untrimmed.
  EXPECT_EQ(state.Process(" 1 w", 11), "1 w ");
  // Written again because the remembered text still has its leading space and so differs from this
  // one.
  EXPECT_EQ(state.Process("1 w", 11), "1 w ");
  EXPECT_EQ(state.Process("2 w", 11), "2 w ");
}

TEST(PDFGraphicsStateTest, PopRestoresWhatPushSaved) {
  PDFGraphicsState state;
  EXPECT_EQ(state.Process("1 w", 11), "1 w ");
  EXPECT_EQ(state.Push(), "q");
  // Push copies the values in force, so the width set before it still counts as known.
  EXPECT_EQ(state.Process("1 w", 11), "");
  EXPECT_EQ(state.Process("2 w", 11), "2 w ");
  EXPECT_EQ(state.Push(), "q");
  EXPECT_EQ(state.Process("1 J", 5), "1 J ");
  EXPECT_EQ(state.Pop(), "Q");
  EXPECT_EQ(state.Pop(), "Q");
  // Both pops together undo the width of 2 and the cap style, which leaves the width of 1 in
  // force. The cap style is unknown again and has to be written anew.
  EXPECT_EQ(state.Process("1 w", 11), "");
  EXPECT_EQ(state.Process("1 J", 5), "1 J ");
  // The base state stays even when popped once too often.
  EXPECT_EQ(state.Pop(), "Q");
  EXPECT_EQ(state.Process("1 w", 11), "");
}

}  // namespace
