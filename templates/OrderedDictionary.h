#pragma once
// A dictionary whose keys come out in the order they were first added: a value stored again
// under a key keeps the key's place. Asking for a key it lacks raises KeyNotFoundException.
#include "platform/Failures.h"

#include <QString>
#include <utility>
#include <vector>

template <class V>
class OrderedDictionary {
public:
  void Value(const QString& key, V value) {
    if (V* held = Find(key)) {
      *held = std::move(value);
    } else {
      entries_.emplace_back(key, std::move(value));
    }
  }
  const V& Value(const QString& key) const {
    if (const V* held = const_cast<OrderedDictionary*>(this)->Find(key)) return *held;
    throw platform::KeyNotFoundException(QStringLiteral("Key not found: ") + key);
  }
  // The value in place, for changing it there.
  V& Value(const QString& key) {
    if (V* held = Find(key)) return *held;
    throw platform::KeyNotFoundException(QStringLiteral("Key not found: ") + key);
  }
  bool HasKey(const QString& key) const { return const_cast<OrderedDictionary*>(this)->Find(key) != nullptr; }
  int Count() const { return static_cast<int>(entries_.size()); }
  // Entries in key order of first addition.
  const std::vector<std::pair<QString, V>>& Entries() const { return entries_; }

private:
  V* Find(const QString& key) {
    for (auto& [k, v] : entries_) {
      if (k == key) return &v;
    }
    return nullptr;
  }
  std::vector<std::pair<QString, V>> entries_;
};
