/*
 * Fills a newly created business file with rows computed from customer and entry numbers, so equal
 * sizes insert equal rows. ConnectionController makes the schema; a raw SQLite handle then does
 * the rest in one transaction, through prepared inserts that are rebound for each row. Lookup rows
 * come first, then each customer followed by the rows that refer to it, then the indexes. One ok
 * flag runs through it all: the first failure skips the later steps and turns the closing COMMIT
 * into a ROLLBACK.
 */
#include "LargeBusiness.h"

#include "db/ConnectionController.h"

#include <sqlite3.h>
#include <string>
#include <variant>
#include <vector>

namespace {

using Value = std::variant<long long, double, std::string>;

// Owns one prepared insert. A failed prepare or step stays recorded in ok_, so each later Run
// returns false without touching the database. A statement that returns rows would step to
// SQLITE_ROW and count as failed.
class Statement {
public:
  Statement(sqlite3* db, const char* sql) { ok_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) == SQLITE_OK; }
  ~Statement() { sqlite3_finalize(stmt_); }
  bool Run(const std::vector<Value>& values) {
    if (!ok_) return false;
    for (size_t i = 0; i < values.size(); ++i) {
      const int at = int(i) + 1;
      if (const auto* n = std::get_if<long long>(&values[i])) sqlite3_bind_int64(stmt_, at, *n);
      if (const auto* d = std::get_if<double>(&values[i])) sqlite3_bind_double(stmt_, at, *d);
      if (const auto* s = std::get_if<std::string>(&values[i])) {
        // SQLITE_TRANSIENT makes SQLite take its own copy, as the string belongs to the caller's
        // temporary vector.
        sqlite3_bind_text(stmt_, at, s->c_str(), -1, SQLITE_TRANSIENT);
      }
    }
    ok_ = sqlite3_step(stmt_) == SQLITE_DONE;
    // Without the reset the next Run could not bind new values.
    sqlite3_reset(stmt_);
    return ok_;
  }

private:
  sqlite3_stmt* stmt_ = nullptr;
  bool ok_ = false;
};

// Every month has 28 days here, so each result is a real date: day 40 gives 2025 02 13, and day
// 336 is back at 2025 01 01.
std::string Date(int dayOfYear) {
  char text[32];
  std::snprintf(text, sizeof text, "2025 %02d %02d 09 00 00", 1 + dayOfYear / 28 % 12, 1 + dayOfYear % 28);
  return text;
}

}  // namespace

