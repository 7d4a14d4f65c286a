#include "records/EntrySearch.h"

#include "app/SharedLibrary.h"
#include "db/SearchResult.h"
#include "platform/TextFold.h"
#include "records/RecordColumns.h"
#include "records/RecordOperation.h"

namespace {

// What tells the two searches apart.
struct TextSearch {
  const char* operation;
  const char* table;
  const char* idColumn;
  const char* firstColumn;
  const char* secondColumn;
  const char* type;
  const char* failure;
};

constexpr TextSearch kProjects{"Project.Search",     "project",      "project_id",
                               "project_name",       "project_desc", "Project",
                               "Database Error: Could not search the project information."};
constexpr TextSearch kEntries{"Entry.Search",       "entry",                 "entry_id",
                              "entry_desc",         "flat_rate_manual_desc", "Entry",
                              "Database Error: Could not search the entry information."};

// The first of the two column values that holds the folded text.
QString MatchedText(const platform::RecordSet& row, const TextSearch& s, const QString& folded) {
  for (const char* column : {s.firstColumn, s.secondColumn}) {
    const QString value = row.Field(QLatin1String(column)).StringValue();
    if (platform::FoldedContains(value, folded)) return value;
  }
  // The database matched through a wildcard ("%", "_").
  return QStringLiteral("UNKNOWN MATCH");
}

std::unique_ptr<SearchResult> Search(const TextSearch& s, const QString& searchText) {
  RecordOperation op(QLatin1String(s.operation));
  const QString folded = platform::FoldedText(searchText);
  // The text is bound, so a quote in it is only a character; "%" and "_" keep their LIKE
  // meaning, as in the customer search, whose folding LIKE this is too.
  const QString sql = QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE (%2 like ?1 OR %3 like ?1)")
                          .arg(QLatin1String(s.idColumn), QLatin1String(s.firstColumn),
                               QLatin1String(s.secondColumn), QLatin1String(s.table));
  SharedLibrary::WriteDebug(sql);
  op.conn.Query(sql, {QStringLiteral("%") + searchText + QStringLiteral("%")});
  if (op.ReportFailure(QLatin1String(s.failure)) || !op.conn.HasResults()) return nullptr;
  return BuildList<SearchResult>(*op.conn.results, [&](SearchResult& hit, const platform::RecordSet& row) {
    hit.ID = platform::Variant(row.Field(QLatin1String(s.idColumn)).StringValue());
    hit.Type = QLatin1String(s.type);
    hit.Text = MatchedText(row, s, folded);
    hit.Rank = SearchResult::SearchRank(searchText, hit.Text);
  });
}

}  // namespace

std::unique_ptr<SearchResult> SearchProjects(const QString& searchText) { return Search(kProjects, searchText); }

std::unique_ptr<SearchResult> SearchEntries(const QString& searchText) { return Search(kEntries, searchText); }
