/*
 * Describes the tables of a business database as data and turns a description into SQL.
 * CreateDatabase walks the list from Tables() and hands each entry to MakeTable, which runs the
 * text from CreateStatement first and the entry's index statements, already complete SQL, after
 * it. The first table that fails ends the walk, and the new file is then removed. These statements
 * run only against a file just created, so an edit here does not by itself alter a business that
 * already exists.
 */
#include "db/SchemaTables.h"

#include <QStringList>

namespace Schema {

namespace {
// SQLite takes a declared type as a preference, not a check: a column of this type turns the text
// 12 into a number but still stores abc as text. Code that reads a column cannot rely on its
// declared type alone.
constexpr const char* kInt = "integer";
// Text affinity keeps a customer_id of 007 as it is instead of turning it into 7. Each customer_id
// column below has this type or its key form, and a new reference to a customer must match, or
// such identifiers would no longer compare equal.
constexpr const char* kText = "varchar";
// SQLite gives a type named double REAL affinity, so a whole amount such as 5 is read back as the
// floating-point 5.0.
constexpr const char* kReal = "double";
// The exact word integer matters here: with it SQLite makes the column another name for the rowid,
// which holds unique integers and is filled in when a row is inserted without it. Written as int
// primary key, it would be an ordinary column with a separate unique index.
constexpr const char* kIntKey = "integer primary key";
// This key is not the rowid; SQLite enforces it through a unique index it makes itself. In the
// sequence table it keeps a second row for one counter name out, so the UPDATE in GetNextSequence
// advances at most one row.
constexpr const char* kTextKey = "varchar primary key";
}  // namespace

// Rows refer to each other by matching column values alone: no foreign key, NOT NULL or default is
// declared, so the engine accepts an entry whose project_id matches no project. The link tables
// tax_relation and entry_invoice have no key either and would take the same pair twice. In
// recurring the key is entry_id itself, which allows one row per entry.
const std::vector<Table>& Tables() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. The braces fill Table by position: name, creator, columns, indexes. Swapping the first
  // two still compiles, but would create a table called MakeCustomer. SQLite index names are
  // unique across the whole database, not per table, hence idx_entry_id, idx_entry_id2 and
  // idx_entry_id3 on three different tables. An empty last pair of braces means that MakeTable
  // runs no index statement.
  static const std::vector<Table> tables = {
      {"customer", "MakeCustomer",
       {{"customer_id", kTextKey}, {"customer_name", kText}, {"current_balance", kReal}, {"entry_mode", kText},
        {"notes", kText}, {"attached_file", kText}, {"credit_card_type", kText}, {"credit_card_name", kText},
        {"credit_card_nbr", kText}, {"credit_card_exp", kText}, {"invoice_copies", kInt},
        {"last_child_id_selected", kInt}, {"preferred_billing", kText}, {"active_flg", kText},
        {"created_by", kText}, {"pref_inv_template", kText}, {"auto_bill_credit", kText},
        {"time_stamp", kText}, {"delete_flg", kText}},
       {{"create index idx_customer_id on customer (customer_id)", "Error making the customer index."}}},
      {"cust_custom_field", "MakeCustCustomField",
       {{"cust_custom_field_id", kIntKey}, {"customer_id", kText}, {"field_name", kText}, {"field_value", kText},
        {"delete_flg", kText}},
       {{"create index idx_cust_custom_field_id on cust_custom_field (cust_custom_field_id)",
         "Error making the cust_custom_field index."}}},
      {"discount", "MakeDiscount",
       {{"discount_id", kIntKey}, {"customer_id", kText}, {"discount_desc", kText}, {"default_flg", kText},
        {"active_flg", kText}, {"percentage", kReal}, {"fixed_amount", kReal}, {"delete_flg", kText}},
       {{"create index idx_discount_id on discount (discount_id)", "Error making the discount index."}}},
      {"user", "MakeUser",
       {{"user_id", kIntKey}, {"username", kText}, {"password", kText}, {"created_by", kText},
        {"delete_flg", kText}},
       {{"create index idx_user_id on user (user_id)", "Error making the user index."}}},
      {"contact", "MakeContact",
       {{"contact_id", kIntKey}, {"address_type", kInt}, {"customer_id", kText}, {"unique_id", kText},
        {"contact_desc", kText}, {"contact_name", kText}, {"address", kText}, {"state", kText}, {"email", kText},
        {"webpage", kText}, {"phone_day", kText}, {"phone_evening", kText}, {"phone_fax", kText},
        {"phone_cel", kText}, {"delete_flg", kText}},
       {{"create index idx_contact_id on contact (contact_id)", "Error making the contact index."}}},
      {"preference", "MakePreference",
       {{"preference_id", kIntKey}, {"user_id", kInt}, {"preference_name", kText}, {"preference_value", kText}},
       {{"create index idx_preference_id on preference (preference_id)", "Error making the preference index."}}},
      {"project", "MakeProject",
       {{"project_id", kIntKey}, {"customer_id", kText}, {"project_name", kText}, {"project_desc", kText},
        {"curr_invoice_id", kInt}, {"status", kText}, {"start_date", kText}, {"due_date", kText},
        {"end_date", kText}, {"hours_estimated", kReal}, {"hours_current", kText}, {"current_balance", kReal},
        {"po_nbr", kText}, {"attached_file", kText}, {"created_by", kText}, {"time_stamp", kText},
        {"discount_id", kInt}, {"last_child_id_selected", kInt}, {"active_flg", kText}, {"delete_flg", kText}},
       {{"create index idx_project_id on project (project_id)", "Error making the project index."}}},
      {"sales_rep", "MakeSalesRep",
       {{"sales_rep_id", kIntKey}, {"sales_rep_name", kText}, {"active_flg", kText},
        {"commission_percent", kReal}, {"commission_flat", kReal}, {"delete_flg", kText}},
       {{"create index idx_sales_rep_id on sales_rep (sales_rep_id)", "Error making the sales_rep index."}}},
      {"entry", "MakeEntry",
       {{"entry_id", kIntKey}, {"customer_id", kText}, {"project_id", kInt}, {"entry_date", kText},
        {"entry_desc", kText}, {"flat_rate_id", kInt}, {"flat_rate_manual_amt", kReal},
        {"flat_rate_manual_desc", kText}, {"hours", kReal}, {"hour_rate_id", kInt}, {"quantity", kReal},
        {"product_id", kInt}, {"shipping_charge", kReal}, {"entry_total", kReal}, {"discount_total", kReal},
        {"tax_total", kReal}, {"final_total", kReal}, {"discount_id", kInt}, {"paid_flg", kText},
        {"payment_rcvd_flg", kText}, {"payment_rcvd_amt", kReal}, {"sales_rep_id", kInt}, {"created_by", kText},
        {"time_stamp", kText}, {"delete_flg", kText}},
       {{"create index idx_entry_id on entry (entry_id)", "Error making the entry index. - entry"},
        {"create index idx_customer_id2 on entry (customer_id)", "Error making the entry index. - customer"}}},
      {"entry_time_log", "MakeEntryTimeLog",
       {{"entry_time_log_id", kIntKey}, {"entry_id", kInt}, {"start_date_time", kText},
        {"end_date_time", kText}, {"delete_flg", kText}},
       {{"create index idx_entry_time_log_id on entry_time_log (entry_time_log_id)",
         "Error making the entry_time_log index."}}},
      {"tax_relation", "MakeTaxRelation", {{"entry_id", kInt}, {"tax_id", kInt}, {"delete_flg", kText}}, {}},
      {"tax", "MakeTax",
       {{"tax_id", kIntKey}, {"tax_name", kText}, {"default_flg", kText}, {"active_flg", kText},
        {"tax_percentage", kReal}, {"tax_flat_rate", kReal}, {"tax_shipping_flg", kText}, {"delete_flg", kText}},
       {{"create index idx_tax_id on tax (tax_id)", "Error making the tax index."}}},
      {"entry_invoice", "MakeEntryInvoice", {{"entry_id", kInt}, {"invoice_id", kInt}, {"delete_flg", kText}},
       {{"create index idx_entry_id2 on entry_invoice (entry_id)", "Error making the entry index. - EntryInvoice"},
        {"create index idx_invoice_id2 on entry_invoice (invoice_id)",
         "Error making the invoice index. - EntryInvoice"}}},
      {"status", "MakeStatus", {{"status_id", kIntKey}, {"status_name", kText}, {"status_priority", kInt}},
       {{"create index idx_status_id on status (status_id)", "Error making the status index."}}},
      {"invoice", "MakeInvoice",
       {{"invoice_id", kIntKey}, {"customer_id", kText}, {"project_id", kInt}, {"print_date", kText},
        {"due_date", kText}, {"total_previous", kReal}, {"total_tax", kReal}, {"total_shipping", kReal},
        {"total_discount", kReal}, {"total_final", kReal}, {"total_sub", kReal}, {"total_current", kReal},
        {"entry_count", kInt}, {"uploaded_flg", kText}, {"printed_by", kText}, {"time_stamp", kText},
        {"delete_flg", kText}},
       {{"create index idx_invoice_id on invoice (invoice_id)", "Error making the invoice index."}}},
      {"product", "MakeProduct",
       {{"product_id", kIntKey}, {"sku", kText}, {"product_name", kText}, {"active_flg", kText},
        {"quantity", kInt}, {"customer_id", kText}, {"unit_price", kReal}, {"delete_flg", kText}},
       {{"create index idx_product_id on product (product_id)", "Error making the product index."}}},
      {"hour_rate", "MakeHourRate",
       {{"hour_rate_id", kIntKey}, {"hour_rate_name", kText}, {"hour_rate_amount", kReal},
        {"customer_id", kText}, {"active_flg", kText}, {"delete_flg", kText}},
       {{"create index idx_hour_rate_id on hour_rate (hour_rate_id)", "Error making the hour_rate index."}}},
      {"flat_rate", "MakeFlatRate",
       {{"flat_rate_id", kIntKey}, {"flat_rate_name", kText}, {"flat_rate_amt", kReal}, {"customer_id", kText},
        {"active_flg", kText}, {"delete_flg", kText}},
       {{"create index idx_flat_rate_id on flat_rate (flat_rate_id)", "Error making the flat_rate index."}}},
      {"recurring", "MakeRecurring",
       {{"entry_id", kIntKey}, {"start_date", kText}, {"end_date", kText}, {"next_entry_date", kText},
        {"recur_day_of_week", kInt}, {"recur_day_of_month", kInt}, {"recur_every_n_days", kInt},
        {"delete_flg", kText}},
       {{"create index idx_entry_id3 on recurring (entry_id)", "Error making the recurring index."}}},
      {"sequence", "MakeSequence", {{"sequence_name", kTextKey}, {"current_value", kInt}},
       {{"create index idx_sequence_name on sequence (sequence_name)", "Error making the sequence index."}}},
      {"sys_config", "MakeSysConfig", {{"config_type", kTextKey}, {"version", kText}}, {}},
  };
  return tables;
}

// For status this gives: create table status (status_id integer primary key, status_name varchar,
// status_priority integer). Names go in unquoted, so a new table or column name must be a plain
// identifier and no reserved SQL word.
QString CreateStatement(const Table& table) {
  QStringList columns;
  // The key clause travels inside the type text, so at most one column of a table may use a key
  // type; SQLite refuses a second primary key.
  for (const Column& c : table.columns) columns << QStringLiteral("%1 %2").arg(c.name, c.type);
  // A table without columns would yield empty parentheses, which SQLite rejects as a syntax error.
  return QStringLiteral("create table %1 (%2)").arg(table.name, columns.join(QStringLiteral(", ")));
}

}  // namespace Schema
