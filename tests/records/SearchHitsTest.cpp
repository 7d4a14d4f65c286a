// The viewer's one-hit-per-record search against the record searches it replaced: on a
// generated business whose texts hold quotes, "%", "_", mixed case and letters outside ASCII,
// both must list the same records, in the same order, with the same text and rank.
#include "db/SearchResult.h"
#include "records/Customer.h"
#include "records/EntrySearch.h"
#include "records/SearchHits.h"
#include "tests/records/CustomerFixture.h"

#include <QSet>

namespace {

using SearchHits = CustomerTest;

struct Hit {
  QString type, id, text;
  int rank;
  bool operator==(const Hit&) const = default;
};

void PrintTo(const Hit& h, std::ostream* os) {
  *os << h.type.toStdString() << ':' << h.id.toStdString() << '/' << h.text.toStdString() << '/' << h.rank;
}

// What the viewer listed from the chains: a record met again is left out.
std::vector<Hit> FromChains(const QString& text) {
  std::vector<Hit> hits;
  QSet<QString> seen;
  Customer customer;
  for (const auto& head : {customer.Search(text), SearchProjects(text), SearchEntries(text)}) {
    for (const SearchResult* r = head.get(); r; r = r->NextPtr.get()) {
      const QString tag = r->Type + ':' + r->ID.StringValue();
      if (seen.contains(tag)) continue;
      seen.insert(tag);
      hits.push_back({r->Type, r->ID.StringValue(), r->Text, r->Rank});
    }
  }
  return hits;
}

std::vector<Hit> FromHits(const QString& text) {
  std::vector<Hit> hits;
  QStringList failures;
  for (const SearchHit& h : ReadAllSearchHits(GlobalVariables::ConnController->DatabaseFile(), text, &failures)) {
    hits.push_back({h.type, h.id, h.text, h.rank});
  }
  EXPECT_TRUE(failures.isEmpty()) << failures.join("|").toStdString();
  return hits;
}

QString Quoted(const QString& text) {
  if (text == "NULL") return text;
  return "'" + QString(text).replace("'", "''") + "'";
}

// Customers stored out of number order, each with none to three addresses and custom fields
// whose rows interleave with other customers', and projects and entries; the texts come from
// a pool with the awkward characters, picked by a fixed rule.
QString GeneratedBusiness() {
  const QStringList pool = {"Acme Ltd",  "O'Brien",       "50% off",      "a_b",      "ÉCOLE du Nord", "école",
                            "Straße",    "STRASSE",       "Ωμέγα ΣΟΦΟΣ",  "σοφός",    "NULL",          "",
                            "Baker St",  "line\r\nbreak", "x@example.org", "İstanbul", "naïve Café",    "Plain"};
  int next = 7;
  const auto pick = [&] {
    next = int((unsigned(next) * 1103515245u + 12345u) & 0x7fffffffu);  // wraps as intended, no overflow
    return pool[(next >> 8) % pool.size()];
  };
  QStringList sql;
  for (int i = 0; i < 40; ++i) {
    const QString id = QString("K%1").arg((i * 17) % 40, 2, 10, QChar('0'));
    sql << QString("insert into customer (customer_id, customer_name) values (%1, %2);").arg(Quoted(id), Quoted(pick()));
    for (int c = 0; c < i % 4; ++c) {
      sql << QString("insert into contact (contact_id, customer_id, contact_name, address, email) values "
                     "(%1, %2, %3, %4, %5);")
                 .arg(1000 - i * 5 - c)
                 .arg(Quoted(id), Quoted(pick()), Quoted(pick()), Quoted(pick()));
    }
    for (int f = 0; f < (i / 4) % 4; ++f) {
      sql << QString("insert into cust_custom_field (cust_custom_field_id, customer_id, field_name, field_value) "
                     "values (%1, %2, %3, %4);")
                 .arg(500 + (i * 7 + f * 3) % 300)
                 .arg(Quoted(id), Quoted(pick()), Quoted(pick()));
    }
    sql << QString("insert into project (customer_id, project_name, project_desc) values (%1, %2, %3);")
               .arg(Quoted(id), Quoted(pick()), Quoted(pick()));
    for (int e = 0; e < 3; ++e) {
      sql << QString("insert into entry (customer_id, entry_desc, flat_rate_manual_desc) values (%1, %2, %3);")
                 .arg(Quoted(id), Quoted(pick()), Quoted(pick()));
    }
  }
  // A name matched only through a wildcard, with children that do not match before ones that
  // do; and a customer without a name found through an address, then through a field.
  sql << "insert into customer (customer_id, customer_name) values ('T1', 'Plain'), ('T2', NULL);"
         "insert into contact (contact_id, customer_id, contact_name) values (2001, 'T1', NULL), (2002, 'T1', 'a_b'),"
         "(2003, 'T2', 'Baker St');"
         "insert into cust_custom_field (cust_custom_field_id, customer_id, field_name, field_value) values "
         "(2001, 'T1', '', ''), (2002, 'T1', 'a_b', 'x'), (2003, 'T2', 'x', 'y'), (2004, 'T2', 'Acme', 'z');";
  return sql.join('\n');
}

TEST_F(SearchHits, ListsWhatTheRecordSearchesListed) {
  ASSERT_EQ(Sqlite(GeneratedBusiness()), "");
  // The child indexes every opened business has: without them the joined search walks a
  // customer's addresses in the order of an index the engine makes of their texts.
  ASSERT_EQ(Sqlite("CREATE INDEX idx_contact_customer_id ON contact (customer_id);"
                   "CREATE INDEX idx_cust_custom_field_customer_id ON cust_custom_field (customer_id);"),
            "");
  ASSERT_EQ(Sqlite("select count(*) from customer; select count(*) from contact; select count(*) from entry;")
                .split('\n', Qt::SkipEmptyParts),
            (QStringList{"42", "63", "120"}));
  // Records far apart in storage, on both sides of where a search's slices of rows end.
  ASSERT_EQ(Sqlite("insert into customer (rowid, customer_id, customer_name) values (256, 'R1', 'Acme Ltd'), "
                   "(257, 'R2', NULL), (768, 'R3', 'école'), (769, 'R4', 'Plain'), (9000, 'R5', 'a_b');"
                   "insert into contact (contact_id, customer_id, contact_name, email) values (3001, 'R2', 'Straße', ''),"
                   "(3002, 'R4', 'Plain', 'x@example.org'), (3003, 'R4', 'O''Brien', '50% off');"
                   "insert into cust_custom_field (cust_custom_field_id, customer_id, field_name, field_value) values "
                   "(3001, 'R3', 'naïve Café', 'σοφός'), (3002, 'R5', 'Baker St', 'İstanbul');"
                   "insert into project (rowid, customer_id, project_name, project_desc) values "
                   "(4096, 'R1', 'Acme Ltd', NULL), (4097, 'R1', NULL, 'a_b'), (12289, 'R2', 'STRASSE', 'école');"
                   "insert into entry (rowid, customer_id, entry_desc, flat_rate_manual_desc) values "
                   "(4096, 'R1', 'Baker St', 'x'), (4097, 'R1', '50% off', NULL), (12288, 'R2', NULL, 'Ωμέγα ΣΟΦΟΣ'),"
                   "(12289, 'R3', 'O''Brien', 'naïve Café'), (70000, 'R4', 'ÉCOLE du Nord', 'Straße');"),
            "");
  const QStringList texts = {"a", "A", "e", "acme", "o'b", "'", "%", "50%", "_", "a_b", "é", "É", "école", "ß",
                             "strasse", "σ", "Σ", "ς", "i", "İ", "ï", "\r", "st", "x@", "baker", "zzz"};
  int found = 0;
  for (const QString& text : texts) {
    const std::vector<Hit> expected = FromChains(text);
    EXPECT_EQ(FromHits(text), expected) << text.toStdString();
    found += int(expected.size());
  }
  EXPECT_GT(found, 200) << "the texts find records";
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join("|").toStdString();
}

}  // namespace
