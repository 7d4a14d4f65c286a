/*
 * Fills the test's business with a fixed set of customers and the rows that hang on them, so that
 * export tests can state whole files as expected results. SetUp runs before each test, which may
 * then add or change rows of its own. Day gives those tests the date texts to expect.
 */
#include "tests/records/ExportFixture.h"

#include "app/LocaleText.h"
#include "records/EntryExport.h"
#include "records/ProjectEntryLinks.h"

#include <QDate>

void ExportTest::SetUp() {
  // The base fixture is set up first, since the registrations and statements below build on its
  // state.
  RecordsTest::SetUp();
  RegisterProjectEntryLinks();
  RegisterEntryExportLinks();
  // Line ends and tabs are joined in with char(), as SQL string literals have no backslash
  // escapes. Both spellings of "none" occur: entries outside a project have a NULL project_id,
  // while an unused rate or product is 0. Tests state these values again as literals, so a change
  // here must be carried over to them.
  Sqlite(
      "INSERT INTO customer (customer_id, customer_name, current_balance, preferred_billing, invoice_copies, "
      "auto_bill_credit, notes, active_flg, entry_mode) VALUES "
      "('A1', 'Alpha, Inc.', 1250, 'PAPER', 2, 'N', 'Call first' || char(13) || char(10) || 'then mail', 'Y', "
      "'CREDITDEBIT'), "
      "('B2', 'Beta \"Best\"; Co', 0, 'EMAIL', 1, 'Y', '', 'Y', 'projects'), "
      "('C3', 'Gämma', 10, 'PAPER', 1, 'N', 'one' || char(10) || 'two', 'Y', 'CHECKMARKS'), "
      "('D4', 'Delta', 0, 'PAPER', 1, 'N', '', 'N', 'CREDITDEBIT');"
      "INSERT INTO contact (contact_id, customer_id, contact_desc, address, contact_name, phone_day, phone_evening, "
      "phone_cel, phone_fax, email, webpage) VALUES "
      "(1, 'A1', 'Billing', 'Main St 1' || char(10) || 'Springfield', 'Ann \"Boss\" Lee', '555-1', '555-2', "
      "'555-3', '555-4', 'ann@a.example', 'a.example'), "
      "(2, 'A1', 'Office', 'Dock 4' || char(13) || 'Harbour', '', '', '', '', '', '', ''), "
      "(3, 'A1', 'Shipping', 'Yard; gate 2', '', '', '', '', '', '', ''), "
      "(4, 'B2', 'Main', 'Pipe|Street', 'Bo', '', '', '', '', 'bo@b.example', '');"
      "INSERT INTO cust_custom_field (cust_custom_field_id, customer_id, field_name, field_value) VALUES "
      "(1, 'A1', 'Tier', 'Gold'), (2, 'A1', 'Region', 'North, East'), "
      "(3, 'B2', 'Code', 'x\"y'), (4, 'B2', 'Mail', ''), (5, 'B2', 'Tab', 'a' || char(9) || 'b');"
      "INSERT INTO discount (discount_id, customer_id, discount_desc, percentage) VALUES (1, 'A1', 'Loyal', 5);"
      "INSERT INTO flat_rate (flat_rate_id, flat_rate_name, flat_rate_amt) VALUES (1, 'Call-out', 40);"
      "INSERT INTO hour_rate (hour_rate_id, hour_rate_name, hour_rate_amount) VALUES (2, 'Senior', 90);"
      "INSERT INTO product (product_id, product_name, unit_price) VALUES (3, 'Bolts|nuts', 1);"
      "INSERT INTO project (project_id, customer_id, project_name, project_desc, po_nbr, status, start_date, "
      "due_date, end_date, hours_estimated, hours_current, current_balance) VALUES "
      "(10, 'B2', 'Build', 'Phase one' || char(10) || 'phase two', 'PO-1', 'OPEN', '2026 02 01 00 00 00', NULL, "
      "NULL, 1234567.25, '03:30', 1250), "
      "(11, 'B2', 'Later', '', '', 'OPEN', '2026 03 01 00 00 00', '2026 04 30 00 00 00', NULL, 0, '', 0);"
      "INSERT INTO entry (entry_id, customer_id, project_id, entry_date, entry_desc, flat_rate_id, "
      "flat_rate_manual_desc, hour_rate_id, product_id, final_total) VALUES "
      "(1, 'A1', NULL, '2026 01 05 09 00 00', 'Design' || char(10) || 'review', 1, 'Visit' || char(10) || "
      "'on site', 0, 0, 1250), "
      "(2, 'A1', NULL, '2026 01 06 09 00 00', 'Parts', 0, '', 2, 3, -20.5), "
      "(3, 'B2', 10, '2026 02 02 09 00 00', 'Framing', 0, '', 2, 0, 1250), "
      "(4, 'C3', NULL, '2026 01 07 09 00 00', 'Check', 0, '', 0, 0, 10);");
}

// Formats through the application's own short date, so expected texts follow its format instead of
// repeating it. Being static, it can be handed to a free function as a plain pointer.
QString ExportTest::Day(int y, int m, int d) { return SharedLibrary::ShortDateText(QDate(y, m, d)); }
