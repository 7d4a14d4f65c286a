// Lines laid out by the shaper: right-to-left letters in visual order by the bidirectional
// algorithm, Arabic letters in their joined forms, clusters kept together, and characters that
// no face has named. Runs with the machine's fontconfig faces (those ./test.sh installs).
#include "platform/FontFaces.h"
#include "platform/TextShaping.h"

#include <gtest/gtest.h>

namespace {

using platform::ShapedLine;
using platform::ShapedRun;

platform::ResolvedFace Face(const char* family = "Liberation Sans") {
  return platform::ResolveFace(QString::fromUtf8(family), false, false);
}

// The line's characters in the order its glyphs are drawn, left to right, one per cluster.
QString DrawnOrder(const QString& line, const ShapedLine& shaped) {
  QString order;
  for (const ShapedRun& run : shaped.runs) {
    int last = -1;
    for (const platform::ShapedGlyph& glyph : run.glyphs) {
      if (glyph.cluster == last) continue;
      last = glyph.cluster;
      order += line.at(glyph.cluster);
    }
  }
  return order;
}

TEST(TextShaping, OnlyTextThatNeedsItIsShaped) {
  const std::vector<std::pair<QString, bool>> cases = {
      {QStringLiteral("Acme Ltd, invoice 1,234,567.89"), false},
      {QStringLiteral("Łukasz Ωmega Привет 東京 서울 😀"), false},
      {QStringLiteral("שלום"), true},
      {QStringLiteral("شركة"), true},
      {QStringLiteral("नमस्ते"), true},
      {QStringLiteral("สวัสดี"), true},
      {QStringLiteral("e\u0301"), true},          // a combining accent
      {QStringLiteral("abc\u200Fdef"), true},     // a right-to-left mark
  };
  for (const auto& [text, shaped] : cases) EXPECT_EQ(platform::NeedsShaping(text), shaped) << text.toStdString();
}

TEST(TextShaping, RightToLeftTextIsDrawnInVisualOrderWithinEitherParagraphDirection) {
  if (Face().file.isEmpty()) GTEST_SKIP() << "Liberation Sans is not installed";
  struct Case {
    QString line;
    bool rightToLeft;
    QString drawn;  // the characters left to right as a reader sees them
  };
  const std::vector<Case> cases = {
      // Left-to-right paragraph: the Hebrew word is turned around where it stands.
      {QStringLiteral("Acme אבג Ltd"), false, QStringLiteral("Acme גבא Ltd")},
      // A number after right-to-left letters belongs with them.
      {QStringLiteral("Acme אבג 12"), false, QStringLiteral("Acme 12 גבא")},
      // Right-to-left paragraph: the pieces run from the right, the number keeps its digits' order.
      {QStringLiteral("אבג 2000 Ltd"), true, QStringLiteral("Ltd 2000 גבא")},
      // Brackets stay around their letters (each drawn as its mirror image, checked below).
      {QStringLiteral("אב (ג)"), true, QStringLiteral(")ג( בא")},
  };
  for (const Case& c : cases) {
    const ShapedLine shaped = platform::ShapeLine(c.line, Face(), c.rightToLeft);
    EXPECT_EQ(DrawnOrder(c.line, shaped), c.drawn) << c.line.toStdString();
    EXPECT_TRUE(shaped.missing.isEmpty());
  }
  // In a right-to-left run an opening bracket is drawn with the glyph of the closing one.
  const ShapedLine brackets = platform::ShapeLine(QStringLiteral("(א"), Face(), true);
  const ShapedLine latin = platform::ShapeLine(QStringLiteral(")á"), Face(), false);
  ASSERT_FALSE(brackets.runs.empty());
  ASSERT_FALSE(latin.runs.empty());
  EXPECT_EQ(brackets.runs.back().glyphs.back().glyph, latin.runs.front().glyphs.front().glyph);
  // The direction comes from the first strong letter.
  EXPECT_TRUE(platform::RightToLeftParagraph(QStringLiteral("2000 שלום Ltd")));
  EXPECT_FALSE(platform::RightToLeftParagraph(QStringLiteral("2000 Ltd שלום")));
  EXPECT_FALSE(platform::RightToLeftParagraph(QStringLiteral("2000")));
}

TEST(TextShaping, ArabicLettersJoinAndTheWidthIsTheShapedOne) {
  const platform::ResolvedFace face = Face("DejaVu Sans");
  if (face.file.isEmpty()) GTEST_SKIP() << "DejaVu Sans is not installed";
  const QString word = QStringLiteral("سلم");
  const ShapedLine joined = platform::ShapeLine(word, face);
  ASSERT_EQ(joined.runs.size(), 1u);
  const ShapedRun& run = joined.runs.front();
  EXPECT_TRUE(run.rightToLeft);
  ASSERT_EQ(run.glyphs.size(), 3u);
  // Each letter alone is its isolated form; in the word the first takes its initial form, the
  // second its medial form and the last its final form: other glyphs.
  for (const platform::ShapedGlyph& glyph : run.glyphs) {
    const ShapedLine alone = platform::ShapeLine(word.mid(glyph.cluster, 1), face);
    ASSERT_EQ(alone.runs.size(), 1u);
    EXPECT_NE(glyph.glyph, alone.runs.front().glyphs.front().glyph) << "letter " << glyph.cluster;
  }
  // The lam-alef ligature: two letters, one glyph.
  const ShapedLine ligature = platform::ShapeLine(QStringLiteral("لا"), face);
  ASSERT_EQ(ligature.runs.size(), 1u);
  EXPECT_EQ(ligature.runs.front().glyphs.size(), 1u);
}

TEST(TextShaping, ACharacterNoFaceHasIsNamedOnce) {
  if (Face().file.isEmpty()) GTEST_SKIP() << "Liberation Sans is not installed";
  // A noncharacter: no face maps it. Joiners and marks of direction draw nothing and are not named.
  const QString text = QStringLiteral("Acme \uFDD0 \u200D\u200F Ltd \uFDD0");
  EXPECT_EQ(platform::MissingCharacters(text, Face()), QStringLiteral("\uFDD0"));
  EXPECT_EQ(platform::ShapeLine(text, Face()).missing, QStringLiteral("\uFDD0"));
  // Characters of other scripts are drawn by the faces that have them.
  EXPECT_EQ(platform::MissingCharacters(QStringLiteral("שלום شركة 😀"), Face()), QString());
  // No face at all: every character is missing.
  EXPECT_EQ(platform::MissingCharacters(QStringLiteral("ab"), platform::ResolvedFace{}), QStringLiteral("ab"));
}

}  // namespace

namespace {

// Text as outside data gives it: a lone surrogate, marks with nothing to sit on, controls of
// direction that are never closed, and a line of the largest value a template allows.
TEST(TextShaping, OddTextIsLaidOutWithoutLoss) {
  if (Face().file.isEmpty()) GTEST_SKIP() << "Liberation Sans is not installed";
  const std::vector<QString> lines = {
      QString(QChar(0xD800)) + QStringLiteral("abc"), QStringLiteral("\u0301\u0301x"),
      QStringLiteral("\u202Eabc\u202Bשלום"), QStringLiteral("\u2067\u2067\u2067"), QString(65536, QChar(0x05D0)),
  };
  for (const QString& line : lines) {
    const ShapedLine shaped = platform::ShapeLine(line, Face());
    int covered = 0;
    for (const ShapedRun& run : shaped.runs) {
      covered += run.end - run.start;
      for (const platform::ShapedGlyph& glyph : run.glyphs) {
        EXPECT_GE(glyph.cluster, run.start);
        EXPECT_LT(glyph.cluster, run.end);
      }
    }
    EXPECT_EQ(covered, line.size()) << "every character belongs to a run";
  }
}

}  // namespace
