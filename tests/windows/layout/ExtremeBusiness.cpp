/*
 * Fills a test business with the longest names and largest amounts by running SQL straight on its
 * database, past the checks a window might make on input. It first rewrites records that already
 * exist, reached through the customer ids and the fixture's project and entry ids, and then adds
 * rows with fixed ids of its own. Later statements depend on those ids and on the order in which
 * earlier ones ran. The rates, products and taxes are added by a separate call, although one entry
 * already refers to a rate defined there.
 */
#include "tests/windows/layout/ExtremeBusiness.h"

namespace viewertest {

// Does not call AddCatalogue. A test that needs the name of the hourly rate given to entry e1 must
// call that too, since rate 3 is inserted only there.
void ExtremeBusinessTest::MakeExtreme() {
  // As long a business name as a remittance stub once printed over its address.
  SetSetting("business name", "Harbour Plumbing and Heating Services Limited");
  // The project list with every column a user may add, Hours Estimated and PO Number among them.
  SetSetting("project column Due Date", "06");
  SetSetting("project column Hours Estimated", "07");
  SetSetting("project column PO Number", "08");
  MakeRealistic();
  AddTimeLogs();
  AddInvoice();
}

// A business at its extremes, as a user's books are: an unbroken name of 80 characters, a
// Chinese and a Hebrew one, a project named in Hebrew with numbers and emoji, a discount
// named in emoji; 99,999,999.99 in every money field, rates and hours included, and
// negative balances; a phone with "+"; six addresses, custom fields, and a customer with
// 1,000 entries.
void ExtremeBusinessTest::MakeRealistic() {
  // The customer update has no WHERE: any customer other than C1 and C2 takes the ELSE branch,
  // with the Hebrew name and 1236121.44. The first entry update also reaches all entries present,
  // so the ones for e6 and e1 must follow it; run earlier, the negative totals of e6 would be
  // overwritten. The markers %1 to %4 take p1, p2, e6 and e1 in that order.
  Sqlite(QString("UPDATE customer SET customer_name = CASE customer_id "
                 "WHEN 'C1' THEN 'NorthwesternRegionalHospitalFacilitiesAndMaintenanceDepartmentIncorporatedLondon' "
                 "WHEN 'C2' THEN '北京市朝阳区国际贸易中心建筑设计与工程管理咨询有限公司第二分公司' "
                 "ELSE 'מרכז השירותים הרפואיים האזורי לצפון הארץ — מחלקת אחזקה ובינוי' END, "
                 "current_balance = CASE customer_id WHEN 'C1' THEN 99999999.99 WHEN 'C2' THEN -99999999.99 "
                 "ELSE 1236121.44 END, preferred_billing = CASE customer_id WHEN 'C1' THEN 'EMAIL' ELSE 'PAPER' END;"
                 "UPDATE project SET project_name = 'Renovation of the east wing & the outpatient clinic, phase 2', "
                 "current_balance = 99999999.99, hours_estimated = 99999999.99, po_nbr = 'PO-2009-000123456' "
                 "WHERE project_id = %1;"
                 // Right-to-left words with numbers and emoji between them, cut wherever a column ends.
                 "UPDATE project SET project_name = 'פרויקט 4711 עלון 2026 👩🏽‍💻👨🏿‍🔧👩🏻‍🔬🧑🏼‍🎨👩🏽‍💻👨🏿‍🔧 דוח שנתי — עיצוב, הדפסה והפצה', "
                 "current_balance = -99999999.99 WHERE project_id = %2;"
                 "UPDATE entry SET entry_desc = 'Replacement of the HVAC control system & commissioning of the east "
                 "wing', entry_total = 99999999.99, final_total = 99999999.99, hours = 99999999.99, "
                 "quantity = 1234567.5, shipping_charge = 99999999.99, tax_total = 99999999.99, "
                 "discount_total = -99999999.99, flat_rate_manual_amt = 99999999.99;"
                 "UPDATE entry SET entry_total = -99999999.99, final_total = -99999999.99 WHERE entry_id = %3;"
                 // The entry opened for editing bills the long hourly rate: its closed pop-up shows it.
                 "UPDATE entry SET hour_rate_id = 3 WHERE entry_id = %4;")
             .arg(p1).arg(p2).arg(e6).arg(e1));
  // All six belong to C1. The first fills each column listed, the second has only one phone
  // number, and the other four leave phones, email and web page as empty texts, so full and nearly
  // empty addresses stand together.
  Sqlite("INSERT INTO contact(contact_id, customer_id, contact_desc, contact_name, address_type, address, email, "
         "phone_day, phone_evening, phone_cel, phone_fax, webpage) VALUES"
         "(1, 'C1', 'Head office — accounts payable & purchasing', 'Dr. Maximiliane Oberhauser-Castellanos', 3, "
         "'Building 14, 1200 Northwestern Regional Hospital Campus Drive', "
         "'accounts.payable@northwestern-regional-hospital.example.org', '+44 20 7946 0958', '+44 20 7946 0959', "
         "'+44 7700 900123', '+44 20 7946 0000', 'https://www.northwestern-regional-hospital.example.org/suppliers'),"
         "(2, 'C1', 'Warehouse', 'Receiving', 2, '5 Dock Road', '', '+1 (555) 010-9999', '', '', '', ''),"
         "(3, 'C1', 'East wing site office', 'Site manager', 1, '1 High Street', '', '', '', '', '', ''),"
         "(4, 'C1', 'Outpatient clinic', 'Clinic manager', 0, '2 High Street', '', '', '', '', '', ''),"
         "(5, 'C1', 'Finance & controlling', 'Controller', 3, '3 High Street', '', '', '', '', '', ''),"
         "(6, 'C1', 'Legal department', 'Counsel', 0, '4 High Street', '', '', '', '', '', '')");
  // Each discount uses one kind of amount and leaves the other at 0: 12.5 percent, a fixed
  // 99,999,999.99, then 5 percent. Only the first is the default. Its name has no spaces, so it
  // offers no place to break a line between words.
  Sqlite("INSERT INTO discount(discount_id, customer_id, discount_desc, default_flg, active_flg, percentage, "
         "fixed_amount) VALUES (1, 'C1', 'LoyaltyDiscountForTheNorthwesternRegionalHospitalFacilitiesAndMaintenanceDept', "
         "'Y', 'Y', 12.5, 0), (2, 'C1', 'הנחת לקוח ותיק מאוד מאוד ארוכה במיוחד לבדיקה', 'N', 'Y', 0, 99999999.99), "
         "(3, 'C1', 'Team 👩🏽‍💻👨🏿‍🔧👩🏻‍🔬🧑🏼‍🎨👩🏽‍💻👨🏿‍🔧👩🏻‍🔬🧑🏼‍🎨👩🏽‍💻👨🏿‍🔧👩🏻‍🔬🧑🏼‍🎨👩🏽‍💻👨🏿‍🔧👩🏻‍🔬🧑🏼‍🎨 discount', 'N', 'Y', 5, 0)");
  Sqlite("INSERT INTO cust_custom_field(cust_custom_field_id, customer_id, field_name, field_value) VALUES"
         "(1, 'C1', 'Purchase order reference & cost centre', 'PO-2009-000123456 / CC 4711-EAST-WING'),"
         "(2, 'C1', 'VAT number', 'GB 123 4567 89'), (3, 'C1', 'Supplier number', 'SUP-000987654'),"
         "(4, 'C1', 'Payment terms', 'Net 60 days, 2% discount within 10 days'), (5, 'C1', 'Account manager', "
         "'Zoë Ångström-Łukasiewicz')");
  // Adds entries 10001 to 11000 with totals from 1235.56 to 2234.56. They come last, so the update
  // of all entries above does not touch them. The day is 1 + i % 28: i = 27 gives 28 and i = 28
  // gives 01, always a valid day of March. Keep to a single arg() here: QString also reads the
  // "%02" of printf as a marker, and a second call would replace it.
  Sqlite(QString("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
                 "INSERT INTO entry(entry_id, customer_id, project_id, entry_date, entry_desc, entry_total, "
                 "final_total, quantity, payment_rcvd_flg, paid_flg) SELECT 10000 + i, 'C1', %1, "
                 "'2009 03 ' || printf('%02d', 1 + i % 28) || ' 00 00 00', 'Site visit & inspection ' || i, "
                 "1234.56 + i, 1234.56 + i, 1, 'N', 'N' FROM n").arg(p1));
}

void ExtremeBusinessTest::AddCatalogue() {
  // Id 3 must stay with the long name, because MakeRealistic sets it as the hourly rate of entry
  // e1.
  Sqlite("INSERT INTO hour_rate(hour_rate_id, hour_rate_name, hour_rate_amount, active_flg) VALUES"
         "(1, 'Standard', 40, 'Y'), (2, 'Rate 2', 5, 'Y'), "
         "(3, 'Senior consultant — after-hours & weekend emergency call-out', 99999999.99, 'Y')");
  Sqlite("INSERT INTO flat_rate(flat_rate_id, flat_rate_name, flat_rate_amt, active_flg) VALUES"
         "(1, 'Setup fee', 75, 'Y'), (2, 'Annual maintenance contract (premium support & on-call 24/7)', "
         "99999999.99, 'Y')");
  Sqlite("INSERT INTO product(product_id, sku, product_name, active_flg, quantity, unit_price) VALUES"
         "(1, 'W-1', 'Widget', 'Y', 0, 2.5), "
         "(2, 'HX-TI-XL-000123', 'Industrial heat-exchanger assembly, stainless & titanium, XL', 'Y', 0, 99999999.99)");
  // The commission is purely a flat amount; the percentage is 0.
  Sqlite("INSERT INTO sales_rep(sales_rep_id, sales_rep_name, active_flg, commission_percent, commission_flat) "
         "VALUES (1, 'Zoë Ångström-Łukasiewicz & Associates, Commercial Sales Agent', 'Y', 0, 99999999.99)");
  // The three taxes differ in how they charge: a percentage alone, a flat amount alone, and both
  // together. Only "State" is a default and applies to shipping.
  Sqlite("INSERT INTO tax(tax_id, tax_name, tax_shipping_flg, active_flg, default_flg, tax_percentage, "
         "tax_flat_rate) VALUES (1, 'State', 'Y', 'Y', 'Y', 7.5, 0), "
         "(2, 'Provincial harmonised sales tax & municipal infrastructure levy', 'N', 'Y', 'N', 0, 99999999.99), "
         // A credit kept by another tool: a negative percentage with a flat amount beside it.
         "(3, 'Credit', 'N', 'Y', 'N', -3, 99999999.99)");
}
void ExtremeBusinessTest::AddTimeLogs() {
  // Two spans on one day for the same entry, 4.5 hours and 3.75 hours, which make 8.25. This is
  // unrelated to the 99,999,999.99 that MakeRealistic puts in the hours of that entry.
  Sqlite(QString("INSERT INTO entry_time_log(entry_time_log_id, entry_id, start_date_time, end_date_time) VALUES"
                 "(1, %1, '2009 03 31 09 00 00', '2009 03 31 13 30 00'), (2, %1, '2009 03 31 14 00 00', "
                 "'2009 03 31 17 45 00')").arg(e1));
  Sqlite(QString("INSERT INTO recurring(entry_id, start_date, next_entry_date, recur_every_n_days) VALUES"
                 "(%1, '2009 03 01 00 00 00', '2009 04 01 00 00 00', 30)").arg(e4));
}
void ExtremeBusinessTest::AddInvoice() {
  // The current total is negative while the other two are positive, so both signs of the widest
  // amount appear on one invoice.
  Sqlite(QString("INSERT INTO invoice(invoice_id, customer_id, project_id, print_date, due_date, total_final, "
                 "total_sub, total_current) VALUES (7, 'C1', %1, '2009 04 01 00 00 00', '2009 05 01 00 00 00', "
                 "99999999.99, 99999999.99, -99999999.99)").arg(p1));
  // Ties entry e2 to the invoice just added; the 7 has to be the same in both statements.
  Sqlite(QString("INSERT INTO entry_invoice(entry_id, invoice_id) VALUES (%1, 7)").arg(e2));
}

}  // namespace viewertest
