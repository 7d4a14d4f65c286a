#pragma once
// Orders millions of texts with little memory: each text's key goes to a private temporary
// database of the engine's, whose sort holds a bounded part of the keys in memory and merges the
// rest through files it removes itself. A search list of four million hits ordered by its texts
// held every text twice (half a gigabyte); this holds some 16 MB besides the order it answers.
#include <QString>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class TextOrder {
public:
  TextOrder();
  ~TextOrder();
  TextOrder(const TextOrder&) = delete;
  TextOrder& operator=(const TextOrder&) = delete;

  // Whether the database could be made; the reason otherwise.
  bool Ready() const { return db_ != nullptr && failure_.isEmpty(); }
  QString Failure() const { return failure_; }
  // The key of item `item` (its place before the ordering). Keys compare as texts compare,
  // code unit by code unit, a shorter one first.
  bool Add(const QString& key, int item);
  // The items in the order of their keys, rising or falling; items of equal keys in the order
  // of their numbers. False (order empty) when the engine failed.
  bool Ordered(bool descending, std::vector<int>& order);

private:
  bool Fail();

  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  QString failure_;
  std::vector<unsigned char> bytes_;
  size_t added_ = 0;
};

}  // namespace platform
