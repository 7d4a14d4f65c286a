#include "records/ImportMapping.h"

#include "app/Prefs.h"
#include "platform/HeapRetention.h"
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

namespace {
// The lists in the order they are freed (the reverse of this): entries and invoices point
// into the others, so they go first.
struct Lists {
  std::unique_ptr<Customer> customers;
  std::unique_ptr<Discount> discounts;
  std::unique_ptr<Contact> contacts;
  std::unique_ptr<User> users;
  std::unique_ptr<FlatRate> flatRates;
  std::unique_ptr<HourRate> hourRates;
  std::unique_ptr<Product> products;
  std::unique_ptr<EntryTimeLog> timeLogs;
  std::unique_ptr<Tax> taxes;
  QStringList relations;
  std::unique_ptr<Entry> entries;
  std::unique_ptr<Invoice> invoices;
};
}  // namespace

ImportMapping::~ImportMapping() {
  // A hundred thousand customers with their entries took the window's thread a tenth of a
  // second to free when an import ended or was stopped: they are freed on a pool thread, as
  // nothing else holds them.
  platform::FreeAside(Lists{std::move(CustomerHeadPtr), std::move(DiscountHeadPtr), std::move(ContactHeadPtr),
                            std::move(UsersHeadPtr), std::move(FlatRateHeadPtr), std::move(HourRateHeadPtr),
                            std::move(ProductHeadPtr), std::move(TimeLogHeadPtr), std::move(TaxHeadPtr),
                            std::move(EntryInvoiceRelation), std::move(EntryHeadPtr), std::move(InvoiceHeadPtr)});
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
