#pragma once
// The viewer's search as the viewer lists it: one hit per record, in the order the record
// searches return them (see Customer::Search, SearchProjects, SearchEntries), without the
// chain and without the repeated customer rows the list would refuse. Each table is read by
// its own statement with a plain LIKE, which folds ASCII case as lower() did.
#include <QString>
#include <vector>

struct SearchHit {
  QString type;  // "Customer", "Project" or "Entry"
  QString id;    // the customer number, or the project or entry number as text
  QString text;  // the value holding the search text, or "UNKNOWN MATCH"
  int rank = 0;
};

// A failed statement shows its message (as the record searches do) and gives no hits.
std::vector<SearchHit> SearchCustomerHits(const QString& searchText);
std::vector<SearchHit> SearchProjectHits(const QString& searchText);
std::vector<SearchHit> SearchEntryHits(const QString& searchText);

// The three statements, each with the text as "%" + lowered text + "%" in ?1.
extern const char* const kCustomerSearchStatement;
extern const char* const kProjectSearchStatement;
extern const char* const kEntrySearchStatement;
