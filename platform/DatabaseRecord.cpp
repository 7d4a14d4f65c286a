#include "platform/DatabaseRecord.h"

namespace platform {

void DatabaseRecord::Set(const QString& name, const Variant& value) {
  // Names of another length never match (the comparison folds one unit at a time); a stored
  // row of twenty-odd columns would otherwise fold every name against every other.
  for (auto& column : columns_) {
    if (column.first.size() == name.size() && column.first.compare(name, Qt::CaseInsensitive) == 0) {
      column.second = value;
      return;
    }
  }
  columns_.emplace_back(name, value);
}

}  // namespace platform
