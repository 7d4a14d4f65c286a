#include "platform/TextOrder.h"

#include "platform/NamelessCacheFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <queue>
#include <unistd.h>

namespace platform {
namespace {

// Records held before they are sorted and written as a run, and read back a run at a time.
constexpr qsizetype kRunBytes = 16 * 1024 * 1024;
constexpr qsizetype kReadBytes = 1024 * 1024;
constexpr size_t kHead = 2 * sizeof(uint32_t);  // a record's key length and item

struct Record {
  const char* key;
  uint32_t length;
  int item;
};

Record At(const char* record) {
  uint32_t length = 0;
  int32_t item = 0;
  std::memcpy(&length, record, sizeof length);
  std::memcpy(&item, record + sizeof length, sizeof item);
  return {record + kHead, length, item};
}

// Whether a comes before b: by key (falling or rising), equal keys by item, rising.
bool Before(const Record& a, const Record& b, bool falling) {
  const int common = std::memcmp(a.key, b.key, std::min(a.length, b.length));
  const int keys = common != 0 ? common : a.length < b.length ? -1 : a.length > b.length ? 1 : 0;
  if (keys != 0) return falling ? keys > 0 : keys < 0;
  return a.item < b.item;
}

// A run read back a block at a time.
struct RunReader {
  int fd;
  int64_t next;  // the file's next byte to read
  int64_t end;
  QByteArray block;
  qsizetype at = 0;

  // False at the run's end or when the file refused; then *failed tells.
  bool Current(Record& record, bool* failed) {
    const auto whole = [&] {
      if (block.size() - at < qsizetype(kHead)) return false;
      return block.size() - at >= qsizetype(kHead + At(block.constData() + at).length);
    };
    if (!whole()) {
      block.remove(0, at);
      at = 0;
      while (!whole() && next < end) {
        const qsizetype had = block.size();
        const qsizetype want = qsizetype(std::min<int64_t>(std::max<qsizetype>(kReadBytes, kHead), end - next));
        block.resize(had + want);
        const ssize_t got = ::pread(fd, block.data() + had, size_t(want), next);
        if (got <= 0) {
          *failed = true;
          return false;
        }
        block.resize(had + got);
        next += got;
      }
      if (!whole()) return false;
    }
    record = At(block.constData() + at);
    return true;
  }
  void Advance() { at += qsizetype(kHead + At(block.constData() + at).length); }
};

}  // namespace

TextOrder::TextOrder(bool falling) : falling_(falling) {}

TextOrder::~TextOrder() {
  if (fd_ >= 0) ::close(fd_);
}

bool TextOrder::Fail(const QString& why) {
  if (failure_.isEmpty()) failure_ = why;
  return false;
}

bool TextOrder::Add(const QString& key, int item) {
  if (!Ready()) return false;
  if (held_.size() >= kRunBytes && !SortHeld(true)) return false;
  const qsizetype start = held_.size();
  starts_.push_back(uint32_t(start));
  held_.resize(start + qsizetype(kHead));
  // Each code unit written as UTF-8 writes a character, halves of pairs too: bytes so written
  // compare as the units do (a text's own order), most of them in one byte each.
  for (const QChar c : key) {
    const char16_t unit = c.unicode();
    if (unit < 0x80) {
      held_.append(char(unit));
    } else if (unit < 0x800) {
      held_.append(char(0xC0 | (unit >> 6)));
      held_.append(char(0x80 | (unit & 0x3F)));
    } else {
      held_.append(char(0xE0 | (unit >> 12)));
      held_.append(char(0x80 | ((unit >> 6) & 0x3F)));
      held_.append(char(0x80 | (unit & 0x3F)));
    }
  }
  const uint32_t length = uint32_t(held_.size() - start - qsizetype(kHead));
  const int32_t number = item;
  std::memcpy(held_.data() + start, &length, sizeof length);
  std::memcpy(held_.data() + start + sizeof length, &number, sizeof number);
  ++added_;
  return true;
}

bool TextOrder::SortHeld(bool spill) {
  const char* records = held_.constData();
  std::sort(starts_.begin(), starts_.end(),
            [&](uint32_t a, uint32_t b) { return Before(At(records + a), At(records + b), falling_); });
  if (!spill) return true;
  if (fd_ < 0) {
    QString problem;
    fd_ = NamelessCacheFile::Open(QStringLiteral("order"), QStringLiteral("The list's order"), &problem);
    if (fd_ < 0) return Fail(problem);
  }
  // The records in their order, written in blocks.
  const int64_t offset = written_;
  QByteArray block;
  block.reserve(kReadBytes + 4096);
  const auto flush = [&] {
    for (qsizetype done = 0; done < block.size();) {
      const ssize_t put = ::pwrite(fd_, block.constData() + done, size_t(block.size() - done), written_);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return Fail(QStringLiteral("The list's order could not be kept: ") + NamelessCacheFile::SystemReason(errno));
      done += put;
      written_ += put;
    }
    block.clear();
    return true;
  };
  for (const uint32_t start : starts_) {
    const Record record = At(records + start);
    block.append(records + start, qsizetype(kHead + record.length));
    if (block.size() >= kReadBytes && !flush()) return false;
  }
  if (!flush()) return false;
  runs_.push_back({offset, written_ - offset});
  held_.clear();
  std::vector<uint32_t>().swap(starts_);
  return true;
}

bool TextOrder::Ordered(std::vector<int>& order) {
  order.clear();
  if (!Ready()) return false;
  order.reserve(added_);
  if (runs_.empty()) {
    SortHeld(false);
    for (const uint32_t start : starts_) order.push_back(At(held_.constData() + start).item);
    return true;
  }
  if (!held_.isEmpty() && !SortHeld(true)) return false;
  // Each run's next record, the first of them all on top.
  std::vector<RunReader> readers;
  for (const Run& run : runs_) readers.push_back({fd_, run.offset, run.offset + run.bytes, {}, 0});
  std::vector<Record> current(readers.size());
  bool failed = false;
  const auto later = [&](size_t a, size_t b) { return Before(current[b], current[a], falling_); };
  std::priority_queue<size_t, std::vector<size_t>, decltype(later)> next(later);
  for (size_t i = 0; i < readers.size(); ++i) {
    if (readers[i].Current(current[i], &failed)) next.push(i);
  }
  while (!next.empty() && !failed) {
    const size_t i = next.top();
    next.pop();
    order.push_back(current[i].item);
    readers[i].Advance();
    if (readers[i].Current(current[i], &failed)) next.push(i);
  }
  if (failed || order.size() != added_) {
    order.clear();
    return Fail(QStringLiteral("The list's order could not be read back: ") + NamelessCacheFile::SystemReason(errno));
  }
  return true;
}

}  // namespace platform
