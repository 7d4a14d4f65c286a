/*
 * Writes a business file whose customers differ widely in size, with values computed from row
 * numbers so that equal settings insert equal rows. ConnectionController creates the schema, then
 * one raw SQLite transaction takes the rows through reused prepared inserts. Entry counts are laid
 * out before the customers are written; entry and project ids then run on across customers, so a
 * customer's rows form one unbroken range, addressed by its first id. Sequence counters, optional
 * accented texts and indexes follow once the rows exist. One ok flag skips the remaining steps
 * after a failure and chooses between COMMIT and ROLLBACK.
 */
#include "UnevenBusiness.h"

#include "db/ConnectionController.h"

#include <sqlite3.h>
#include <string>
#include <variant>
#include <vector>

namespace {

using Value = std::variant<long long, double, std::string>;

// Prepares an insert once and runs it with fresh values for each row. ok_ starts from the prepare
// and remembers a failed step, after which Run refuses further rows. The destructor may meet the
// null of a failed prepare, which sqlite3_finalize accepts.
class Statement {
public:
  Statement(sqlite3* db, const char* sql) { ok_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) == SQLITE_OK; }
  ~Statement() { sqlite3_finalize(stmt_); }
  bool Run(const std::vector<Value>& values) {
    if (!ok_) return false;
    for (size_t i = 0; i < values.size(); ++i) {
      // SQLite counts parameters from 1, the vector from 0.
      const int at = int(i) + 1;
      if (const auto* n = std::get_if<long long>(&values[i])) sqlite3_bind_int64(stmt_, at, *n);
      if (const auto* d = std::get_if<double>(&values[i])) sqlite3_bind_double(stmt_, at, *d);
      if (const auto* s = std::get_if<std::string>(&values[i])) sqlite3_bind_text(stmt_, at, s->c_str(), -1, SQLITE_TRANSIENT);
    }
    // An insert yields no rows, so SQLITE_DONE is its one successful result.
    ok_ = sqlite3_step(stmt_) == SQLITE_DONE;
    // Makes the statement ready for new bindings; the old values stay until the next Run
    // overwrites them.
    sqlite3_reset(stmt_);
    return ok_;
  }

private:
  sqlite3_stmt* stmt_ = nullptr;
  bool ok_ = false;
};

// A year is 12 months of 28 days, 336 days in all, so each result is a real date. Day 400 gives
// 2021 03 09. After 2025 the years start again at 2020, so day 2016 equals day 0.
std::string Date(long long day) {
  char text[32];
  std::snprintf(text, sizeof text, "%04lld %02lld %02lld 09 00 00", 2020 + day / 336 % 6, 1 + day / 28 % 12,
                1 + day % 28);
  return text;
}

}  // namespace

