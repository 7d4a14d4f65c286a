#pragma once
// A generic row: named values, linked to the next row of its list.
#include "platform/Variant.h"

#include <QString>
#include <memory>
#include <vector>

class Record {
public:
  Record() = default;
  // Long lists are released one element after another, never by recursion.
  ~Record();
  Record(const Record&) = delete;
  Record& operator=(const Record&) = delete;

  // The stored value, or the empty text when the name was never set.
  platform::Variant GetFieldValue(const QString& name) const;
  void SetFieldValue(const QString& name, const platform::Variant& value);
  // Every name, each once, in the order of first setting.
  std::vector<QString> GetAllFieldNames() const;

  std::unique_ptr<Record> NextPtr;

private:
  std::vector<std::pair<QString, platform::Variant>> RecordDictionary;
};
