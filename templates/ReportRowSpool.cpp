/*
 * Turns rows into bytes, gathers them in a buffer that is written to the file in large pieces, and
 * rebuilds a block of them as a linked list on request. Append notes the row and byte offset at
 * which each block starts, and Block uses those marks to read one range of the file. Values carry
 * no column names: they are read back in the order of names_, taken from the first row. The first
 * problem met is kept in problem_ and ends further appending.
 */
#include "templates/ReportRowSpool.h"

#include "platform/NamelessCacheFile.h"

#include "app/SharedLibrary.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// The buffer is written out once it holds this much: few writes, little memory.
constexpr qsizetype kBufferBytes = qsizetype(1) << 20;

using NamelessCacheFile::SystemReason;

// The bytes go out in the machine's own order and without padding, which suits a file that the
// same process reads back through Raw.
template <class T>
void PutRaw(QByteArray& out, T value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// A value as its type and its bytes; a text as its UTF-16 units, so it reads back exactly.
void Put(QByteArray& out, const platform::Variant& value) {
  using Type = platform::Variant::Type;
  out.append(char(value.GetType()));
  switch (value.GetType()) {
    case Type::Nothing: break;
    case Type::Integer: PutRaw(out, qint64(value.Int64Value())); break;
    case Type::Double: PutRaw(out, value.DoubleValue()); break;
    case Type::Boolean: out.append(char(value.BooleanValue() ? 1 : 0)); break;
    // The length comes first, in UTF-16 units and not bytes: "abc" takes 1 byte for the type, 4
    // for the length and 6 for the text.
    case Type::Text: {
      const QString text = value.StringValue();
      PutRaw(out, quint32(text.size()));
      out.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
      break;
    }
  }
}

// Reads the values Put wrote; false at bytes that are not whole.
class Reader {
public:
  explicit Reader(const QByteArray& bytes) : at_(bytes.constData()), end_(bytes.constData() + bytes.size()) {}
  bool Get(platform::Variant& value) {
    using Type = platform::Variant::Type;
    char type = 0;
    if (!Raw(type)) return false;
    switch (static_cast<Type>(type)) {
      case Type::Nothing: value = platform::Variant(); return true;
      case Type::Integer: {
        qint64 v = 0;
        if (!Raw(v)) return false;
        value = platform::Variant(std::int64_t(v));
        return true;
      }
      case Type::Double: {
        double v = 0;
        if (!Raw(v)) return false;
        value = platform::Variant(v);
        return true;
      }
      case Type::Boolean: {
        char v = 0;
        if (!Raw(v)) return false;
        value = platform::Variant(v != 0);
        return true;
      }
      case Type::Text: {
        quint32 size = 0;
        // The length is checked against the bytes left before the text is allocated, and widened
        // first so that doubling it cannot overflow.
        if (!Raw(size) || qint64(size) * 2 > end_ - at_) return false;
        QString text(qsizetype(size), Qt::Uninitialized);
        std::memcpy(text.data(), at_, size_t(size) * 2);
        at_ += qint64(size) * 2;
        value = platform::Variant(std::move(text));
        return true;
      }
    }
    return false;
  }

private:
  template <class T>
  bool Raw(T& value) {
    if (end_ - at_ < qint64(sizeof value)) return false;
    // Copied rather than read through a cast pointer: after a one-byte type the value may lie at
    // an unaligned address.
    std::memcpy(&value, at_, sizeof value);
    at_ += sizeof value;
    return true;
  }
  const char* at_;
  const char* end_;
};

}  // namespace

ReportRowSpool::ReportRowSpool(size_t blockBytes) : blockBytes_(blockBytes) {}

ReportRowSpool::~ReportRowSpool() {
  if (fd_ >= 0) ::close(fd_);
}

bool ReportRowSpool::Open() {
  if (fd_ >= 0) return true;
  fd_ = NamelessCacheFile::Open(QStringLiteral("report"), QStringLiteral("The report's rows"), &problem_);
  return fd_ >= 0;
}

bool ReportRowSpool::Flush() {
  if (buffer_.isEmpty()) return true;
  if (!Open()) return false;
  qsizetype put = 0;
  // A write may take only part of the bytes, so the loop goes on from where it stopped; the buffer
  // is cleared only once all of it is out.
  while (put < buffer_.size()) {
    const ssize_t n = ::write(fd_, buffer_.constData() + put, size_t(buffer_.size() - put));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      problem_ = QStringLiteral("The report's rows could not be kept: ") + SystemReason(n < 0 ? errno : ENOSPC);
      return false;
    }
    put += n;
  }
  buffer_.clear();
  return true;
}

