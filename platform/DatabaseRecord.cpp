#include "platform/DatabaseRecord.h"

namespace platform {

void DatabaseRecord::Set(const QString& name, const Variant& value) {
  for (auto& column : columns_) {
    if (column.first.compare(name, Qt::CaseInsensitive) == 0) {
      column.second = value;
      return;
    }
  }
  columns_.emplace_back(name, value);
}

}  // namespace platform