bool UnevenBusiness::Write(const QString& path) const {
  if (!ConnectionController(path).CreateDatabase()) return false;
  sqlite3* db = nullptr;
  if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK) return false;
  bool ok = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
  {
    // The block makes sure the statements are finalized before the connection is closed.
    Statement rate(db, "insert into hour_rate (hour_rate_id, hour_rate_name, hour_rate_amount) values (?, ?, 80)");
    Statement flat(db, "insert into flat_rate (flat_rate_id, flat_rate_name, flat_rate_amt) values (?, ?, 40)");
    Statement product(db, "insert into product (product_id, product_name, sku, unit_price) values (?, ?, ?, 5)");
    Statement rep(db, "insert into sales_rep (sales_rep_id, sales_rep_name) values (?, ?)");
    // Ids 1 to 5 must exist in all four tables, because the entries below pick from that range.
    for (long long i = 1; i <= 5; ++i) {
      const std::string n = std::to_string(i);
      ok = ok && rate.Run({i, "Rate " + n}) && flat.Run({i, "Flat " + n}) &&
           product.Run({i, "Product " + n, "SKU-" + n}) && rep.Run({i, "Rep " + n});
    }
    Statement customer(db,
                       "insert into customer (customer_id, customer_name, current_balance, entry_mode, "
                       "invoice_copies, preferred_billing, active_flg, last_child_id_selected) "
                       "values (?, ?, 1250, ?, 1, 'PAPER', 'Y', -1)");
    Statement contact(db,
                      "insert into contact (contact_id, customer_id, contact_desc, contact_name, address, email) "
                      "values (?, ?, ?, ?, ?, ?)");
    Statement field(db,
                    "insert into cust_custom_field (cust_custom_field_id, customer_id, field_name, field_value) "
                    "values (?, ?, ?, ?)");
    Statement discount(db,
                       "insert into discount (discount_id, customer_id, discount_desc, active_flg, percentage) "
                       "values (?, ?, 'Loyalty', 'Y', 5)");
    Statement project(db,
                      "insert into project (project_id, customer_id, project_name, project_desc, status, start_date, "
                      "hours_estimated, hours_current, current_balance, last_child_id_selected) "
                      "values (?, ?, ?, 'Phase of the work', 'OPEN', ?, 12.5, '03:30', ?, -1)");
    Statement entry(db,
                    "insert into entry (entry_id, customer_id, project_id, entry_date, entry_desc, hour_rate_id, "
                    "flat_rate_id, product_id, discount_id, sales_rep_id, flat_rate_manual_desc, "
                    "flat_rate_manual_amt, hours, quantity, shipping_charge, entry_total, discount_total, tax_total, "
                    "final_total) values (?, ?, NULLIF(?, 0), ?, 'Work done, as agreed', ?, ?, ?, ?, ?, ?, ?, 2, 1, "
                    "?, ?, 0, ?, ?)");
    Statement recurring(db,
                        "insert into recurring (entry_id, start_date, end_date, next_entry_date, recur_every_n_days) "
                        "values (?, '2020 01 01 00 00 00', '9999 12 30 00 00 00', '2030 01 01 00 00 00', 30)");
    Statement invoice(db,
                      "insert into invoice (invoice_id, customer_id, project_id, print_date, due_date, total_sub, "
                      "total_tax, total_final, entry_count) values (?, ?, 0, ?, ?, ?, 0, ?, ?)");
    Statement link(db, "insert into entry_invoice (entry_id, invoice_id) values (?, ?)");

    // Entries per customer: a few big ones, the rest uneven; what is left goes to the last.
    std::vector<long long> counts(customers + 1, 0);
    // Slot 0 of counts stays unused, so that counts[i] belongs to customer i.
    long long assigned = 0;
    for (int i = 1; i <= customers; ++i) {
      // The product modulo 36 scatters the counts between 0 and 35: customer 5 gets 31, customer 6
      // gets 30 and customer 36 none.
      counts[i] = i <= kBigCustomers ? kEntriesOfBigCustomer : (i * 7919LL) % 36;
      assigned += counts[i];
    }
    // With the default sizes 198,978 entries are assigned by now, so the last customer's 8 grow by
    // 1,022 to 1,030. If the counts already exceed the wanted total, nothing is taken away.
    if (customers > 0 && assigned < entries) counts[customers] += entries - assigned;

    long long entryID = 0;
    long long projectID = 0;
    for (int i = 1; i <= customers && ok; ++i) {
      // Uses the header's numbering, so a benchmark can ask for a particular customer by the same
      // function.
      const std::string id = CustomerNumber(i).toStdString();
      const std::string n = std::to_string(i);
      // Customer 2 is added so that one of the big customers is in project mode too; the first
      // condition keeps the customer with many projects there if kBigCustomers changes.
      const bool projects = i == kBigCustomers + 1 || (i > 1 && i % 5 == 0) || i == 2;
      const std::string mode = projects ? "PROJECTS" : i % 2 ? "CREDITDEBIT" : "CHECKMARKS";
      ok = customer.Run({id, "Customer " + n, mode});
      for (long long c = 0; c < 2 && ok; ++c) {
        ok = contact.Run({i * 2LL + c, id, std::string(c ? "Work" : "Home"), "Person " + n,
                          std::string(c ? "Dock 4" : "Main St 1\nSpringfield"), id + "@example.org"});
      }
      for (long long f = 0; f < 3 && ok; ++f) {
        ok = field.Run({i * 3LL + f, id, "Field " + std::to_string(f), "Value " + n});
      }
      ok = ok && discount.Run({(long long)i, id});
      // Projects are numbered across customers: customer 2 gets 1 and 2, customer 5 gets 3 to 202,
      // customer 10 gets 203 and 204.
      const long long firstProject = projectID + 1;
      const int projectCount = !projects ? 0 : i == kBigCustomers + 1 ? kManyProjects : 2;
      for (int p = 0; p < projectCount && ok; ++p) {
        ++projectID;
        ok = project.Run({projectID, id, "Project " + std::to_string(p), Date(p * 3), 100.0 * (p % 17)});
      }
      // Remembered for the invoice links, which count on from here. Customer 5 has 31 entries;
      // four belong to no project and the other 27 each fall in a different one of its 200
      // projects.
      const long long firstEntry = entryID + 1;
      for (long long e = 0; e < counts[i] && ok; ++e) {
        ++entryID;
        // Every tenth entry of a project customer belongs to no project.
        const long long inProject = projectCount > 0 && e % 10 ? firstProject + e % projectCount : 0;
        // Kinds 0 to 2 use an hourly rate, a flat rate or a product from the catalogue; kind 3
        // leaves those ids at 0 and carries its own description and amount. Entry 7 is kind 3,
        // entry 8 takes hourly rate 4.
        const long long kind = entryID % 4;
        const long long catalogue = 1 + entryID % 5;
        // Runs from -100 to 1899: entry 1 gives -63, entry 3 gives 11 with 0.88 tax and 11.88
        // final.
        const double total = double((entryID * 37) % 2000) - 100.0;  // payments too
        // The discount id is the customer's number because each customer's one discount was
        // inserted under it.
        ok = entry.Run({entryID, id, inProject, Date(e), kind == 0 ? catalogue : 0LL, kind == 1 ? catalogue : 0LL,
                        kind == 2 ? catalogue : 0LL, entryID % 3 == 0 ? (long long)i : 0LL, catalogue,
                        std::string(kind == 3 ? "Call-out" : ""), kind == 3 ? 40.0 : 0.0, entryID % 7 ? 0.0 : 15.0,
                        total, total * 0.08, total * 1.08});
        if (ok && entryID % 50 == 0) ok = recurring.Run({entryID});
      }
      if (counts[i] > 0 && ok) {
        // The invoice takes the customer's first entries, ten at most, and entry_count agrees with
        // the links written next. Its id is the customer's number, so customer 36, without
        // entries, leaves a gap.
        const long long linked = std::min(counts[i], 10LL);
        ok = invoice.Run({(long long)i, id, Date(400), Date(430), 1000.0, 1000.0, linked});
        for (long long e = 0; e < linked && ok; ++e) ok = link.Run({firstEntry + e, (long long)i});
      }
    }
    // The counters continue after the rows written, as in a business that issued them, so a
    // new invoice, entry or project takes the next free number.
    for (const char* sql : {"INSERT INTO sequence (sequence_name, current_value) SELECT 'invoice', "
                            "COALESCE(MAX(invoice_id), 0) FROM invoice",
                            "INSERT INTO sequence (sequence_name, current_value) SELECT 'entry', "
                            "COALESCE(MAX(entry_id), 0) FROM entry",
                            "INSERT INTO sequence (sequence_name, current_value) SELECT 'project', "
                            "COALESCE(MAX(project_id), 0) FROM project"}) {
      // MAX over an empty table is NULL, which COALESCE turns into 0. With the default sizes the
      // counters stand at 10000 invoices, 200000 entries and 4200 projects.
      ok = ok && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    // A business that writes its names and texts with accents, as a French one does: every row
    // the search reads holds letters beyond ASCII, some of them capitals.
    if (accented) {
      // replace changes just the matching word, so "Value 7" becomes "Numéro 7" and the "Dock 4"
      // addresses stay as they are. The CASE keeps empty descriptions empty.
      for (const char* sql : {"UPDATE customer SET customer_name = customer_name || ' Société Générale'",
                              "UPDATE contact SET contact_name = replace(contact_name, 'Person', 'Élodie Lefèvre'), "
                              "address = replace(address, 'Main St', 'Rue de l''Église')",
                              "UPDATE cust_custom_field SET field_value = replace(field_value, 'Value', 'Numéro')",
                              "UPDATE project SET project_desc = 'Étape du chantier'",
                              "UPDATE entry SET entry_desc = 'Travail réalisé, comme convenu', "
                              "flat_rate_manual_desc = CASE WHEN flat_rate_manual_desc = '' THEN '' ELSE 'Déplacement' END"}) {
        ok = ok && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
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
      // Building each index once over finished rows saves updating it at every insert above.
      ok = ok && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }
  }
  // The exec stands first so that the transaction is ended even when ok is already false; a rolled
  // back file returns false.
  ok = sqlite3_exec(db, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
  sqlite3_close(db);
  return ok;
}
