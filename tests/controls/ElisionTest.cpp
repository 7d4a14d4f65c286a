// The one way a text is shortened on screen, judged on real faces: whole characters, the mark at
// the text's logical end, figures never cut.
#include "frame/Elision.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QElapsedTimer>
#include <QTextBoundaryFinder>
#include <gtest/gtest.h>

namespace {

// Whether text is a whole number of grapheme clusters of the original.
bool EndsOnAClusterBoundary(const QString& original, qsizetype length) {
  QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, original);
  clusters.setPosition(length);
  return clusters.isAtBoundary();
}

TEST(Elision, ANameIsCutBetweenWholeCharactersAndMarkedAtItsLogicalEndBesideItsLastLetter) {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(12);
  const QFontMetrics fm(font);
  const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
  const QString accent = QString::fromUtf8("e\xCC\x81");
  const struct {
    const char* name;
    QString text;
  } cases[] = {
      {"latin", "Northwestern Regional Hospital Facilities"},
      {"emoji", QString("Acme ") + smile + smile + smile + smile + smile + smile + smile + " Trading"},
      {"accents", QString("Caf") + accent + " " + accent + accent + accent + accent + accent + accent + " Limited"},
      {"hebrew", QString::fromUtf8("מרכז השירותים הרפואיים האזורי לצפון הארץ")},
      {"hebrew with digits", QString::fromUtf8("2026 99-12 השירותים 4711 מרכז הרפואיים האזורי")},
      {"a left-to-right line ending in hebrew", QString::fromUtf8("Invoicing: מרכז השירותים הרפואיים האזורי לצפון")},
      {"hebrew ending in english", QString::fromUtf8("מרכז השירותים Northwestern Regional Hospital")},
  };
  // The direction of the last letter kept, else of the text.
  const auto lastLetterRightToLeft = [](const QString& kept, const QString& text) {
    for (qsizetype i = kept.size() - 1; i >= 0; --i) {
      const QChar::Direction d = kept.at(i).direction();
      if (kept.at(i).isSurrogate() || (d != QChar::DirL && d != QChar::DirR && d != QChar::DirAL)) continue;
      return d != QChar::DirL;
    }
    return text.isRightToLeft();
  };
  for (const auto& c : cases) {
    for (int room = 20; room < fm.horizontalAdvance(c.text); room += 13) {
      SCOPED_TRACE(std::string(c.name) + " in " + std::to_string(room) + " px");
      const QString shown = Elision::Shorten(fm, c.text, room);
      EXPECT_LE(fm.horizontalAdvance(shown), room);
      // The mark ends the logical text, in the run of the last letter kept: after a
      // right-to-left one it carries a right-to-left mark to stay in that run, beside the cut.
      ASSERT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
      const QString kept = shown.left(shown.lastIndexOf(QChar(0x2026)));
      const QString mark = lastLetterRightToLeft(kept, c.text) ? QStringLiteral("\u2026\u200F") : QStringLiteral("\u2026");
      EXPECT_EQ(shown, kept + mark);
      EXPECT_TRUE(c.text.startsWith(kept)) << "the start of the text, whole: " << kept.toStdString();
      EXPECT_TRUE(EndsOnAClusterBoundary(c.text, kept.size())) << "cut inside a character: " << kept.toStdString();
      EXPECT_FALSE(kept.contains(QChar(0xFFFD)));
    }
    EXPECT_EQ(Elision::Shorten(fm, c.text, 10000), c.text) << "a text that fits is left whole";
  }
  // A figure is never cut: its room is made, or it is drawn smaller.
  for (const QString figure : {"1,234,567.89", "-99,999,999.99", "12/31/2026", "12:45", "7.5%", "2 Mar 2026",
                               "Mar 2, 2026", "2. März 2026", "17-Dec-2026"}) {
    EXPECT_EQ(Elision::Shorten(fm, figure, 5), figure);
  }
  // A name with a number in it is no date: it gives way.
  for (const QString name : {"Unit 4 Storage", "Suite 200, Tower Road 12"}) {
    EXPECT_TRUE(Elision::Shorten(fm, name, 30).endsWith(QChar(0x2026))) << name.toStdString();
  }
}

// A name of millions of characters (forged, or a sibling file's company name) is cut before it
// is measured: shortened as its own start would be, at once, and bounded where no room is known.
TEST(Elision, ANameOfMillionsOfCharactersIsCutBeforeItIsMeasured) {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(12);
  const QFontMetrics fm(font);
  for (const QString unit : {QStringLiteral("Acme Trading "), QString::fromUtf8("מרכז "), QStringLiteral("12345")}) {
    SCOPED_TRACE(unit.toStdString());
    const QString huge = unit.repeated(9000000 / unit.size());
    QElapsedTimer took;
    took.start();
    const QString shown = Elision::Shorten(fm, huge, 300);
    const QString bounded = Elision::Bounded(huge);
    EXPECT_LT(took.elapsed(), 500);
    // Compared, not printed: a failure must not print nine million characters.
    ASSERT_LT(shown.size(), 2000);
    EXPECT_EQ(shown, Elision::Shorten(fm, huge.left(2000), 300));
    EXPECT_LE(fm.horizontalAdvance(shown), 300);
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
    ASSERT_LE(bounded.size(), Elision::kLongestShown + 1);
    EXPECT_TRUE(bounded.endsWith(QChar(0x2026)));
    EXPECT_TRUE(huge.startsWith(bounded.chopped(1)));
  }
  EXPECT_EQ(Elision::Bounded("Acme"), "Acme");
}

}  // namespace
