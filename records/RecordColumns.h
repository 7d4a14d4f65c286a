#pragma once
// The columns of a record's table mapped to the record's fields, so that reading a row,
// inserting a row and writing an edited row back follow one table per record class.
#include "platform/DatabaseRecord.h"
#include "platform/EventLoop.h"
#include "platform/RecordSet.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <variant>
#include <vector>

template <class R>
struct RecordColumn {
  QString name;
  std::variant<int R::*, double R::*, QString R::*> field;
};

template <class R>
using RecordColumns = std::vector<RecordColumn<R>>;

// "a, b, c": rows are read by the names the select list gives them.
template <class R>
QString SelectList(const RecordColumns<R>& columns) {
  QStringList names;
  for (const auto& c : columns) names << c.name;
  return names.join(QStringLiteral(", "));
}

template <class R>
platform::DatabaseRecord InsertRecord(const R& record, const RecordColumns<R>& columns) {
  platform::DatabaseRecord row;
  for (const auto& c : columns) {
    std::visit([&](auto member) { row.Set(c.name, platform::Variant(record.*member)); }, c.field);
  }
  return row;
}

// Where each of the columns sits in the set (-1 for none). A list's rows share their columns,
// so it is looked up once for them all, not by name for every field of every row. Rows is a
// RecordSet or the row a select hands over (platform::SelectRow).
template <class R, class Rows>
std::vector<int> ColumnIndexes(const Rows& rows, const RecordColumns<R>& columns) {
  std::vector<int> indexes;
  indexes.reserve(columns.size());
  for (const auto& c : columns) indexes.push_back(rows.ColumnIndex(c.name));
  return indexes;
}

// Copies the current row of the set into the record's fields; indexes are the set's
// ColumnIndexes. A column the set lacks reads as an empty value.
template <class R, class Rows>
void ReadRow(R& record, const Rows& rows, const RecordColumns<R>& columns, const std::vector<int>& indexes) {
  for (size_t k = 0; k < columns.size(); ++k) {
    platform::Variant value = rows.IdxField(indexes[k] + 1);
    std::visit(
        [&](auto member) {
          using T = std::remove_reference_t<decltype(record.*member)>;
          if constexpr (std::is_same_v<T, int>) record.*member = value.IntegerValue();
          else if constexpr (std::is_same_v<T, double>) record.*member = value.DoubleValue();
          else record.*member = std::move(value).StringValue();
        },
        columns[k].field);
  }
}

template <class R, class Rows>
void ReadRow(R& record, const Rows& rows, const RecordColumns<R>& columns) {
  ReadRow(record, rows, columns, ColumnIndexes(rows, columns));
}

// Sets the columns of the row being edited from the record's fields.
template <class R>
void SetRowFields(platform::RecordSet& rows, const R& record, const RecordColumns<R>& columns) {
  for (const auto& c : columns) {
    std::visit([&](auto member) { rows.SetField(c.name, platform::Variant(record.*member)); }, c.field);
  }
}

// A new list of one record per row of the set, in the set's order, each filled by
// fill(record, rows); nil for no rows.
template <class R, class Fill>
std::unique_ptr<R> BuildList(platform::RecordSet& rows, Fill fill) {
  std::unique_ptr<R> head;
  R* tail = nullptr;
  for (rows.MoveFirst(); !rows.AtEnd(); rows.MoveNext()) {
    auto record = std::make_unique<R>();
    fill(*record, rows);
    R* added = record.get();
    (tail ? tail->NextPtr : head) = std::move(record);
    tail = added;
    platform::YieldToEventLoop();
  }
  return head;
}

// A new list of every row of the set, in the set's order; nil for no rows.
template <class R>
std::unique_ptr<R> ReadList(platform::RecordSet& rows, const RecordColumns<R>& columns) {
  const std::vector<int> indexes = ColumnIndexes(rows, columns);
  return BuildList<R>(rows, [&](R& record, const platform::RecordSet& row) { ReadRow(record, row, columns, indexes); });
}

// Releases a list one element after another: a long list must not recurse through its links.
template <class R>
void ReleaseList(std::unique_ptr<R>& head) {
  while (head) head = std::move(head->NextPtr);
}
