// The bare references of the harness of user waits: the statements behind each wait, run on
// their own connection through SQLite's C API, every row stepped and every cell read as text.
// Prints the milliseconds the statements took.
//   waits_bare <database> window            a bare Qt window listing the viewer's customers
//                                           (the launch's reference: timed to drawn by the probe)
//   waits_bare <database> search <text>     the search's three statements
//   waits_bare <database> generate          Generate Invoices' customers and project sums
//   waits_bare <database> report            the Accounts Receivable report's rows
//   waits_bare <database> find <text>       Find Invoice's statement for a customer number
//   waits_bare <database> mail <folder> <first invoice>
//                                           the e-mail run's pages: each invoice from the first
//                                           on, its customer and entries, drawn by QPdfWriter
//                                           into a file of its own in the folder; prints the
//                                           files with their recipients for smtplib to send
//   waits_bare <database> preview <file>    the preview's pages: each customer's entries not
//                                           yet invoiced, drawn by QPdfWriter into one file
//   waits_bare <database> sort <text>       the search's hits read as the search does (the text of
//                                           each hit that holds the searched text), then sorted
//                                           ignoring case; prints the milliseconds of the sort
//   waits_bare <database> move <from> <to>  every entry of project <from> moved to project <to>
//                                           in one transaction (one prepared UPDATE stepped per
//                                           entry), then both projects' sums of totals and of
//                                           worked time read; the database is changed
#include "records/SearchHits.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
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

QString Text(sqlite3_stmt* st, int column) {
  const auto* cell = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
  return cell ? QString::fromUtf8(cell) : QString();
}

// An invoice as the e-mail output and the preview draw it: a header with the business, the
// number and the customer, a line per entry with its date, description and amount (the
// statement's three columns), a new page every 40 lines, and the total.
void DrawInvoice(QPdfWriter& writer, const QString& number, const QString& customer, sqlite3_stmt* entries) {
  QPainter painter(&writer);
  painter.setFont(QFont(QStringLiteral("Arial"), 18, QFont::Bold));
  painter.drawText(36, 50, QStringLiteral("Acme Trading"));
  painter.drawText(400, 50, QStringLiteral("INVOICE ") + number);
  painter.setFont(QFont(QStringLiteral("Arial"), 10));
  painter.drawText(36, 90, customer);
  int y = 130;
  double total = 0;
  for (int line = 0; sqlite3_step(entries) == SQLITE_ROW; ++line) {
    if (line > 0 && line % 40 == 0) {
      writer.newPage();
      y = 50;
    }
    total += sqlite3_column_double(entries, 2);
    painter.drawText(36, y, Text(entries, 0).left(10));
    painter.drawText(120, y, Text(entries, 1));
    painter.drawText(480, y, QString::number(sqlite3_column_double(entries, 2), 'f', 2));
    y += 14;
  }
  sqlite3_reset(entries);
  painter.drawText(400, y + 20, QStringLiteral("Total: ") + QString::number(total, 'f', 2));
}

void SetUp(QPdfWriter& writer) {
  writer.setPageSize(QPageSize(QPageSize::Letter));
  writer.setResolution(72);
}

// One PDF per invoice of the run, as the e-mail output writes them.
QJsonArray DrawInvoices(sqlite3* db, const QString& folder, long long firstInvoice) {
  sqlite3_stmt* invoices = nullptr;
  sqlite3_stmt* entries = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT invoice.invoice_id, customer.customer_name, "
                     "(SELECT email FROM contact WHERE contact.customer_id = customer.customer_id "
                     "ORDER BY contact_id LIMIT 1) FROM invoice JOIN customer ON customer.customer_id = "
                     "invoice.customer_id WHERE invoice.invoice_id >= ? ORDER BY invoice.invoice_id",
                     -1, &invoices, nullptr);
  sqlite3_prepare_v2(db,
                     "SELECT entry.entry_date, entry.entry_desc, entry.final_total FROM entry_invoice JOIN entry "
                     "ON entry.entry_id = entry_invoice.entry_id WHERE entry_invoice.invoice_id = ? "
                     "ORDER BY entry.entry_date, entry.entry_id",
                     -1, &entries, nullptr);
  sqlite3_bind_int64(invoices, 1, firstInvoice);
  QJsonArray mails;
  while (sqlite3_step(invoices) == SQLITE_ROW) {
    const long long number = sqlite3_column_int64(invoices, 0);
    const QString file = folder + QStringLiteral("/%1.pdf").arg(number);
    QPdfWriter writer(file);
    SetUp(writer);
    sqlite3_bind_int64(entries, 1, number);
    DrawInvoice(writer, QString::number(number), Text(invoices, 1), entries);
    mails.append(QJsonObject{{QStringLiteral("file"), file},
                             {QStringLiteral("to"), Text(invoices, 2)},
                             {QStringLiteral("subject"), QStringLiteral("Acme Trading - Invoice %1").arg(number)}});
  }
  sqlite3_finalize(entries);
  sqlite3_finalize(invoices);
  return mails;
}

