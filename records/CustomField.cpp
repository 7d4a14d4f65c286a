/*
 * Describes the table cust_custom_field for the shared customer-child code and instantiates that
 * code for CustomField.
 */
#include "records/CustomField.h"

#include "records/CustomerChildImpl.h"

template class CustomerChild<CustomField>;

// Built once, on the first call, and filled by position. The first column list holds all four
// columns; the second holds just field_name and field_value, without the record's own identifier
// and the customer's number.
const CustomerChildTable<CustomField>& CustomField::Table() {
  static const CustomerChildTable<CustomField> table{
      "CustomField", "Load", "cust_custom_field", "cust_custom_field_id", &CustomField::CustomFieldID,
      {{"cust_custom_field_id", &CustomField::CustomFieldID},
       {"customer_id", &CustomField::CustomerID},
       {"field_name", &CustomField::FieldName},
       {"field_value", &CustomField::FieldValue}},
      {{"field_name", &CustomField::FieldName}, {"field_value", &CustomField::FieldValue}},
      "field_name",
      {"Database Error: Could not load customfields for customer",
       "Database Error: Could not create customfield record", "Database Error: Could not save customfield",
       "customfield not found in database.", "Database Error: Could not delete cust_custom_field",
       "Could not delete the custom fields for the customer"}};
  return table;
}
