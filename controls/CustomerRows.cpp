/*
 * Fills the columns of a customer reading from statement rows, compares and cuts them, and serves
 * them to the list a page at a time. Entry i of each column belongs to the same customer, so Add
 * and Erase change the columns together. CustomerRows takes number and mode from the shared
 * reading, and gets names through names_ by the rowids kept there.
 */
#include "controls/CustomerRows.h"

#include "controls/EraseRange.h"
#include "controls/NameStarts.h"
#include "platform/HeapRetention.h"
#include "platform/SQLiteDatabase.h"

#include <QHash>
#include <algorithm>

namespace {

// Below this a reading is freed in place.
constexpr size_t kFreedAsideBytes = 4 * 1024 * 1024;

// The fixed seed gives equal bytes the same key in separate readings, which SameAs relies on.
quint64 NameKey(QByteArrayView name) { return quint64(qHash(name, 0)); }

QByteArray Utf8Of(const platform::SelectRow& row, int column) {
  QByteArray bytes;
  row.AppendText(column, bytes);
  return bytes;
}

}  // namespace

void ListedCustomers::Reserve(size_t customers) {
  rows.reserve(customers);
  names.reserve(customers);
  starts.reserve(customers);
  modes.reserve(customers);
  numbers.Reserve(customers, customers * 8);
}

void ListedCustomers::Add(const platform::SelectRow& row) {
  // The name's bytes as the statement gives them, without a text made of them.
  const std::optional<QByteArrayView> name = row.TextBytes(1);
  // Has to live as long as nameBytes, which points into it when the statement gives no bytes of
  // its own.
  const QByteArray converted = name ? QByteArray() : Utf8Of(row, 1);
  const QByteArrayView nameBytes = name ? *name : QByteArrayView(converted);
  names.push_back(NameKey(nameBytes));
  starts.push_back(NameStarts::OfUtf8(nameBytes));
  if (const std::optional<QByteArrayView> number = row.TextBytes(2)) {
    numbers.Append(*number);
  } else {
    numbers.Append(QByteArrayView(Utf8Of(row, 2)));
  }
  const QString mode = row.IdxField(3).StringValue();
  // Each distinct mode text is stored once: modes A, B, A become indexes 0, 1, 0. The match is by
  // exact case, so "a" and "A" get separate entries.
  qsizetype index = modeTexts.indexOf(mode);
  if (index < 0) {
    modeTexts << mode;
    index = modeTexts.size() - 1;
  }
  modes.push_back(quint32(index));
  rows.push_back(row.IdxField(4).Int64Value());
}

// modeTexts stays whole even if a mode is no longer used, because the remaining indexes point into
// it.
void ListedCustomers::Erase(size_t first, size_t count) {
  EraseRange(rows, first, count);
  EraseRange(names, first, count);
  EraseRange(starts, first, count);
  EraseRange(modes, first, count);
  numbers.Erase(first, count);
}

// Rowids are not compared here; ReadAgain checks them itself. The key and the raw bytes come
// first, so that texts are made only when the numbers' bytes differ.
bool ListedCustomers::SameAs(size_t i, const ListedCustomers& other, size_t j) const {
  if (names[i] != other.names[j]) return false;
  const QByteArrayView theirs = other.numbers.Bytes(j);
  if (numbers.Bytes(i) != theirs && !numbers.SameIgnoringCase(i, other.Number(j), theirs)) return false;
  // An index has meaning only within its own reading, as the same mode may be 0 here and 1 there,
  // so the texts are compared.
  if (modes[i] < quint32(modeTexts.size()) && other.modes[j] < quint32(other.modeTexts.size()) &&
      modeTexts[modes[i]] == other.modeTexts[other.modes[j]]) {
    return true;
  }
  return Mode(i).compare(other.Mode(j), Qt::CaseInsensitive) == 0;
}

size_t ListedCustomers::BytesHeld() const {
  return rows.capacity() * sizeof(qint64) + (names.capacity() + starts.capacity()) * sizeof(quint64) +
         modes.capacity() * sizeof(quint32) + numbers.BytesHeld();
}

std::shared_ptr<const ListedCustomers> ShareListed(ListedCustomers&& read) {
  // Read on a thread of its own, a large reading's blocks are that thread's heap's: freed in
  // place they would stay resident as its free top.
  return std::shared_ptr<const ListedCustomers>(new ListedCustomers(std::move(read)), [](const ListedCustomers* gone) {
    // The four vectors take 28 bytes a customer, so a reading passes the 4 MB limit by about
    // 150,000 customers, numbers aside. A smaller one is deleted as owned leaves scope.
    std::unique_ptr<const ListedCustomers> owned(gone);
    if (owned->BytesHeld() >= kFreedAsideBytes) platform::FreeAsideGivingBack(std::move(owned));
  });
}

// A null reading becomes an empty one, so read_ can be dereferenced from the start. file_ is
// declared before names_ and so copies the path before it is moved.
CustomerRows::CustomerRows(std::shared_ptr<const ListedCustomers> read, QString file)
    : read_(read ? std::move(read) : ShareListed(ListedCustomers())), file_(file), names_(std::move(file)) {}

std::vector<ListModel::Row> CustomerRows::Make(size_t first, size_t count) {
  const ListedCustomers& read = *read_;
  // OfPage takes an end place, not a count: first 40 and count 20 pass 40 and 60. The names
  // returned decide how many rows are made.
  std::vector<QString> names = names_.OfPage(read.rows, first, first + count);
  std::vector<ListModel::Row> made(names.size());
  for (size_t i = 0; i < made.size(); ++i) {
    auto& cells = made[i].cells;
    cells.resize(3);
    cells[0].text = std::move(names[i]);
    cells[1].text = read.Number(first + i);
    cells[2].text = read.Mode(first + i);
  }
  return made;
}

// The name column gives nullopt, since the reading holds only keys of it.
std::optional<QString> CustomerRows::KeptText(size_t place, int column) const {
  if (place >= read_->Count()) return std::nullopt;
  if (column == 1) return read_->Number(place);
  if (column == 2) return read_->Mode(place);
  return std::nullopt;
}

bool CustomerRows::Erase(size_t first, size_t count) {
  // A reading shared with another viewer stays as it is: this list takes a copy of its own.
  if (read_.use_count() > 1) {
    ListedCustomers copy = *read_;
    copy.Erase(first, count);
    read_ = ShareListed(std::move(copy));
  } else {
    // ShareListed creates the object non-const, which is what makes writing through this cast
    // defined.
    const_cast<ListedCustomers&>(*read_).Erase(first, count);
  }
  return true;
}

std::optional<int> CustomerRows::FirstStartingWith(int column, const QString& text, const std::vector<int>& shownPlaces) {
  if (column != 0) return std::nullopt;
  const std::shared_ptr<const ListedCustomers> read = read_;  // the reading looked in, whatever comes meanwhile
  // With shownPlaces 7, 2, 5, position 1 looks at customer 2; when it is empty, positions are the
  // reading's own places.
  return NameStarts::FirstSought(
      NameStarts::Sought(text, NameStarts::Sought::Beginning), read->Count(),
      [&](size_t i) { return shownPlaces.empty() ? i : size_t(shownPlaces[i]); }, read->starts, read->rows, names_, file_);
}

int CustomerRows::FirstNamed(const QString& name) {
  const std::shared_ptr<const ListedCustomers> read = read_;
  return NameStarts::FirstSought(NameStarts::Sought(name, NameStarts::Sought::WholeName), read->Count(),
                                 [](size_t i) { return i; }, read->starts, read->rows, names_, file_);
}