// The preview's pages: each customer's entries not yet invoiced, as one invoice each, all in
// one file.
int DrawUnbilled(sqlite3* db, const QString& file) {
  sqlite3_stmt* customers = nullptr;
  sqlite3_stmt* entries = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT customer_id, customer_name FROM customer WHERE current_balance > 0 "
                     "ORDER BY customer_name",
                     -1, &customers, nullptr);
  sqlite3_prepare_v2(db,
                     "SELECT entry_date, entry_desc, final_total FROM entry WHERE customer_id = ? AND NOT EXISTS "
                     "(SELECT 1 FROM entry_invoice WHERE entry_invoice.entry_id = entry.entry_id) "
                     "ORDER BY entry_date, entry_id",
                     -1, &entries, nullptr);
  QPdfWriter writer(file);
  SetUp(writer);
  int drawn = 0;
  while (sqlite3_step(customers) == SQLITE_ROW) {
    if (drawn++ > 0) writer.newPage();
    sqlite3_bind_text(entries, 1, reinterpret_cast<const char*>(sqlite3_column_text(customers, 0)), -1,
                      SQLITE_TRANSIENT);
    DrawInvoice(writer, QStringLiteral("(preview)"), Text(customers, 1), entries);
  }
  sqlite3_finalize(entries);
  sqlite3_finalize(customers);
  return drawn;
}

// Moves every entry of one project to another as a bare program would; the milliseconds from
// the start, or -1 when SQLite refused a step.
double MoveEntries(const char* file, long long from, long long to, std::chrono::steady_clock::time_point start) {
  sqlite3* db = nullptr;
  sqlite3_stmt* ids = nullptr;
  sqlite3_stmt* update = nullptr;
  sqlite3_stmt* sum = nullptr;
  sqlite3_stmt* times = nullptr;
  bool ok = sqlite3_open(file, &db) == SQLITE_OK &&
            sqlite3_prepare_v2(db, "SELECT entry_id FROM entry WHERE project_id = ?", -1, &ids, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db, "UPDATE entry SET project_id = ? WHERE entry_id = ?", -1, &update, nullptr) ==
                SQLITE_OK &&
            sqlite3_prepare_v2(db, "SELECT SUM(final_total) FROM entry WHERE project_id = ?", -1, &sum, nullptr) ==
                SQLITE_OK &&
            sqlite3_prepare_v2(db,
                               "SELECT start_date_time, end_date_time FROM entry, entry_time_log WHERE "
                               "entry.entry_id = entry_time_log.entry_id AND entry.project_id = ?",
                               -1, &times, nullptr) == SQLITE_OK;
  std::vector<sqlite3_int64> entries;
  sqlite3_bind_int64(ids, 1, from);
  while (ok && sqlite3_step(ids) == SQLITE_ROW) entries.push_back(sqlite3_column_int64(ids, 0));
  ok = ok && sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
  for (const sqlite3_int64 id : entries) {
    ok = ok && sqlite3_bind_int64(update, 1, to) == SQLITE_OK && sqlite3_bind_int64(update, 2, id) == SQLITE_OK &&
         sqlite3_step(update) == SQLITE_DONE && sqlite3_reset(update) == SQLITE_OK;
  }
  long long bytes = 0;
  for (const long long project : {from, to}) {
    sqlite3_bind_int64(sum, 1, project);
    ok = ok && sqlite3_step(sum) == SQLITE_ROW;
    bytes += sqlite3_column_double(sum, 0) > 0;
    sqlite3_reset(sum);
    sqlite3_bind_int64(times, 1, project);
    while (ok && sqlite3_step(times) == SQLITE_ROW) bytes += sqlite3_column_bytes(times, 0);
    sqlite3_reset(times);
  }
  ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (!ok) std::fprintf(stderr, "waits_bare: %s\n", sqlite3_errmsg(db));
  for (sqlite3_stmt* st : {ids, update, sum, times}) sqlite3_finalize(st);
  sqlite3_close(db);
  return ok ? std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() : -1;
}

