#pragma once
// Orders millions of texts with little memory: the keys are sorted a run of 16 MB at a time,
// each run written to a nameless file of the cache folder, and the runs merged as they are read
// back. A search list of four million hits ordered by its texts held every text twice (half a
// gigabyte); this holds some 24 MB besides the order it answers.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

namespace platform {

class TextOrder {
public:
  // Falling: the keys from the highest; items of equal keys still by their numbers, rising.
  explicit TextOrder(bool falling);
  ~TextOrder();
  TextOrder(const TextOrder&) = delete;
  TextOrder& operator=(const TextOrder&) = delete;

  // False once a run could not be kept; Failure says why.
  bool Ready() const { return failure_.isEmpty(); }
  QString Failure() const { return failure_; }
  // The key of item `item` (its place before the ordering). Keys compare as texts compare,
  // code unit by code unit, a shorter one first.
  bool Add(const QString& key, int item);
  // Every item added, in the order of their keys; equal keys by item. False (order empty)
  // when a run could not be kept or read back.
  bool Ordered(std::vector<int>& order);

private:
  struct Run {
    int64_t offset;
    int64_t bytes;
  };
  // Sorts the records held; with `spill`, writes them as a run and lets them go.
  bool SortHeld(bool spill);
  bool Fail(const QString& why);

  bool falling_;
  QByteArray held_;               // records: key length, item, key bytes
  std::vector<uint32_t> starts_;  // where each record held starts
  std::vector<Run> runs_;
  int fd_ = -1;
  int64_t written_ = 0;
  size_t added_ = 0;
  QString failure_;
};

}  // namespace platform
