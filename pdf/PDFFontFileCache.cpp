/*
 * Keeps parsed font files in one process-wide list, with a single mutex guarding both the list and
 * the count of live RunScopes. Find moves a hit to the front and drops an entry whose file has
 * changed; Keep inserts at the front and trims from the back. Results are shared pointers, so a
 * parse survives its removal from the list while a caller holds it.
 */
#include "pdf/PDFFontFileCache.h"

#include <QDateTime>

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

// A few text faces are a few megabytes; a large fallback face (CJK) can be twenty.
constexpr qint64 kKeptBytes = 64 * 1024 * 1024;

struct Kept {
  QString path;
  qint64 size;
  QDateTime modified;
  std::shared_ptr<const ParsedFontFile> parsed;
};

std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}

// The most recently used first.
std::vector<Kept>& Files() {
  static std::vector<Kept> files;
  return files;
}

int& Runs() {
  static int runs = 0;
  return runs;
}

}  // namespace

namespace PDFFontFileCache {

RunScope::RunScope() {
  const std::lock_guard guard(Lock());
  ++Runs();
}

RunScope::~RunScope() {
  const std::lock_guard guard(Lock());
  // Scopes may nest or overlap; only the end of the last one empties the list.
  if (--Runs() == 0) Files().clear();
}

std::shared_ptr<const ParsedFontFile> Find(const QFileInfo& file) {
  const QString path = file.absoluteFilePath();
  const std::lock_guard guard(Lock());
  auto& files = Files();
  const auto found = std::find_if(files.begin(), files.end(), [&](const Kept& kept) { return kept.path == path; });
  if (found == files.end()) return nullptr;
  if (found->size != file.size() || found->modified != file.lastModified()) {
    files.erase(found);
    return nullptr;
  }
  std::rotate(files.begin(), found, found + 1);
  return files.front().parsed;
}

void Keep(const QFileInfo& file, std::shared_ptr<const ParsedFontFile> parsed) {
  if (!parsed) return;
  const QString path = file.absoluteFilePath();
  const std::lock_guard guard(Lock());
  if (Runs() == 0) return;
  auto& files = Files();
  // Removes an earlier parse of the same path, so a path is listed once and its bytes are not
  // counted twice.
  std::erase_if(files, [&](const Kept& kept) { return kept.path == path; });
  files.insert(files.begin(), Kept{path, file.size(), file.lastModified(), std::move(parsed)});
  qint64 total = 0;
  // The newest stays even when it alone passes the bound.
  for (auto it = files.begin(); it != files.end(); ++it) {
    total += it->parsed->FileSize;
    // With files of 30, 20 and 20 MB the total reaches 70 at the third, so it and everything older
    // go.
    if (total > kKeptBytes && it != files.begin()) {
      files.erase(it, files.end());
      break;
    }
  }
}

void Clear() {
  const std::lock_guard guard(Lock());
  Files().clear();
}

int Count() {
  const std::lock_guard guard(Lock());
  return static_cast<int>(Files().size());
}

}  // namespace PDFFontFileCache
