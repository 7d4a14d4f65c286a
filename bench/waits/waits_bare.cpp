// The bare references of the harness of user waits: the statements behind each wait, run on
// their own connection through SQLite's C API, every row stepped and every cell read as text.
// Prints the milliseconds the statements took.
//   waits_bare <database> window            a bare Qt window listing the viewer's customers
//                                           (the launch's reference: timed to drawn by the probe)
//   waits_bare <database> search <text>     the search's three statements
//   waits_bare <database> generate          Generate Invoices' customers and project sums
//   waits_bare <database> report            the Accounts Receivable report's rows
#include "records/SearchHits.h"

#include <QApplication>
#include <QListWidget>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <limits>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

struct Statement {
  const char* sql;
  std::vector<std::string> texts;  // bound in order
  bool searchRange = false;        // the search statements take a row-id range after the text
};

long long Run(sqlite3* db, const Statement& s) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, s.sql, -1, &st, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "waits_bare: %s\n", sqlite3_errmsg(db));
    std::exit(1);
  }
  int at = 1;
  for (const auto& t : s.texts) sqlite3_bind_text(st, at++, t.c_str(), -1, SQLITE_STATIC);
  if (s.searchRange) {
    sqlite3_bind_int64(st, at++, std::numeric_limits<sqlite3_int64>::min());
    sqlite3_bind_int64(st, at++, std::numeric_limits<sqlite3_int64>::max());
  }
  long long bytes = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    for (int c = 0; c < sqlite3_column_count(st); ++c) {
      const auto* cell = sqlite3_column_text(st, c);
      bytes += cell ? std::string(reinterpret_cast<const char*>(cell)).size() : 0;
    }
  }
  sqlite3_finalize(st);
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: waits_bare <database> window|search <text>|generate|report\n");
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "waits_bare: cannot open %s\n", argv[1]);
    return 1;
  }
  const std::string work = argv[2];
  if (work == "window") {
    // Started like the application, so it pays the same start-up: Qt, fonts, a window.
    QApplication app(argc, argv);
    QListWidget list;
    list.setWindowTitle(QStringLiteral("Bare list"));
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT customer_name, customer_id, entry_mode FROM customer ORDER BY customer_name, customer_id",
                       -1, &st, nullptr);
    QStringList names;
    while (sqlite3_step(st) == SQLITE_ROW) names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    list.addItems(names);
    list.setCurrentRow(0);
    list.setGeometry(10, 50, 715, 534);
    list.show();
    return app.exec();
  }
  std::vector<Statement> statements;
  if (work == "search" && argc == 4) {
    std::string pattern = std::string("%") + argv[3] + "%";
    for (const char* sql : {kCustomerSearchStatement, kProjectSearchStatement, kEntrySearchStatement}) {
      statements.push_back({sql, {pattern}, true});
    }
  } else if (work == "generate") {
    statements.push_back({"SELECT customer.customer_name, customer.preferred_billing, customer.current_balance, "
                          "customer.customer_id, customer.entry_mode FROM customer "
                          "WHERE customer.current_balance > 0 ORDER BY customer.customer_name",
                          {}});
    statements.push_back({"SELECT project.customer_id, SUM(project.current_balance) project_sum FROM project where "
                          "project.status IN ('INVOICED','CANCELLED') GROUP BY project.customer_id",
                          {}});
  } else if (work == "report") {
    statements.push_back({"SELECT customer_id AS custnbr, customer_name AS custname, current_balance AS fldCurBalance "
                          "FROM customer WHERE customer.current_balance > 0 AND customer.customer_name like '%%' "
                          "ORDER BY current_balance desc, customer_name",
                          {}});
  } else {
    std::fprintf(stderr, "waits_bare: unknown work %s\n", argv[2]);
    return 2;
  }
  long long bytes = 0;
  for (const auto& s : statements) bytes += Run(db, s);
  sqlite3_close(db);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("{\"ms\": %.3f, \"bytes\": %lld}\n", ms, bytes);
  return 0;
}
