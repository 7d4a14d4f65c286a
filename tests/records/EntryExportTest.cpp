/*
 * Checks the XML that a customer writes for itself, its projects and their entries. Rows come from
 * plain SQL or the fixture, Exported loads the customer with its lists and returns the document as
 * text, and the tests compare that text with what the rows should give. Both tests register the
 * export links before they load a customer. One covers entries nested in projects, the other a
 * customer whose entries stand directly below it.
 */
#include "app/LocaleText.h"
#include "records/EntryExport.h"
#include "records/FlatRate.h"
#include "records/HourRate.h"
#include "records/Product.h"
#include "platform/XmlDocument.h"
#include "tests/records/ProjectEntryFixture.h"

namespace {

using EntryExport = ProjectEntryTest;

// Expected dates go through ShortDateText, so the tests hold no day and month order of their own.
QString Short(int y, int m, int d) { return SharedLibrary::ShortDateText(QDate(y, m, d)); }

QString Exported(const QString& customerID) {
  Customer customer;
  // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that returns
  // a value.
  EXPECT_TRUE(customer.Load(customerID, true));
  platform::XmlDocument document;
  platform::XmlNode& root = document.AppendChild(document.CreateElement("tabrix_export"));
  customer.AddXMLNode(document, root);
  const QString xml = document.ToString();
  // xmllint parses the text from standard input and prints no copy of it, a check on well-formed
  // XML apart from the string comparisons.
  testsupport::RunTool("xmllint", {"--noout", "-"}, xml.toUtf8());
  return xml;
}

// The rows differ where the output must: project 10 has three dates and two entries, project 11
// has neither start nor end date, and entry 21 has 0 for its rate, product and flat rate.
TEST_F(EntryExport, ProjectsHoldTheirStoredFiguresAndTheirEntries) {
  RegisterEntryExportLinks();
  Sqlite("insert into hour_rate (hour_rate_id, hour_rate_name, hour_rate_amount) values (1, 'Senior <A>', 90);"
         "insert into product (product_id, product_name, unit_price) values (2, 'Bolts & nuts', 1);"
         "insert into flat_rate (flat_rate_id, flat_rate_name, flat_rate_amt) values (3, 'Call-out', 40);"
         "insert into project (project_id, customer_id, project_name, project_desc, po_nbr, status, start_date, "
         "due_date, end_date, hours_estimated, hours_current, current_balance) values "
         "(10, 'C1', 'Shed', 'Two' || char(10) || 'lines' || char(10), 'PO-7', 'OPEN', '2009 03 01 00 00 00', "
         "'2009 04 15 00 00 00', '2009 05 02 00 00 00', 12.5, '03:30', 1234.5), "
         "(11, 'C1', 'Idea', '', '', 'CANCELLED', '', '2009 06 30 00 00 00', '', 0, '00:00', 0);"
         "insert into entry (entry_id, customer_id, project_id, entry_date, entry_desc, flat_rate_manual_desc, "
         "hour_rate_id, product_id, flat_rate_id, final_total) values "
         "(20, 'C1', 10, '2009 03 05 09 30 00', 'Built' || char(10) || 'walls', 'Extra' || char(10) || 'x', "
         "1, 2, 3, 1334.5), "
         "(21, 'C1', 10, '2009 03 06 00 00 00', 'Paid', '', 0, 0, 0, -100);");
  // A date or linked name without a value leaves its attribute out, while an empty text stays as
  // an empty attribute. A line break becomes a space in both descriptions but &#10; in
  // flat_rate_description. The customer's balance stays 0.00 beside a project of 1,234.50, as the
  // stored figure is written and nothing is added up.
  const QString expected =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<tabrix_export>\n"
      "  <customer customer_nbr=\"C1\" customer_name=\"One\" current_balance=\"0.00\" preferred_billing=\"\" "
      "invoice_copies=\"0\" auto_bill_credit=\"\" notes=\"\" active_flg=\"\">\n"
      // By start date: a project without one comes first.
      "    <project project_name=\"Idea\" description=\"\" po_number=\"\" status=\"CANCELLED\" due_date=\"" +
      Short(2009, 6, 30) + "\" current_balance=\"0.00\" hours_estimated=\"0\" hours_current=\"00:00\"/>\n"
      "    <project project_name=\"Shed\" description=\"Two lines \" po_number=\"PO-7\" status=\"OPEN\" start_date=\"" +
      Short(2009, 3, 1) + "\" due_date=\"" + Short(2009, 4, 15) + "\" end_date=\"" + Short(2009, 5, 2) +
      "\" current_balance=\"1,234.50\" hours_estimated=\"12.5\" hours_current=\"03:30\">\n"
      "      <entry entry_date=\"" + Short(2009, 3, 5) + "\" description=\"Built walls\" "
      "flat_rate_description=\"Extra&#10;x\" flat_rate_name=\"Call-out\" hour_rate_name=\"Senior &lt;A&gt;\" "
      "product_name=\"Bolts &amp; nuts\" final_total=\"1,334.50\"/>\n"
      "      <entry entry_date=\"" + Short(2009, 3, 6) + "\" description=\"Paid\" flat_rate_description=\"\" "
      "final_total=\"-100.00\"/>\n"
      "    </project>\n"
      "  </customer>\n"
      "</tabrix_export>\n";
  EXPECT_EQ(Exported("C1"), expected);
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
}

TEST_F(EntryExport, ACustomerWithoutProjectsHoldsItsEntries) {
  RegisterEntryExportLinks();
  NewEntry("C2", nullptr, 0, "2009 03 07 00 00 00");
  // 99.999 comes out as 100.00, since amounts are written with two decimals.
  NewEntry("C2", nullptr, 99.999, "2009 03 08 00 00 00");
  const QString xml = Exported("C2");
  EXPECT_TRUE(xml.contains("current_balance=\"100.00\" preferred_billing=\"\" invoice_copies=\"0\" "
                           "auto_bill_credit=\"\" notes=\"\" active_flg=\"\">\n"
                           "    <entry entry_date=\"" + Short(2009, 3, 7) + "\" description=\"work\" "
                           "flat_rate_description=\"\" final_total=\"0.00\"/>\n"
                           "    <entry entry_date=\"" + Short(2009, 3, 8) + "\" description=\"work\" "
                           "flat_rate_description=\"\" final_total=\"100.00\"/>\n"
                           "  </customer>\n"))
      << xml.toStdString();
  EXPECT_FALSE(xml.contains("<project"));
}

}  // namespace