bool LargeBusiness::Write(const QString& path) const {
  if (!ConnectionController(path).CreateDatabase()) return false;
  sqlite3* db = nullptr;
  if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK) return false;
  bool ok = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
  {
    // The enclosing block finalizes the statements before sqlite3_close, which refuses a
    // connection that still has some.
    Statement rate(db, "insert into hour_rate (hour_rate_id, hour_rate_name, hour_rate_amount) values (?, ?, 80)");
    Statement flat(db, "insert into flat_rate (flat_rate_id, flat_rate_name, flat_rate_amt) values (?, ?, 40)");
    Statement product(db, "insert into product (product_id, product_name, unit_price) values (?, ?, 5)");
    for (long long i = 1; i <= 5; ++i) {
      ok = ok && rate.Run({i, "Rate " + std::to_string(i)}) && flat.Run({i, "Flat " + std::to_string(i)}) &&
           product.Run({i, "Product " + std::to_string(i)});
    }
    Statement customer(db,
                       "insert into customer (customer_id, customer_name, current_balance, entry_mode, notes, "
                       "invoice_copies, preferred_billing, active_flg, auto_bill_credit) "
                       "values (?, ?, ?, ?, ?, 1, 'PAPER', ?, 'N')");
    Statement contact(db,
                      "insert into contact (contact_id, customer_id, contact_desc, contact_name, address, email, "
                      "phone_day) values (?, ?, ?, ?, ?, ?, '555-0100')");
    Statement field(db,
                    "insert into cust_custom_field (cust_custom_field_id, customer_id, field_name, field_value) "
                    "values (?, ?, ?, ?)");
    Statement project(db,
                      "insert into project (project_id, customer_id, project_name, project_desc, status, start_date, "
                      "hours_estimated, hours_current, current_balance) values (?, ?, ?, 'Phase one', 'OPEN', ?, "
                      "12.5, '03:30', 1250)");
    Statement entry(db,
                    "insert into entry (entry_id, customer_id, project_id, entry_date, entry_desc, hour_rate_id, "
                    "flat_rate_id, product_id, flat_rate_manual_desc, hours, entry_total, final_total) "
                    "values (?, ?, NULLIF(?, 0), ?, 'Work done, as agreed', ?, ?, ?, ?, 2, 160, 172.8)");
    // Each customer gets the same whole number, 20 with the default sizes; a remainder is not
    // written. With no customers the division is skipped.
    const int perCustomer = customers > 0 ? entries / customers : 0;
    long long entryID = 0;
    for (long long i = 1; i <= customers && ok; ++i) {
      const std::string id = "C" + std::to_string(100000 + i);
      const bool projects = i % 5 == 0;
      const std::string mode = projects ? "PROJECTS" : i % 2 ? "CREDITDEBIT" : "CHECKMARKS";
      ok = customer.Run({id, "Customer " + std::to_string(i), 1250.0, mode, std::string("Call first\nthen mail"),
                         std::string(i % 7 ? "Y" : "N")});
      for (long long c = 0; c < 2 && ok; ++c) {
        // The ids need no counter: customer 1 gets contacts 2 and 3, customer 2 gets 4 and 5. The
        // custom fields do the same in steps of three.
        ok = contact.Run({i * 2 + c, id, std::string(c ? "Work" : "Home"), "Person " + std::to_string(i),
                          std::string(c ? "Dock 4" : "Main St 1\nSpringfield"), id + "@example.org"});
      }
      for (long long f = 0; f < 3 && ok; ++f) {
        ok = field.Run({i * 3 + f, id, "Field " + std::to_string(f), "Value, " + std::to_string(i)});
      }
      for (long long p = 0; p < 2 && projects && ok; ++p) {
        ok = project.Run({i * 2 + p, id, "Project " + std::to_string(p), Date(int(p) * 40)});
      }
      for (int e = 0; e < perCustomer && ok; ++e) {
        ++entryID;
        // Repeats the formula of the project ids above: customer 5 has projects 10 and 11, and its
        // entries alternate between them.
        const long long projectID = projects ? i * 2 + e % 2 : 0;  // 0 stores NULL
        // One of the three ids is set and the others are 0: entry 4 is kind 1 and takes flat rate
        // 5, entry 5 is kind 2 and takes product 1.
        const long long kind = entryID % 3;
        ok = entry.Run({entryID, id, projectID, Date(e), kind == 0 ? 1 + entryID % 5 : 0LL,
                        kind == 1 ? 1 + entryID % 5 : 0LL, kind == 2 ? 1 + entryID % 5 : 0LL,
                        std::string(kind == 1 ? "Call-out" : "")});
      }
    }
    // The lookup indexes every opening of a business makes.
    for (const char* sql : {"CREATE INDEX IF NOT EXISTS idx_tax_relation_entry_id ON tax_relation (entry_id)",
                            "CREATE INDEX IF NOT EXISTS idx_entry_time_log_entry_id ON entry_time_log (entry_id)",
                            "CREATE INDEX IF NOT EXISTS idx_entry_project_id ON entry (project_id)",
                            "CREATE INDEX IF NOT EXISTS idx_contact_customer_id ON contact (customer_id)",
                            "CREATE INDEX IF NOT EXISTS idx_cust_custom_field_customer_id ON cust_custom_field "
                            "(customer_id)",
                            "CREATE INDEX IF NOT EXISTS idx_discount_customer_id ON discount (customer_id)",
                            "CREATE INDEX IF NOT EXISTS idx_project_customer_id ON project (customer_id)",
                            "CREATE INDEX IF NOT EXISTS idx_invoice_customer_id ON invoice (customer_id)"}) {
      ok = ok && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }
  }
  // The exec comes before ok in the condition, so the transaction is ended either way, and a
  // successful ROLLBACK still returns false.
  ok = sqlite3_exec(db, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
  sqlite3_close(db);
  return ok;
}
