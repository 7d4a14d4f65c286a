#pragma once
// One address of a customer: postal address, person, phones, e-mail, web page and what the
// address serves for.
#include "records/CustomerChild.h"

namespace platform {
class XmlDocument;
class XmlNode;
}  // namespace platform

// What an address serves for; the value is stored in address_type.
enum ContactAddressType {
  kAddressNeither = 0,          // "Neither (for my records only)"
  kAddressBillingShipping = 1,  // "Both Billing and Shipping"
  kAddressShipping = 2,         // "Shipping Only"
  kAddressBilling = 3,          // "Billing Only"
};

class Contact : public CustomerChild<Contact> {
public:
  // The customer's addresses in order of their descriptions; nil when there is none.
  static std::unique_ptr<Contact> LoadAll(const QString& customerNumber) { return ListForCustomer(customerNumber); }
  // A copy that is not stored (no identifier, not created or deleted), sharing nothing:
  // a list cannot hold two owners of one successor, so the copy has no NextPtr.
  std::unique_ptr<Contact> Clone() const;
  // The sample address of template previews.
  void SetMockProperties(const QString& customerNumber);
  // Appends the export's "contact" element to parent.
  void AddXMLNode(platform::XmlDocument& document, platform::XmlNode& parent) const;

  QString Address;  // several lines
  QString Email;
  QString ContactName;
  QString PhoneCel;
  QString PhoneDay;
  QString PhoneEven;
  QString PhoneFax;
  QString WebPage;
  QString Description;  // the address's own name; the list's sort key
  int ContactID = 0;
  QString CustomerID;
  int AddressType = kAddressNeither;

  static const CustomerChildTable<Contact>& Table();
};
