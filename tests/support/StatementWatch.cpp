/*
 * Lets a test act at the moment a chosen SQL statement starts or gives a row. The first watch
 * registers an SQLite auto extension, which puts a trace callback on connections as they open; the
 * callback searches one shared list that constructors add to and destructors remove from, under a
 * mutex.
 */
#include "tests/support/StatementWatch.h"

#include <algorithm>
#include <mutex>
#include <sqlite3.h>
#include <vector>

namespace testsupport {
namespace {

std::mutex watchesMutex;
// Callers hold watchesMutex while they use the list.
std::vector<const StatementWatch*>& Living() {
  static std::vector<const StatementWatch*> living;
  return living;
}

}  // namespace

StatementWatch::StatementWatch(At at, std::string part, std::function<void()> each)
    : at_(at), part_(std::move(part)), each_(std::move(each)) {
  // A static initializer runs once per process, so later watches share this hook instead of
  // tracing again.
  static const bool installed = [] {
    using EntryPoint = int (*)(sqlite3*, char**, const sqlite3_api_routines*);
    const EntryPoint hook = [](sqlite3* db, char**, const sqlite3_api_routines*) {
      sqlite3_trace_v2(
          db, SQLITE_TRACE_STMT | SQLITE_TRACE_ROW,
          [](unsigned kind, void*, void* statement, void*) {
            // This text holds parameters as written, such as ?1, so a part naming a bound value
            // does not match.
            const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
            if (!sql) return 0;
            const At at = kind == SQLITE_TRACE_ROW ? At::Row : At::Start;
            // Called outside the lock: a callback may wait for another thread's statements.
            std::vector<std::function<void()>> calls;
            {
              const std::lock_guard lock(watchesMutex);
              for (const StatementWatch* watch : Living()) {
                if (watch->at_ == at && std::string_view(sql).find(watch->part_) != std::string_view::npos) {
                  // Copied, so it can be called once the lock is released.
                  calls.push_back(watch->each_);
                }
              }
            }
            for (const auto& call : calls) call();
            return 0;
          },
          nullptr);
      return SQLITE_OK;
    };
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(hook));
    return true;
  }();
  (void)installed;
  const std::lock_guard lock(watchesMutex);
  Living().push_back(this);
}

StatementWatch::~StatementWatch() {
  const std::lock_guard lock(watchesMutex);
  std::erase(Living(), this);
}

}  // namespace testsupport
