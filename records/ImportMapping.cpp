#include "records/ImportMapping.h"

#include "app/Prefs.h"
#include "records/Contact.h"
#include "records/Customer.h"
#include "records/Discount.h"
#include "records/Entry.h"
#include "records/EntryTimeLog.h"
#include "records/FlatRate.h"
#include "records/HourRate.h"
#include "records/Invoice.h"
#include "records/Product.h"
#include "records/Tax.h"
#include "records/User.h"

ImportMapping::ImportMapping() = default;

ImportMapping::~ImportMapping() {
  // Entries and invoices point into the other lists: they go first.
  InvoiceHeadPtr.reset();
  EntryHeadPtr.reset();
}

void ImportMapping::ReadCustomers(Connection&) { CustomerHeadPtr.reset(); }
void ImportMapping::ReadPreferences(Connection&) { Preferences = std::make_unique<Prefs>(); }
void ImportMapping::ReadTaxRate(Connection&) {}
void ImportMapping::ReadEntries(Connection&) { EntryHeadPtr.reset(); }
void ImportMapping::ReadUsers(Connection&) { UsersHeadPtr.reset(); }
void ImportMapping::ReadFrequentItems(Connection&) {}
void ImportMapping::ReadInvoices(Connection&) { InvoiceHeadPtr.reset(); }

Customer* ImportMapping::GetCustomers() const { return CustomerHeadPtr.get(); }
Prefs* ImportMapping::GetPreferences() const { return Preferences.get(); }
Entry* ImportMapping::GetEntries() const { return EntryHeadPtr.get(); }
Discount* ImportMapping::GetDiscounts() const { return DiscountHeadPtr.get(); }
Contact* ImportMapping::GetContacts() const { return ContactHeadPtr.get(); }
User* ImportMapping::GetUsers() const { return UsersHeadPtr.get(); }
FlatRate* ImportMapping::GetFlatRates() const { return FlatRateHeadPtr.get(); }
Product* ImportMapping::GetProducts() const { return ProductHeadPtr.get(); }
HourRate* ImportMapping::GetHourRates() const { return HourRateHeadPtr.get(); }
EntryTimeLog* ImportMapping::GetTimeLogs() const { return TimeLogHeadPtr.get(); }
Tax* ImportMapping::GetTaxes() const { return TaxHeadPtr.get(); }
QStringList& ImportMapping::GetEntryInvoiceRelations() { return EntryInvoiceRelation; }
Invoice* ImportMapping::GetInvoices() const { return InvoiceHeadPtr.get(); }
