#include "controls/NameStarts.h"

#include "db/ConnectionController.h"
#include "platform/EventLoop.h"
#include "records/CustomerNames.h"

#include <QChar>
#include <algorithm>
#include <optional>

namespace NameStarts {
namespace {

constexpr int kUnits = 4;
constexpr quint64 kUnknown = 0xFFFF;  // 0 is past the name's end
constexpr size_t kReadTogether = 256;
// Open names read on the window's thread; more are read beside the event loop.
constexpr size_t kReadInPlace = 4 * kReadTogether;

quint64 Unit(quint64 key, int j) { return (key >> (16 * j)) & 0xFFFF; }

}  // namespace

quint64 Of(QStringView name) {
  quint64 key = 0;
  char16_t last = 0;
  const int units = int(std::min<qsizetype>(name.size(), kUnits));
  for (int j = 0; j < units; ++j) {
    const char16_t unit = name[j].unicode();
    quint64 folded = kUnknown;
    // A pair's second half folds with its first: the key cannot hold that, the name tells.
    if (unit != 0 && !(QChar::isLowSurrogate(unit) && QChar::isHighSurrogate(last))) {
      const char32_t f = QChar::toCaseFolded(char32_t(unit));
      if (f != 0 && f < kUnknown) folded = f;
    }
    last = unit;
    key |= folded << (16 * j);
  }
  return key;
}

quint64 OfUtf8(QByteArrayView name) {
  // Four units come from at most sixteen bytes.
  return Of(QString::fromUtf8(name.first(std::min<qsizetype>(name.size(), 4 * kUnits))));
}

Sought::Sought(const QString& text, Kind kind) : text_(text), kind_(kind), units_(Of(text)) {
  const qsizetype length = text.size();
  // A whole name shorter than the key ends where the key has a 0.
  compared_ = int(std::min<qsizetype>(kind == WholeName ? length + 1 : length, kUnits));
  keyTells_ = kind == WholeName ? length < kUnits : length <= kUnits;
  for (int j = 0; j < std::min<int>(int(length), kUnits); ++j) keyTells_ = keyTells_ && Unit(units_, j) != kUnknown;
}

bool Sought::MayBe(quint64 key) const {
  for (int j = 0; j < compared_; ++j) {
    const quint64 mine = Unit(units_, j);
    const quint64 theirs = Unit(key, j);
    if (mine != kUnknown && theirs != kUnknown && mine != theirs) return false;
  }
  return true;
}

bool Sought::Surely(quint64 key) const {
  if (!keyTells_) return false;
  for (int j = 0; j < compared_; ++j) {
    if (Unit(key, j) == kUnknown) return false;
  }
  return true;
}

bool Sought::Is(const QString& name) const {
  const QStringView compared = kind_ == Beginning ? QStringView(name).left(text_.size()) : QStringView(name);
  return compared.compare(text_, Qt::CaseInsensitive) == 0;
}

namespace {

// The first of the rows from `from` on whose name is sought.
std::optional<size_t> FirstNamed(const Sought& sought, const std::vector<qint64>& rows, size_t from, size_t to,
                                 CustomerNames& names) {
  std::vector<QString> read;
  for (size_t first = from; first < to; first += kReadTogether) {
    const std::vector<qint64> batch(rows.begin() + qsizetype(first),
                                    rows.begin() + qsizetype(std::min(to, first + kReadTogether)));
    names.Read(batch, read);  // a name not read is not sought
    for (size_t i = 0; i < read.size(); ++i) {
      if (sought.Is(read[i])) return first + i;
    }
  }
  return std::nullopt;
}

}  // namespace

int FirstSought(const Sought& sought, size_t count, const std::function<size_t(size_t)>& placeOf,
                const std::vector<quint64>& keys, const std::vector<qint64>& rows, CustomerNames& names,
                const QString& file) {
  // The rows the keys leave open, up to the first row they settle.
  std::vector<size_t> open;
  std::vector<qint64> openRows;
  int settled = -1;
  for (size_t i = 0; i < count; ++i) {
    const size_t place = placeOf(i);
    if (place >= keys.size() || !sought.MayBe(keys[place])) continue;
    if (sought.Surely(keys[place])) {
      settled = int(i);
      break;
    }
    open.push_back(i);
    openRows.push_back(place < rows.size() ? rows[place] : 0);
  }
  if (open.empty()) return settled;
  std::optional<size_t> found = FirstNamed(sought, openRows, 0, std::min(open.size(), kReadInPlace), names);
  if (!found && open.size() > kReadInPlace) {
    if (ConnectionController::OwnReadersSeeEverything()) {
      // Hundreds of thousands of names alike in their first letters: read beside the window.
      platform::RunBesideEventLoop([&] {
        CustomerNames beside(file, true);
        found = FirstNamed(sought, openRows, kReadInPlace, openRows.size(), beside);
      });
    } else {
      found = FirstNamed(sought, openRows, kReadInPlace, openRows.size(), names);
    }
  }
  return found ? int(open[*found]) : settled;
}

}  // namespace NameStarts
