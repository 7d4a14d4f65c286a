// Writes a business the real application opens as it would a user's: the uneven business of
// the benches at the size asked, in the data folder's "Businesses" folder, past its first-run
// windows (the user has answered them before). Its customers take names as a real business has
// them: long ones, and Hebrew and Arabic ones, each with its number so every name stays unique;
// some of its entries are seven-digit charges, and the balances add up.
//   make_business <data folder> <business name> <customers> [entries per customer]
// With entries per customer given (3 for the million of the growth table), every other
// customer has entries, that many on average over all of them.
#include "../UnevenBusiness.h"

#include <QCoreApplication>
#include <QByteArray>
#include <QDir>
#include <cstdio>
#include <sqlite3.h>
#include <utility>

namespace {

// One name in four is long (to be shortened in narrow columns), one Hebrew, one Arabic.
bool RenameCustomers(const QString& file) {
  static const char* const kNames[] = {
      "Northwestern Regional Hospital Facilities & Maintenance Dept. %1",
      "\u05de\u05e8\u05db\u05d6 \u05d4\u05e9\u05d9\u05e8\u05d5\u05ea\u05d9\u05dd %1 \u05d1\u05e2\"\u05de",
      "\u0634\u0631\u0643\u0629 \u0627\u0644\u0633\u0644\u0627\u0645 \u0644\u0644\u062a\u062c\u0627\u0631\u0629 %1",
      "Customer %1",
  };
  sqlite3* db = nullptr;
  sqlite3_stmt* rename = nullptr;
  bool ok = sqlite3_open(file.toUtf8().constData(), &db) == SQLITE_OK &&
            sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db, "UPDATE customer SET customer_name = ? WHERE rowid = ?", -1, &rename, nullptr) ==
                SQLITE_OK;
  const sqlite3_int64 rows = ok ? [&] {
    sqlite3_int64 n = 0;
    sqlite3_stmt* count = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT max(rowid) FROM customer", -1, &count, nullptr) == SQLITE_OK &&
        sqlite3_step(count) == SQLITE_ROW)
      n = sqlite3_column_int64(count, 0);
    sqlite3_finalize(count);
    return n;
  }() : 0;
  for (sqlite3_int64 row = 1; ok && row <= rows; ++row) {
    const QByteArray name = QString::fromUtf8(kNames[row % 4]).arg(row).toUtf8();
    ok = sqlite3_bind_text(rename, 1, name.constData(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
         sqlite3_bind_int64(rename, 2, row) == SQLITE_OK && sqlite3_step(rename) == SQLITE_DONE &&
         sqlite3_reset(rename) == SQLITE_OK;
  }
  sqlite3_finalize(rename);
  ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (!ok) std::fprintf(stderr, "could not name the customers: %s\n", sqlite3_errmsg(db));
  sqlite3_close(db);
  return ok;
}

// One entry in a thousand is a seven-digit charge, as a business billing large work has them; the
// customers' and projects' balances are then what their entries add up to, as the entries'
// saving keeps them.
bool GiveLargeAmounts(const QString& file) {
  sqlite3* db = nullptr;
  bool ok = sqlite3_open(file.toUtf8().constData(), &db) == SQLITE_OK;
  for (const char* sql :
       {"BEGIN",
        "UPDATE entry SET entry_total = 1000000 + (entry_id * 7919) % 999000 + 0.45 WHERE entry_id % 1000 = 7",
        "UPDATE entry SET tax_total = round(entry_total * 0.08, 2), final_total = round(entry_total * 1.08, 2) "
        "WHERE entry_id % 1000 = 7",
        "UPDATE customer SET current_balance = COALESCE((SELECT round(SUM(final_total), 2) FROM entry "
        "WHERE entry.customer_id = customer.customer_id), 0)",
        "UPDATE project SET current_balance = COALESCE((SELECT round(SUM(final_total), 2) FROM entry "
        "WHERE entry.project_id = project.project_id), 0)",
        "COMMIT"}) {
    ok = ok && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  if (!ok) std::fprintf(stderr, "could not give the entries their amounts: %s\n", sqlite3_errmsg(db));
  sqlite3_close(db);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: make_business <data folder> <business name> <customers> [entries per customer]\n");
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
  business.averageEntries = argc == 5 ? std::atoi(argv[4]) : 0;
  business.entries = business.customers * (business.averageEntries > 0 ? business.averageEntries : 20);
  const QString file = folder + "/Business Database";
  if (!business.Write(file)) {
    std::fprintf(stderr, "SQLite refused a step writing %s\n", qPrintable(file));
    return 1;
  }
  const bool named = RenameCustomers(file) && GiveLargeAmounts(file);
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
  ok = ok && named;
  if (!ok) std::fprintf(stderr, "could not store the preference: %s\n", sqlite3_errmsg(db));
  sqlite3_close(db);
  return ok ? 0 : 1;
}
