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

// Copies the current row of the set into the record's fields.
template <class R>
void ReadRow(R& record, const platform::RecordSet& rows, const RecordColumns<R>& columns) {
  for (const auto& c : columns) {
    const platform::Variant value = rows.Field(c.name);
    std::visit(
        [&](auto member) {
          using T = std::remove_reference_t<decltype(record.*member)>;
          if constexpr (std::is_same_v<T, int>) record.*member = value.IntegerValue();
          else if constexpr (std::is_same_v<T, double>) record.*member = value.DoubleValue();
          else record.*member = value.StringValue();
        },
        c.field);
  }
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
  return BuildList<R>(rows, [&](R& record, const platform::RecordSet& row) { ReadRow(record, row, columns); });
}

// Releases a list one element after another: a long list must not recurse through its links.
template <class R>
void ReleaseList(std::unique_ptr<R>& head) {
  while (head) head = std::move(head->NextPtr);
}
