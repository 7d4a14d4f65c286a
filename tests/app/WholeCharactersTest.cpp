// A text cut to a number of characters ends where a reader sees a character end.
#include "app/WholeCharacters.h"

#include <gtest/gtest.h>

namespace {

// The limit counts code points, not UTF-16 units: nineteen letters and an emoji are 21 units but
// fit in 20. A character that would cross the limit is dropped whole, so an e in twentieth place
// goes when its accent is the twenty-first.
TEST(WholeCharacters, ACutNeverSplitsWhatAReaderSeesAsOneCharacter) {
  const QString a19(19, u'A');
  const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");  // one code point, two UTF-16 units
  // Three emoji and two joiners make five code points, so after eighteen letters a plain cut at 20
  // would fall inside the family.
  const QString family = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7");
  const struct {
    const char* name;
    QString text;
    QString left20;
  } cases[] = {
      {"plain letters", QString(25, u'x'), QString(20, u'x')},
      {"an emoji as the twentieth character is kept whole", a19 + smile + "B", a19 + smile},
      {"an emoji past the twentieth is left out whole", a19 + "B" + smile, a19 + "B"},
      {"a letter and its accent stay together", a19 + QString::fromUtf8("e\xCC\x81") + "C", a19},
      {"a family emoji (joined code points) is one character", QString(18, u'A') + family, QString(18, u'A')},
      {"a shorter text is kept", "Acme" + smile, "Acme" + smile},
      {"b and nine emoji", "b" + smile.repeated(25), "b" + smile.repeated(19)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SharedLibrary::LeftWhole(c.text, 20), c.left20);
    EXPECT_FALSE(SharedLibrary::LeftWhole(c.text, 20).contains(QChar(0xFFFD)));
  }
  EXPECT_EQ(SharedLibrary::LeftWhole("Acme", 0), "");
}

}  // namespace
