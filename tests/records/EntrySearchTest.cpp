/*
 * Checks the text searches over projects and entries. Each test stores a few rows, and Hits runs
 * one search and turns its linked results into plain values that can be compared with a table of
 * cases. The expected ranks follow from the length of the search text against the length of the
 * text shown. The last test makes both searches fail and looks at the messages.
 */
#include "db/SearchResult.h"
#include "records/EntrySearch.h"
#include "tests/records/RecordsFixture.h"

namespace {

using ProjectEntrySearch = RecordsTest;

// The defaulted comparison lets whole vectors be compared, so the order of the results counts as
// well as their content.
struct Hit {
  QString id, text;
  int rank;
  bool operator==(const Hit&) const = default;
};

// Found by GoogleTest through the argument's namespace; a failed comparison then prints readable
// hits instead of raw bytes.
void PrintTo(const Hit& h, std::ostream* os) {
  *os << h.id.toStdString() << '/' << h.text.toStdString() << '/' << h.rank;
}

std::vector<Hit> Hits(std::unique_ptr<SearchResult> (*search)(const QString&), const QString& type,
                      const QString& text) {
  std::vector<Hit> hits;
  std::unique_ptr<SearchResult> result = search(text);
  for (const SearchResult* r = result.get(); r; r = r->NextPtr.get()) {
    EXPECT_EQ(r->Type, type);
    // Identifiers are numbers in these rows, but a result carries them as text.
    EXPECT_EQ(r->ID.GetType(), platform::Variant::Type::Text);
    hits.push_back({r->ID.StringValue(), r->Text, r->Rank});
  }
  return hits;
}

struct Case {
  QString text;
  std::vector<Hit> hits;
};

TEST_F(ProjectEntrySearch, ProjectsByNameThenDescription) {
  Sqlite("insert into project (project_id, customer_id, project_name, project_desc) values "
         "(1, 'C', 'Garden Shed', 'Wood and nails'), (2, 'C', 'Roof', 'Shed roof repair'), "
         "(3, 'C', 'O''Neil house', NULL), (4, 'C', NULL, NULL), (5, 'C', 'AXB', 'x');");
  // Rank is the search text's length as a percentage of the shown text's, rounded: "shed" in
  // "Garden Shed" is 4 of 11, so 36. "UNKNOWN MATCH" has 13 characters, so "a_b" gives 23 and
  // twenty percent signs give 154; a rank can pass 100.
  const Case cases[] = {
      {"shed", {{"1", "Garden Shed", 36}, {"2", "Shed roof repair", 25}}},
      {"GARDEN SHED", {{"1", "Garden Shed", 100}}},
      {"nails", {{"1", "Wood and nails", 36}}},  // the second column only
      {"o'neil", {{"3", "O'Neil house", 50}}},   // a quote is only a character
      {"' or 1=1 --", {}},
      // "_" stands for any character in the database, not in the containment test.
      {"a_b", {{"5", "UNKNOWN MATCH", 23}}},
      {"%%%%%%%%%%%%%%%%%%%%", {{"1", "UNKNOWN MATCH", 154}, {"2", "UNKNOWN MATCH", 154},
                                {"3", "UNKNOWN MATCH", 154}, {"5", "UNKNOWN MATCH", 154}}},
      // Everything with a value in either column; a column without value never matches.
      {"", {{"1", "Garden Shed", 0}, {"2", "Roof", 0}, {"3", "O'Neil house", 0}, {"5", "AXB", 0}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Hits(SearchProjects, "Project", c.text), c.hits) << c.text.toStdString();
  }
  EXPECT_TRUE(messages->shown.empty());
  EXPECT_EQ(Sqlite("select count(*) from project"), "5");
}

TEST_F(ProjectEntrySearch, EntriesByDescriptionThenFlatRateDescription) {
  Sqlite("insert into entry (entry_id, customer_id, entry_desc, flat_rate_manual_desc) values "
         "(7, 'C', 'Mowed the lawn', 'Lawn care'), (8, 'C', '', 'Lawn mower hire'), (9, 'C', 'Other', NULL);");
  // Entry 7 has "lawn" in both columns and shows the first, 4 of 14 characters or 29. Entry 8
  // falls back on its second column.
  const Case cases[] = {
      {"lawn", {{"7", "Mowed the lawn", 29}, {"8", "Lawn mower hire", 27}}},
      {"hire", {{"8", "Lawn mower hire", 27}}},
      {"other", {{"9", "Other", 100}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Hits(SearchEntries, "Entry", c.text), c.hits) << c.text.toStdString();
  }
  EXPECT_TRUE(messages->shown.empty());
}

TEST_F(ProjectEntrySearch, AFailedQueryIsReported) {
  Sqlite("alter table project rename to project_gone; alter table entry rename to entry_gone;");
  // A search without hits also returns null, so the message is what tells a failure apart.
  EXPECT_EQ(SearchProjects("x"), nullptr);
  EXPECT_EQ(SearchEntries("x"), nullptr);
  const QStringList texts = messages->Texts();
  ASSERT_EQ(texts.size(), 2);
  EXPECT_TRUE(texts[0].startsWith("Database Error: Could not search the project information.\n\nno such table"))
      << texts[0].toStdString();
  EXPECT_TRUE(texts[1].startsWith("Database Error: Could not search the entry information.\n\nno such table"))
      << texts[1].toStdString();
}

}  // namespace
