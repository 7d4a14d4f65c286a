/*
 * Keeps a row's values in a vector searched from the front by exact, case-sensitive name, so each
 * lookup costs time in proportion to the number of names.
 */
#include "db/Record.h"

Record::~Record() {
  // Each step empties a node's NextPtr before that node is deleted, so its own destructor finds no
  // tail.
  std::unique_ptr<Record> next = std::move(NextPtr);
  while (next) next = std::move(next->NextPtr);
}

platform::Variant Record::GetFieldValue(const QString& name) const {
  for (const auto& [key, value] : RecordDictionary) {
    if (key == name) return value;
  }
  return platform::Variant(QString());
}

void Record::SetFieldValue(const QString& name, const platform::Variant& value) {
  for (auto& entry : RecordDictionary) {
    if (entry.first == name) {
      entry.second = value;
      return;
    }
  }
  RecordDictionary.emplace_back(name, value);
}

std::vector<QString> Record::GetAllFieldNames() const {
  std::vector<QString> names;
  names.reserve(RecordDictionary.size());
  for (const auto& entry : RecordDictionary) names.push_back(entry.first);
  return names;
}
