#pragma once
// One free named value of a customer.
#include "records/CustomerChild.h"

namespace platform {
class XmlDocument;
class XmlNode;
}  // namespace platform

class CustomField : public CustomerChild<CustomField> {
public:
  // The customer's custom fields in order of their names; nil when there is none.
  static std::unique_ptr<CustomField> Load(const QString& customerNumber) { return ListForCustomer(customerNumber); }
  // Appends the export's "custom_field" element to parent.
  void AddXMLNode(platform::XmlDocument& document, platform::XmlNode& parent) const;

  QString CustomerID;
  QString FieldValue;
  QString FieldName;
  int CustomFieldID = 0;

  static const CustomerChildTable<CustomField>& Table();
};
