/*
 * Builds the SQL text that gives one customer a row or more in each dependent table; the caller
 * has to run it.
 */
#include "tests/records/CustomerTestData.h"

QString CustomerWithEverything(const QString& n, int id) {
  // With id 10 the contacts are 10 and 11, the custom fields 10 to 12 and the entries 10, in
  // project 10, and 11, without one. Two customers in one database therefore need first ids at
  // least three apart.
  return QStringLiteral(
             "insert into customer (customer_id, customer_name, active_flg) values ('%1', 'Name %1', 'Y');"
             "insert into contact (contact_id, customer_id, contact_desc) values (%2, '%1', 'Home'), (%2 + 1, '%1', 'Work');"
             "insert into cust_custom_field (cust_custom_field_id, customer_id, field_name) values "
             "(%2, '%1', 'a'), (%2 + 1, '%1', 'b'), (%2 + 2, '%1', 'c');"
             "insert into discount (discount_id, customer_id, discount_desc) values (%2, '%1', 'd');"
             "insert into project (project_id, customer_id, project_name) values (%2, '%1', 'p');"
             "insert into entry (entry_id, customer_id, project_id) values (%2, '%1', %2), (%2 + 1, '%1', 0);"
             "insert into entry_time_log (entry_time_log_id, entry_id) values (%2, %2);"
             "insert into recurring (entry_id) values (%2 + 1);"
             "insert into tax_relation (entry_id, tax_id) values (%2, 1);"
             "insert into invoice (invoice_id, customer_id) values (%2, '%1');"
             "insert into entry_invoice (entry_id, invoice_id) values (%2, %2);")
      .arg(n)
      .arg(id);
}
