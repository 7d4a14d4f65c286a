#include "records/Contact.h"
#include "records/CustomField.h"
#include "records/Customer.h"
#include "records/CustomerLinks.h"
#include "records/CustomerText.h"
#include "platform/XmlDocument.h"

#include "app/SharedLibrary.h"
#include "platform/EventLoop.h"

void Customer::AddXMLNode(platform::XmlDocument& document, platform::XmlNode& parent) const {
  platform::XmlNode& element = parent.AppendChild(document.CreateElement(QStringLiteral("customer")));
  element.SetAttribute(QStringLiteral("customer_nbr"), CustomerID);
  element.SetAttribute(QStringLiteral("customer_name"), CustomerName);
  element.SetAttribute(QStringLiteral("current_balance"), SharedLibrary::FormatAsCurrency(CurrentBalance, QString()));
  element.SetAttribute(QStringLiteral("preferred_billing"), PreferredBilling);
  element.SetAttribute(QStringLiteral("invoice_copies"), QString::number(InvoiceCopies));
  element.SetAttribute(QStringLiteral("auto_bill_credit"), AutoBillCredit);
  element.SetAttribute(QStringLiteral("notes"), LineEndsToBlanks(Notes));
  element.SetAttribute(QStringLiteral("active_flg"), ActiveFlg);
  for (const Contact* c = ContactHeadPtr.get(); c; c = c->NextPtr.get()) {
    c->AddXMLNode(document, element);
    platform::YieldToEventLoop();
  }
  for (const CustomField* f = CustomFieldHeadPtr.get(); f; f = f->NextPtr.get()) {
    f->AddXMLNode(document, element);
    platform::YieldToEventLoop();
  }
  const CustomerLinks& links = CustomerLinks::Current();
  if (EntryMode.compare(QLatin1String(kEntryModeCreditDebit), Qt::CaseInsensitive) == 0 ||
      EntryMode.compare(QLatin1String(kEntryModeCheckmarks), Qt::CaseInsensitive) == 0) {
    if (EntryList && links.AddEntryNodes) links.AddEntryNodes(EntryList.get(), document, element);
  } else if (EntryMode.compare(QLatin1String(kEntryModeProjects), Qt::CaseInsensitive) == 0) {
    if (ProjectList && links.AddProjectNodes) links.AddProjectNodes(ProjectList.get(), document, element);
  }
}

void Contact::AddXMLNode(platform::XmlDocument& document, platform::XmlNode& parent) const {
  platform::XmlNode& element = parent.AppendChild(document.CreateElement(QStringLiteral("contact")));
  element.SetAttribute(QStringLiteral("description"), Description);
  element.SetAttribute(QStringLiteral("address"), LineEndsToBlanks(Address));
  element.SetAttribute(QStringLiteral("contact_name"), ContactName);
  element.SetAttribute(QStringLiteral("phone_day"), PhoneDay);
  element.SetAttribute(QStringLiteral("phone_even"), PhoneEven);
  element.SetAttribute(QStringLiteral("phone_cel"), PhoneCel);
  element.SetAttribute(QStringLiteral("phone_fax"), PhoneFax);
  element.SetAttribute(QStringLiteral("email"), Email);
  element.SetAttribute(QStringLiteral("web_page"), WebPage);
}

void CustomField::AddXMLNode(platform::XmlDocument& document, platform::XmlNode& parent) const {
  platform::XmlNode& element = parent.AppendChild(document.CreateElement(QStringLiteral("custom_field")));
  element.SetAttribute(QStringLiteral("field_name"), FieldName);
  element.SetAttribute(QStringLiteral("field_value"), FieldValue);
}
