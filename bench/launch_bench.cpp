// The opening of a large business up to the main viewer's customer list, at two sizes
// (10,000 and 40,000 customers with 20 entries each; arguments give others): the opening's
// ".before" backup followed by the list's read, as the opening did it before (the copy first,
// then the list) and as it does it now (the copy on a worker thread, the list at once), beside
// the bare reference, the list's statement through SQLite's C API. Also printed: how long the
// copy itself takes, and that the first write after it waited for it.
#include "LargeBusiness.h"

#include "app/FileHelpers.h"
#include "db/Connection.h"
#include "db/ConnectionController.h"
#include "db/DatabaseCopy.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <optional>
#include <sqlite3.h>

namespace {

const char* const kList = "SELECT customer_name, customer_id, entry_mode FROM customer ORDER BY customer_name, customer_id";

double Ms(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

// The viewer's customer list through the application's database layer.
int ReadList(const std::shared_ptr<ConnectionController>& controller) {
  Connection conn(QStringLiteral("Bench.List"), controller);
  conn.Open();
  conn.Query(QString::fromLatin1(kList));
  const int rows = conn.results ? conn.results->RecordCount() : -1;
  conn.Close();
  return rows;
}

double BareList(const QString& file) {
  QElapsedTimer t;
  t.start();
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, kList, -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW) {
    for (int c = 0; c < 3; ++c) (void)QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return Ms(t);
}

void Launch(const QString& folder, int customers) {
  const QString file = folder + "/Business Database";
  const QString before = file + ".before";
  LargeBusiness business;
  business.customers = customers;
  business.entries = customers * 20;
  if (!business.Write(file)) {
    std::fprintf(stderr, "could not make the business\n");
    std::exit(1);
  }
  const double megabytes = QFileInfo(file).size() / 1048576.0;
  double bare = 1e9;
  for (int i = 0; i < 3; ++i) bare = std::min(bare, BareList(file));

  // As before: the whole copy, then the list.
  QElapsedTimer t;
  t.start();
  SharedLibrary::CopyFile(file, before);
  auto controller = std::make_shared<ConnectionController>(file);
  ReadList(controller);
  const double old = Ms(t);
  controller->Close();

  // Now: the copy goes on a worker thread and the list is read at once.
  std::optional<bool> copied;
  QElapsedTimer copyTimer;
  double copyMs = 0;
  t.start();
  copyTimer.start();
  DatabaseCopy::Start(file, before, [&](DatabaseCopy::Outcome outcome) {
    copied = outcome == DatabaseCopy::Outcome::Copied;
    copyMs = Ms(copyTimer);
  });
  controller = std::make_shared<ConnectionController>(file);
  const int rows = ReadList(controller);
  const double now = Ms(t);
  // The first write waits for the copy.
  t.start();
  {
    Connection conn(QStringLiteral("Bench.Write"), controller);
    conn.Open();
    conn.Execute(QStringLiteral("UPDATE preference SET preference_value = preference_value WHERE preference_id = 1"));
    conn.Close();
  }
  const double write = Ms(t);
  while (!copied) {
    QCoreApplication::processEvents();
    QThread::msleep(1);
  }
  controller->Close();
  std::printf("%6d customers, %6.1f MB: list %d rows\n", customers, megabytes, rows);
  std::printf("  before (copy, then list)   %9.1f ms\n", old);
  std::printf("  now (list, copy behind)    %9.1f ms\n", now);
  std::printf("  bare list                  %9.1f ms   ratio now/bare %.1f x\n", bare, now / bare);
  std::printf("  copy on the worker thread  %9.1f ms (%s); the first write returned after %.1f ms\n", copyMs,
              *copied ? "complete" : "FAILED", write);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {10000, 40000};
  QTemporaryDir dir;
  for (const int customers : sizes) {
    const QString folder = dir.path() + QStringLiteral("/size%1").arg(customers);
    QDir().mkpath(folder);
    Launch(folder, customers);
  }
  return 0;
}
