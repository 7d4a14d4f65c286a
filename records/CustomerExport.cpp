/*
 * Writes a customer with its contacts, custom fields, entries and projects as XML. The templates
 * describe each element once and take any writer with StartElement, SetAttribute and EndElement:
 * AddXMLNode passes one that builds nodes in a document, WriteXML one that writes text. Entries
 * and projects are written by the functions in CustomerLinks, which the two callers wrap in
 * lambdas; a link that is not connected leaves its elements out.
 */
#include "records/Contact.h"
#include "records/CustomField.h"
#include "records/Customer.h"
#include "records/CustomerLinks.h"
#include "records/CustomerText.h"
#include "platform/XmlDocument.h"

#include "app/SharedLibrary.h"
#include "platform/EventLoop.h"

namespace {

// Each element's steps once, for the tree a caller inspects and for the text of an export
// that is too large to hold as a tree.
template <class Writer>
void WriteContact(const Contact& c, Writer& element) {
  element.StartElement(QStringLiteral("contact"));
  element.SetAttribute(QStringLiteral("description"), c.Description);
  // XML readers turn a raw line break in an attribute into a blank, so the address is flattened
  // before it is written.
  element.SetAttribute(QStringLiteral("address"), LineEndsToBlanks(c.Address));
  element.SetAttribute(QStringLiteral("contact_name"), c.ContactName);
  element.SetAttribute(QStringLiteral("phone_day"), c.PhoneDay);
  element.SetAttribute(QStringLiteral("phone_even"), c.PhoneEven);
  element.SetAttribute(QStringLiteral("phone_cel"), c.PhoneCel);
  element.SetAttribute(QStringLiteral("phone_fax"), c.PhoneFax);
  element.SetAttribute(QStringLiteral("email"), c.Email);
  element.SetAttribute(QStringLiteral("web_page"), c.WebPage);
  element.EndElement();
}

template <class Writer>
void WriteCustomField(const CustomField& f, Writer& element) {
  element.StartElement(QStringLiteral("custom_field"));
  element.SetAttribute(QStringLiteral("field_name"), f.FieldName);
  element.SetAttribute(QStringLiteral("field_value"), f.FieldValue);
  element.EndElement();
}

// addEntries and addProjects write the lists' elements inside the customer's.
template <class Writer, class AddEntries, class AddProjects>
void WriteCustomer(const Customer& c, Writer& element, AddEntries addEntries, AddProjects addProjects) {
  // The attributes have to come before the child elements, since a text writer can't add to a
  // start tag once content follows it. Card details, the attached file and the entry mode are not
  // exported.
  element.StartElement(QStringLiteral("customer"));
  element.SetAttribute(QStringLiteral("customer_nbr"), c.CustomerID);
  element.SetAttribute(QStringLiteral("customer_name"), c.CustomerName);
  element.SetAttribute(QStringLiteral("current_balance"), SharedLibrary::FormatAsCurrency(c.CurrentBalance, QString()));
  element.SetAttribute(QStringLiteral("preferred_billing"), c.PreferredBilling);
  element.SetAttribute(QStringLiteral("invoice_copies"), QString::number(c.InvoiceCopies));
  element.SetAttribute(QStringLiteral("auto_bill_credit"), c.AutoBillCredit);
  element.SetAttribute(QStringLiteral("notes"), LineEndsToBlanks(c.Notes));
  element.SetAttribute(QStringLiteral("active_flg"), c.ActiveFlg);
  // The next contact is read from this one after the yield, so nothing the event loop runs
  // meanwhile may release or replace the list. The custom fields below follow the same rule.
  for (const Contact* a = c.ContactHeadPtr.get(); a; a = a->NextPtr.get()) {
    WriteContact(*a, element);
    platform::YieldToEventLoop();
  }
  for (const CustomField* f = c.CustomFieldHeadPtr.get(); f; f = f->NextPtr.get()) {
    WriteCustomField(*f, element);
    platform::YieldToEventLoop();
  }
  // The entry mode decides which lists are written, in any letter case: credit-debit and
  // checkmarks give entries only, projects gives the projects and then the entries. Any other mode
  // gives neither, even when the lists are filled.
  if (c.EntryMode.compare(QLatin1String(kEntryModeCreditDebit), Qt::CaseInsensitive) == 0 ||
      c.EntryMode.compare(QLatin1String(kEntryModeCheckmarks), Qt::CaseInsensitive) == 0) {
    if (c.EntryList) addEntries(c.EntryList.get());
  } else if (c.EntryMode.compare(QLatin1String(kEntryModeProjects), Qt::CaseInsensitive) == 0) {
    if (c.ProjectList) addProjects(c.ProjectList.get());
    // Its entries in none of its projects, as a credit-debit customer's: none is left out.
    if (c.EntryList) addEntries(c.EntryList.get());
  }
  element.EndElement();
}

}  // namespace

void Customer::AddXMLNode(platform::XmlDocument& document, platform::XmlNode& parent) const {
  const CustomerLinks& links = CustomerLinks::Current();
  platform::XmlTreeWriter tree(document, parent);
  WriteCustomer(
      *this, tree,
      [&](const Entry* head) {
        // Called while the customer element is still open, so tree.Current() is that element and
        // the entries become its children.
        if (links.AddEntryNodes) links.AddEntryNodes(head, document, tree.Current());
      },
      [&](const Project* head) {
        if (links.AddProjectNodes) links.AddProjectNodes(head, document, tree.Current());
      });
}

void Customer::WriteXML(platform::XmlTextWriter& writer) const {
  const CustomerLinks& links = CustomerLinks::Current();
  // The same steps as AddXMLNode, but the output goes straight to the writer and no tree of the
  // customer is built.
  WriteCustomer(
      *this, writer,
      [&](const Entry* head) {
        if (links.WriteEntryElements) links.WriteEntryElements(head, writer);
      },
      [&](const Project* head) {
        if (links.WriteProjectElements) links.WriteProjectElements(head, writer);
      });
}

void Contact::AddXMLNode(platform::XmlDocument& document, platform::XmlNode& parent) const {
  platform::XmlTreeWriter tree(document, parent);
  WriteContact(*this, tree);
}

void CustomField::AddXMLNode(platform::XmlDocument& document, platform::XmlNode& parent) const {
  platform::XmlTreeWriter tree(document, parent);
  WriteCustomField(*this, tree);
}
