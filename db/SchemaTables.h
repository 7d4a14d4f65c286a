#pragma once
// The tables and indexes of a business database, in the order they are created.
#include <QString>
#include <vector>

namespace Schema {

struct Column {
  const char* name;
  const char* type;  // "integer", "varchar" or "double", with " primary key" for the key
};

struct Index {
  const char* statement;
  const char* failureMessage;
};

struct Table {
  const char* name;
  const char* creator;  // the name the creation step is traced under
  std::vector<Column> columns;
  std::vector<Index> indexes;
};

// All 21 tables in creation order.
const std::vector<Table>& Tables();
// The "create table" statement of a table.
QString CreateStatement(const Table& table);

}  // namespace Schema
