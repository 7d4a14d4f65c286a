/*
 * Binds the fields of a customer's address to the columns of the table contact and makes detached
 * copies of an address. The shared customer-child code is instantiated here for Contact and takes
 * the table name, columns, sort column and messages from Table(). Clone works in memory alone and
 * touches no database.
 */
#include "records/Contact.h"

#include "records/CustomerChildImpl.h"

template class CustomerChild<Contact>;

// Built once, on the first call, and filled by position, so the order of the entries matters. The
// second column list leaves out contact_id and customer_id. Most fields are QString, so a column
// paired with the wrong one would still compile.
const CustomerChildTable<Contact>& Contact::Table() {
  static const CustomerChildTable<Contact> table{
      "Contact", "LoadAll", "contact", "contact_id", &Contact::ContactID,
      {{"contact_id", &Contact::ContactID},
       {"address_type", &Contact::AddressType},
       {"customer_id", &Contact::CustomerID},
       {"contact_desc", &Contact::Description},
       {"contact_name", &Contact::ContactName},
       {"address", &Contact::Address},
       {"phone_cel", &Contact::PhoneCel},
       {"phone_day", &Contact::PhoneDay},
       {"phone_evening", &Contact::PhoneEven},
       {"phone_fax", &Contact::PhoneFax},
       {"email", &Contact::Email},
       {"webpage", &Contact::WebPage}},
      {{"address_type", &Contact::AddressType},
       {"address", &Contact::Address},
       {"contact_desc", &Contact::Description},
       {"contact_name", &Contact::ContactName},
       {"phone_cel", &Contact::PhoneCel},
       {"phone_day", &Contact::PhoneDay},
       {"phone_evening", &Contact::PhoneEven},
       {"phone_fax", &Contact::PhoneFax},
       {"webpage", &Contact::WebPage},
       {"email", &Contact::Email}},
      "contact_desc",
      {"Database Error: Could not load contacts for customer", "Database Error: Could not create contact record",
       "Database Error: Could not save contact", "Contact not found in database.",
       "Database Error: Could not delete contact", "Could not delete the contacts for the customer"}};
  return table;
}

// Fields are copied by name: one added to Contact is missing from copies until it is listed here.
// ContactID is left at its initial 0.
std::unique_ptr<Contact> Contact::Clone() const {
  auto copy = std::make_unique<Contact>();
  copy->Address = Address;
  copy->AddressType = AddressType;
  copy->Changed = Changed;
  copy->ContactName = ContactName;
  copy->CustomerID = CustomerID;
  copy->Description = Description;
  copy->Email = Email;
  copy->PhoneCel = PhoneCel;
  copy->PhoneDay = PhoneDay;
  copy->PhoneEven = PhoneEven;
  copy->PhoneFax = PhoneFax;
  copy->WebPage = WebPage;
  return copy;
}