// The milliseconds std::sort takes to order the search's hit texts ignoring case, the texts
// read first (untimed) as the search shows them: the first of a row's texts that holds the
// searched text.
double SortHitTexts(sqlite3* db, const std::string& text) {
  const QString lowered = QString::fromStdString(text).toLower();
  const std::string pattern = "%" + text + "%";
  QStringList texts;
  for (const char* sql : {kCustomerSearchStatement, kProjectSearchStatement, kEntrySearchStatement}) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    sqlite3_bind_text(st, 1, pattern.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_int64(st, 2, std::numeric_limits<sqlite3_int64>::min());
    sqlite3_bind_int64(st, 3, std::numeric_limits<sqlite3_int64>::max());
    while (sqlite3_step(st) == SQLITE_ROW) {
      QString hit = QStringLiteral("UNKNOWN MATCH");
      for (int c = 1; c < sqlite3_column_count(st); ++c) {
        const QString cell = Text(st, c);
        if (cell.toLower().contains(lowered)) {
          hit = cell;
          break;
        }
      }
      texts << hit;
    }
    sqlite3_finalize(st);
  }
  const auto start = std::chrono::steady_clock::now();
  std::sort(texts.begin(), texts.end(),
            [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: waits_bare <database> window|search <text>|generate|report|mail <folder> <first invoice>|preview <file>|save <customer number>\n");
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  if (std::string(argv[2]) == "move" && argc == 5) {
    const double ms = MoveEntries(argv[1], std::atoll(argv[3]), std::atoll(argv[4]), start);
    if (ms < 0) return 1;
    std::printf("{\"ms\": %.3f}\n", ms);
    return 0;
  }
  if (std::string(argv[2]) == "save" && argc == 4) {
    // A customer's Save: its row written back as it was, in one transaction, committed.
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    bool ok = sqlite3_open(argv[1], &db) == SQLITE_OK &&
              sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(db, "UPDATE customer SET customer_name = customer_name, entry_mode = entry_mode "
                                 "WHERE customer_id = ?", -1, &st, nullptr) == SQLITE_OK &&
              sqlite3_bind_text(st, 1, argv[3], -1, SQLITE_STATIC) == SQLITE_OK && sqlite3_step(st) == SQLITE_DONE;
    sqlite3_finalize(st);
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) std::fprintf(stderr, "waits_bare: %s\n", sqlite3_errmsg(db));
    sqlite3_close(db);
    if (!ok) return 1;
    std::printf("{\"ms\": %.3f}\n", std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    return 0;
  }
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
  if (work == "mail" && argc == 5) {
    // Started like the application, so it pays the same start-up: Qt and its fonts.
    QApplication app(argc, argv);
    const QJsonArray mails = DrawInvoices(db, QString::fromLocal8Bit(argv[3]), std::atoll(argv[4]));
    sqlite3_close(db);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s\n", QJsonDocument(QJsonObject{{QStringLiteral("ms"), ms}, {QStringLiteral("mails"), mails}})
                            .toJson(QJsonDocument::Compact)
                            .constData());
    return 0;
  }
  if (work == "sort" && argc == 4) {
    const double ms = SortHitTexts(db, argv[3]);
    sqlite3_close(db);
    std::printf("{\"ms\": %.3f}\n", ms);
    return 0;
  }
  if (work == "preview" && argc == 4) {
    QApplication app(argc, argv);
    const int drawn = DrawUnbilled(db, QString::fromLocal8Bit(argv[3]));
    sqlite3_close(db);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("{\"ms\": %.3f, \"invoices\": %d}\n", ms, drawn);
    return 0;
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
  } else if (work == "find" && argc == 4) {
    // Find Invoice with only a customer number typed: its statement, the pattern bound.
    statements.push_back({"SELECT invoice.invoice_id, invoice.print_date FROM invoice, customer "
                          "WHERE invoice.customer_id = customer.customer_id AND upper(invoice.customer_id) like ? "
                          "ORDER BY invoice.print_date DESC, invoice.due_date DESC, invoice.invoice_id DESC",
                          {std::string("%") + argv[3] + "%"}});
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
