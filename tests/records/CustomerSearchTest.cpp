/*
 * Checks the customer search by the hits it returns: which customer, which text is shown and how
 * it is ranked. Each test writes its rows with the sqlite3 program, searches through Hits and
 * compares plain values. The search joins customers with their contacts and custom fields, so one
 * customer can appear several times in a result.
 */
#include "db/SearchResult.h"
#include "records/Customer.h"
#include "tests/records/CustomerFixture.h"

namespace {

using CustomerSearch = CustomerTest;

struct Hit {
  QString id, text;
  int rank;
  bool operator==(const Hit&) const = default;
};

// GoogleTest finds this overload through the namespace of Hit and uses it to print the values of a
// failed comparison.
void PrintTo(const Hit& h, std::ostream* os) {
  *os << h.id.toStdString() << '/' << h.text.toStdString() << '/' << h.rank;
}

// Copies the linked result into values that outlive it. No match and a failed query both give an
// empty vector, so callers tell them apart by the recorded messages.
std::vector<Hit> Hits(const QString& text) {
  Customer c;
  std::vector<Hit> hits;
  std::unique_ptr<SearchResult> result = c.Search(text);
  for (const SearchResult* r = result.get(); r; r = r->NextPtr.get()) {
    EXPECT_EQ(r->Type, "Customer");
    EXPECT_EQ(r->ID.GetType(), platform::Variant::Type::Text);
    hits.push_back({r->ID.StringValue(), r->Text, r->Rank});
  }
  return hits;
}

TEST_F(CustomerSearch, TextAndRankOfEachHit) {
  Sqlite("insert into customer (customer_id, customer_name) values ('1', 'Abbey'), ('2', 'AXB'), ('3', 'O''Brien'), "
         "('4', 'Plain');"
         "insert into contact (contact_id, customer_id, contact_name, address, email) values "
         "(1, '4', 'Ann', 'Main St' || char(13,10) || 'Springfield', 'one@example.org' || char(10) || 'two'), "
         "(2, '4', 'Bob', 'Elm', 'x@y');"
         "insert into cust_custom_field (cust_custom_field_id, customer_id, field_name, field_value) values "
         "(1, '4', 'Colour', 'Red'), (2, '4', 'Size', 'Large'), (3, '4', 'Kind', 'Spring water');");
  struct Case {
    QString text;
    std::vector<Hit> hits;
  };
  // The expected ranks are the share of the shown text that the search text covers, as a rounded
  // percentage: "ab" in "Abbey" is 2 of 5, so 40, and "o'b" in "O'Brien" is 3 of 7, so 43. The
  // placeholder is measured too: 3 of 13 gives 23.
  const Case cases[] = {
      {"ab", {{"1", "Abbey", 40}}},
      {"ABBEY", {{"1", "Abbey", 100}}},
      // "_" matches any one character: "Abb" as well as "AXB".
      {"a_b", {{"1", "UNKNOWN MATCH", 23}, {"2", "UNKNOWN MATCH", 23}}},
      {"o'b", {{"3", "O'Brien", 43}}},
      {"'", {{"3", "O'Brien", 14}}},
      {"nothing at all", {}},
      // An e-mail on one line; three custom fields give three rows per matching contact.
      {"one@", {{"4", "one@example.org two", 21}, {"4", "one@example.org two", 21}, {"4", "one@example.org two", 21}}},
      // An address with its lines joined by ", ".
      {"springf",
       {{"4", "Main St, Springfield", 35}, {"4", "Main St, Springfield", 35}, {"4", "Main St, Springfield", 35}}},
      // Named by its custom field on the rows of a contact that does not match.
      {"spring w", {{"4", "Spring water", 67}, {"4", "Spring water", 67}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Hits(c.text), c.hits) << c.text.toStdString();
  }
  EXPECT_TRUE(messages->shown.empty());
}

TEST_F(CustomerSearch, ACustomerWithChildrenGivesOneHitPerJoinedRowWithoutAMessage) {
  Sqlite("insert into customer (customer_id, customer_name) values ('1', 'Findme'), ('2', 'Alone');"
         "insert into contact (contact_id, customer_id) values (1, '1'), (2, '1');"
         "insert into cust_custom_field (cust_custom_field_id, customer_id) values (1, '1'), (2, '1'), (3, '1');");
  const std::vector<Hit> hits = Hits("findme");
  // Two contacts times three custom fields make six rows, and equal hits are not merged. "Alone"
  // has neither and still gives one.
  EXPECT_EQ(hits, std::vector<Hit>(6, Hit{"1", "Findme", 100}));
  EXPECT_EQ(Hits("alone"), std::vector<Hit>({{"2", "Alone", 100}}));
  EXPECT_TRUE(messages->shown.empty());
}

TEST_F(CustomerSearch, AFailedQueryIsReported) {
  Sqlite("alter table contact rename to contact_gone");
  EXPECT_TRUE(Hits("x").empty());
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_TRUE(messages->shown[0].text.startsWith("Database Error: Could not search the customer information.\n\n"));
}

}  // namespace
