#include "platform/TextOrder.h"

#include <sqlite3.h>

namespace platform {

TextOrder::TextOrder() {
  // "" names a private database on disk, its file removed as it is opened; its sort's files too.
  if (sqlite3_open_v2("", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    Fail();
    return;
  }
  // Nothing of it outlives it: no journal, no syncs. The sort holds this much in memory.
  for (const char* sql : {"PRAGMA journal_mode = OFF", "PRAGMA synchronous = OFF", "PRAGMA temp_store = FILE",
                          "PRAGMA cache_size = -8192", "CREATE TABLE k (key BLOB, item INTEGER)", "BEGIN"}) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
      Fail();
      return;
    }
  }
  if (sqlite3_prepare_v2(db_, "INSERT INTO k (key, item) VALUES (?, ?)", -1, &insert_, nullptr) != SQLITE_OK) Fail();
}

TextOrder::~TextOrder() {
  sqlite3_finalize(insert_);
  sqlite3_close_v2(db_);
}

bool TextOrder::Fail() {
  if (failure_.isEmpty()) {
    failure_ = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("out of memory");
  }
  return false;
}

bool TextOrder::Add(const QString& key, int item) {
  if (!Ready()) return false;
  // Big-endian code units: the engine compares blobs byte by byte, a shorter one first, which
  // is then the texts' own order.
  bytes_.resize(size_t(key.size()) * 2);
  for (qsizetype i = 0; i < key.size(); ++i) {
    const char16_t unit = key[i].unicode();
    bytes_[size_t(i) * 2] = static_cast<unsigned char>(unit >> 8);
    bytes_[size_t(i) * 2 + 1] = static_cast<unsigned char>(unit & 0xFF);
  }
  const bool ok = sqlite3_bind_blob(insert_, 1, bytes_.data(), int(bytes_.size()), SQLITE_STATIC) == SQLITE_OK &&
                  sqlite3_bind_int(insert_, 2, item) == SQLITE_OK && sqlite3_step(insert_) == SQLITE_DONE;
  sqlite3_reset(insert_);
  added_ += ok;
  return ok || Fail();
}

bool TextOrder::Ordered(bool descending, std::vector<int>& order) {
  order.clear();
  if (!Ready()) return false;
  sqlite3_stmt* select = nullptr;
  const char* sql = descending ? "SELECT item FROM k ORDER BY key DESC, item" : "SELECT item FROM k ORDER BY key, item";
  if (sqlite3_prepare_v2(db_, sql, -1, &select, nullptr) != SQLITE_OK) return Fail();
  order.reserve(added_);
  int step = SQLITE_ROW;
  while ((step = sqlite3_step(select)) == SQLITE_ROW) order.push_back(sqlite3_column_int(select, 0));
  sqlite3_finalize(select);
  if (step != SQLITE_DONE) {
    order.clear();
    return Fail();
  }
  return true;
}

}  // namespace platform
