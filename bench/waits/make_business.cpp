// Writes a business the real application opens as it would a user's: the uneven business of
// the benches at the size asked, in the data folder's "Businesses" folder, past its first-run
// windows (the user has answered them before).
//   make_business <data folder> <business name> <customers>
#include "../UnevenBusiness.h"

#include <QCoreApplication>
#include <QByteArray>
#include <QDir>
#include <cstdio>
#include <sqlite3.h>
#include <utility>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 4) {
    std::fprintf(stderr, "usage: make_business <data folder> <business name> <customers>\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]) + "/Businesses/" + QString::fromLocal8Bit(argv[2]);
  QDir(folder).removeRecursively();
  if (!QDir().mkpath(folder)) {
    std::fprintf(stderr, "could not make %s\n", qPrintable(folder));
    return 1;
  }
  UnevenBusiness business;
  business.customers = std::atoi(argv[3]);
  business.entries = business.customers * 20;
  const QString file = folder + "/Business Database";
  if (!business.Write(file)) {
    std::fprintf(stderr, "SQLite refused a step writing %s\n", qPrintable(file));
    return 1;
  }
  // The business keeps its name (the opening names its folder after it) and its first-run
  // windows are answered.
  sqlite3* db = nullptr;
  sqlite3_stmt* put = nullptr;
  bool ok = sqlite3_open(file.toUtf8().constData(), &db) == SQLITE_OK &&
            sqlite3_exec(db, "DELETE FROM preference WHERE preference_name IN ('first time open', 'business name')",
                         nullptr, nullptr, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db,
                               "INSERT INTO preference (preference_id, preference_name, preference_value) "
                               "VALUES ((SELECT COALESCE(MAX(preference_id), 0) + 1 FROM preference), ?, ?)",
                               -1, &put, nullptr) == SQLITE_OK;
  const QByteArray name = QByteArray(argv[2]);
  for (const auto& [key, value] : {std::pair{QByteArray("first time open"), QByteArray("FALSE")},
                                   std::pair{QByteArray("business name"), name}}) {
    ok = ok && sqlite3_bind_text(put, 1, key.constData(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
         sqlite3_bind_text(put, 2, value.constData(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
         sqlite3_step(put) == SQLITE_DONE && sqlite3_reset(put) == SQLITE_OK;
  }
  sqlite3_finalize(put);
  if (!ok) std::fprintf(stderr, "could not store the preference: %s\n", sqlite3_errmsg(db));
  sqlite3_close(db);
  return ok ? 0 : 1;
}
