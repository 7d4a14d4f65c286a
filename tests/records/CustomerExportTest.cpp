/*
 * Tests how a customer list becomes an XML document and how the sample customer is filled. Rows go
 * in through SQL, are loaded as a linked list, and each customer appends its own element to a
 * shared root, with its contacts and custom fields as children. The full text is compared and then
 * read by xmllint, so both the exact form and its validity as XML are checked. Entries and
 * projects are written through replaceable functions in CustomerLinks, which a test swaps for its
 * own and must put back.
 */
#include "records/Contact.h"
#include "records/CustomField.h"
#include "records/Customer.h"
#include "records/CustomerLinks.h"
#include "platform/XmlDocument.h"
#include "tests/records/CustomerFixture.h"

#include <QFile>

namespace {

using CustomerExport = CustomerTest;

// The export's document: the root "tabrix_export" holding every customer.
QString Export(Customer& all) {
  // The customer passed in serves just as the holder of the list: export starts at its NextPtr,
  // and its own fields are not written.
  platform::XmlDocument document;
  platform::XmlNode& root = document.AppendChild(document.CreateElement("tabrix_export"));
  for (const Customer* c = all.NextPtr.get(); c; c = c->NextPtr.get()) c->AddXMLNode(document, root);
  return document.ToString();
}

// xmllint must read the text as well-formed XML.
void ExpectWellFormed(const QString& xml, const QString& folder) {
  QFile out(folder + "/export.xml");
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(xml.toUtf8());
  // Closed before the tool runs, so that buffered bytes are in the file when xmllint reads it.
  out.close();
  testsupport::RunTool("xmllint", {"--noout", out.fileName()});
}

TEST_F(CustomerExport, ElementsAndAttributesInTheirOrder) {
  // The three customers cover different risks: C<1> has characters that XML must escape and
  // several kinds of line ends, D has a negative balance, and Z has a null balance and empty
  // texts. The card number and the discount are stored to show that neither appears in the output.
  Sqlite("insert into customer (customer_id, customer_name, current_balance, preferred_billing, invoice_copies, "
         "auto_bill_credit, notes, active_flg, entry_mode, credit_card_nbr) values "
         "('C<1>', 'Smith & \"Sons\"', 1234.5, 'PAPER', 2, 'N', 'two' || char(13,10) || 'lines' || char(10) || 'x', "
         "'Y', 'projects', 'secret'),"
         "('D', 'Debtor', -12, 'EMAIL', 1, 'Y', '', 'N', 'CREDITDEBIT', ''),"
         "('Z', 'Zero', null, '', 0, '', '', '', '', '');"
         "insert into contact (contact_id, customer_id, contact_desc, address, contact_name, phone_day, "
         "phone_evening, phone_cel, phone_fax, email, webpage, address_type) values "
         "(1, 'C<1>', 'Home', 'Street 1' || char(13) || 'Town', 'Ann', 'd', 'e', 'c', 'f', 'a@b', 'w', 1);"
         "insert into cust_custom_field (cust_custom_field_id, customer_id, field_name, field_value) values "
         "(1, 'C<1>', 'Note', 'keeps' || char(10) || 'its lines');"
         "insert into discount (discount_id, customer_id, discount_desc) values (1, 'D', 'not exported');");
  Customer all;
  all.NextPtr = all.GetAll(true);
  const QString xml = Export(all);
  // Notes and addresses are flattened: a CR LF pair becomes one space, not two, and so does a lone
  // CR or LF. A custom field keeps its line feed as a character reference. Balances get two
  // decimals and a thousands separator, so 1234.5 becomes 1,234.50 and null becomes 0.00. A
  // customer without children is written as a self-closing element.
  const QString expected = QString::fromUtf8(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<tabrix_export>\n"
      "  <customer customer_nbr=\"C&lt;1&gt;\" customer_name=\"Smith &amp; &quot;Sons&quot;\" "
      "current_balance=\"1,234.50\" preferred_billing=\"PAPER\" invoice_copies=\"2\" auto_bill_credit=\"N\" "
      "notes=\"two lines x\" active_flg=\"Y\">\n"
      "    <contact description=\"Home\" address=\"Street 1 Town\" contact_name=\"Ann\" phone_day=\"d\" "
      "phone_even=\"e\" phone_cel=\"c\" phone_fax=\"f\" email=\"a@b\" web_page=\"w\"/>\n"
      "    <custom_field field_name=\"Note\" field_value=\"keeps&#10;its lines\"/>\n"
      "  </customer>\n"
      "  <customer customer_nbr=\"D\" customer_name=\"Debtor\" current_balance=\"-12.00\" preferred_billing=\"EMAIL\" "
      "invoice_copies=\"1\" auto_bill_credit=\"Y\" notes=\"\" active_flg=\"N\"/>\n"
      "  <customer customer_nbr=\"Z\" customer_name=\"Zero\" current_balance=\"0.00\" preferred_billing=\"\" "
      "invoice_copies=\"0\" auto_bill_credit=\"\" notes=\"\" active_flg=\"\"/>\n"
      "</tabrix_export>\n");
  EXPECT_EQ(xml, expected);
  ExpectWellFormed(xml, home.Path());
  // The custom field's line end survives a reader.
  EXPECT_EQ(testsupport::RunTool("xmllint", {"--xpath", "string(//custom_field/@field_value)", home.Path() + "/export.xml"}),
            "keeps\nits lines\n");
}

TEST_F(CustomerExport, EntriesOrProjectsByEntryMode) {
  // Current() gives access to shared state, so a copy is kept and restored at the end. The
  // functions set below capture calls by reference and must not outlive this test.
  const CustomerLinks saved = CustomerLinks::Current();
  QStringList calls;
  // Records the call and appends one element, so that both the choice of function and the place of
  // its output can be checked. The list pointer is left unused.
  CustomerLinks::Current().AddEntryNodes = [&](const Entry*, platform::XmlDocument& d, platform::XmlNode& parent) {
    calls << "entries";
    parent.AppendChild(d.CreateElement("entry"));
  };
  CustomerLinks::Current().AddProjectNodes = [&](const Project*, platform::XmlDocument& d, platform::XmlNode& parent) {
    calls << "projects";
    parent.AppendChild(d.CreateElement("project"));
  };
  // Lists stand in for loaded ones; their content is the entry and project records' business.
  // A project-billed customer's entry list holds its entries in none of its projects: written
  // after the projects.
  struct Case {
    QString mode;
    QString child;
    QStringList calls;
  };
  // Mixed and lower case modes show that the comparison ignores case. An empty or unknown mode
  // writes neither list, although both are present.
  for (const Case& c : {Case{"CHECKMARKS", "entry", {"entries"}}, Case{"creditdebit", "entry", {"entries"}},
                        Case{"Projects", "project", {"projects", "entries"}}, Case{"", "", {}},
                        Case{"OTHER", "", {}}}) {
    calls.clear();
    Customer customer;
    customer.EntryMode = c.mode;
    // Non-empty handles that own nothing: only their presence matters here.
    static char marker;
    // This shared_ptr constructor takes its owner from an empty pointer and its address from
    // marker. The handle tests as non-null but never deletes anything, and the address must never
    // be read as an Entry.
    customer.EntryList = std::shared_ptr<Entry>(std::shared_ptr<Entry>(), reinterpret_cast<Entry*>(&marker));
    customer.ProjectList = std::shared_ptr<Project>(std::shared_ptr<Project>(), reinterpret_cast<Project*>(&marker));
    platform::XmlDocument document;
    platform::XmlNode root("tabrix_export");
    customer.AddXMLNode(document, root);
    // The first child of the root is the customer element, and its own children are what the
    // swapped functions added. For "Projects" the first of them must be the project, with the
    // entry after it.
    const auto& children = root.Children()[0]->Children();
    EXPECT_EQ(children.empty() ? QString() : children[0]->Name(), c.child) << c.mode.toStdString();
    EXPECT_EQ(calls, c.calls);
  }
  // A customer loaded without children has no lists, whatever its mode.
  calls.clear();
  Customer bare;
  // The mode asks for projects, but no list was set, so neither function may be called.
  bare.EntryMode = "PROJECTS";
  platform::XmlDocument document;
  platform::XmlNode root("tabrix_export");
  bare.AddXMLNode(document, root);
  EXPECT_TRUE(calls.isEmpty());
  CustomerLinks::Current() = saved;
}

TEST_F(CustomerExport, SampleCustomerForPreviews) {
  Customer c;
  // Starts with two contacts and one custom field, to show that the sample data replaces the whole
  // contact list yet leaves the custom fields in place.
  c.ContactHeadPtr = std::make_unique<Contact>();
  c.ContactHeadPtr->NextPtr = std::make_unique<Contact>();
  c.CustomFieldHeadPtr = std::make_unique<CustomField>();
  c.setMockProperties();
  EXPECT_EQ(c.CustomerID, "123456789");
  EXPECT_DOUBLE_EQ(c.CurrentBalance, 520.78);
  EXPECT_EQ(c.EntryMode, "PROJECTS");
  EXPECT_EQ(c.PreferredBilling, "PRINT");
  EXPECT_EQ(c.CreditCardName, c.CustomerName);
  EXPECT_EQ(c.ProjectList, nullptr);
  ASSERT_TRUE(c.ContactHeadPtr);
  EXPECT_EQ(c.ContactHeadPtr->NextPtr, nullptr);  // the earlier contacts are dropped
  EXPECT_EQ(c.ContactHeadPtr->CustomerID, "123456789");
  EXPECT_EQ(c.ContactHeadPtr->AddressType, kAddressBillingShipping);
  // One line feed means that the sample address has exactly two lines.
  EXPECT_EQ(c.ContactHeadPtr->Address.count('\n'), 1);
  EXPECT_NE(c.ContactHeadPtr->ContactName, c.CustomerName);
  EXPECT_NE(c.CustomFieldHeadPtr, nullptr);  // kept
  EXPECT_FALSE(c.Notes.contains('\n'));

  Contact blank;
  // An empty customer number is taken as it is, while the other sample fields, such as the fax
  // number, are still filled.
  blank.SetMockProperties("");
  EXPECT_TRUE(blank.CustomerID.isEmpty());
  EXPECT_EQ(blank.PhoneFax, "888-888-8888");
}

}  // namespace
