#pragma once
// Column values by column name, for inserting one new row.
#include "platform/Variant.h"

#include <QString>
#include <utility>
#include <vector>

namespace platform {

class DatabaseRecord {
public:
  DatabaseRecord() = default;
  // The columns in their order, taken as they are: their names must all differ. For a row
  // written tens of thousands of times, where Set would compare every name with the others.
  explicit DatabaseRecord(std::vector<std::pair<QString, Variant>> columns) : columns_(std::move(columns)) {}

  void Column(const QString& name, const QString& value) { Set(name, Variant(value)); }
  void IntegerColumn(const QString& name, std::int64_t value) { Set(name, Variant(value)); }
  void DoubleColumn(const QString& name, double value) { Set(name, Variant(value)); }
  void BooleanColumn(const QString& name, bool value) { Set(name, Variant(value)); }
  void NullColumn(const QString& name) { Set(name, Variant()); }

  // Setting a column again replaces its value; columns keep the order of their first setting.
  void Set(const QString& name, const Variant& value);
  const std::vector<std::pair<QString, Variant>>& Columns() const { return columns_; }

private:
  std::vector<std::pair<QString, Variant>> columns_;
};

}  // namespace platform
