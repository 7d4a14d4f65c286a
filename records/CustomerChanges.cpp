#include "records/CustomerChanges.h"

#include <QFileInfo>
#include <deque>
#include <mutex>
#include <utility>

namespace CustomerChanges {

namespace {

// The latest notes; a reader asking from before the oldest kept reads the table whole.
constexpr size_t kKept = 4096;

struct Notes {
  std::mutex mutex;
  quint64 count = 0;  // notes ever made; the oldest kept is count - kept.size()
  std::deque<std::pair<QString, QString>> kept;  // file, number
};

Notes& All() {
  static Notes notes;
  return notes;
}

QString Key(const QString& file) { return QFileInfo(file).absoluteFilePath(); }

}  // namespace

void Note(const QString& file, const QString& number) {
  Notes& notes = All();
  const std::lock_guard lock(notes.mutex);
  notes.kept.emplace_back(Key(file), number);
  ++notes.count;
  if (notes.kept.size() > kKept) notes.kept.pop_front();
}

quint64 Mark() {
  Notes& notes = All();
  const std::lock_guard lock(notes.mutex);
  return notes.count;
}

std::optional<QStringList> Since(const QString& file, quint64 mark) {
  Notes& notes = All();
  const std::lock_guard lock(notes.mutex);
  const quint64 oldest = notes.count - notes.kept.size();
  if (mark < oldest || mark > notes.count) return std::nullopt;
  const QString key = Key(file);
  QStringList numbers;
  for (size_t i = size_t(mark - oldest); i < notes.kept.size(); ++i) {
    if (notes.kept[i].first == key && !numbers.contains(notes.kept[i].second)) numbers << notes.kept[i].second;
  }
  return numbers;
}

}  // namespace CustomerChanges
