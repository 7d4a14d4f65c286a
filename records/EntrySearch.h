#pragma once
// The project and entry halves of the viewer's search: the rows whose two text columns
// hold a piece of text, each hit with the column value that holds it and its rank.
#include <QString>
#include <memory>

class SearchResult;

// Projects by name or description; hits of Type "Project". Nil when none.
std::unique_ptr<SearchResult> SearchProjects(const QString& searchText);
// Entries by description or flat-rate description; hits of Type "Entry". Nil when none.
std::unique_ptr<SearchResult> SearchEntries(const QString& searchText);
