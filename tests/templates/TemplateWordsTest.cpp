// The template words every template knows, and the one-pass substitution they share with the
// invoice and report words.
#include "app/GlobalVariables.h"
#include "app/LocaleText.h"
#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "templates/TemplateWords.h"
#include "tests/templates/TemplateTestSupport.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Gives every test default settings and a fixed time, and undoes the two globals the tests change:
// the preferences and the current user.
class BaseWords : public ::testing::Test {
protected:
  void SetUp() override {
    saved_ = SharedLibrary::Pref;
    auto prefs = std::make_shared<Prefs>();
    prefs->SetDefaultPreferences();
    SharedLibrary::Pref = prefs;
  }
  void TearDown() override {
    SharedLibrary::Pref = saved_;
    GlobalVariables::CurrentUser.clear();
  }
  std::shared_ptr<Prefs> saved_;
  // Two seconds before midnight UTC on a leap day; the expected dates and times are worked out
  // from this same instant.
  ScopedClock clock{QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58), Qt::UTC)};
};

}  // namespace

TEST_F(BaseWords, CompanyWordsInAnyCaseFromTheSettingsAtEachCall) {
  TestTemplate t;
  const struct {
    const char* text;
    const char* result;
  } cases[] = {
      {"companyname", "Your Business Name"},
      {"Companyname", "Your Business Name"},
      {"xCOMPANYNAMEx", "xYour Business Namex"},
      {"companyaddr", "1234 Street\nCityville, ST 12345"},
      {"Phone: companyphone * Fax: companyfax", "Phone: 555-555-5555 * Fax: "},
      {"companyemail|companyweb|companyvatnbr|companyregnbr", "|||"},
      {"company", "company"},
      {"pagenumber companynam", "pagenumber companynam"},  // misspellings stay
  };
  // Words are replaced inside longer text too, with the letters around them kept. A setting that
  // is empty prints as nothing, while a word that is not known stays as it is.
  for (const auto& c : cases) EXPECT_EQ(t.ReplaceFieldData(c.text), c.result) << c.text;
  // The same template object sees the new name at once, so values are read at each call and not
  // kept.
  SharedLibrary::Pref->UpdatePreference("business name", "Acme");
  EXPECT_EQ(t.ReplaceFieldData("companyname"), "Acme");
  // A deleted setting and, below, no preferences object at all both print as nothing instead of
  // failing. TearDown puts the saved object back.
  SharedLibrary::Pref->Delete("business name");
  EXPECT_EQ(t.ReplaceFieldData("[companyname]"), "[]");
  SharedLibrary::Pref.reset();
  EXPECT_EQ(t.ReplaceFieldData("[companyname]"), "[]");
}

TEST_F(BaseWords, PageWordsAndOneInstantForDateAndTime) {
  // A template that has printed nothing starts on page 1 with a total of 0, and no user gives an
  // empty text.
  EXPECT_EQ(TestTemplate().ReplaceFieldData("[curruser][pagenbr][totpages]"), "[][1][0]");
  TestTemplate t;
  t.CurrPage = 2;
  t.PagesNeeded = 3;
  t.CurrEntriesPrinted = 14;
  GlobalVariables::CurrentUser = "ann";
  // Converted to local time because the words print local date and time, which keeps the test
  // independent of the machine's time zone.
  const QDateTime now = QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58), Qt::UTC).toLocalTime();
  const QString date = SharedLibrary::ShortDateText(now.date());
  const QString time = SharedLibrary::ShortTimeText(now.time());
  EXPECT_TRUE(date.contains("2024"));
  EXPECT_EQ(t.ReplaceFieldData("Page PAGENBR of totpages, row currentry by curruser"), "Page 2 of 3, row 14 by ann");
  EXPECT_EQ(t.ReplaceFieldData("printdate printtime"), date + " " + time);
  // The page number is printed as it stands, with no lower limit.
  t.CurrPage = -1;
  EXPECT_EQ(t.ReplaceFieldData("pagenbr"), "-1");
}

TEST_F(BaseWords, ValuesHoldingTemplateWordsPrintAsTyped) {
  TestTemplate t;
  // The settings themselves hold template words. A second pass over the result would replace them,
  // so the expected text shows that inserted values are left alone.
  SharedLibrary::Pref->UpdatePreference("web page", "see companyname on pagenbr");
  SharedLibrary::Pref->UpdatePreference("phone", "printdate");
  EXPECT_EQ(t.ReplaceFieldData("companyweb / companyphone"), "see companyname on pagenbr / printdate");
}

TEST(TemplateWords, LongestWordFirstFamiliesAndNoRescan) {
  TemplateWords words;
  // The shorter word is added first, so the longer one below wins by its length and not by its
  // place in the order.
  words.Add("custfield:Col", "[col]");
  words.Add("custfield:Color", "[color]");
  words.Add("inv", "first");
  words.Add("INV", "second");  // same word: the first added applies
  words.Add("invnbr", "custfield:Col");
  // The function gets the text between the opening and closing marks with its case kept, though
  // the marks match in any case. Returning nullopt leaves the whole expression as typed, as
  // SUM(other) shows.
  words.AddFamily("SUM(", ")", [](const QString& name) -> std::optional<QString> {
    if (name == "fldAmount") return QString("1,234.50");
    return std::nullopt;
  });
  const struct {
    const char* text;
    const char* result;
  } cases[] = {
      {"custfield:Color", "[color]"},
      {"CUSTFIELD:COLORS", "[color]S"},
      {"custfield:Colour", "[col]our"},
      {"inv invnbr", "first custfield:Col"},  // an inserted value is not scanned again
      {"$sum(fldAmount) and SUM(other)", "$1,234.50 and SUM(other)"},
      {"SUM(fldAmount", "SUM(fldAmount"},
      {"", ""},
  };
  // "Colour" does not hold "Color", so the shorter word applies and "our" remains. Without its
  // closing bracket a SUM is plain text.
  for (const auto& c : cases) EXPECT_EQ(words.Apply(c.text), c.result) << c.text;
  // Contains finds a word inside others and ignores case, but a part of the word is not enough.
  EXPECT_TRUE(TemplateWords::Contains("xCompanyy", "company"));
  EXPECT_FALSE(TemplateWords::Contains("compan", "company"));
}