bool ReportRowSpool::Append(const Record& row, size_t heldBytes) {
  // After a failed write part of the buffer may already be in the file, so no further row is
  // taken.
  if (!problem_.isEmpty()) return false;
  if (count_ == 0) {
    names_ = row.GetAllFieldNames();
    totals_.assign(names_.size(), 0.0);
    centTotals_.assign(names_.size(), 0.0);
  }
  // With blockBytes_ at 100 and rows of 40, the third would make 120 and so starts a new block. A
  // row larger than the bound gets a block to itself, because an empty block takes whatever comes.
  if (blocks_.empty() || (inBlock_ + heldBytes > blockBytes_ && rowsInBlock_ > 0)) {
    blocks_.push_back({count_, written_});
    inBlock_ = 0;
    rowsInBlock_ = 0;
  }
  const qsizetype before = buffer_.size();
  for (size_t i = 0; i < names_.size(); ++i) {
    const platform::Variant value = row.GetFieldValue(names_[i]);
    Put(buffer_, value);
    const double number = value.DoubleValue();
    totals_[i] += number;
    // Each value is rounded before it is added: two rows of 1.004 give 2.00 here and 2.008 in
    // totals_.
    centTotals_[i] += SharedLibrary::RoundToCent(number);
  }
  // Buffered bytes count too, so the offset noted for a block is its place in the file once the
  // buffer is written.
  written_ += buffer_.size() - before;
  inBlock_ += heldBytes;
  mostInBlock_ = std::max(mostInBlock_, ++rowsInBlock_);
  ++count_;
  return buffer_.size() < kBufferBytes || Flush();
}

bool ReportRowSpool::Finish() { return problem_.isEmpty() && Flush(); }

std::unique_ptr<Record> ReportRowSpool::Block(qint64 index, qint64* first) {
  if (index < 0 || index >= count_ || blocks_.empty()) return nullptr;
  // Finds the first block that starts after index; the one before it holds the row. With blocks
  // starting at rows 0, 2 and 5, index 3 finds 5 and steps back to 2, a block of 3 rows. The first
  // block starts at row 0, so there is always one to step back to.
  const auto next = std::upper_bound(blocks_.begin(), blocks_.end(), index,
                                     [](qint64 row, const BlockStart& block) { return row < block.row; });
  const BlockStart& block = *(next - 1);
  const qint64 end = next == blocks_.end() ? written_ : next->offset;
  const qint64 rows = (next == blocks_.end() ? count_ : next->row) - block.row;
  // The block's last rows may still be in the buffer, and pread sees only what is in the file.
  if (!Flush()) return nullptr;
  QByteArray bytes(qsizetype(end - block.offset), Qt::Uninitialized);
  qint64 got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::pread(fd_, bytes.data() + got, size_t(bytes.size() - got), off_t(block.offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      problem_ = QStringLiteral("The report's rows could not be read back: ") + SystemReason(n < 0 ? errno : EIO);
      return nullptr;
    }
    got += n;
  }
  Reader reader(bytes);
  std::unique_ptr<Record> head;
  // Points at the link to fill next, so each record is added at the end without walking the list.
  std::unique_ptr<Record>* tail = &head;
  platform::Variant value;
  for (qint64 r = 0; r < rows; ++r) {
    auto record = std::make_unique<Record>();
    for (const QString& name : names_) {
      if (!reader.Get(value)) {
        problem_ = QStringLiteral("The report's rows could not be read back: the file was changed");
        return nullptr;
      }
      record->SetFieldValue(name, value);
    }
    *tail = std::move(record);
    tail = &(*tail)->NextPtr;
  }
  *first = block.row;
  return head;
}

double ReportRowSpool::Total(const QString& name, bool cents) const {
  // The name must match exactly, case included. The sum itself is not rounded here; AddRowWords
  // rounds a money total once more.
  const auto found = std::find(names_.begin(), names_.end(), name);
  if (found == names_.end()) return 0.0;
  const size_t column = size_t(found - names_.begin());
  return cents ? centTotals_[column] : totals_[column];
}
